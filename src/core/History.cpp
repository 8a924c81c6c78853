/*
 * Keeps dated copies of soldiers' exam and review results in SQLite and derives labels and due
 * dates from them. recordExam and recordReview copy the current Users row, so they must run after
 * the new result is stored there. examsOf and reviewsOf read the entries back newest first, and
 * label turns them into display rows through the Classification functions. forEachDue takes each
 * soldier's latest moment and lets dueState decide. Moments are stored as text, and both the
 * sorting and the search for the latest compare them as text.
 */
#include "History.h"

#include <SQLiteCpp/Statement.h>
#include <QTimeZone>

#include "Classification.h"
#include "SeedData.h"

namespace History {

namespace {

QString text(const SQLite::Column& column) {
    return column.isNull() ? QString() : QString::fromUtf8(column.getText());
}

// Newest first; moments "before history" (empty) sort last, then the latest stored.
const char* const kNewestFirst = " ORDER BY taken DESC, id DESC";

}  // namespace

// Same names and order as the column list of the INSERT in recordExam.
const QStringList& examColumns() {
    static const QStringList list{"army_no",       "bn",        "taken",      "score",
                                  "answerlist",    "loancount", "loanstatus", "simcount",
                                  "simcardstatus", "suggestion"};
    return list;
}

const QStringList& reviewColumns() {
    static const QStringList list{"army_no", "bn", "taken", "jcoreview", "jcoanswervalue"};
    return list;
}

// UTC with milliseconds gives a fixed-width text such as "2024-03-05T08:09:10.123Z", so comparing
// two such texts also compares their times. ORDER BY taken and max(h.taken) depend on that.
QString momentNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Accepts ISO text with or without milliseconds. A moment carrying another offset is converted, so
// the caller gets UTC either way; empty or unreadable text gives nothing.
std::optional<QDateTime> readMoment(const QString& moment) {
    if (moment.isEmpty()) {
        return std::nullopt;
    }
    QDateTime when = QDateTime::fromString(moment, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(moment, Qt::ISODate);
    }
    if (!when.isValid()) {
        return std::nullopt;
    }
    return when.toTimeZone(QTimeZone::utc());
}

namespace {

// The UTC date of a stored moment. The moments this program writes end in "Z" and
// begin with their date, read here directly: `due` reads one per soldier.
std::optional<QDate> utcDate(const QString& moment) {
    // The shortest such text, "2024-03-05T08:09:10Z", has 20 characters. The check also keeps the
    // fixed positions read below within the string.
    if (moment.size() >= 20 && moment.endsWith(QLatin1Char('Z')) &&
        moment[10] == QLatin1Char('T')) {
        const auto digits = [&](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                const char16_t c = moment[i].unicode();
                if (c < u'0' || c > u'9') {
                    return -1;
                }
                value = value * 10 + (c - u'0');
            }
            return value;
        };
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        if (date.isValid() && moment[4] == QLatin1Char('-') && moment[7] == QLatin1Char('-')) {
            return date;
        }
    }
    // Other forms take the full parse, because an offset can move the date:
    // "2024-03-01T02:00:00+05:00" falls on 2024-02-29 in UTC.
    const auto when = readMoment(moment);
    return when ? std::optional(when->date()) : std::nullopt;
}

}  // namespace

// An unreadable moment gets the same label as an empty one.
QString momentLabel(const QString& moment) {
    const auto date = utcDate(moment);
    return date ? date->toString(QStringLiteral("yyyy-MM-dd")) : BeforeHistoryLabel;
}

// Copies the row inside one INSERT ... SELECT, so the values come from the database as it stands
// at this call. No transaction is opened here; a caller that wants the result and its history
// stored together must open one around both.
void recordExam(SQLite::Database& database, qint64 userId, const QString& moment) {
    SQLite::Statement insert(
        database,
        "INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist, loancount, loanstatus, "
        "simcount, simcardstatus, suggestion) SELECT army_no, bn, ?, score, answerlist, "
        "loancount, loanstatus, simcount, simcardstatus, suggestion FROM Users WHERE id = ?");
    insert.bind(1, moment.toStdString());
    insert.bind(2, static_cast<int64_t>(userId));
    // exec() returns the number of rows inserted, which is 0 when no Users row has this id.
    if (insert.exec() != 1) {
        throw std::runtime_error("the soldier's row was not found for his history");
    }
}

void recordReview(SQLite::Database& database, qint64 userId, const QString& moment) {
    SQLite::Statement insert(database,
                             "INSERT INTO ReviewHistory (army_no, bn, taken, jcoreview, "
                             "jcoanswervalue) SELECT army_no, bn, ?, jcoreview, jcoanswervalue "
                             "FROM Users WHERE id = ?");
    insert.bind(1, moment.toStdString());
    insert.bind(2, static_cast<int64_t>(userId));
    if (insert.exec() != 1) {
        throw std::runtime_error("the soldier's row was not found for his history");
    }
}

QList<Exam> examsOf(SQLite::Database& database, const QString& bn, const QString& armyNo) {
    SQLite::Statement query(database,
                            std::string("SELECT id, army_no, bn, taken, score, answerlist, "
                                        "loancount, loanstatus, simcount, simcardstatus, "
                                        "suggestion FROM ExamHistory WHERE bn = ? AND "
                                        "army_no = ?") +
                                kNewestFirst);
    query.bind(1, bn.toStdString());
    query.bind(2, armyNo.toStdString());
    QList<Exam> exams;
    // The column numbers below follow the SELECT list, so the two must change together.
    while (query.executeStep()) {
        Exam e;
        e.id = query.getColumn(0).getInt64();
        e.armyNo = text(query.getColumn(1));
        e.bn = text(query.getColumn(2));
        e.taken = text(query.getColumn(3));
        e.score = text(query.getColumn(4));
        e.answerlist = text(query.getColumn(5));
        e.loancount = text(query.getColumn(6));
        e.loanstatus = text(query.getColumn(7));
        e.simcount = text(query.getColumn(8));
        e.simcardstatus = text(query.getColumn(9));
        e.suggestion = text(query.getColumn(10));
        exams.append(e);
    }
    return exams;
}

QList<Review> reviewsOf(SQLite::Database& database, const QString& bn, const QString& armyNo) {
    SQLite::Statement query(database, std::string("SELECT id, army_no, bn, taken, jcoreview, "
                                                  "jcoanswervalue FROM ReviewHistory WHERE bn = "
                                                  "? AND army_no = ?") +
                                          kNewestFirst);
    query.bind(1, bn.toStdString());
    query.bind(2, armyNo.toStdString());
    QList<Review> reviews;
    while (query.executeStep()) {
        Review r;
        r.id = query.getColumn(0).getInt64();
        r.armyNo = text(query.getColumn(1));
        r.bn = text(query.getColumn(2));
        r.taken = text(query.getColumn(3));
        r.jcoreview = text(query.getColumn(4));
        r.jcoanswervalue = text(query.getColumn(5));
        reviews.append(r);
    }
    return reviews;
}

SoldierHistory label(const QList<Exam>& exams, const QList<Review>& reviews,
                     const QList<CriteriaListmodal>& categories,
                     const QList<JcoReviewCalculationModal>& bands) {
    // Each entry is labelled as a soldier with that result would be on the data page.
    UserList examined;
    for (const Exam& exam : exams) {
        auto soldier = std::make_shared<UsersModal>();
        soldier->score = exam.score;
        soldier->ExamStatus = QStringLiteral("1");
        examined.append(soldier);
    }
    Classification::applyScoreLabels(
        examined, Classification::classifyScores(Classification::ScoreVariant::DataPage, examined,
                                                 categories));
    UserList reviewed;
    for (const Review& review : reviews) {
        auto soldier = std::make_shared<UsersModal>();
        soldier->isjcoreview = QStringLiteral("1");
        // An empty review is classified as "-1", while the history row below still shows the
        // stored empty text.
        soldier->jcoreview = review.jcoreview.isEmpty() ? QStringLiteral("-1") : review.jcoreview;
        reviewed.append(soldier);
    }
    Classification::applyReviewLabels(reviewed, Classification::classifyReviews(reviewed, bands));

    SoldierHistory history;
    for (qsizetype i = 0; i < exams.size(); ++i) {
        const Exam& exam = exams[i];
        // Held in a local because the string_view passed below only points into these bytes.
        const QByteArray json = exam.answerlist.toUtf8();
        history.exams.append(
            {exam.taken, momentLabel(exam.taken), exam.score,
             Classification::selfEvaluationText(*examined[i], categories),
             Subscales::fromStoredAnswers(std::string_view(json.constData(), json.size()))});
    }
    for (qsizetype i = 0; i < reviews.size(); ++i) {
        const Review& review = reviews[i];
        history.reviews.append({review.taken, momentLabel(review.taken), review.jcoreview,
                                reviewed[i]->jcoCategory, review.jcoanswervalue});
    }
    return history;
}

// Compares positions in the seeded criteria list, where a later place counts as worse. Going from
// position 1 to 3 is reported, from 1 to 2 is not, nor is a move towards the front. A name missing
// from the list has position -1 and gives false.
bool worseThanBefore(const QString& previousCategory, const QString& latestCategory) {
    static const QStringList steps = [] {
        QStringList names;
        for (const CriteriaListmodal& row : seedCriteria()) {
            names << row.name;
        }
        return names;
    }();
    const qsizetype before = steps.indexOf(previousCategory);
    const qsizetype latest = steps.indexOf(latestCategory);
    return before >= 0 && latest >= 0 && latest - before >= 2;
}

int wholeMonths(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid() || to < from) {
        return 0;
    }
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // The calendar difference counts a month that may not be complete. From 31 January to 30 March
    // it starts at 2, but two months on is 31 March, so the result is 1. addMonths stops at a
    // shorter month's end, so 31 January to 28 February 2023 counts as 1.
    while (months > 0 && from.addMonths(months) > to) {
        --months;
    }
    return months;
}

// `latest` is absent when no history entry was found, and may be present but empty for one without
// a date. Without an entry, examStatus "1" separates an exam of unknown date from none at all.
// Both cases are due at once, as no date can show otherwise.
DueState dueState(const std::optional<QString>& latest, const QString& examStatus, int months,
                  const QDate& today) {
    DueState state;
    if (!latest) {
        state.last = examStatus == QLatin1String("1") ? LastExam::Unknown : LastExam::Never;
        state.due = true;
        return state;
    }
    const auto date = utcDate(*latest);
    if (!date) {
        state.last = LastExam::Unknown;
        state.due = true;
        return state;
    }
    state.last = LastExam::Dated;
    state.date = *date;
    state.monthsSince = wholeMonths(state.date, today);
    // Due on the day itself: an exam on 2024-08-31 with 6 months falls due on 2025-02-28, the last
    // day of that shorter month.
    state.due = state.date.addMonths(months) <= today;
    return state;
}

QString lastExamLabel(const DueState& state) {
    switch (state.last) {
        case LastExam::Never:
            return NeverLabel;
        case LastExam::Unknown:
            return UnknownLabel;
        case LastExam::Dated:
            break;
    }
    return state.date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Passes due soldiers to `each` one row at a time, in id order, without collecting them in a list.
void forEachDue(SQLite::Database& database, const std::optional<QString>& bn, int months,
                const QDate& today, const std::function<void(const DueSoldier&)>& each) {
    // max() over no entries is NULL, which dueState must tell apart from an empty moment. Empty
    // text sorts below a dated one, so it comes out only when the soldier has no dated entry.
    std::string sql =
        "SELECT u.id, u.army_no, u.bn, u.name, u.ExamStatus, (SELECT max(h.taken) FROM "
        "ExamHistory h WHERE h.bn = u.bn AND h.army_no = u.army_no) FROM Users u";
    if (bn) {
        sql += " WHERE u.bn = ?";
    }
    sql += " ORDER BY u.id";
    SQLite::Statement query(database, sql);
    // The placeholder exists only when the WHERE clause was added, so both tests of `bn` must
    // agree.
    if (bn) {
        query.bind(1, bn->toStdString());
    }
    // Reused for every row, so `each` must copy whatever it wants to keep after it returns.
    DueSoldier soldier;
    while (query.executeStep()) {
        const SQLite::Column latest = query.getColumn(5);
        soldier.state = dueState(latest.isNull() ? std::nullopt : std::optional(text(latest)),
                                 text(query.getColumn(4)), months, today);
        // Tested before the remaining columns are read, which spares decoding the names of
        // soldiers who are not due.
        if (!soldier.state.due) {
            continue;
        }
        soldier.id = query.getColumn(0).getInt64();
        soldier.armyNo = text(query.getColumn(1));
        soldier.bn = text(query.getColumn(2));
        soldier.name = text(query.getColumn(3));
        each(soldier);
    }
}

}  // namespace History
