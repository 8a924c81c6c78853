// The personnel import into a fresh database, on arbitrary file contents.
#include <SQLiteCpp/Statement.h>
#include <QSet>

#include "CommonProvider.h"
#include "CsvReader.h"
#include "FreshDatabase.h"
#include "FuzzEntries.h"
#include "Utf8Text.h"

namespace FuzzEntries {

namespace {

using PersonnelImport::Outcome;
using Status = PersonnelImport::Outcome::Status;

// The two texts go in with one arg() call, so a "%3" inside the counts line is not taken for the
// place of the message.
QString countsOf(const Outcome& outcome) {
    return QStringLiteral("status %1, %2 (%3)")
        .arg(int(outcome.status))
        .arg(PersonnelImport::countsLine(outcome.counts), outcome.message);
}

// The stored soldiers, in id order, against the rows that should have made them.
QString compareStored(CommonProvider& provider, const QList<UsersModal>& expected) {
    // The same column table builds the SELECT and drives the comparison, so result column i
    // belongs to columns[i] and answerlist, added last, has the index columns.size().
    const auto& columns = PersonnelImport::fileColumns();
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += i ? ", " : "";
        sql += columns[i].name;
    }
    sql += ", answerlist FROM Users ORDER BY id";
    SQLite::Statement query(*provider.database, sql);
    qsizetype row = 0;
    while (query.executeStep()) {
        // Checked before expected[row] is read: a surplus soldier would otherwise index past the
        // end of the list.
        if (row >= expected.size()) {
            return QStringLiteral("more soldiers stored than the file names");
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            const SQLite::Column column = query.getColumn(int(i));
            // The byte count goes along with the pointer because a stored text may itself contain
            // a NUL character.
            const QString stored = utf8Text(column.getText(), column.getBytes());
            const QString& wanted = expected[row].*columns[i].field;
            // NULL is tested apart from the text, since getText() yields an empty string for it
            // and would match an empty cell.
            if (column.isNull() || stored != wanted) {
                // The number counts soldiers, not file lines: with a short row between them, the
                // third data row is soldier 2.
                return QStringLiteral("soldier %1: %2 stored as \"%3\", the file says \"%4\"")
                    .arg(row + 1)
                    .arg(QLatin1String(columns[i].name), stored.left(80), wanted.left(80));
            }
        }
        if (!query.getColumn(int(columns.size())).isNull()) {
            return QStringLiteral("soldier %1 has an answer list").arg(row + 1);
        }
        ++row;
    }
    // Surplus rows have returned above, so a difference here means that fewer soldiers were stored
    // than expected.
    if (row != expected.size()) {
        return QStringLiteral("%1 soldiers stored of %2").arg(row).arg(expected.size());
    }
    return {};
}

// The battalions stored, in id order, against those the new soldiers name: each
// once (letter case ignored), with the letters of its first soldier and "000".
QString compareBattalions(CommonProvider& provider, const QList<UsersModal>& soldiers) {
    QStringList expected;
    // Holds the lower-case names, while `expected` keeps the first spelling: "Alpha", "ALPHA",
    // "Bravo" give Alpha, Bravo.
    QSet<QString> seen;
    for (const UsersModal& soldier : soldiers) {
        if (!seen.contains(soldier.bn.toString().toLower())) {
            seen.insert(soldier.bn.toString().toLower());
            expected << soldier.bn;
        }
    }
    QStringList stored;
    SQLite::Statement query(*provider.database,
                            "SELECT bnname, postedstr FROM Bataliyan ORDER BY id");
    while (query.executeStep()) {
        if (query.getColumn(1).getString() != "000") {
            return QStringLiteral("a battalion's posted strength is not 000");
        }
        const SQLite::Column name = query.getColumn(0);
        stored << utf8Text(name.getText(), name.getBytes());
    }
    // The lists compare in order, so a battalion created twice, or out of the order in which the
    // soldiers first name them, is a fault too.
    if (stored != expected) {
        return QStringLiteral("battalions stored: %1; named: %2")
            .arg(stored.join(QLatin1Char('|')).left(200),
                 expected.join(QLatin1Char('|')).left(200));
    }
    return {};
}

}  // namespace

// Into a fresh database the import stores all or nothing; when it stores, every
// row of at least eleven cells becomes one soldier with the row's texts, every
// shorter row is skipped, and each battalion named is created once; its progress
// never goes back. The same file imported again adds nothing.
QString personnelImport(QByteArrayView data) {
    // Every run gets its own database, because the expected counts and lists below cover whole
    // tables. An empty return value means no fault; otherwise the text describes the first one
    // found.
    FreshDatabase fresh;
    CommonProvider& provider = fresh.provider();
    const qint64 battalionsBefore = fresh.count("SELECT count(*) FROM Bataliyan");

    PersonnelImport::Progress lastProgress;
    QString progressFault;
    // Equal values may repeat; only a step back, more bytes than the total, or a total other than
    // the data's size is a fault. After 100 bytes, a report of 60 is one. If several occur, the
    // last is kept.
    const auto progress = [&](const PersonnelImport::Progress& now) {
        if (now.rows < lastProgress.rows || now.bytes < lastProgress.bytes ||
            now.bytes > now.totalBytes || now.totalBytes != data.size()) {
            progressFault = QStringLiteral("progress went from %1 rows, %2 bytes to %3, %4 of %5")
                                .arg(lastProgress.rows)
                                .arg(lastProgress.bytes)
                                .arg(now.rows)
                                .arg(now.bytes)
                                .arg(now.totalBytes);
        }
        lastProgress = now;
    };
    const Outcome first = provider.importPersonnelText(data, progress);
    if (!progressFault.isEmpty()) {
        return progressFault;
    }
    // Serves twice: it must be 0 when the import reports a failure, and it is the number that the
    // second import must leave unchanged.
    const qint64 soldiers = fresh.count("SELECT count(*) FROM Users");

    QString error;
    // The rows are read again here, apart from the import, to work out what it should have
    // reported and stored.
    const QList<QStringList> rows = Csv::readAll(data, &error);
    if (!error.isEmpty()) {
        if (first.status != Status::Unreadable || soldiers != 0) {
            return QStringLiteral("a text that is not UTF-8 gave ") + countsOf(first);
        }
        return {};
    }
    // The first row is the header, so one row alone holds no data. A header with a single short
    // row goes on: it must count as imported, with 0 added and 1 skipped.
    if (rows.size() < 2) {
        if (first.status != Status::NoSoldiers || soldiers != 0) {
            return QStringLiteral("a file without data rows gave ") + countsOf(first);
        }
        return {};
    }
    if (first.status != Status::Imported) {
        // Nothing in a fresh database makes a readable file fail.
        return QStringLiteral("a readable file was not imported: ") + countsOf(first);
    }

    // Kept in file order, which the comparisons by id rely on. Rows with the same army number are
    // not merged: each is expected as a soldier of its own.
    QList<UsersModal> expected;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (std::optional<UsersModal> soldier = PersonnelImport::soldier(rows[i])) {
            expected << *soldier;
        }
    }
    const qint64 dataRows = rows.size() - 1;
    // With a header and 5 data rows, 2 of them short, this wants 3 added, 0 updated and 2 skipped.
    if (first.counts.added != expected.size() || first.counts.updated != 0 ||
        first.counts.skipped != dataRows - expected.size()) {
        return QStringLiteral("%1 data rows, %2 naming a soldier, but ")
                   .arg(dataRows)
                   .arg(expected.size()) +
               countsOf(first);
    }
    // With no soldier expected, constLast() would have nothing to return, so the check is left
    // out.
    if (!expected.isEmpty() &&
        (!first.lastRow || first.lastRow->army_no != expected.constLast().army_no ||
         first.lastRow->bn != expected.constLast().bn)) {
        return QStringLiteral("the last row handed back is not the file's last soldier");
    }
    // compareBattalions reads the whole table, so its result means something only if the table
    // began empty.
    if (battalionsBefore != 0) {
        return QStringLiteral("a fresh database holds battalions");
    }
    if (QString fault = compareStored(provider, expected); !fault.isEmpty()) {
        return fault;
    }
    if (QString fault = compareBattalions(provider, expected); !fault.isEmpty()) {
        return fault;
    }

    const qint64 battalions = fresh.count("SELECT count(*) FROM Bataliyan");
    const Outcome second = provider.importPersonnelText(data);
    // How the rows divide between updated and skipped is left open; only their sum must cover
    // every data row, 5 in the example above. The table sizes are compared with those after the
    // first import.
    if (second.status != Status::Imported || second.counts.added != 0 ||
        second.counts.updated + second.counts.skipped != dataRows ||
        fresh.count("SELECT count(*) FROM Users") != soldiers ||
        fresh.count("SELECT count(*) FROM Bataliyan") != battalions) {
        return QStringLiteral("imported a second time: ") + countsOf(second);
    }
    return {};
}

}  // namespace FuzzEntries
