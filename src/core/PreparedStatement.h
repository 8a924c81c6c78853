#pragma once

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <QString>
#include <string>

// A statement prepared through SQLite's C interface, for the bulk paths (imports,
// merging installations) where a copy of every value would show. Finalized when
// it goes. Every failure throws SQLite::Exception with the database's reason.
class PreparedStatement {
  public:
    PreparedStatement(SQLite::Database& database, const std::string& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* handle() const { return m_statement; }

    // Binds `text` without copying it: it must stay unchanged until the next run().
    // An empty text is bound as empty text, never as NULL.
    void bindText(int index, const QString& text);
    void bindInt64(int index, qint64 value);
    // Binds a column of another statement's current row exactly as it is stored. A
    // text is not copied: run() before `row` moves on.
    void bindValue(int index, const PreparedStatement& row, int column);

    // Steps a query: true when a row is ready, false at the end.
    bool next();
    // Runs a statement that returns no rows and makes it ready for the next run;
    // returns the number of rows it changed.
    qint64 run();

    // A column of the current row: its text ("" for NULL), or its integer.
    QString text(int column) const;
    qint64 int64(int column) const;

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};
