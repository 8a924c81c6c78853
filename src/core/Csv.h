#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string_view>

#include "ExportFiles.h"

// The CSV files of the system: "," between cells, CR LF between rows and none after
// the last, quotes only around a cell holding a comma, quote, CR or LF (inner quotes
// doubled), UTF-8 without a byte-order mark.
namespace Csv {

QString encodeCell(const QString& cell);
QString encodeRow(const QStringList& cells);
QByteArray encode(const QList<QStringList>& rows);

// The same encoding written straight into a file: one cell (text, or UTF-8 bytes),
// the separators in between.
void writeCell(ExportFiles::Writer& out, QStringView cell);
void writeCell(ExportFiles::Writer& out, std::string_view utf8);
inline void writeCellSeparator(ExportFiles::Writer& out) {
    out.append(',');
}
inline void writeRowSeparator(ExportFiles::Writer& out) {
    out.append(std::string_view("\r\n"));
}
void writeRow(ExportFiles::Writer& out, const QStringList& cells);

}  // namespace Csv
