/*
 * Reduces the contents of an SQLite file to one SHA-256 value, so that files are compared by their
 * data and not by their bytes. The file must pass SQLite's integrity check first; then the table
 * names are gathered in sorted order and each table's rows go into the hash. A failed check or an
 * exception leaves the reason in `problem` and the digest empty.
 */
#include "DatabaseDigest.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

DatabaseDigest databaseDigest(const QString& path) {
    DatabaseDigest result;
    try {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        const std::string integrity = db.execAndGet("PRAGMA integrity_check").getString();
        if (integrity != "ok") {
            result.problem = QString::fromStdString(integrity);
            return result;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QStringList tables;
        {
            // The block ends this statement before the tables themselves are read.
            SQLite::Statement names(db,
                                    "SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "ORDER BY name");
            while (names.executeStep()) {
                tables << QString::fromStdString(names.getColumn(0).getString());
            }
        }
        for (const QString& table : tables) {
            // The zero byte closes the name, so an empty table still changes the digest.
            hash.addData(table.toUtf8() + '\0');
            // Names come from the file itself, quoted as SQLite quotes identifiers.
            SQLite::Statement rows(
                db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid")
                        .arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")))
                        .toStdString());
            // An audit log entry's moment, and so its hash, differ from run to run of
            // the same work: what it records is compared.
            const bool log = table == QLatin1String("AuditLog");
            while (rows.executeStep()) {
                for (int i = 0; i < rows.getColumnCount(); ++i) {
                    const std::string name = rows.getColumnName(i);
                    if (log && (name == "moment" || name == "hash")) {
                        continue;
                    }
                    const SQLite::Column value = rows.getColumn(i);
                    // Read before getBlob(): SQLite may convert the value there, after which its
                    // type is undefined.
                    const int type = value.getType();
                    const QByteArray bytes(static_cast<const char*>(value.getBlob()),
                                           value.getBytes());
                    // Type and length keep neighbouring values apart: the text "ab" adds 3:2:ab,
                    // while "a" and "b" add 3:1:a3:1:b.
                    hash.addData(QByteArray::number(type) + ':' + QByteArray::number(bytes.size()) +
                                 ':' + bytes);
                }
                hash.addData("\n");
            }
        }
        result.digest = hash.result().toHex();
    } catch (const std::exception& e) {
        result.problem = QString::fromUtf8(e.what());
    }
    return result;
}
