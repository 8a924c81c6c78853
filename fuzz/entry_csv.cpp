// The CSV reader of every import, on arbitrary bytes.
#include <QList>
#include <QStringList>

#include "Csv.h"
#include "CsvReader.h"
#include "FuzzEntries.h"

namespace FuzzEntries {

namespace {

using Rows = QList<QStringList>;

QString describe(const Rows& rows) {
    QStringList lines;
    for (const QStringList& row : rows) {
        lines << QLatin1Char('[') + row.join(QStringLiteral("|")) + QLatin1Char(']');
    }
    return lines.join(QLatin1Char(' ')).left(400);
}

// Rows the writer can give back exactly: it writes no line end after the last
// row, so a last row of one empty cell cannot be told from no row; and a first
// cell that begins with a byte-order mark loses it to the reader (every file the
// program writes begins with a fixed heading).
bool writerCanRepeat(const Rows& rows) {
    if (rows.isEmpty()) {
        return true;
    }
    if (rows.constLast() == QStringList{QString()}) {
        return false;
    }
    return !rows.constFirst().constFirst().startsWith(QChar(0xFEFF));
}

}  // namespace

// The reader accepts exactly the UTF-8 texts; reports its progress in order up to
// the end of the text; stops at once when asked; and the rows it read, written
// out by the writer and read again, come back unchanged.
QString csvReader(QByteArrayView data) {
    Rows rows;
    qsizetype last = 0;
    QString progress;
    const Csv::ReadResult read = Csv::read(data, [&](const QStringList& cells, qsizetype at) {
        if (at <= last) {
            progress = QStringLiteral("row %1 ends at byte %2, the one before at %3")
                           .arg(rows.size() + 1)
                           .arg(at)
                           .arg(last);
        }
        if (cells.isEmpty()) {
            progress = QStringLiteral("row %1 has no cell").arg(rows.size() + 1);
        }
        last = at;
        rows << cells;
        return true;
    });
    if (read.ok != Csv::isValidUtf8(data)) {
        return QStringLiteral("read ok %1, but valid UTF-8 %2").arg(read.ok).arg(!read.ok);
    }
    if (!read.ok) {
        return read.error.isEmpty() ? QStringLiteral("refused without a reason") : QString();
    }
    if (!progress.isEmpty()) {
        return progress;
    }
    if (read.stopped || read.rows != rows.size()) {
        return QStringLiteral("%1 rows counted, %2 handed over").arg(read.rows).arg(rows.size());
    }
    if (!rows.isEmpty() && last != data.size()) {
        return QStringLiteral("the last row ends at byte %1 of %2").arg(last).arg(data.size());
    }

    if (rows.size() > 1) {
        QStringList first;
        const Csv::ReadResult stopped = Csv::read(data, [&](const QStringList& cells, qsizetype) {
            first = cells;
            return false;
        });
        if (!stopped.ok || !stopped.stopped || stopped.rows != 1 || first != rows.constFirst()) {
            return QStringLiteral("asked to stop after the first row, it read %1")
                .arg(stopped.rows);
        }
    }

    QString error;
    const Rows all = Csv::readAll(data, &error);
    if (all != rows || !error.isEmpty()) {
        return QStringLiteral("readAll differs from read");
    }

    if (writerCanRepeat(rows)) {
        const QByteArray written = Csv::encode(rows);
        const Rows again = Csv::readAll(written, &error);
        if (again != rows) {
            return QStringLiteral("written and read again: %1\nfirst read: %2")
                .arg(describe(again), describe(rows));
        }
    }
    return {};
}

}  // namespace FuzzEntries
