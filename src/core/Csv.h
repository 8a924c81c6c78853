#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The CSV files of the system: "," between cells, CR LF between rows and none after
// the last, quotes only around a cell holding a comma, quote, CR or LF (inner quotes
// doubled), UTF-8 without a byte-order mark.
namespace Csv {

QString encodeCell(const QString& cell);
QString encodeRow(const QStringList& cells);
QByteArray encode(const QList<QStringList>& rows);

}  // namespace Csv
