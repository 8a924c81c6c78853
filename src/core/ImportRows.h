#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The data rows of an import file: every row after the first, which the imports skip
// whatever it holds, read with the one CSV reader.
namespace ImportRows {

struct Rows {
    bool ok = false;
    QList<QStringList> rows;  // rows[i] is row i + 2 of the file
    QString error;            // plain reason, naming the row, when not ok
};

// Refuses text that is not UTF-8, a file with no row at all, and a data row of fewer
// than `fields` cells ("row 3 has 8 fields; a <what> needs 9").
Rows read(QByteArrayView text, int fields, const QString& what);

// The file's row number of rows[index].
inline qsizetype rowNumber(qsizetype index) {
    return index + 2;
}

}  // namespace ImportRows
