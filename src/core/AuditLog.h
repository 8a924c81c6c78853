#pragma once

#include <SQLiteCpp/Database.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Who did what to soldiers' data, and when: one entry per change or export, kept
// beside the four tables and never deleted by the program. Each entry carries a
// hash chain: the BLAKE2b hash of the previous entry's hash and its own fields, so
// that an entry edited, removed or inserted afterwards is found by verify().
//
// An entry never holds a password, an answer list or a suggestion text.
namespace AuditLog {

inline const QString Table = QStringLiteral("AuditLog");

// The role of entries written before anyone logged in (first start, login attempts).
inline const QString NoRole = QStringLiteral("none");

// The actions, as stored and shown.
namespace Action {
inline const QString ExamStarted = QStringLiteral("EXAMINATION STARTED");
inline const QString ExamStored = QStringLiteral("EXAMINATION STORED");
inline const QString ReviewStored = QStringLiteral("REVIEW STORED");
inline const QString SoldierAdded = QStringLiteral("SOLDIER ADDED");
inline const QString SoldierEdited = QStringLiteral("SOLDIER EDITED");
inline const QString SoldierDeleted = QStringLiteral("SOLDIER DELETED");
inline const QString BattalionAdded = QStringLiteral("BATTALION ADDED");
inline const QString BattalionDeleted = QStringLiteral("BATTALION DELETED");
inline const QString BattalionSoldiersDeleted = QStringLiteral("BATTALION SOLDIERS DELETED");
inline const QString PersonnelImported = QStringLiteral("PERSONNEL IMPORTED");
inline const QString DatabaseMerged = QStringLiteral("DATABASE MERGED");
inline const QString DeleteAll = QStringLiteral("DELETE ALL");
inline const QString DemoDataAdded = QStringLiteral("DEMO DATA ADDED");
inline const QString QuestionAdded = QStringLiteral("QUESTION ADDED");
inline const QString QuestionEdited = QStringLiteral("QUESTION EDITED");
inline const QString QuestionDeleted = QStringLiteral("QUESTION DELETED");
inline const QString QuestionnaireDeleted = QStringLiteral("QUESTIONNAIRE DELETED");
inline const QString QuestionnaireImported = QStringLiteral("QUESTIONNAIRE IMPORTED");
inline const QString CategoryAdded = QStringLiteral("CATEGORY ADDED");
inline const QString CategoryDeleted = QStringLiteral("CATEGORY DELETED");
inline const QString CriteriaDeleted = QStringLiteral("CRITERIA DELETED");
inline const QString CriteriaImported = QStringLiteral("CRITERIA IMPORTED");
inline const QString PasswordSet = QStringLiteral("PASSWORD SET");
inline const QString PasswordChanged = QStringLiteral("PASSWORD CHANGED");
inline const QString Login = QStringLiteral("LOGIN");
inline const QString LoginRefused = QStringLiteral("LOGIN REFUSED");
inline const QString Logout = QStringLiteral("LOGOUT");
inline const QString LockReleased = QStringLiteral("RESPONDENT LOCK RELEASED");
inline const QString PersonnelExported = QStringLiteral("PERSONNEL EXPORTED");
inline const QString AnswerFileExported = QStringLiteral("ANSWER FILE EXPORTED");
inline const QString SubscalesExported = QStringLiteral("SUBSCALES EXPORTED");
inline const QString ChartExported = QStringLiteral("CHART EXPORTED");
inline const QString ReportExported = QStringLiteral("REPORT EXPORTED");
inline const QString QuestionnaireExported = QStringLiteral("QUESTIONNAIRE EXPORTED");
inline const QString CriteriaExported = QStringLiteral("CRITERIA EXPORTED");
}  // namespace Action

// Every action, in the order above.
const QStringList& actions();

struct Entry {
    qint64 id = 0;
    QString moment;  // UTC, ISO 8601 with milliseconds
    QString role;
    QString action;
    QString target;
    QString detail;
    QString hash;  // 64 hexadecimal digits
};

// Columns after `id`, in table order.
const QStringList& columns();

// The hash an entry stores: BLAKE2b-256 of the previous entry's hash (32 zero bytes
// before the first entry) and the entry's id, moment, role, action, target and
// detail, each as its UTF-8 length (8 bytes, big-endian) and its bytes. In hex.
QString chainHash(const QString& previousHash, const Entry& entry);

// Appends an entry at `moment` after the last one. The caller's transaction holds
// the change it records, so both are stored or neither. Throws on failure.
void append(SQLite::Database& database, const QString& moment, const QString& role,
            const QString& action, const QString& target, const QString& detail);

// ---- Verification ---------------------------------------------------------------

struct Verdict {
    bool intact = false;
    qint64 entries = 0;   // entries read
    qint64 brokenAt = 0;  // id of the first entry whose hash does not hold
    QString reason;       // why that entry does not hold, or why nothing was read
    bool readFailed = false;

    // "AUDIT LOG INTACT (N ENTRIES)", or what is broken, in the program's words.
    QString text() const;
};

// Recomputes the chain from the first entry to the last. `progress`, when given, is
// called every few thousand entries with the entries read so far and the number
// there were when verification began; returning false stops it (then the verdict
// says so). Reads in short transactions, so writers are not held up meanwhile.
Verdict verify(SQLite::Database& database,
               const std::function<bool(qint64 done, qint64 total)>& progress = {});

// ---- Reading --------------------------------------------------------------------

// Entries of `action` (every action when empty) with an id below `beforeId` (no
// bound when nothing), newest first, at most `limit`: a page of the log, found by
// an indexed range. Throws on failure.
QList<Entry> newestFirst(SQLite::Database& database, const QString& action,
                         std::optional<qint64> beforeId, int limit);
// The number of entries of `action` (all when empty). Throws on failure.
qint64 count(SQLite::Database& database, const QString& action);
// Entries in id order, of `action` (every action when empty) and with a moment on
// or after the UTC day `since` (no bound when invalid), each handed to `each`.
// Throws on failure.
void forEach(SQLite::Database& database, const QString& action, const QString& sinceDay,
             const std::function<void(const Entry&)>& each);

// ---- For a screen: read on a thread of its own, through a connection of its own -----

struct Page {
    QList<Entry> entries;  // newest first
    qint64 total = 0;      // entries of the action (all when none) in the log
    QString error;         // why it could not be read, else empty
};

// One page as newestFirst() reads it, with the count, from the database file `path`
// opened read-only for this call.
Page readPage(const QString& path, const QString& action, std::optional<qint64> beforeId,
              int limit);
// verify() of the database file `path`, opened read-only for this call.
Verdict verifyFile(const QString& path,
                   const std::function<bool(qint64 done, qint64 total)>& progress = {});

}  // namespace AuditLog
