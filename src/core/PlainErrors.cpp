/*
 * Turns a database failure into a sentence for the operator by looking first at SQLite's result
 * code and then at the wording of its message. reason() takes the extended code and text out of an
 * SQLite exception and hands them to sqliteReason(), which asks the helpers in turn and takes the
 * first answer that is not empty. An empty string therefore means "not mine" between these
 * functions. aboutTheFile() uses only the code table, so it and the wording cannot disagree about
 * which codes concern the file. No state is kept beyond constant patterns.
 */
#include "PlainErrors.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <QRegularExpression>

namespace PlainErrors {

namespace {

// The plain words of a result code about the file, or nothing for other codes.
QString fileReason(int extendedCode) {
    // These two extended codes must be tested before the mask below. SQLITE_READONLY_DBMOVED is
    // 1032, and 1032 & 0xff is 8, plain SQLITE_READONLY, so the moved file would otherwise be
    // reported as merely read-only.
    switch (extendedCode) {
        case SQLITE_READONLY_DBMOVED:
            return QStringLiteral(
                "the database file was moved, removed or replaced while the program ran; "
                "nothing more was stored. Close the program and start it again");
        case SQLITE_READONLY_DIRECTORY:
            return QStringLiteral(
                "the folder of the database is read-only, so nothing can be stored. Ask the "
                "administrator to make it writable");
        default:
            break;
    }
    // The low byte of an extended code is its primary code, so one case covers the whole family:
    // SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY. A primary code passes through the mask
    // unchanged.
    switch (extendedCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral(
                "the database is in use by another program and stayed locked too long; nothing "
                "was changed. Try again when the other program has finished");
        case SQLITE_READONLY:
            return QStringLiteral(
                "the database file is read-only, so nothing can be stored. Ask the "
                "administrator to make it writable");
        case SQLITE_CANTOPEN:
            return QStringLiteral(
                "the database file or its folder cannot be opened for writing (is the folder "
                "read-only?); nothing was changed");
        case SQLITE_FULL:
            return QStringLiteral(
                "the disk is full; nothing was changed. Free some space and "
                "try again");
        case SQLITE_IOERR:
            return QStringLiteral("the disk could not be read or written; nothing was changed");
        case SQLITE_NOTADB:
            return QStringLiteral(
                "the file is not this program's database (it may have been replaced or damaged)");
        case SQLITE_CORRUPT:
            return QStringLiteral("the database file is damaged");
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return QStringLiteral("the database file may not be opened by this user");
        default:
            return {};
    }
}

// "no such table: Criteria": a file that lacks one of the program's tables.
QString missingTable(const QString& message) {
    static const QString prefix = QStringLiteral("no such table: ");
    if (!message.startsWith(prefix)) {
        return {};
    }
    return QStringLiteral(
               "the database has no %1 table: the file is incomplete or not this program's "
               "database")
        .arg(message.mid(prefix.size()));
}

// "table Users has no column named simcardstatus", "no such column: simcount": a
// file whose table lacks one of the program's columns.
QString missingColumn(const QString& message) {
    // Both names must be free of blanks and the anchors must span the whole message; otherwise
    // there is no match and the message is tried against the next form.
    static const QRegularExpression noColumnNamed(
        QStringLiteral("^table (\\S+) has no column named (\\S+)$"));
    if (const auto match = noColumnNamed.match(message); match.hasMatch()) {
        // Both names go into one arg() call, so a "%2" inside the table name is not taken for a
        // placeholder.
        return QStringLiteral(
                   "the database's %1 table has no column %2: the file is incomplete or not "
                   "this program's database")
            .arg(match.captured(1), match.captured(2));
    }
    static const QString prefix = QStringLiteral("no such column: ");
    if (message.startsWith(prefix)) {
        return QStringLiteral(
                   "the database has no column %1: the file is incomplete or not this "
                   "program's database")
            .arg(message.mid(prefix.size()));
    }
    return {};
}

}  // namespace

// The code goes first because it does not depend on wording. A missing table or column arrives
// under the general SQLITE_ERROR, which fileReason() leaves empty, so only the text can tell them
// apart.
QString sqliteReason(int extendedCode, const QString& message) {
    QString plain = fileReason(extendedCode);
    if (plain.isEmpty()) {
        plain = missingTable(message);
    }
    if (plain.isEmpty()) {
        plain = missingColumn(message);
    }
    return plain.isEmpty() ? message : plain;
}

QString reason(const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e)) {
        return sqliteReason(sqlite->getExtendedErrorCode(), message);
    }
    return message;
}

bool aboutTheFile(const std::exception& e) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
    // A missing table gives false here although sqliteReason() rewords it, since the message is
    // not consulted.
    return sqlite && !fileReason(sqlite->getExtendedErrorCode()).isEmpty();
}

}  // namespace PlainErrors
