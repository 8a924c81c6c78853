#include "UsersReader.h"
#include "Utf8Text.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The text columns of `Users` in the order of the statement below, with the field
// each fills and the value a NULL gives.
struct TextColumn {
    const char* name;
    QString UsersModal::*field;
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

std::string selectStatement(AnswerLists answers) {
    std::string sql = answers == AnswerLists::Read ? "SELECT id, answerlist" : "SELECT id, NULL";
    for (const TextColumn& column : kTextColumns) {
        sql += ", ";
        sql += column.name;
    }
    sql += " FROM Users ORDER BY id";
    return sql;
}

// Most texts of a unit repeat from soldier to soldier (ranks, battalions, the
// questions of every answer list). Decoding each distinct text once and sharing
// the QString saves allocations, memory and cache misses in every later pass over
// the soldiers. A column whose texts turn out to be mostly unique (names, army
// numbers) stops being cached after a trial.
class TextCache {
  public:
    QString get(std::string_view utf8) {
        const auto size = static_cast<qsizetype>(utf8.size());
        if (size == 1 && static_cast<unsigned char>(utf8[0]) < 0x80) {
            // Single characters ("0" to "3", flags) are the commonest texts of all.
            QString& text = m_characters[static_cast<unsigned char>(utf8[0])];
            if (text.isNull()) {
                text = QString(QLatin1Char(utf8[0]));
            }
            return text;
        }
        if (m_bypass) {
            return utf8Text(utf8.data(), size);
        }
        if (m_table.empty()) {
            m_table.assign(2 * kCapacity, -1);
        }
        ++m_lookups;
        const size_t hash = std::hash<std::string_view>{}(utf8);
        const size_t mask = m_table.size() - 1;
        size_t i = hash & mask;
        for (; m_table[i] >= 0; i = (i + 1) & mask) {
            const Entry& entry = m_entries[static_cast<size_t>(m_table[i])];
            if (entry.hash == hash && entry.utf8 == utf8) {
                ++m_hits;
                return entry.text;
            }
        }
        QString text = utf8Text(utf8.data(), size);
        if (m_entries.size() < kCapacity) {
            m_table[i] = static_cast<int>(m_entries.size());
            m_entries.push_back({hash, std::string(utf8), text});
        }
        if (m_lookups == kTrial && m_hits < kTrial / 2) {
            m_bypass = true;
            m_entries = {};
            m_table = {};
        }
        return text;
    }

  private:
    static constexpr size_t kCapacity = 4096;
    static constexpr qint64 kTrial = 1024;
    struct Entry {
        size_t hash;
        std::string utf8;
        QString text;
    };
    std::vector<Entry> m_entries;
    std::vector<int> m_table;  // positions in m_entries, -1 for free; at most half full
    std::array<QString, 128> m_characters;
    qint64 m_lookups = 0;
    qint64 m_hits = 0;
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
std::optional<QString> columnText(const Cell& cell, TextCache& cache) {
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
            return utf8Text(blob, sqlite3_column_bytes(cell.statement, cell.index));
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
    WrittenAnswerList(std::string_view json, std::vector<AnswerSlot>& places, TextCache& texts)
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
    TextCache& m_texts;
    size_t m_at = 0;
};

QList<Questiondata> answerList(const Cell& cell, std::vector<AnswerSlot>& places,
                               TextCache& texts) {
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

}  // namespace

UserList readUsers(SQLite::Database& database, AnswerLists answers) {
    sqlite3* db = database.getHandle();
    sqlite3_stmt* prepared = nullptr;
    const std::string sql = selectStatement(answers);
    if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr);
        rc != SQLITE_OK) {
        sqlite3_finalize(prepared);
        throw SQLite::Exception(db, rc);
    }
    const StatementHandle statement(prepared, &sqlite3_finalize);

    UserList users;
    std::vector<AnswerSlot> answerSlots;
    TextCache answerTexts;
    std::array<TextCache, kTextColumns.size()> columnTexts;
    std::array<QString, kTextColumns.size()> fallbacks;
    for (size_t i = 0; i < kTextColumns.size(); ++i) {
        fallbacks[i] = QLatin1String(kTextColumns[i].fallback);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        auto user = std::make_shared<UsersModal>();
        if (sqlite3_column_type(prepared, 0) != SQLITE_NULL) {
            user->id = sqlite3_column_int64(prepared, 0);
        }
        if (const Cell answers{prepared, 1}; answers.type() != SQLITE_NULL) {
            user->answerlist = answerList(answers, answerSlots, answerTexts);
        }
        for (size_t i = 0; i < kTextColumns.size(); ++i) {
            const TextColumn& column = kTextColumns[i];
            std::optional<QString> text =
                columnText(Cell{prepared, static_cast<int>(i) + 2}, columnTexts[i]);
            (*user).*column.field = text ? std::move(*text) : fallbacks[i];
        }
        if (user->jcoreview.isEmpty()) {
            user->jcoreview = QStringLiteral("-1");
        }
        users.append(std::move(user));
    }
    if (rc != SQLITE_DONE) {
        throw SQLite::Exception(db, rc);
    }
    return users;
}
