/*
 * Fills the database with made-up soldiers, battalions and screening history inside one
 * transaction. addDemoData checks the options, reads the questionnaire, the battalion names and
 * the army numbers in use, then walks the battalions block by block. SoldierMaker writes each
 * soldier into a single reused RowValues, which is bound to the insert. HistoryMaker then copies
 * from the stored row, so the insert must come first. Soldiers, battalion strengths and history
 * draw from three random streams derived from one seed, so a draw in one does not shift the
 * others.
 */
#include "DemoData.h"

#include <SQLiteCpp/Statement.h>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "CommonProvider.h"
#include "DemoWords.h"
#include "Schema.h"

namespace {

// The options of one question ordered from the lightest weight to the heaviest, so
// that a calm soldier leans to the first and a stressed one to the last.
using OptionWeights = std::array<QString, 4>;

// Text that is not a whole number counts as 0: " 3 " gives 3, while "2.5" and an empty text give
// 0.
qint64 weightValue(const QString& weight) {
    bool whole = false;
    const qint64 value = weight.trimmed().toLongLong(&whole);
    return whole ? value : 0;
}

// The sort compares numbers, not texts, so "10" comes after "9". Weights "3", "0", "2", "1" become
// "0", "1", "2", "3". Being stable, it leaves options of equal value in their a to d order.
OptionWeights lightestFirst(const QuestionsModal& q) {
    OptionWeights weights{q.valuea, q.valueb, q.valuec, q.valued};
    std::stable_sort(weights.begin(), weights.end(), [](const QString& a, const QString& b) {
        return weightValue(a) < weightValue(b);
    });
    return weights;
}

// One `Users` row as the statement binds it: a value per column, or NULL.
class RowValues {
  public:
    // Every value starts as NULL. A column's place in `columns` is also its place in the
    // statement, so the insert must be built from the same list.
    explicit RowValues(const QStringList& columns) : m_values(columns.size()) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            m_index.insert(columns[i], i);
        }
    }
    // Empties the values but keeps the columns, so that one object serves row after row without
    // carrying over the last soldier's answers.
    void clear() { std::fill(m_values.begin(), m_values.end(), std::nullopt); }
    void set(const QString& column, const QString& value) {
        // `column` must be one of the constructor's names: QHash::value gives 0 for a name it does
        // not hold, and 0 is the place of the first column.
        m_values[m_index.value(column)] = value;
    }
    const std::optional<QString>& value(const QString& column) const {
        return m_values[m_index.value(column)];
    }
    // Binds every parameter, NULLs included, because resetting a SQLite statement keeps its old
    // bindings. SQLite counts parameters from 1, hence the + 1. An empty text is bound as text,
    // not as NULL.
    void bind(SQLite::Statement& insert) const {
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            if (m_values[i]) {
                insert.bind(static_cast<int>(i) + 1, m_values[i]->toStdString());
            } else {
                insert.bind(static_cast<int>(i) + 1);
            }
        }
    }

  private:
    QHash<QString, qsizetype> m_index;
    QList<std::optional<QString>> m_values;
};

// Two columns a and b of table T give "INSERT INTO T (a, b) VALUES (?, ?)". The names go into the
// SQL unquoted, so they must be plain identifiers; only the values are bound.
QString insertStatement(const QString& table, const QStringList& columns) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Makes up one soldier after another; the same seed gives the same soldiers.
class SoldierMaker {
  public:
    // Keeps a reference to `options`, which must outlive the maker. `usedArmyNos` must hold the
    // numbers already stored, since armyNo() checks against nothing else.
    SoldierMaker(const DemoOptions& options, const QList<QuestionsModal>& questions,
                 QSet<QString> usedArmyNos)
        : m_options(options),
          m_random(options.seed),
          m_questions(questions),
          m_usedArmyNos(std::move(usedArmyNos)) {
        m_weights.reserve(questions.size());
        for (const QuestionsModal& q : questions) {
            m_weights.append(lightestFirst(q));
        }
        for (const DemoWords::Rank& r : DemoWords::ranks()) {
            m_rankShares.append(r.share);
        }
    }

    // Fills `row` with one soldier of battalion `bn`, counting him in `summary`.
    // Returns how stressed he is (0 to 1).
    double make(const QString& bn, RowValues& row, DemoSummary& summary) {
        // Columns not set below stay NULL, such as the score of a soldier who was never examined.
        row.clear();
        const DemoWords::Rank& rank = DemoWords::ranks()[pickShare(m_rankShares)];
        const int service = between(rank.minService, rank.maxService);

        // The roster form's columns, with the examination not given.
        row.set("rank", rank.name);
        row.set("name",
                pick(DemoWords::firstNames()) + QLatin1Char(' ') + pick(DemoWords::surnames()));
        row.set("coy_sqn_bty", pick(DemoWords::companies()));
        row.set("bn", bn);
        row.set("service", QString::number(service));
        row.set("dt_of_indn", inductionDate(service));
        row.set("med_cat", percent(85) ? QStringLiteral("SHAPE 1") : QStringLiteral("MED CAT"));
        row.set("leave", QString::number(between(0, 60)));
        row.set("marital_staus", maritalStatus(service));
        // The rank decides the form of the number, so it is drawn before.
        row.set("army_no", armyNo(rank.jco));
        row.set("ExamStatus", QStringLiteral("0"));

        // How stressed he is: most soldiers are calm, a few are not (0 to 1).
        const double stress = std::pow(m_random.generateDouble(), 3.0);
        // Cubing the draw keeps stress low: a draw of 0.5 gives 0.125, and it takes one of about
        // 0.8 to pass 0.5. The same stress steers both the examination and the review, so the two
        // agree about a soldier.
        if (percent(m_options.examinedPercent)) {
            examine(stress, row);
            ++summary.examined;
        } else if (m_random.bounded(3) == 0) {
            // The examination page was opened and never finished.
            row.set("ExamStatus", QStringLiteral("2"));
            // The answer list and the loan and SIM columns stay NULL here; only examine() fills
            // them.
            row.set("score", QStringLiteral("0"));
            ++summary.leftMidway;
        } else {
            ++summary.notExamined;
        }
        // Drawn apart from the examination, so a soldier who was never examined can still have a
        // review.
        if (percent(m_options.reviewedPercent)) {
            review(stress, row);
            ++summary.reviewed;
        }
        ++summary.soldiers;
        return stress;
    }

    // An examination answered at `stress` with the numbers of `random`, so that the
    // soldiers made after it stay the same with or without it.
    void examineWith(QRandomGenerator& random, double stress, RowValues& row) {
        // While swapped, examine() draws from the caller's generator; the second swap hands it
        // back advanced and restores the soldiers' own stream untouched. The answers left in
        // m_questions do no harm, as each examination sets them all again.
        std::swap(m_random, random);
        examine(stress, row);
        std::swap(m_random, random);
    }

  private:
    // Both ends are included; bounded() leaves out its upper end, hence the + 1.
    int between(int low, int high) { return static_cast<int>(m_random.bounded(low, high + 1)); }
    // The draw is 0 to 99, so a share of 0 is never met and one of 100 always is.
    bool percent(int share) { return static_cast<int>(m_random.bounded(100)) < share; }
    // `list` must not be empty, as there would be no valid index to draw.
    const QString& pick(const QStringList& list) { return list[m_random.bounded(list.size())]; }

    // Returns an index with a chance in proportion to its share; the shares need not add up to
    // 100. With 45, 25, 15, 8, 7 a roll of 50 falls to 5 after the first share and to -20 after
    // the second, giving index 1. The total must be above zero.
    qsizetype pickShare(const QList<int>& shares) {
        int total = 0;
        for (int s : shares) {
            total += s;
        }
        int roll = static_cast<int>(m_random.bounded(total));
        for (qsizetype i = 0; i < shares.size(); ++i) {
            roll -= shares[i];
            if (roll < 0) {
                return i;
            }
        }
        // Not reached with shares of zero or more: the roll is below their total, so it has gone
        // negative by the last one.
        return shares.size() - 1;
    }

    // "05 Aug 2021", with the three-letter English months of the date picker.
    QString inductionDate(int service) {
        // The day is added to the first of the month, so it always exists: for February 2021 the
        // offset is 0 to 27. Only the year is tied to the service, not the month.
        const QDate first(m_options.year - service, between(1, 12), 1);
        const QDate date = first.addDays(between(0, first.daysInMonth() - 1));
        // The C locale gives English month names whatever the language of the system.
        return QLocale::c().toString(date, QStringLiteral("dd MMM yyyy"));
    }

    QString maritalStatus(int service) {
        // Below four years of service 70 in 100 are unmarried, later 10 in 100. The others are
        // split 88, 6 and 6, so about 79 in 100 of the longer serving are married.
        if (percent(service < 4 ? 70 : 10)) {
            return QStringLiteral("UNMARRIED");
        }
        const int roll = static_cast<int>(m_random.bounded(100));
        return roll < 88   ? QStringLiteral("MARRIED")
               : roll < 94 ? QStringLiteral("SEPARATED")
                           : QStringLiteral("DIVORCED");
    }

    // Eight digits and a letter for other ranks, "JC-", six digits and a letter for
    // junior commissioned officers; never one that a soldier has already.
    QString armyNo(bool jco) {
        static const QString letters = QStringLiteral("ABCFHKLMNPWXY");
        // Draws again until the number is free. The letter follows from the digits, so it adds no
        // further numbers: there are 900,000 for junior commissioned officers and 7,000,000 for
        // the others, well above what kDemoMaxSoldiers needs.
        for (;;) {
            const int number = jco ? between(100000, 999999) : between(13'000'000, 19'999'999);
            const QString digits = QString::number(number);
            // The letter is picked by the sum of the digits modulo the 13 letters: 13000000 sums
            // to 4 and gives "13000000H", 100000 sums to 1 and gives "JC-100000B".
            int sum = 0;
            for (const QChar c : digits) {
                sum += c.digitValue();
            }
            const QString no =
                (jco ? QStringLiteral("JC-") : QString()) + digits + letters[sum % letters.size()];
            if (!m_usedArmyNos.contains(no)) {
                m_usedArmyNos.insert(no);
                return no;
            }
        }
    }

    // What "FINISH" of the examination stores: one option per question, leaning
    // to heavier weights the more stressed he is, and the loan, SIM and suggestion
    // pages as the soldier would fill them in.
    void examine(double stress, RowValues& row) {
        // Three trials, each won with chance `lean`, add up to an option from 0 to 3. At stress
        // 0.2 the chance is 0.1, so the lightest option comes up in 0.9 cubed, about 73 of 100
        // answers. Near stress 1 the heaviest still comes up in only about one of eight.
        const double lean = 0.5 * stress;
        for (qsizetype i = 0; i < m_questions.size(); ++i) {
            int option = 0;
            for (int trial = 0; trial < 3; ++trial) {
                option += m_random.generateDouble() < lean ? 1 : 0;
            }
            m_questions[i].answer = m_weights[i][option];
        }
        QList<Questiondata> answers;
        answers.reserve(m_questions.size());
        // Must follow the loop, since it scores the answers just set and fills the list that is
        // encoded below.
        const qint64 score = examinationScore(m_questions, &answers);

        // Each share belongs to the count at the same index in the lists below, so the two must be
        // changed together.
        static const QList<int> loanShares{45, 25, 15, 8, 7};
        static const QList<int> simShares{55, 35, 7, 3};
        const QStringList loanCounts{"0", "1", "2", "3", "More Than 3"};
        const QStringList simCounts{"1", "2", "3", "More Than 3"};
        const qsizetype loans = pickShare(loanShares);
        const qsizetype sims = pickShare(simShares);

        // A page left blank is stored as an empty text, unlike the NULL of a soldier who was not
        // examined.
        row.set("suggestion", percent(50) ? pick(DemoWords::suggestions()) : QString());
        row.set("score", QString::number(score));
        row.set("ExamStatus", QStringLiteral("1"));
        row.set("answerlist", encodeAnswerList(answers));
        // Index 0 means one SIM here, but no loan for `loans`; a purpose is therefore given from
        // the second SIM on, a note from the first loan on.
        row.set("simcardstatus", sims > 0 ? pick(DemoWords::simPurposes()) : QString());
        row.set("loanstatus", loans > 0 ? pick(DemoWords::loanNotes()) : QString());
        row.set("simcount", simCounts[sims]);
        row.set("loancount", loanCounts[loans]);
    }

    // What "FINISH" of the peer impression form stores: six ratings of 1 to 10,
    // lower for a stressed soldier, and their total times 0.833 with two decimals.
    void review(double stress, RowValues& row) {
        // Stress 0 gives a base of 9 and ratings of 7 to 10 after the clamp, stress 0.5 a base of
        // 5 and ratings of 3 to 7.
        const int base = 9 - static_cast<int>(std::lround(7 * stress));
        QStringList ratings;
        int total = 0;
        for (int i = 0; i < 6; ++i) {
            const int rating = std::clamp(base + between(-2, 2), 1, 10);
            total += rating;
            ratings << QString::number(rating);
        }
        row.set("isjcoreview", QStringLiteral("1"));
        // Six ratings of 8 total 48 and are stored as "39.98"; the highest total, 60, gives
        // "49.98".
        row.set("jcoreview", QString::number(double(total) * 0.833, 'f', 2));
        row.set("jcoanswervalue", ratings.join(QLatin1Char(',')));
    }

    const DemoOptions& m_options;
    // The order of the draws is part of the result: one draw added or moved changes every soldier
    // after it for the same seed.
    QRandomGenerator m_random;
    // Working copy; examine() overwrites the answers for each soldier.
    QList<QuestionsModal> m_questions;
    // Same order as m_questions: entry i holds the sorted weights of question i.
    QList<OptionWeights> m_weights;
    QList<int> m_rankShares;
    QSet<QString> m_usedArmyNos;
};

// The screening history of the made-up soldiers: the examination and review each
// row holds, taken on a day of the last eighteen months, and for some soldiers an
// earlier examination, often calmer, months before. Its own numbers, so the soldiers
// are the same as without it.
class HistoryMaker {
  public:
    // Prepares its statements at once, so the history tables must exist by then. One moment is
    // taken as now for the whole run; the dates therefore depend on when it runs, not on the seed
    // alone.
    HistoryMaker(SQLite::Database& database, quint32 seed, const QStringList& columns)
        : m_random(seed ^ 0x4157u),
          m_now(QDateTime::currentDateTimeUtc()),
          m_earlier(columns),
          m_copyExam(database,
                     "INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist, loancount, "
                     "loanstatus, simcount, simcardstatus, suggestion) SELECT army_no, bn, ?, "
                     "score, answerlist, loancount, loanstatus, simcount, simcardstatus, "
                     "suggestion FROM Users WHERE id = ?"),
          m_copyReview(database,
                       "INSERT INTO ReviewHistory (army_no, bn, taken, jcoreview, jcoanswervalue) "
                       "SELECT army_no, bn, ?, jcoreview, jcoanswervalue FROM Users WHERE id = ?"),
          m_addExam(database,
                    "INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist, loancount, "
                    "loanstatus, simcount, simcardstatus, suggestion) VALUES (?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?)") {}

    // `id` must be the stored row of `row`: the copies read from Users, and an id that is not
    // there would add nothing without an error.
    void add(SoldierMaker& maker, qint64 id, const RowValues& row, double stress) {
        if (row.value(QStringLiteral("ExamStatus")) == QStringLiteral("1")) {
            const QDateTime latest = daysAgo(0, 540);
            copy(m_copyExam, latest, id);
            if (m_random.bounded(100) < 35) {
                m_earlier.clear();
                // The factor lies between 0.2 and 1, so the earlier examination is never answered
                // at a higher stress. It is drawn before the call, hence before the generators are
                // swapped.
                maker.examineWith(m_random, stress * (0.2 + 0.8 * m_random.generateDouble()),
                                  m_earlier);
                const QDateTime before = latest.addDays(-m_random.bounded(90, 400));
                m_addExam.reset();
                int at = 1;
                // The binding order follows the column list of m_addExam. The army number and
                // battalion come from `row`, because examine() leaves them NULL in m_earlier.
                for (const char* column : {"army_no", "bn"}) {
                    bindText(m_addExam, at++, row.value(QLatin1String(column)));
                }
                m_addExam.bind(at++, before.toString(Qt::ISODateWithMs).toStdString());
                for (const char* column : {"score", "answerlist", "loancount", "loanstatus",
                                           "simcount", "simcardstatus", "suggestion"}) {
                    bindText(m_addExam, at++, m_earlier.value(QLatin1String(column)));
                }
                m_addExam.exec();
            }
        }
        if (row.value(QStringLiteral("isjcoreview")) == QStringLiteral("1")) {
            copy(m_copyReview, daysAgo(0, 300), id);
        }
    }

  private:
    static void bindText(SQLite::Statement& statement, int index,
                         const std::optional<QString>& value) {
        if (value) {
            statement.bind(index, value->toStdString());
        } else {
            statement.bind(index);
        }
    }

    // Both day limits are included. Up to eight hours more are taken off, so the result is never
    // later than m_now.
    QDateTime daysAgo(int least, int most) {
        return m_now.addDays(-m_random.bounded(least, most + 1))
            .addSecs(-m_random.bounded(0, 8 * 3600));
    }

    static void copy(SQLite::Statement& statement, const QDateTime& when, qint64 id) {
        // A statement that has run must be reset before SQLite accepts new bindings.
        statement.reset();
        statement.bind(1, when.toString(Qt::ISODateWithMs).toStdString());
        statement.bind(2, static_cast<int64_t>(id));
        statement.exec();
    }

    QRandomGenerator m_random;
    QDateTime m_now;
    RowValues m_earlier;
    SQLite::Statement m_copyExam;
    SQLite::Statement m_copyReview;
    SQLite::Statement m_addExam;
};

// "4 MADRAS", "17 GARHWAL RIF", ...: different for every index.
QString battalionName(int index) {
    const QStringList& regiments = DemoWords::regiments();
    const int round = index / static_cast<int>(regiments.size());
    // (index * 7) % 19 is below 19 and each round over the regiments adds 20, so a regiment never
    // gets the same number twice: index 1 gives "8 GARHWAL RIF", index 15 gives "31 GARHWAL RIF".
    const int number = 1 + (index * 7) % 19 + 20 * round;
    return QStringLiteral("%1 %2").arg(number).arg(regiments[index % regiments.size()]);
}

QSet<QString> columnValues(CommonProvider& provider, const QString& sql) {
    QSet<QString> values;
    SQLite::Statement query(*provider.database, sql.toStdString());
    while (query.executeStep()) {
        values.insert(QString::fromUtf8(query.getColumn(0).getText()));
    }
    return values;
}

int soldierCount(CommonProvider& provider) {
    SQLite::Statement count(*provider.database, "SELECT count(*) FROM Users");
    // count(*) yields one row even for an empty table, so there is no need to test for a row.
    count.executeStep();
    return count.getColumn(0).getInt();
}

}  // namespace

// Runs before anything is read or written; the code after it relies on at least one battalion, by
// which it divides.
QString demoOptionsError(const DemoOptions& o) {
    if (o.soldiers < 1 || o.soldiers > kDemoMaxSoldiers) {
        return QStringLiteral("the number of soldiers must be 1 to %1").arg(kDemoMaxSoldiers);
    }
    if (o.battalions < 1 || o.battalions > kDemoMaxBattalions) {
        return QStringLiteral("the number of battalions must be 1 to %1").arg(kDemoMaxBattalions);
    }
    if (o.examinedPercent < 0 || o.examinedPercent > 100 || o.reviewedPercent < 0 ||
        o.reviewedPercent > 100) {
        return QStringLiteral("a percentage must be 0 to 100");
    }
    return {};
}

DemoSummary addDemoData(CommonProvider& provider, const DemoOptions& options) {
    DemoSummary summary;
    summary.error = demoOptionsError(options);
    if (!summary.error.isEmpty()) {
        return summary;
    }
    if (!provider.database) {
        summary.error = QStringLiteral("the database is not open");
        return summary;
    }

    const QStringList& columns = Schema::columns(Schema::Users);
    // The checks read inside the transaction, so nothing can slip in between.
    const bool stored = provider.inTransaction([&] {
        // Set before any refusal, so the caller learns the count even when nothing is added.
        summary.existingSoldiers = soldierCount(provider);
        if (summary.existingSoldiers > 0 && !options.force) {
            summary.refused = true;
            summary.error =
                QStringLiteral("the database holds %1 soldiers already; nothing was added")
                    .arg(summary.existingSoldiers);
            return false;
        }
        const auto questionRows = provider.getdata(false, Schema::Questionnaire);
        // Leaves the error empty; it is filled from the provider after the transaction.
        if (!questionRows) {
            return false;
        }
        QList<QuestionsModal> questions;
        for (const Row& row : *questionRows) {
            questions.append(QuestionsModal::fromJson(row));
        }
        // With nobody to be examined an empty questionnaire is accepted.
        if (questions.isEmpty() && options.examinedPercent > 0) {
            summary.error =
                QStringLiteral("the questionnaire is empty: no examination can be answered");
            return false;
        }

        const QSet<QString> knownBns =
            columnValues(provider, QStringLiteral("SELECT bnname FROM Bataliyan"));
        SQLite::Statement addBn(
            *provider.database,
            insertStatement(Schema::Bataliyan, {"bnname", "postedstr"}).toStdString());
        SQLite::Statement addSoldier(*provider.database,
                                     insertStatement(Schema::Users, columns).toStdString());
        // The numbers in use are read once, before the first insert; from then on the maker keeps
        // the set up to date itself.
        SoldierMaker maker(options, questions,
                           columnValues(provider, QStringLiteral("SELECT army_no FROM Users")));
        // Drawn from only for battalions not yet stored, so with a stream of its own the
        // battalions already there do not change the soldiers.
        QRandomGenerator strengths(options.seed ^ 0x5eedu);
        RowValues row(columns);
        HistoryMaker history(*provider.database, options.seed, columns);

        // Ten soldiers in three battalions end at 3, 6 and 10, which makes blocks of 3, 3 and 4.
        // With fewer soldiers than battalions some blocks are empty, yet their battalions are
        // still added.
        int next = 0;  // the first soldier of the battalion in hand
        for (int b = 0; b < options.battalions; ++b) {
            // Consecutive blocks of nearly equal size, as rosters are typed in.
            const int end =
                static_cast<int>(qint64(options.soldiers) * (b + 1) / options.battalions);
            const QString bn = battalionName(b);
            // Soldiers also join a battalion that is stored already; its row is left as it is.
            if (!knownBns.contains(bn)) {
                addBn.reset();
                addBn.bind(1, bn.toStdString());
                // The posted strength is the size of the block plus 5 to 59.
                addBn.bind(2, QString::number(end - next + strengths.bounded(5, 60)).toStdString());
                addBn.exec();
                ++summary.newBattalions;
            }
            for (; next < end; ++next) {
                const double stress = maker.make(bn, row, summary);
                addSoldier.reset();
                row.bind(addSoldier);
                addSoldier.exec();
                // The row id is read before add() runs, because the history inserts change the
                // connection's last one.
                history.add(maker, provider.database->getLastInsertRowid(), row, stress);
            }
        }
        summary.battalions = options.battalions;
        return true;
    });
    if (!stored) {
        if (summary.error.isEmpty()) {
            summary.error = provider.lastError();
        }
        // The counts gathered before the failure are dropped, as none of those rows were stored.
        const DemoSummary failed{.refused = summary.refused,
                                 .error = summary.error,
                                 .existingSoldiers = summary.existingSoldiers};
        return failed;
    }
    summary.ok = true;
    // Called only after the transaction has succeeded, so no listener is told of rows that were
    // not kept.
    provider.notifyListeners();
    return summary;
}
