/*
 * Parses the whole text first, then checks the width of each data row, so the caller gets either
 * all rows or an error and none.
 */
#include "ImportRows.h"

#include "CsvReader.h"

namespace ImportRows {

Rows read(QByteArrayView text, int fields, const QString& what) {
    Rows result;
    QString error;
    QList<QStringList> all = Csv::readAll(text, &error);
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }
    if (all.isEmpty()) {
        result.error = QStringLiteral("the file is empty");
        return result;
    }
    // A file with only its first row therefore succeeds with no rows.
    all.removeFirst();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Longer rows pass uncut; index 0 is reported as row 2.
        if (all[i].size() < fields) {
            result.error = QStringLiteral("row %1 has %2 fields; a %3 needs %4")
                               .arg(QString::number(rowNumber(i)), QString::number(all[i].size()),
                                    what, QString::number(fields));
            return result;
        }
    }
    result.ok = true;
    result.rows = std::move(all);
    return result;
}

}  // namespace ImportRows
