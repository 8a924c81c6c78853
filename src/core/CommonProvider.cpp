/*
 * Reads and writes rows of the schema's tables through one SQLite connection and keeps each write
 * inside a transaction that can nest. The insert, update and delete methods check table and column
 * names against the schema, then run their statement as the work of inTransaction, which calls
 * begin and then commit or rollback here. The outermost level uses a real transaction and inner
 * levels use savepoints, told apart by a shared depth counter and an ownership flag. Failures end
 * as a false or empty result with the reason in m_lastError, which the next failure overwrites.
 * Methods that change a table notify the screens whether or not they succeeded.
 */
#include "CommonProvider.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "DatabaseFile.h"
#include "Log.h"
#include "PlainErrors.h"
#include "Schema.h"
#include "SeedData.h"
#include "Utf8Text.h"

namespace {

// Neighbouring bands share a bound, and the later band wins, so the order of the rows decides the
// label: a review of 20 fits both 10-20 and 20-30 and becomes MODERATE STRESS. Higher reviews mean
// less stress.
QList<JcoReviewCalculationModal> reviewBands() {
    return {
        {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("EXTREMELY SEVERE STRESS")},
        {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("SEVERE STRESS")},
        {QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("MODERATE STRESS")},
        {QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("MILD STRESS")},
        {QStringLiteral("40"), QStringLiteral("50"), QStringLiteral("NORMAL STRESS")},
    };
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Only null and the two integer types keep their kind; anything else, a double or a bool included,
// is bound as its text. A null QString inside a QVariant is not a null QVariant in Qt 6, so it
// goes in as empty text, not as NULL.
void bindValue(SQLite::Statement& statement, int index, const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        statement.bind(index);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
    } else {
        statement.bind(index, utf8(value.toString()));
    }
}

// An id given as text is bound as a number when it reads as one, so that it
// compares with the integer key; any other text simply matches no row.
void bindId(SQLite::Statement& statement, int index, const QString& id) {
    bool ok = false;
    // " 42 " binds the number 42; "4x", an empty text or a number beyond 64 bits leaves ok false
    // and is bound as it was given.
    const qint64 number = id.trimmed().toLongLong(&ok);
    if (ok) {
        statement.bind(index, static_cast<int64_t>(number));
    } else {
        statement.bind(index, utf8(id));
    }
}

}  // namespace

// No connection is opened here: database stays null until it is set, and requireDatabase turns
// operations away until then. The two fixed lists are const, so this is the only place that can
// fill them.
CommonProvider::CommonProvider(QObject* parent)
    : QObject(parent),
      jcoReviewBands(reviewBands()),
      fixedQuestions(seedQuestions()),
      fixedCriteria(seedCriteria()) {}

CommonProvider::~CommonProvider() = default;

void CommonProvider::notifyListeners() {
    emit changed();
}

// Returns false in every case so that a catch block can end with "return fail(...)". The
// operator's wording goes to m_lastError, the raw exception text only to the log.
bool CommonProvider::fail(const QString& what, const std::exception& e) {
    m_lastError = PlainErrors::reason(e);
    qCWarning(lcDiag).noquote() << what << "failed:" << e.what();
    return false;
}

// SQLite counts an update or delete that matches no row as a success, so the row count has to be
// asked for. It belongs to the latest write on the connection: call this before any other
// statement writes.
bool CommonProvider::changedOneRow(const QString& what) {
    if (database && database->getChanges() > 0) {
        return true;
    }
    m_lastError = QStringLiteral("the %1 is no longer in the database").arg(what);
    qCWarning(lcDiag) << m_lastError;
    return false;
}

bool CommonProvider::requireDatabase() {
    if (database) {
        return true;
    }
    m_lastError = QStringLiteral("the database is not open");
    qCWarning(lcDiag) << m_lastError;
    return false;
}

bool CommonProvider::beginTransaction() {
    if (!requireDatabase()) {
        return false;
    }
    try {
        // Autocommit being off at depth 0 means a transaction was begun outside this counter. The
        // work then gets only a savepoint, and the commit is left to whoever began that
        // transaction.
        if (m_transactionDepth == 0 && sqlite3_get_autocommit(database->getHandle())) {
            // The write lock is taken at once, so what the work reads first stays
            // true until it commits.
            database->exec("BEGIN IMMEDIATE");
            m_ownsTransaction = true;
        } else {
            // One name serves every level, because SQLite resolves RELEASE and ROLLBACK TO to the
            // most recent savepoint of that name.
            database->exec("SAVEPOINT brevane_work");
            // Only the first level may clear the flag; an inner level doing so would make the
            // outermost one release a savepoint instead of committing.
            if (m_transactionDepth == 0) {
                m_ownsTransaction = false;
            }
        }
        // Counted only once the statement has succeeded: after a failed begin, inTransaction
        // returns without a rollback, so nothing would take the count down again.
        ++m_transactionDepth;
        return true;
    } catch (const std::exception& e) {
        return fail(QStringLiteral("begin transaction"), e);
    }
}

bool CommonProvider::commitTransaction() {
    // With two nested calls the inner one takes the depth from 2 to 1 and releases its savepoint;
    // the outer one takes it from 1 to 0 and, owning the transaction, commits.
    const bool outermost = --m_transactionDepth == 0 && m_ownsTransaction;
    if (outermost) {
        // Runs before the file check below, so a replacement made by the hook is still noticed.
        if (beforeCommit) {
            beforeCommit();
        }
        // Another program may have renamed another database over the file while the
        // work ran: committing would store everything in the removed file.
        if (DatabaseFile::replaced(database->getHandle())) {
            m_lastError = DatabaseFile::ReplacedWhileSaving;
            qCWarning(lcDiag) << "commit refused:" << m_lastError;
            // Not rollbackTransaction, which would lower the depth a second time.
            abandonTransaction();
            return false;
        }
    }
    try {
        database->exec(outermost ? "COMMIT" : "RELEASE brevane_work");
        return true;
    } catch (const std::exception& e) {
        fail(QStringLiteral("commit"), e);
        if (outermost) {
            // A failed COMMIT, for instance on a busy database, can leave the transaction open,
            // and later writes would then pile up in it unsaved.
            abandonTransaction();
        } else {
            // The depth was already lowered above and rollbackTransaction lowers it again, so it
            // is put back first: 2 to 1, back to 2, then 1.
            ++m_transactionDepth;
            rollbackTransaction();
        }
        return false;
    }
}

void CommonProvider::rollbackTransaction() {
    const bool outermost = --m_transactionDepth == 0 && m_ownsTransaction;
    if (outermost) {
        // The work may have failed because the file was replaced under it (SQLite
        // then refuses to write): that is the reason the operator needs.
        if (DatabaseFile::replaced(database->getHandle())) {
            m_lastError = DatabaseFile::ReplacedWhileSaving;
        }
        abandonTransaction();
        return;
    }
    try {
        database->exec("ROLLBACK TO brevane_work");
        // ROLLBACK TO undoes the work but keeps the savepoint. Left in place, it would be the one
        // an enclosing level's RELEASE finds, instead of that level's own.
        database->exec("RELEASE brevane_work");
    } catch (const std::exception& e) {
        qCWarning(lcDiag) << "rollback failed:" << e.what();
    }
}

void CommonProvider::abandonTransaction() {
    m_ownsTransaction = false;
    try {
        database->exec("ROLLBACK");
    } catch (const std::exception& e) {
        qCWarning(lcDiag) << "rollback failed:" << e.what();
    }
    // SQLite rolls back by itself after some errors, and the ROLLBACK above then fails although
    // nothing is open. The autocommit state, not that statement's result, tells whether the
    // connection is usable.
    if (sqlite3_get_autocommit(database->getHandle())) {
        return;
    }
    // Still inside the transaction: a fresh connection is the only way out (closing
    // this one rolls the transaction back).
    const QString path = QString::fromUtf8(sqlite3_db_filename(database->getHandle(), "main"));
    qCWarning(lcDiag) << "the connection stayed in its transaction; opening" << path << "again";
    try {
        // The old connection goes first because it still holds the write lock. If opening then
        // throws, database stays null and later operations stop at requireDatabase.
        database.reset();
        database = databaseFactory.open(path);
    } catch (const std::exception& e) {
        fail(QStringLiteral("opening the database again"), e);
    }
}

// An empty table gives an empty list; no value means that reading failed. Paging uses pageOffset,
// which counts rows, not pages: 20 gives the 21st to the 30th row by id.
std::optional<QList<Row>> CommonProvider::getdata(bool paged, const QString& table) {
    // SQL cannot take a table name as a bound parameter, so the name becomes part of the statement
    // text and must be one of the schema's.
    if (!Schema::isTable(table)) {
        m_lastError = QStringLiteral("unknown table %1").arg(table);
        return std::nullopt;
    }
    QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table);
    QVariantList params;
    if (paged) {
        sql += QStringLiteral(" LIMIT 10 OFFSET ?");
        params << QVariant::fromValue<qint64>(pageOffset);
    }
    auto rows = selectRows(sql, params, QStringLiteral("reading %1").arg(table));
    if (rows) {
        qCDebug(lcDiag) << "getdata" << table << (paged ? "paged at" : "all") << pageOffset << "->"
                        << rows->size() << "rows";
    }
    return rows;
}

std::optional<QList<Row>> CommonProvider::selectRows(const QString& sql, const QVariantList& params,
                                                     const QString& what) {
    if (!requireDatabase()) {
        return std::nullopt;
    }
    try {
        SQLite::Statement query(*database, utf8(sql));
        for (int i = 0; i < params.size(); ++i) {
            bindValue(query, i + 1, params[i]);
        }
        QList<Row> rows;
        QStringList names;
        while (query.executeStep()) {
            const int count = query.getColumnCount();
            // Column names are the same for the whole result, so they are read at the first row
            // only.
            if (names.isEmpty()) {
                for (int i = 0; i < count; ++i) {
                    names << QString::fromUtf8(query.getColumnName(i));
                }
            }
            Row row;
            for (int i = 0; i < count; ++i) {
                const SQLite::Column column = query.getColumn(i);
                QVariant value;
                // SQLite types each stored value, not the column, so the same column can give a
                // number in one row and text in another.
                switch (column.getType()) {
                    case SQLITE_INTEGER:
                        value = QVariant::fromValue<qint64>(column.getInt64());
                        break;
                    case SQLITE_FLOAT:
                        value = column.getDouble();
                        break;
                    // The value stays an invalid QVariant, which bindValue turns back into NULL
                    // when it is written again.
                    case SQLITE_NULL:
                        break;
                    case SQLITE_BLOB:
                        // The bytes are copied, since SQLite's pointer is good only until the next
                        // step of the query.
                        value = QByteArray(static_cast<const char*>(column.getBlob()),
                                           column.getBytes());
                        break;
                    default:
                        value = utf8Text(column.getText(), column.getBytes());
                }
                row.insert(names[i], value);
            }
            rows.append(std::move(row));
        }
        return rows;
    } catch (const std::exception& e) {
        fail(what, e);
        return std::nullopt;
    }
}

// True means that the statement ran and was committed, or released into the caller's transaction,
// not that it matched a row. Inside a caller's transaction a failure undoes this statement alone.
bool CommonProvider::execute(const QString& sql, const QVariantList& params, const QString& what) {
    if (!requireDatabase()) {
        return false;
    }
    return inTransaction([&] {
        try {
            SQLite::Statement statement(*database, utf8(sql));
            for (int i = 0; i < params.size(); ++i) {
                bindValue(statement, i + 1, params[i]);
            }
            statement.exec();
            return true;
        } catch (const std::exception& e) {
            return fail(what, e);
        }
    });
}

void CommonProvider::reportFailure(const QString& what) {
    emit warningNotice(what + QStringLiteral(": ") + m_lastError);
}

bool CommonProvider::insertdata(const QString& table, const Assignments& values) {
    // Raised and announced before the work so that listeners can see it; all paths below, failures
    // included, meet at the point where it is cleared.
    isInserting = true;
    notifyListeners();
    bool ok = false;
    if (!Schema::isTable(table)) {
        m_lastError = QStringLiteral("unknown table %1").arg(table);
    } else if (requireDatabase()) {
        ok = inTransaction([&] {
            try {
                QStringList columns;
                QStringList marks;
                for (const auto& [column, value] : values) {
                    // The exception is caught below in the same lambda, becomes the last error and
                    // makes inTransaction roll back. Unlike an update, an insert may name id.
                    if (!Schema::isColumn(table, column)) {
                        throw std::runtime_error(
                            utf8(QStringLiteral("unknown column %1 of %2").arg(column, table)));
                    }
                    columns << column;
                    marks << QStringLiteral("?");
                }
                // SQLite has no form for an empty column list, hence DEFAULT VALUES. Columns a and
                // b give "(a, b) VALUES (?, ?)", and the values are bound in that same order.
                const QString sql = columns.isEmpty()
                                        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table, columns.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", ")));
                SQLite::Statement insert(*database, utf8(sql));
                for (int i = 0; i < values.size(); ++i) {
                    bindValue(insert, i + 1, values[i].second);
                }
                insert.exec();
                return database->getLastInsertRowid() != 0;
            } catch (const std::exception& e) {
                return fail(QStringLiteral("insert into %1").arg(table), e);
            }
        });
    }
    isInserting = false;
    notifyListeners();
    return ok;
}

bool CommonProvider::updatequery(const Assignments& assignments, qint64 id, const QString& table) {
    // The number travels as text and bindId makes it a number again, so both overloads share one
    // path.
    return updatequery(assignments, QString::number(id), table);
}

bool CommonProvider::updatequery(const Assignments& assignments, const QString& id,
                                 const QString& table) {
    bool ok = false;
    if (!Schema::isTable(table)) {
        m_lastError = QStringLiteral("unknown table %1").arg(table);
    } else if (assignments.isEmpty()) {
        // Without assignments the SET clause would be a syntax error. The call succeeds without
        // needing an open database.
        ok = true;
    } else if (requireDatabase()) {
        ok = inTransaction([&] {
            try {
                QStringList sets;
                for (const auto& [column, value] : assignments) {
                    // The id is refused because it is the key the WHERE clause selects by.
                    if (!Schema::isColumn(table, column) || column == QLatin1String("id")) {
                        throw std::runtime_error(
                            utf8(QStringLiteral("unknown column %1 of %2").arg(column, table)));
                    }
                    sets << column + QStringLiteral(" = ?");
                }
                const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                                        .arg(table, sets.join(QStringLiteral(", ")));
                SQLite::Statement update(*database, utf8(sql));
                int index = 1;
                for (const auto& assignment : assignments) {
                    bindValue(update, index++, assignment.second);
                }
                // The loop leaves index at the last placeholder: after two assignments the id is
                // bound as parameter 3.
                bindId(update, index, id);
                update.exec();
                return true;
            } catch (const std::exception& e) {
                return fail(QStringLiteral("update of %1").arg(table), e);
            }
        });
    }
    notifyListeners();
    return ok;
}

// Deleting an id that no row has also returns true; changedOneRow is the check that tells the
// difference.
bool CommonProvider::deleteraw(const QString& id, const QString& table) {
    bool ok = false;
    if (!Schema::isTable(table)) {
        m_lastError = QStringLiteral("unknown table %1").arg(table);
    } else if (requireDatabase()) {
        ok = inTransaction([&] {
            try {
                SQLite::Statement remove(
                    *database, utf8(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table)));
                bindId(remove, 1, id);
                remove.exec();
                return true;
            } catch (const std::exception& e) {
                return fail(QStringLiteral("delete from %1").arg(table), e);
            }
        });
    }
    notifyListeners();
    return ok;
}

// Removes the rows and keeps the table. Called within another inTransaction, the emptying is
// undone if the outer work fails.
bool CommonProvider::deletetable(const QString& table) {
    bool ok = false;
    if (!Schema::isTable(table)) {
        m_lastError = QStringLiteral("unknown table %1").arg(table);
    } else if (requireDatabase()) {
        ok = inTransaction([&] {
            try {
                database->exec(utf8(QStringLiteral("DELETE FROM %1").arg(table)));
                return true;
            } catch (const std::exception& e) {
                return fail(QStringLiteral("emptying %1").arg(table), e);
            }
        });
    }
    notifyListeners();
    return ok;
}
