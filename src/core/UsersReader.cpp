#include "UsersReader.h"
#include "Utf8Text.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "RecordArena.h"

namespace {

// The text columns of `Users` in the order of the statement below, with the field
// each fills and the value a NULL gives.
struct TextColumn {
    const char* name;
    Text UsersModal::*field;
    const char* fallback;
};

constexpr std::array<TextColumn, 20> kTextColumns{{
    {"rank", &UsersModal::rank, ""},
    {"name", &UsersModal::name, ""},
    {"coy_sqn_bty", &UsersModal::coy_sqn_bty, ""},
    {"bn", &UsersModal::bn, ""},
    {"service", &UsersModal::service, ""},
    {"dt_of_indn", &UsersModal::dt_of_indn, ""},
    {"med_cat", &UsersModal::med_cat, ""},
    {"leave", &UsersModal::leave, ""},
    {"marital_staus", &UsersModal::marital_staus, ""},
    {"army_no", &UsersModal::army_no, ""},
    {"suggestion", &UsersModal::suggestion, ""},
    {"score", &UsersModal::score, ""},
    {"ExamStatus", &UsersModal::ExamStatus, ""},
    {"isjcoreview", &UsersModal::isjcoreview, "0"},
    {"jcoreview", &UsersModal::jcoreview, "-1"},
    {"jcoanswervalue", &UsersModal::jcoanswervalue, ""},
    {"loanstatus", &UsersModal::loanstatus, ""},
    {"loancount", &UsersModal::loancount, ""},
    {"simcount", &UsersModal::simcount, ""},
    {"simcardstatus", &UsersModal::simcardstatus, ""},
}};

// The columns stored after `answerlist` (kTextColumns from here on). In an examined
// soldier's row they lie beyond his answer list, on the list's overflow pages, so
// reading them from the table reads every page of every list. The index
// UsersAfterAnswers (schema version 3) holds them with the id, in id order, and
// gives them without.
constexpr size_t kFirstColumnAfterAnswers = 13;
static_assert(std::string_view(kTextColumns[kFirstColumnAfterAnswers - 1].name) == "ExamStatus" &&
              std::string_view(kTextColumns[kFirstColumnAfterAnswers].name) == "isjcoreview");

// A quick hash of a short text: a load hashes a million and a half of them.
size_t textHash(std::string_view text) {
    uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, text.data() + at, text.size() - at);
    hash = (hash ^ rest) * 0x94D049BB133111EBULL;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

// Most texts of a unit repeat from soldier to soldier (ranks, battalions, the
// questions of every answer list). Decoding each distinct text once and sharing
// the QString saves allocations, memory and cache misses in every later pass over
// the soldiers. A column whose texts turn out to be mostly unique (names, army
// numbers) stops being cached after a trial.
//
// `Value` is QString (the answer lists' texts) or Text (a record's fields; those
// of up to 7 bytes are made in place and need no cache).
template <typename Value>
class TextCache {
  public:
    Value get(std::string_view utf8) {
        const auto size = static_cast<qsizetype>(utf8.size());
        if constexpr (kIsField) {
            if (utf8.size() <= kShortText) {
                return Text::fromUtf8(utf8);
            }
        } else if (size == 1 && static_cast<unsigned char>(utf8[0]) < 0x80) {
            // Single characters ("0" to "3", flags) are the commonest texts of all.
            QString& text = m_characters[static_cast<unsigned char>(utf8[0])];
            if (text.isNull()) {
                text = QString(QLatin1Char(utf8[0]));
            }
            return text;
        }
        if (m_bypass) {
            return make(utf8);
        }
        ++m_lookups;
        const size_t hash = slotHash(utf8);
        // Soldiers are mostly entered battalion by battalion, company by company: the
        // text of the row before is the likeliest of all.
        if (m_last != kNone && m_slots[m_last].hash == hash && bytesOf(m_slots[m_last]) == utf8) {
            ++m_hits;
            return m_slots[m_last].text;
        }
        if (m_slots.empty()) {
            m_slots.resize(kFirstSlots);
        }
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        // A slot holds its entry itself, so a look-up touches the slot and, on a
        // match, the text's bytes: a column of thousands of texts (dates, review
        // answers) does not fit in the processor's cache, and each touch is a miss.
        for (; m_slots[i].hash != kFree; i = (i + 1) & mask) {
            const Entry& entry = m_slots[i];
            if (entry.hash == hash && bytesOf(entry) == utf8) {
                ++m_hits;
                m_last = i;
                return entry.text;
            }
        }
        Value text = make(utf8);
        if (m_size < kCapacity) {
            Entry& entry = m_slots[i];
            entry.hash = hash;
            entry.text = text;
            if constexpr (!kIsField) {
                entry.utf8.assign(utf8);
            }
            ++m_size;
            m_last = i;
            if (2 * m_size > m_slots.size()) {
                grow();
            }
        }
        if (!m_tried && m_lookups >= kTrial) {
            m_tried = true;
            m_bypass = kHitsWanted * m_hits < m_lookups;
        }
        if (m_bypass) {
            m_last = kNone;
            m_slots = {};
            m_size = 0;
        }
        return text;
    }

  private:
    static constexpr bool kIsField = std::is_same_v<Value, Text>;
    static constexpr size_t kShortText = 7;
    // A record's field that is not shared costs a block of its own for every soldier
    // (dates of induction, review answers: thousands of distinct values among a
    // formation), so fields are cached further and given up on later than the
    // answer lists' texts.
    static constexpr size_t kCapacity = kIsField ? 65536 : 4096;
    static constexpr qint64 kTrial = kIsField ? 16384 : 1024;
    static constexpr qint64 kHitsWanted = kIsField ? 4 : 2;  // at least 1 look-up in this many

    static Value make(std::string_view utf8) {
        if constexpr (kIsField) {
            return Text::fromUtf8(utf8);
        } else {
            return utf8Text(utf8.data(), static_cast<qsizetype>(utf8.size()));
        }
    }

    static constexpr size_t kFirstSlots = 64;
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    static constexpr size_t kFree = 0;  // the hash of a free slot; slotHash never gives it

    struct Entry {
        size_t hash = kFree;
        Value text;
        // The bytes of an answer's text; a field's Text holds its own.
        [[no_unique_address]] std::conditional_t<kIsField, std::monostate, std::string> utf8;
    };

    static std::string_view bytesOf(const Entry& entry) {
        if constexpr (kIsField) {
            return entry.text.utf8();
        } else {
            return entry.utf8;
        }
    }

    // textHash, kept clear of the mark of a free slot.
    static size_t slotHash(std::string_view text) {
        const size_t hash = textHash(text);
        return hash == kFree ? 1 : hash;
    }

    // The table stays at most half full and as small as its texts allow, so that the
    // look-ups of a column with a few dozen texts stay in the processor's cache.
    void grow() {
        std::vector<Entry> table(2 * m_slots.size());
        const size_t mask = table.size() - 1;
        for (Entry& entry : m_slots) {
            if (entry.hash == kFree) {
                continue;
            }
            size_t i = entry.hash & mask;
            while (table[i].hash != kFree) {
                i = (i + 1) & mask;
            }
            table[i] = std::move(entry);
        }
        m_slots = std::move(table);
        m_last = kNone;
    }

    std::vector<Entry> m_slots;  // open addressing; a power of two long
    size_t m_size = 0;           // slots taken
    size_t m_last = kNone;       // the slot met last
    std::array<QString, 128> m_characters;
    qint64 m_lookups = 0;
    qint64 m_hits = 0;
    bool m_tried = false;
    bool m_bypass = false;
};

// One column of the current row, read through the C interface: a load touches
// two million columns, and the wrapper's per-column bookkeeping would show.
struct Cell {
    sqlite3_stmt* statement;
    int index;

    int type() const { return sqlite3_column_type(statement, index); }
    std::string_view utf8() const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return {text, static_cast<size_t>(sqlite3_column_bytes(statement, index))};
    }
};

// A column's value as text, converted as getdata's values are converted by
// fromJson; nothing for NULL.
template <typename Value>
std::optional<Value> columnText(const Cell& cell, TextCache<Value>& cache) {
    switch (cell.type()) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(cell.statement, cell.index));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(cell.statement, cell.index)).toString();
        case SQLITE_TEXT:
            return cache.get(cell.utf8());
        default: {
            const auto* blob =
                static_cast<const char*>(sqlite3_column_blob(cell.statement, cell.index));
            return Value(utf8Text(blob, sqlite3_column_bytes(cell.statement, cell.index)));
        }
    }
}

// The texts of the previous answer list, by position: soldiers answer the same
// questions in the same order, so the stored bytes at a place almost always
// equal those at the same place of the previous list, and one comparison of
// bytes replaces scanning, decoding and looking up the text.
struct AnswerSlot {
    bool valid = false;
    std::string raw;  // as stored between the quotes, escapes included
    QString text;
};

// Reads an answer list in exactly the form this program writes it (no blanks,
// members id, answer, question in that order, an integer id, string texts
// without \u escapes). Any other form gives nothing, and the general JSON
// reader decides; so both paths give the same records.
class WrittenAnswerList {
  public:
    WrittenAnswerList(std::string_view json, std::vector<AnswerSlot>& places,
                      TextCache<QString>& texts)
        : m_json(json), m_slots(places), m_texts(texts) {}

    std::optional<QList<Questiondata>> parse() {
        QList<Questiondata> answers;
        // Lists are as long as the questionnaire, so the previous length is a good guess.
        answers.reserve(static_cast<qsizetype>(m_slots.size() / 2));
        if (!take("[")) {
            return std::nullopt;
        }
        if (!take("]")) {
            for (;;) {
                Questiondata answer;
                const size_t slot = 2 * static_cast<size_t>(answers.size());
                if (!take(R"({"id":)") || !readId(answer) || !take(R"(,"answer":)") ||
                    !readText(slot, answer.answer) || !take(R"(,"question":)") ||
                    !readText(slot + 1, answer.question) || !take("}")) {
                    return std::nullopt;
                }
                answers.append(std::move(answer));
                if (take("]")) {
                    break;
                }
                if (!take(",")) {
                    return std::nullopt;
                }
            }
        }
        if (m_at != m_json.size()) {
            return std::nullopt;
        }
        return answers;
    }

  private:
    bool take(std::string_view literal) {
        if (m_json.substr(m_at, literal.size()) != literal) {
            return false;
        }
        m_at += literal.size();
        return true;
    }

    bool readId(Questiondata& answer) {
        const size_t start = m_at;
        qint64 id = 0;
        while (m_at < m_json.size() && m_json[m_at] >= '0' && m_json[m_at] <= '9') {
            // Only the first 15 digits count (more go the general way); adding up
            // every digit of a longer number would overflow.
            if (m_at - start < 15) {
                id = id * 10 + (m_json[m_at] - '0');
            }
            ++m_at;
        }
        const size_t digits = m_at - start;
        // Leading zeros, fractions, exponents and huge numbers go the general way.
        if (digits == 0 || digits > 15 || (digits > 1 && m_json[start] == '0')) {
            return false;
        }
        if (m_at < m_json.size() &&
            (m_json[m_at] == '.' || m_json[m_at] == 'e' || m_json[m_at] == 'E')) {
            return false;
        }
        answer.id = id;
        return true;
    }

    bool readText(size_t slot, std::optional<QString>& text) {
        if (!take("\"")) {
            return false;
        }
        if (slot >= m_slots.size()) {
            m_slots.resize(slot + 1);
        }
        AnswerSlot& last = m_slots[slot];
        // A valid text followed by the closing quote is the same text again.
        if (last.valid && m_json.substr(m_at, last.raw.size()) == last.raw &&
            m_at + last.raw.size() < m_json.size() && m_json[m_at + last.raw.size()] == '"') {
            m_at += last.raw.size() + 1;
            text = last.text;
            return true;
        }

        const size_t start = m_at;
        bool escaped = false;
        while (m_at < m_json.size() && m_json[m_at] != '"') {
            const unsigned char c = static_cast<unsigned char>(m_json[m_at]);
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                escaped = true;
                ++m_at;  // the escaped character cannot end the text
            }
            ++m_at;
        }
        if (m_at >= m_json.size()) {
            return false;
        }
        const std::string_view raw = m_json.substr(start, m_at - start);
        ++m_at;
        std::optional<QString> decoded = escaped ? unescape(raw) : m_texts.get(raw);
        if (!decoded) {
            return false;
        }
        last.valid = true;
        last.raw.assign(raw);
        last.text = *decoded;
        text = std::move(decoded);
        return true;
    }

    std::optional<QString> unescape(std::string_view raw) {
        std::string plain;
        plain.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                plain.push_back(raw[i]);
                continue;
            }
            switch (raw[++i]) {
                case '"':
                case '\\':
                case '/':
                    plain.push_back(raw[i]);
                    break;
                case 'b':
                    plain.push_back('\b');
                    break;
                case 'f':
                    plain.push_back('\f');
                    break;
                case 'n':
                    plain.push_back('\n');
                    break;
                case 'r':
                    plain.push_back('\r');
                    break;
                case 't':
                    plain.push_back('\t');
                    break;
                default:
                    return std::nullopt;
            }
        }
        return m_texts.get(plain);
    }

    std::string_view m_json;
    std::vector<AnswerSlot>& m_slots;
    TextCache<QString>& m_texts;
    size_t m_at = 0;
};

QList<Questiondata> answerList(const Cell& cell, std::vector<AnswerSlot>& places,
                               TextCache<QString>& texts) {
    if (cell.type() == SQLITE_TEXT) {
        const std::string_view json = cell.utf8();
        if (auto answers = WrittenAnswerList(json, places, texts).parse()) {
            return *std::move(answers);
        }
        return parseAnswerList(utf8Text(json.data(), static_cast<qsizetype>(json.size())));
    }
    return parseAnswerList(*columnText(cell, texts));
}

// Prepared statements of the C interface, finalized however the read ends.
using StatementHandle = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using ConnectionHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

StatementHandle prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* prepared = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(prepared);
        throw SQLite::Exception(db, rc);
    }
    return {prepared, &sqlite3_finalize};
}

// A part of the table by id, both ends included; a missing end is open. With a
// limit, only that many rows from the lower end (or from the upper end, descending).
struct IdRange {
    std::optional<qint64> from;
    std::optional<qint64> to;
    bool descending = false;
    std::optional<qint64> limit;
    // Only the soldiers of this battalion (UTF-8, exact).
    std::optional<QByteArray> bn;
};

// Where a read's statement looks: the part of the table and its order.
std::string rangeClauses(const IdRange& range) {
    std::string sql;
    if (range.from && range.to) {
        sql += " WHERE id BETWEEN ?1 AND ?2";
    } else if (range.from) {
        sql += " WHERE id >= ?1";
    } else if (range.to) {
        sql += " WHERE id <= ?2";
    }
    if (range.bn) {
        sql += range.from || range.to ? " AND bn = ?3" : " WHERE bn = ?3";
    }
    sql += range.descending ? " ORDER BY id DESC" : " ORDER BY id";
    if (range.limit) {
        sql += " LIMIT " + std::to_string(*range.limit);
    }
    return sql;
}

bool wanted(const QStringList& only, const TextColumn& column) {
    return only.isEmpty() || only.contains(QLatin1String(column.name));
}

// How a read takes its columns: all from the table's rows, or those stored after the
// answer list from a second statement over the index that holds them.
enum class Columns { FromRows, AfterAnswersApart };

Columns columnsFor(AnswerLists answers, const QStringList& only, const IdRange& range) {
    // The answer list itself is read from the row, and so are its followers; a
    // battalion's rows come in the order of the battalion's index, not of the id.
    if (answers == AnswerLists::Read || range.bn || range.limit) {
        return Columns::FromRows;
    }
    for (size_t i = kFirstColumnAfterAnswers; i < kTextColumns.size(); ++i) {
        if (wanted(only, kTextColumns[i])) {
            return Columns::AfterAnswersApart;
        }
    }
    return Columns::FromRows;  // nothing beyond the list is read anyway
}

// The statement of a read. A column left out is selected as NULL, so that every
// column keeps its place and a record gets that field's value for NULL.
std::string selectStatement(AnswerLists answers, const QStringList& only, const IdRange& range,
                            Columns columns) {
    std::string sql = answers == AnswerLists::Read ? "SELECT id, answerlist" : "SELECT id, NULL";
    for (size_t i = 0; i < kTextColumns.size(); ++i) {
        const bool apart = columns == Columns::AfterAnswersApart && i >= kFirstColumnAfterAnswers;
        sql += ", ";
        sql += wanted(only, kTextColumns[i]) && !apart ? kTextColumns[i].name : "NULL";
    }
    return sql + " FROM Users" + rangeClauses(range);
}

// The statement that gives the columns after the answer list, row for row beside
// selectStatement's: the same ids in the same order. SQLite reads it from the
// covering index when there is one, and from the rows otherwise.
std::string afterAnswersStatement(const QStringList& only, const IdRange& range) {
    std::string sql = "SELECT id";
    for (size_t i = kFirstColumnAfterAnswers; i < kTextColumns.size(); ++i) {
        sql += ", ";
        sql += wanted(only, kTextColumns[i]) ? kTextColumns[i].name : "NULL";
    }
    return sql + " FROM Users" + rangeClauses(range);
}

void bindRange(sqlite3_stmt* prepared, const IdRange& range) {
    if (range.from) {
        sqlite3_bind_int64(prepared, 1, *range.from);
    }
    if (range.to) {
        sqlite3_bind_int64(prepared, 2, *range.to);
    }
    if (range.bn) {
        sqlite3_bind_text(prepared, 3, range.bn->constData(), int(range.bn->size()), SQLITE_STATIC);
    }
}

// Steps `follower` to the row that `leader` stands on. Both statements run in the
// connection's one read transaction, so they see the same rows; anything else is
// reported rather than pairing one soldier's fields with another's.
void stepBeside(sqlite3* db, sqlite3_stmt* leader, sqlite3_stmt* follower, bool leaderHasRow) {
    const int rc = sqlite3_step(follower);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        throw SQLite::Exception(db, rc);
    }
    if ((rc == SQLITE_ROW) != leaderHasRow ||
        (leaderHasRow && (sqlite3_column_type(follower, 0) == SQLITE_NULL ||
                          sqlite3_column_type(leader, 0) == SQLITE_NULL ||
                          sqlite3_column_int64(follower, 0) != sqlite3_column_int64(leader, 0)))) {
        throw std::runtime_error("the soldiers' rows changed while they were read");
    }
}

// The soldiers of one id range, read on `db` in id order (only the text columns
// named in `only`, or all when it is empty), handed to `take` in batches of
// `batchSize` (the last one may be smaller; none for no soldiers). Stops
// early when `take` returns false.
void readRows(sqlite3* db, AnswerLists answers, const QStringList& only, const IdRange& range,
              qsizetype batchSize, const std::function<bool(UserList&&)>& take) {
    const Columns columns = columnsFor(answers, only, range);
    const StatementHandle statement = prepare(db, selectStatement(answers, only, range, columns));
    sqlite3_stmt* prepared = statement.get();
    bindRange(prepared, range);
    StatementHandle afterAnswers(nullptr, &sqlite3_finalize);
    if (columns == Columns::AfterAnswersApart) {
        afterAnswers = prepare(db, afterAnswersStatement(only, range));
        bindRange(afterAnswers.get(), range);
    }
    // Where each text column is read: the statement and its column.
    std::array<Cell, kTextColumns.size()> cells{};
    for (size_t i = 0; i < kTextColumns.size(); ++i) {
        cells[i] =
            afterAnswers && i >= kFirstColumnAfterAnswers
                ? Cell{afterAnswers.get(), static_cast<int>(i - kFirstColumnAfterAnswers) + 1}
                : Cell{prepared, static_cast<int>(i) + 2};
    }

    UserList users;
    RecordArena records;
    std::vector<AnswerSlot> answerSlots;
    TextCache<QString> answerTexts;
    std::array<TextCache<Text>, kTextColumns.size()> columnTexts;
    std::array<Text, kTextColumns.size()> fallbacks;
    for (size_t i = 0; i < kTextColumns.size(); ++i) {
        fallbacks[i] = Text::fromUtf8(kTextColumns[i].fallback);
    }
    const Text noReview = Text::ascii("-1");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        if (afterAnswers) {
            stepBeside(db, prepared, afterAnswers.get(), true);
        }
        UserPtr user = records.make();
        if (sqlite3_column_type(prepared, 0) != SQLITE_NULL) {
            user->id = sqlite3_column_int64(prepared, 0);
        }
        if (const Cell answers{prepared, 1}; answers.type() != SQLITE_NULL) {
            user->answerlist = answerList(answers, answerSlots, answerTexts);
        }
        for (size_t i = 0; i < kTextColumns.size(); ++i) {
            std::optional<Text> text = columnText(cells[i], columnTexts[i]);
            (*user).*kTextColumns[i].field = text ? std::move(*text) : fallbacks[i];
        }
        if (user->jcoreview.isEmpty()) {
            user->jcoreview = noReview;
        }
        users.append(std::move(user));
        if (users.size() >= batchSize && !take(std::exchange(users, UserList()))) {
            return;
        }
    }
    if (rc != SQLITE_DONE) {
        throw SQLite::Exception(db, rc);
    }
    if (afterAnswers) {
        stepBeside(db, prepared, afterAnswers.get(), false);
    }
    if (!users.isEmpty()) {
        take(std::move(users));
    }
}

UserList readRange(sqlite3* db, AnswerLists answers, const IdRange& range) {
    UserList all;
    readRows(db, answers, {}, range, std::numeric_limits<qsizetype>::max(), [&](UserList&& batch) {
        all = std::move(batch);
        return true;
    });
    return all;
}

// One integer from a statement without parameters; nothing for NULL.
std::optional<qint64> integer(sqlite3* db, const char* sql, int column = 0) {
    const StatementHandle statement = prepare(db, sql);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) {
        throw SQLite::Exception(db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    }
    if (sqlite3_column_type(statement.get(), column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement.get(), column);
}

// Below this many ids a second thread costs more than it saves.
constexpr qint64 kSmallestSplit = 4'000;
constexpr unsigned kMostReaders = 4;

// The ranges that several connections read side by side, or nothing when the table
// is read on `db` alone: a small table, a single core, a database without a file
// (another connection would see another database), or a transaction in progress on
// `db` (another connection would not see its changes).
std::vector<IdRange> parallelRanges(sqlite3* db) {
    const unsigned cores = std::thread::hardware_concurrency();
    const char* file = sqlite3_db_filename(db, "main");
    if (cores < 2 || file == nullptr || *file == '\0' || sqlite3_get_autocommit(db) == 0) {
        return {};
    }
    const StatementHandle bounds = prepare(db, "SELECT min(id), max(id) FROM Users");
    if (sqlite3_step(bounds.get()) != SQLITE_ROW ||
        sqlite3_column_type(bounds.get(), 0) == SQLITE_NULL) {
        return {};
    }
    const qint64 first = sqlite3_column_int64(bounds.get(), 0);
    const qint64 last = sqlite3_column_int64(bounds.get(), 1);
    const qint64 span = last - first + 1;
    if (span < kSmallestSplit) {
        return {};
    }
    const qint64 parts = std::min<qint64>({cores, kMostReaders, span / (kSmallestSplit / 2)});
    std::vector<IdRange> ranges;
    qint64 from = first;
    for (qint64 i = 0; i < parts; ++i) {
        const qint64 to = first + span * (i + 1) / parts - 1;
        // The outer ends stay open, so a row outside the bounds read a moment ago
        // (added meanwhile) is not lost; such a change is caught below anyway.
        IdRange range;
        range.from = i == 0 ? std::nullopt : std::optional(from);
        range.to = i == parts - 1 ? std::nullopt : std::optional(to);
        ranges.push_back(range);
        from = to + 1;
    }
    return ranges;
}

// Reads `range` on a connection of its own. Nothing when that is not possible (the
// file is locked, say): the caller then reads the range itself.
std::optional<UserList> readRangeOwnConnection(const std::string& file, AnswerLists answers,
                                               const IdRange& range, int busyMs) {
    sqlite3* opened = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const ConnectionHandle connection(opened, &sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        return std::nullopt;
    }
    sqlite3_busy_timeout(opened, busyMs);
    try {
        return readRange(opened, answers, range);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

UserList joined(std::vector<UserList>& parts) {
    qsizetype total = 0;
    for (const UserList& part : parts) {
        total += part.size();
    }
    UserList all;
    all.reserve(total);
    for (UserList& part : parts) {
        std::move(part.begin(), part.end(), std::back_inserter(all));
        part = UserList();
    }
    return all;
}

}  // namespace

UserList readUsers(SQLite::Database& database, AnswerLists answers) {
    sqlite3* db = database.getHandle();
    const std::vector<IdRange> ranges = parallelRanges(db);
    if (ranges.size() < 2) {
        return readRange(db, answers, {});
    }

    // Each connection reads in a transaction of its own. When another program
    // commits a change meanwhile, the parts may come from different states of the
    // table: then the whole table is read again on one connection.
    const std::optional<qint64> versionBefore = integer(db, "PRAGMA data_version");
    const std::string file = sqlite3_db_filename(db, "main");
    const int busyMs = 5000;
    std::vector<std::future<std::optional<UserList>>> others;
    for (size_t i = 1; i < ranges.size(); ++i) {
        others.push_back(std::async(std::launch::async, readRangeOwnConnection, file, answers,
                                    ranges[i], busyMs));
    }
    std::vector<UserList> parts(ranges.size());
    std::exception_ptr failure;
    try {
        parts[0] = readRange(db, answers, ranges[0]);
    } catch (...) {
        failure = std::current_exception();
    }
    bool complete = true;
    for (size_t i = 1; i < ranges.size(); ++i) {
        std::optional<UserList> part = others[i - 1].get();
        complete = complete && part.has_value();
        if (part) {
            parts[i] = *std::move(part);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (!complete || integer(db, "PRAGMA data_version") != versionBefore) {
        return readRange(db, answers, {});
    }
    return joined(parts);
}

UserList readUsersPage(SQLite::Database& database, PageStart start, qint64 id, qint64 limit) {
    IdRange range;
    range.limit = std::max<qint64>(0, limit);
    if (start == PageStart::AtOrAfter) {
        range.from = id;
    } else {
        if (id == std::numeric_limits<qint64>::min()) {
            return {};
        }
        range.to = id - 1;
        range.descending = true;
    }
    UserList page = readRange(database.getHandle(), AnswerLists::Skip, range);
    if (range.descending) {
        std::reverse(page.begin(), page.end());
    }
    return page;
}

void readBattalionInBatches(SQLite::Database& database, const QString& bn, const QStringList& only,
                            qsizetype batchSize, const std::function<bool(UserList&)>& take) {
    IdRange range;
    range.bn = bn.toUtf8();
    readRows(database.getHandle(), AnswerLists::Skip, only, range, batchSize,
             [&](UserList&& batch) { return take(batch); });
}

bool anyUsers(SQLite::Database& database) {
    return integer(database.getHandle(), "SELECT EXISTS (SELECT 1 FROM Users)").value_or(0) != 0;
}

qint64 countUsers(SQLite::Database& database) {
    return integer(database.getHandle(), "SELECT count(*) FROM Users").value_or(0);
}

void readUsersInBatches(SQLite::Database& database, AnswerLists answers, const QStringList& only,
                        qsizetype batchSize, const std::function<bool(UserList&)>& take) {
    // The helper reads ahead by a few batches at most, so memory stays small.
    constexpr size_t kAhead = 4;
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<UserList> ready;
        bool finished = false;
        bool stopped = false;
        std::exception_ptr failure;
    } shared;

    std::thread reader([&] {
        try {
            readRows(database.getHandle(), answers, only, {}, batchSize, [&](UserList&& batch) {
                std::unique_lock lock(shared.mutex);
                shared.changed.wait(lock,
                                    [&] { return shared.stopped || shared.ready.size() < kAhead; });
                if (shared.stopped) {
                    return false;
                }
                shared.ready.push_back(std::move(batch));
                shared.changed.notify_all();
                return true;
            });
        } catch (...) {
            const std::lock_guard lock(shared.mutex);
            shared.failure = std::current_exception();
        }
        const std::lock_guard lock(shared.mutex);
        shared.finished = true;
        shared.changed.notify_all();
    });

    const auto stop = [&] {
        {
            const std::lock_guard lock(shared.mutex);
            shared.stopped = true;
            shared.changed.notify_all();
        }
        reader.join();
    };
    try {
        for (;;) {
            UserList batch;
            {
                std::unique_lock lock(shared.mutex);
                shared.changed.wait(lock, [&] { return shared.finished || !shared.ready.empty(); });
                if (shared.ready.empty()) {
                    break;
                }
                batch = std::move(shared.ready.front());
                shared.ready.pop_front();
                shared.changed.notify_all();
            }
            if (!take(batch)) {
                break;
            }
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
    if (shared.failure) {
        std::rethrow_exception(shared.failure);
    }
}
