// The CSV reader of every import, on arbitrary bytes.
#include <QList>
#include <QStringList>
#include <algorithm>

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

// A text handed over in chunks of the given sizes, in turn, as a file is read.
class ChunkedSource : public Csv::Source {
  public:
    ChunkedSource(QByteArrayView text, QByteArrayView sizes) : m_text(text), m_sizes(sizes) {}
    qsizetype read(char* into, qsizetype max) override {
        const qsizetype wanted =
            m_sizes.isEmpty() ? max
                              : 1 + static_cast<unsigned char>(m_sizes[m_turn++ % m_sizes.size()]);
        const qsizetype n = std::min({max, wanted, m_text.size() - m_at});
        std::copy_n(m_text.data() + m_at, n, into);
        m_at += n;
        return n;
    }

  private:
    QByteArrayView m_text;
    QByteArrayView m_sizes;
    qsizetype m_turn = 0;
    qsizetype m_at = 0;
};

}  // namespace

// The reader refuses exactly the texts that are not UTF-8, that end inside a quoted
// cell or that hold a row that is too long, each with a reason; reports its progress
// in order up to the end of the text; stops at once when asked; reads the same rows
// when the text comes in chunks of any sizes; and the rows it read, written out by
// the writer and read again, come back unchanged.
QString csvReader(QByteArrayView data) {
    Rows rows;
    QList<qsizetype> ends;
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
        ends << at;
        return true;
    });
    const bool utf8 = Csv::isValidUtf8(data);
    if (utf8 == (read.fault == Csv::Fault::NotUtf8)) {
        return QStringLiteral("fault %1, but valid UTF-8 %2").arg(int(read.fault)).arg(utf8);
    }
    if (read.ok != (read.fault == Csv::Fault::None) || read.fault == Csv::Fault::Unreadable) {
        return QStringLiteral("read ok %1 with fault %2").arg(read.ok).arg(int(read.fault));
    }

    // The same text in chunks: the sizes come from the text itself, so every place
    // a chunk can end is tried somewhere.
    Rows chunkedRows;
    QList<qsizetype> chunkedEnds;
    ChunkedSource source(data, data.first(std::min<qsizetype>(data.size(), 16)));
    const Csv::ReadResult chunked = Csv::read(source, [&](const QStringList& cells, qsizetype at) {
        chunkedRows << cells;
        chunkedEnds << at;
        return true;
    });
    if (chunked.fault != read.fault || chunked.error != read.error) {
        return QStringLiteral("in chunks: fault %1 (%2), whole: fault %3 (%4)")
            .arg(int(chunked.fault))
            .arg(chunked.error, QString::number(int(read.fault)), read.error);
    }
    if (read.ok && (chunkedRows != rows || chunkedEnds != ends)) {
        return QStringLiteral("in chunks: %1\nwhole: %2")
            .arg(describe(chunkedRows), describe(rows));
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
