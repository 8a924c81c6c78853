/*
 * Encodes cells as CSV in two ways: encodeCell, encodeRow and encode build text in memory, while
 * writeCell and writeRow append to an ExportFiles::Writer. Both quote by the same four characters,
 * so a change to that set must reach encodeCell and needsQuotes alike.
 */
#include "Csv.h"

namespace Csv {

namespace {

// Works on UTF-16 units and on UTF-8 bytes: bytes of a multi-byte sequence are 0x80 or above and
// match none of these.
template <typename Char>
bool needsQuotes(Char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

}  // namespace

QString encodeCell(const QString& cell) {
    const bool quote = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
                       cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
    if (!quote) {
        return cell;
    }
    QString quoted = cell;
    // Double the inner quotes before adding the outer pair, or that pair would be doubled too.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString encodeRow(const QStringList& cells) {
    QStringList encoded;
    encoded.reserve(cells.size());
    for (const QString& cell : cells) {
        encoded << encodeCell(cell);
    }
    return encoded.join(QLatin1Char(','));
}

QByteArray encode(const QList<QStringList>& rows) {
    QString text;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            text += QStringLiteral("\r\n");
        }
        text += encodeRow(rows[i]);
    }
    return text.toUtf8();
}

void writeCell(ExportFiles::Writer& out, QStringView cell) {
    for (const QChar c : cell) {
        if (needsQuotes(c.unicode())) {
            // Nothing is written before this point, so the whole cell can be encoded afresh.
            out.append(QStringView(encodeCell(cell.toString())));
            return;
        }
    }
    out.append(cell);
}

void writeCell(ExportFiles::Writer& out, std::string_view utf8) {
    for (const char c : utf8) {
        if (needsQuotes(c)) {
            out.append('"');
            size_t from = 0;
            // Each piece runs through its quote, then a second quote follows: a"b goes out as ",
            // a", ", b, ".
            for (size_t quote = utf8.find('"'); quote != std::string_view::npos;
                 quote = utf8.find('"', from)) {
                out.append(utf8.substr(from, quote + 1 - from));
                out.append('"');
                from = quote + 1;
            }
            out.append(utf8.substr(from));
            out.append('"');
            return;
        }
    }
    out.append(utf8);
}

// Ends without a row separator; the caller writes it between rows.
void writeRow(ExportFiles::Writer& out, const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            writeCellSeparator(out);
        }
        writeCell(out, QStringView(cells[i]));
    }
}

}  // namespace Csv
