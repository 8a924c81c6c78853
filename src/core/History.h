#pragma once

#include <SQLiteCpp/Database.h>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "Records.h"
#include "Subscales.h"

// Screening history: every completed examination and every senior JCO review of a
// soldier, kept beside his `Users` row (which holds only the latest). A soldier's
// history is found by his battalion and army number, as the examination finds him;
// it follows his row when either is edited and leaves with the row when it is
// deleted (triggers of the schema, so every way of deleting does it).
namespace History {

inline const QString ExamTable = QStringLiteral("ExamHistory");
inline const QString ReviewTable = QStringLiteral("ReviewHistory");

// What a moment "before history was kept" is stored as, and how it is shown.
inline const QString BeforeHistory;
inline const QString BeforeHistoryLabel = QStringLiteral("BEFORE HISTORY");

// Columns after `id`, in table order.
const QStringList& examColumns();
const QStringList& reviewColumns();

// The moment of now as stored: UTC, ISO 8601 with milliseconds.
QString momentNow();
// The stored moment as a UTC date and time; nothing for "before history" or a text
// that is not one.
std::optional<QDateTime> readMoment(const QString& moment);
// "yyyy-MM-dd" of the UTC date of `moment`, or "BEFORE HISTORY".
QString momentLabel(const QString& moment);

struct Exam {
    qint64 id = 0;
    QString armyNo;
    QString bn;
    QString taken;
    QString score;
    QString answerlist;
    QString loancount;
    QString loanstatus;
    QString simcount;
    QString simcardstatus;
    QString suggestion;
};

struct Review {
    qint64 id = 0;
    QString armyNo;
    QString bn;
    QString taken;
    QString jcoreview;
    QString jcoanswervalue;
};

// Appends the examination now stored in the Users row `userId` (score, answers,
// loan and SIM answers, suggestion), taken at `moment`. The caller's transaction
// holds the row's update, so both are stored or neither. Throws on failure.
void recordExam(SQLite::Database& database, qint64 userId, const QString& moment);
// The same for the review now stored in the row.
void recordReview(SQLite::Database& database, qint64 userId, const QString& moment);

// A soldier's history, newest first; entries "before history" come last.
QList<Exam> examsOf(SQLite::Database& database, const QString& bn, const QString& armyNo);
QList<Review> reviewsOf(SQLite::Database& database, const QString& bn, const QString& armyNo);

// ---- A soldier's history as the screens and commands show it ----------------------

// One completed examination, labelled against the category rows of today (labels are
// never stored).
struct LabelledExam {
    QString moment;  // as stored ("" before history was kept)
    QString when;    // "yyyy-MM-dd" or "BEFORE HISTORY"
    QString score;
    QString category;
    std::optional<Subscales::Result> subscales;
};

// One senior JCO review with its band.
struct LabelledReview {
    QString moment;
    QString when;
    QString score;
    QString band;
    QString ratings;
};

struct SoldierHistory {
    QList<LabelledExam> exams;      // newest first
    QList<LabelledReview> reviews;  // newest first
};

// Labels `exams` and `reviews` against the category rows and review bands.
SoldierHistory label(const QList<Exam>& exams, const QList<Review>& reviews,
                     const QList<CriteriaListmodal>& categories,
                     const QList<JcoReviewCalculationModal>& bands);

// ---- Trend ------------------------------------------------------------------------

inline const QString WorseHint = QStringLiteral("WORSE THAN LAST SCREENING");

// Whether the latest completed examination's category lies two or more steps worse
// (toward "EXTREMELY SEVERE STRESS") than the one before, both among the five
// categories a new database starts with. Any other label shows no trend.
bool worseThanBefore(const QString& previousCategory, const QString& latestCategory);

// ---- Who is due -----------------------------------------------------------------

enum class LastExam { Never, Unknown, Dated };

struct DueState {
    LastExam last = LastExam::Never;
    QDate date;           // when Dated: the UTC date of the latest completed examination
    int monthsSince = 0;  // whole months from `date` to today (Dated only)
    bool due = true;
};

// Whether a soldier is due: never examined, examined at an unknown moment, or last
// examined `months` or more whole months before `today` (exactly `months` is due).
// `latest` is his latest history moment (nothing when he has no history row);
// `examStatus` his row's, which says "appeared" for soldiers examined where no
// history was kept (an imported row).
DueState dueState(const std::optional<QString>& latest, const QString& examStatus, int months,
                  const QDate& today);

inline constexpr int DefaultDueMonths = 6;
inline const QString NeverLabel = QStringLiteral("NEVER");
inline const QString UnknownLabel = QStringLiteral("UNKNOWN");

// "NEVER", "UNKNOWN" or the date as yyyy-MM-dd.
QString lastExamLabel(const DueState& state);

struct DueSoldier {
    qint64 id = 0;
    QString armyNo;
    QString bn;
    QString name;
    DueState state;
};

// Every soldier (of battalion `bn` when given) who is due, in row order, each
// handed to `each` as he is read. One pass over the soldiers, each with an indexed
// look-up of his latest examination. Throws on failure.
void forEachDue(SQLite::Database& database, const std::optional<QString>& bn, int months,
                const QDate& today, const std::function<void(const DueSoldier&)>& each);

// Whole months from `from` to `to` (0 when `to` is earlier).
int wholeMonths(const QDate& from, const QDate& to);

}  // namespace History
