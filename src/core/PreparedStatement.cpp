/*
 * Wraps one SQLite statement from preparation to finalization, turning result codes into
 * exceptions. Values are bound first, then next() walks the rows of a query or run() executes a
 * change, and both reset the statement when it ends so that it can be used again. A reset keeps
 * the bindings, so a parameter that is not bound again keeps its former value or pointer. The
 * connection is borrowed from the SQLite::Database, which must outlive this object.
 */
#include "PreparedStatement.h"
#include "Utf8Text.h"

#include <SQLiteCpp/Exception.h>

PreparedStatement::PreparedStatement(SQLite::Database& database, const std::string& sql)
    : m_db(database.getHandle()) {
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so cleanup happens here. After a
        // failed prepare the pointer is null, which sqlite3_finalize accepts as a no-op.
        sqlite3_finalize(m_statement);
        throw SQLite::Exception(m_db, rc);
    }
}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(m_statement);
}

void PreparedStatement::bindText(int index, const QString& text) {
    if (text.startsWith(QChar(0xFEFF))) {
        // SQLite takes a U+FEFF that begins UTF-16 text for a byte-order mark and
        // drops it; as UTF-8 it is kept.
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is destroyed when this
        // branch returns.
        const int rc = sqlite3_bind_text(m_statement, index, utf8.constData(),
                                         static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) {
            throw SQLite::Exception(m_db, rc);
        }
        return;
    }
    // SQLite binds NULL when given a null data pointer, so empty text points at this array. It is
    // static because SQLite keeps the address after the call.
    static const char16_t empty[] = u"";
    const void* data = text.isEmpty() ? static_cast<const void*>(empty)
                                      : static_cast<const void*>(text.constData());
    // The length is in bytes, not characters: "abc" is passed as 6.
    const int rc = sqlite3_bind_text16(m_statement, index, data,
                                       static_cast<int>(text.size() * qsizetype(sizeof(char16_t))),
                                       SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        throw SQLite::Exception(m_db, rc);
    }
}

void PreparedStatement::bindInt64(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(m_statement, index, value);
    if (rc != SQLITE_OK) {
        throw SQLite::Exception(m_db, rc);
    }
}

void PreparedStatement::bindValue(int index, const PreparedStatement& row, int column) {
    sqlite3_stmt* source = row.m_statement;
    int rc = SQLITE_OK;
    switch (sqlite3_column_type(source, column)) {
        case SQLITE_NULL:
            rc = sqlite3_bind_null(m_statement, index);
            break;
        case SQLITE_TEXT:
            // Texts are bound where the row holds them: no copy of the answer lists.
            rc = sqlite3_bind_text(
                m_statement, index,
                reinterpret_cast<const char*>(sqlite3_column_text(source, column)),
                sqlite3_column_bytes(source, column), SQLITE_STATIC);
            break;
        default:
            // Integers, floats and blobs keep their storage type, and sqlite3_bind_value copies
            // them, so unlike text they do not depend on the source row staying put.
            rc = sqlite3_bind_value(m_statement, index, sqlite3_column_value(source, column));
    }
    if (rc != SQLITE_OK) {
        throw SQLite::Exception(m_db, rc);
    }
}

bool PreparedStatement::next() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    // Resetting before the throw leaves the statement reusable after an error too; the connection
    // still holds the error text that the exception reads.
    sqlite3_reset(m_statement);
    if (rc != SQLITE_DONE) {
        throw SQLite::Exception(m_db, rc);
    }
    return false;
}

qint64 PreparedStatement::run() {
    const int rc = sqlite3_step(m_statement);
    sqlite3_reset(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw SQLite::Exception(m_db, rc);
    }
    // The count belongs to the connection's latest INSERT, UPDATE or DELETE, so it has to be read
    // before another statement runs.
    return sqlite3_changes64(m_db);
}

QString PreparedStatement::text(int column) const {
    // The text is fetched before its length, so that sqlite3_column_bytes measures the UTF-8 form.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return utf8Text(utf8, sqlite3_column_bytes(m_statement, column));
}

qint64 PreparedStatement::int64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}
