/*
 * Appends entries to a table where each row stores a BLAKE2b hash of its own fields and of the
 * hash before it, and walks that chain again to find the first row that does not fit. Writing and
 * checking both go through hashInto(), so they hash the same byte layout. append() works on the
 * caller's connection and needs the caller's transaction around it. readPage() and verifyFile()
 * open a read-only connection of their own and put failures into their result, as verify() does;
 * the other functions that take a database let exceptions through.
 */
#include "AuditLog.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sodium.h>
#include <QFile>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "PlainErrors.h"
#include "PreparedStatement.h"
#include "Utf8Text.h"

namespace AuditLog {

namespace {

// 32 hash bytes give 64 hex digits; buffers hold one more for the terminator that sodium_bin2hex()
// writes.
constexpr size_t kHashBytes = 32;
constexpr size_t kHexDigits = 2 * kHashBytes;
// Entries read per statement while verifying: the read lock is let go between
// them, so a writer waits a few milliseconds at most.
constexpr qint64 kEntriesPerRead = 20'000;
// Counted over the whole run, not per read: progress comes at 4096, 8192 and so on, wherever a
// read ends.
constexpr qint64 kProgressEvery = 4'096;
// Names the form of the hashed text, so that another form could never be taken for it.
constexpr char kForm[] = "BREVANE-AUDIT-1";

// Points at bytes owned by a QByteArray or by SQLite's current row and copies nothing, so it must
// not outlive the owner or the next step of the statement.
struct Bytes {
    const char* data;
    size_t size;
};

// sodium_init() returns 1 when it was already started, hence >= 0. The static runs it once, and a
// failure is remembered for the life of the process.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Puts the length before the bytes, so the borders between fields count in the hash: without it
// "AB","C" and "A","BC" would feed the same bytes.
void lengthPrefixed(crypto_generichash_state& state, Bytes bytes) {
    std::array<unsigned char, 8> length{};
    quint64 size = bytes.size;
    // Filled from the last byte backwards, which makes it big-endian on every machine: a size of
    // 300 puts 0x2c at index 7 and 0x01 at index 6.
    for (int i = 7; i >= 0; --i) {
        length[size_t(i)] = static_cast<unsigned char>(size & 0xff);
        size >>= 8;
    }
    crypto_generichash_update(&state, length.data(), length.size());
    if (bytes.size > 0) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data),
                                  bytes.size);
    }
}

// The chain hash, in hex, of the previous hash (as stored) and the fields of one
// entry (as stored, UTF-8), into `hex` (kHexDigits + 1 bytes).
void hashInto(Bytes previous, qint64 id, const std::array<Bytes, 5>& fields, char* hex) {
    if (!sodiumReady()) {
        throw std::runtime_error("the hashing library cannot be started");
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kHashBytes);
    // sizeof counts the terminating zero, which stays out of the hash: 15 bytes are hashed, not
    // 16.
    lengthPrefixed(state, {kForm, sizeof kForm - 1});
    lengthPrefixed(state, previous);
    // The id is hashed as decimal text, so 42 goes in as the two characters "42".
    const QByteArray number = QByteArray::number(id);
    lengthPrefixed(state, {number.constData(), size_t(number.size())});
    for (const Bytes& field : fields) {
        lengthPrefixed(state, field);
    }
    std::array<unsigned char, kHashBytes> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    sodium_bin2hex(hex, kHexDigits + 1, hash.data(), hash.size());
}

Bytes bytesOf(const QByteArray& text) {
    return {text.constData(), size_t(text.size())};
}

// A text column of the current row as SQLite stores it (NULL as no bytes).
Bytes columnBytes(sqlite3_stmt* statement, int column) {
    // The text must be fetched before the size: the first call may convert the value to UTF-8, and
    // sqlite3_column_bytes() then measures that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return {text ? text : "", text ? size_t(size) : 0};
}

QString columnText(sqlite3_stmt* statement, int column) {
    const Bytes bytes = columnBytes(statement, column);
    return utf8Text(bytes.data, int(bytes.size));
}

// entryAt() and verify() read these columns by position, 0 to 6, so a change of order here must be
// made there too.
const char* const kSelect = "SELECT id, moment, role, action, target, detail, hash FROM AuditLog";

Entry entryAt(sqlite3_stmt* statement) {
    Entry entry;
    entry.id = sqlite3_column_int64(statement, 0);
    entry.moment = columnText(statement, 1);
    entry.role = columnText(statement, 2);
    entry.action = columnText(statement, 3);
    entry.target = columnText(statement, 4);
    entry.detail = columnText(statement, 5);
    entry.hash = columnText(statement, 6);
    return entry;
}

// Both ends are inclusive. When entry 8 follows entry 4 the call is (5, 7) and the text names
// entries 5 to 7; when 6 follows 4 it is (5, 5) and takes the singular form.
QString missingBefore(qint64 from, qint64 to) {
    return from == to ? QStringLiteral("ENTRY %1 BEFORE IT IS MISSING").arg(from)
                      : QStringLiteral("ENTRIES %1 TO %2 BEFORE IT ARE MISSING").arg(from).arg(to);
}

}  // namespace

// Built on the first call and shared afterwards. Nothing ties it to the Action constants, so a new
// action has to be added here by hand.
const QStringList& actions() {
    using namespace Action;
    static const QStringList list{ExamStarted,
                                  ExamStored,
                                  ReviewStored,
                                  SoldierAdded,
                                  SoldierEdited,
                                  SoldierDeleted,
                                  BattalionAdded,
                                  BattalionDeleted,
                                  BattalionSoldiersDeleted,
                                  PersonnelImported,
                                  DatabaseMerged,
                                  DeleteAll,
                                  DemoDataAdded,
                                  QuestionAdded,
                                  QuestionEdited,
                                  QuestionDeleted,
                                  QuestionnaireDeleted,
                                  QuestionnaireImported,
                                  CategoryAdded,
                                  CategoryDeleted,
                                  CriteriaDeleted,
                                  CriteriaImported,
                                  PasswordSet,
                                  PasswordChanged,
                                  Login,
                                  LoginRefused,
                                  Logout,
                                  LockReleased,
                                  PersonnelExported,
                                  AnswerFileExported,
                                  SubscalesExported,
                                  ChartExported,
                                  ReportExported,
                                  QuestionnaireExported,
                                  CriteriaExported};
    return list;
}

const QStringList& columns() {
    static const QStringList list{"moment", "role", "action", "target", "detail", "hash"};
    return list;
}

namespace {

// The converted fields are kept in a local array because the Bytes handed to hashInto() only point
// into them. entry.hash takes no part, so it may still be empty.
QString hashAfter(const QByteArray& previous, const Entry& entry) {
    const std::array<QByteArray, 5> fields{entry.moment.toUtf8(), entry.role.toUtf8(),
                                           entry.action.toUtf8(), entry.target.toUtf8(),
                                           entry.detail.toUtf8()};
    std::array<char, kHexDigits + 1> hex{};
    hashInto(bytesOf(previous), entry.id,
             {bytesOf(fields[0]), bytesOf(fields[1]), bytesOf(fields[2]), bytesOf(fields[3]),
              bytesOf(fields[4])},
             hex.data());
    return QString::fromLatin1(hex.data(), kHexDigits);
}

}  // namespace

// An empty previousHash gives the hash of a first entry, matching the empty start value in
// append() and verify().
QString chainHash(const QString& previousHash, const Entry& entry) {
    return hashAfter(previousHash.toUtf8(), entry);
}

// The read of the last row and the insert must fall in one transaction that keeps other writers
// out; otherwise two entries could be chained to the same predecessor.
void append(SQLite::Database& database, const QString& moment, const QString& role,
            const QString& action, const QString& target, const QString& detail) {
    Entry entry{0, moment, role, action, target, detail, {}};
    QByteArray previous;  // as stored, byte for byte, as verify() reads it
    {
        // The inner block ends this statement before the insert. An empty table leaves id 0 and no
        // previous hash, so the first entry gets id 1.
        SQLite::Statement last(database, "SELECT id, hash FROM AuditLog ORDER BY id DESC LIMIT 1");
        if (last.executeStep()) {
            entry.id = last.getColumn(0).getInt64();
            const SQLite::Column hash = last.getColumn(1);
            previous = QByteArray(hash.getText(), hash.getBytes());
        }
    }
    ++entry.id;
    // Comes after the increment because the id is hashed: with 41 as the last entry, this hashes
    // id 42 together with the hash stored in 41.
    entry.hash = hashAfter(previous, entry);
    SQLite::Statement insert(database,
                             "INSERT INTO AuditLog (id, moment, role, action, target, detail, "
                             "hash) VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, static_cast<int64_t>(entry.id));
    const std::array<const QString*, 6> texts{&entry.moment, &entry.role,   &entry.action,
                                              &entry.target, &entry.detail, &entry.hash};
    // Parameter 1 is the id, so texts[0] goes to parameter 2 and texts[5] to 7. toStdString()
    // gives UTF-8, the encoding that was hashed.
    for (size_t i = 0; i < texts.size(); ++i) {
        insert.bind(int(i) + 2, texts[i]->toStdString());
    }
    insert.exec();
}

QString Verdict::text() const {
    // Tested first, because a failed or stopped reading says nothing about whether the chain
    // holds.
    if (readFailed) {
        return QStringLiteral("AUDIT LOG NOT VERIFIED: ") + reason;
    }
    if (intact) {
        return QStringLiteral("AUDIT LOG INTACT (%1 ENTRIES)").arg(entries);
    }
    return QStringLiteral("AUDIT LOG BROKEN AT ENTRY %1: %2").arg(brokenAt).arg(reason);
}

// Carries the last id and its stored hash from one read to the next, so the chain is checked
// across the borders between reads. Stops at the first entry that does not fit, since the links
// after it rest on that one.
Verdict verify(SQLite::Database& database,
               const std::function<bool(qint64 done, qint64 total)>& progress) {
    Verdict verdict;
    try {
        qint64 total = 0;
        {
            // The highest id: as many entries as there should be, read at once.
            SQLite::Statement last(database, "SELECT max(id) FROM AuditLog");
            // max() yields one row even for an empty table; its NULL reads as 0.
            last.executeStep();
            total = last.getColumn(0).getInt64();
        }
        QByteArray previous;  // the hash stored in the entry before; none before the first
        qint64 previousId = 0;
        std::array<char, kHexDigits + 1> expected{};
        PreparedStatement read(database, std::string(kSelect) + " WHERE id > ? ORDER BY id LIMIT " +
                                             std::to_string(kEntriesPerRead));
        for (;;) {
            // Resumes after the last entry checked. With 45,000 entries the reads return 20,000,
            // 20,000 and 5,000 rows, and the short one ends the loop; with exactly 40,000 a third,
            // empty read ends it.
            read.bindInt64(1, previousId);
            qint64 inThisRead = 0;
            while (read.next()) {
                ++inThisRead;
                sqlite3_stmt* row = read.handle();
                const qint64 id = sqlite3_column_int64(row, 0);
                ++verdict.entries;
                // Ids must run 1, 2, 3 without a gap, as append() numbers them. This comes before
                // the hash check so that a gap is reported as missing entries and not as a wrong
                // hash.
                if (id != previousId + 1) {
                    verdict.brokenAt = id;
                    verdict.reason =
                        id > previousId + 1
                            ? missingBefore(previousId + 1, id - 1)
                            : QStringLiteral("ITS NUMBER IS NOT THE ONE AFTER THE ENTRY BEFORE IT");
                    return verdict;
                }
                hashInto(bytesOf(previous), id,
                         {columnBytes(row, 1), columnBytes(row, 2), columnBytes(row, 3),
                          columnBytes(row, 4), columnBytes(row, 5)},
                         expected.data());
                const Bytes stored = columnBytes(row, 6);
                // The size is compared first, so memcmp() does not read past a shorter stored
                // value. The comparison is by byte, so upper-case hex digits would not match.
                if (stored.size != kHexDigits ||
                    std::memcmp(stored.data, expected.data(), kHexDigits) != 0) {
                    verdict.brokenAt = id;
                    verdict.reason = QStringLiteral(
                        "ITS HASH DOES NOT HOLD (THE ENTRY WAS EDITED, OR ONE BEFORE IT WAS "
                        "REMOVED OR INSERTED)");
                    return verdict;
                }
                // Copied, because the row's bytes are gone after the next step.
                previous = QByteArray(stored.data, qsizetype(stored.size));
                previousId = id;
                // Entries appended during the run can take the count past the total read at the
                // start; max() keeps the total from falling below it. With 5,000 at the start and
                // 8,192 read, the callback gets 8,192 of 8,192.
                if (progress && verdict.entries % kProgressEvery == 0 &&
                    !progress(verdict.entries, std::max(total, verdict.entries))) {
                    // A stop counts as not verified, neither intact nor broken, although the
                    // entries read so far did hold.
                    verdict.readFailed = true;
                    verdict.reason =
                        QStringLiteral("STOPPED AFTER %1 ENTRIES").arg(verdict.entries);
                    return verdict;
                }
            }
            if (inThisRead < kEntriesPerRead) {
                break;
            }
        }
        // Reports the final count, also for a log too short to reach a progress step. The answer
        // is ignored, as nothing is left to stop.
        if (progress) {
            progress(verdict.entries, std::max(total, verdict.entries));
        }
        verdict.intact = true;
    } catch (const std::exception& e) {
        // verdict.entries keeps the number read before the failure.
        verdict.intact = false;
        verdict.readFailed = true;
        verdict.reason = PlainErrors::reason(e);
    }
    return verdict;
}

// To page backwards, pass the lowest id of one page as beforeId for the next. Entries added
// meanwhile have higher ids, so they do not shift the older pages.
QList<Entry> newestFirst(SQLite::Database& database, const QString& action,
                         std::optional<qint64> beforeId, int limit) {
    std::string sql = kSelect;
    QStringList conditions;
    if (!action.isEmpty()) {
        conditions << QStringLiteral("action = ?");
    }
    if (beforeId) {
        conditions << QStringLiteral("id < ?");
    }
    if (!conditions.isEmpty()) {
        sql += " WHERE " + conditions.join(QStringLiteral(" AND ")).toStdString();
    }
    sql += " ORDER BY id DESC LIMIT ?";
    PreparedStatement query(database, sql);
    // The values must be bound in the order the conditions were added. The limit is parameter 1
    // without conditions and parameter 3 with both.
    int index = 1;
    if (!action.isEmpty()) {
        query.bindText(index++, action);
    }
    if (beforeId) {
        query.bindInt64(index++, *beforeId);
    }
    query.bindInt64(index, limit);
    QList<Entry> entries;
    while (query.next()) {
        entries.append(entryAt(query.handle()));
    }
    return entries;
}

// count(*) returns one row even when nothing matches, so the result of executeStep() needs no
// test.
qint64 count(SQLite::Database& database, const QString& action) {
    if (action.isEmpty()) {
        SQLite::Statement all(database, "SELECT count(*) FROM AuditLog");
        all.executeStep();
        return all.getColumn(0).getInt64();
    }
    SQLite::Statement some(database, "SELECT count(*) FROM AuditLog WHERE action = ?");
    some.bind(1, action.toStdString());
    some.executeStep();
    return some.getColumn(0).getInt64();
}

// Rows are read one at a time and not collected, so a long log takes little memory. `each` runs
// while the query is still open, and an exception from it ends the walk.
void forEach(SQLite::Database& database, const QString& action, const QString& sinceDay,
             const std::function<void(const Entry&)>& each) {
    std::string sql = kSelect;
    QStringList conditions;
    if (!action.isEmpty()) {
        conditions << QStringLiteral("action = ?");
    }
    if (!sinceDay.isEmpty()) {
        // Moments begin with their UTC day, so text order is time order.
        conditions << QStringLiteral("moment >= ?");
    }
    if (!conditions.isEmpty()) {
        sql += " WHERE " + conditions.join(QStringLiteral(" AND ")).toStdString();
    }
    sql += " ORDER BY id";
    PreparedStatement query(database, sql);
    int index = 1;
    if (!action.isEmpty()) {
        query.bindText(index++, action);
    }
    if (!sinceDay.isEmpty()) {
        // A bare day sorts before the longer moments that begin with it, so entries of that day
        // itself are included.
        query.bindText(index++, sinceDay);
    }
    while (query.next()) {
        each(entryAt(query.handle()));
    }
}

namespace {

// Read-only, so a missing file is an error and is not created. NOMUTEX leaves out SQLite's own
// locking of the connection, which must therefore stay with one thread at a time. A locked
// database is retried for up to 5 seconds.
std::unique_ptr<SQLite::Database> openForReading(const QString& path) {
    auto database = std::make_unique<SQLite::Database>(
        QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
    database->setBusyTimeout(5000);
    return database;
}

}  // namespace

Page readPage(const QString& path, const QString& action, std::optional<qint64> beforeId,
              int limit) {
    Page page;
    try {
        const auto database = openForReading(path);
        // Both in one read transaction, so the count belongs to the entries shown.
        SQLite::Transaction reading(*database, SQLite::TransactionBehavior::DEFERRED);
        page.entries = newestFirst(*database, action, beforeId, limit);
        // Counts the whole action, regardless of beforeId and limit. The transaction is never
        // committed; it ends with its scope, having written nothing.
        page.total = count(*database, action);
    } catch (const std::exception& e) {
        // When only the count fails, entries is already filled, so callers must look at error
        // first.
        page.error = PlainErrors::reason(e);
    }
    return page;
}

Verdict verifyFile(const QString& path,
                   const std::function<bool(qint64 done, qint64 total)>& progress) {
    // verify() catches its own failures; this handler is there for the opening of the file.
    try {
        const auto database = openForReading(path);
        return verify(*database, progress);
    } catch (const std::exception& e) {
        Verdict verdict;
        verdict.readFailed = true;
        verdict.reason = PlainErrors::reason(e);
        return verdict;
    }
}

}  // namespace AuditLog
