#include "UsersReader.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <array>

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

std::string selectStatement() {
    std::string sql = "SELECT id, answerlist";
    for (const TextColumn& column : kTextColumns) {
        sql += ", ";
        sql += column.name;
    }
    sql += " FROM Users ORDER BY id";
    return sql;
}

// A column's value as text, converted as getdata's values are converted by
// fromJson; nothing for NULL.
std::optional<QString> columnText(const SQLite::Column& column) {
    switch (column.getType()) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER:
            return QString::number(column.getInt64());
        case SQLITE_FLOAT:
            return QVariant(column.getDouble()).toString();
        default:
            // Text and blobs alike: the stored bytes as UTF-8.
            return QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
    }
}

UserList read(SQLite::Statement& query) {
    UserList users;
    while (query.executeStep()) {
        auto user = std::make_shared<UsersModal>();
        const SQLite::Column id = query.getColumn(0);
        if (!id.isNull()) {
            user->id = id.getInt64();
        }
        if (const auto answers = columnText(query.getColumn(1))) {
            user->answerlist = parseAnswerList(*answers);
        }
        for (size_t i = 0; i < kTextColumns.size(); ++i) {
            const TextColumn& column = kTextColumns[i];
            std::optional<QString> text = columnText(query.getColumn(static_cast<int>(i) + 2));
            if (text) {
                (*user).*column.field = std::move(*text);
            } else {
                (*user).*column.field = QLatin1String(column.fallback);
            }
        }
        if (user->jcoreview.isEmpty()) {
            user->jcoreview = QStringLiteral("-1");
        }
        users.append(std::move(user));
    }
    return users;
}

}  // namespace

UserList readUsers(SQLite::Database& database) {
    SQLite::Statement query(database, selectStatement());
    return read(query);
}
