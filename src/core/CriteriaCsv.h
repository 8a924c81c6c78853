#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "Records.h"

// The criteria file: a header row, then one row per category with its name and the
// lower and upper end of its range.
namespace CriteriaCsv {

// Fixed end of every criteria file name; the import looks for it in the path.
inline const QString FileEnding = QStringLiteral("BREVANE-CRITERIA.csv");
inline constexpr int kFields = 3;

const QStringList& headers();
// The stored texts, unchanged.
QList<QStringList> table(const QList<CriteriaListmodal>& categories);

// "05-03-2025"; FileEnding follows it directly.
QString fileStem(const QDate& day);

struct Category {
    QString name;
    double lower = 0.0;
    double upper = 0.0;
};

struct Parsed {
    bool ok = false;
    QList<Category> categories;  // every data row, the name as written
    QString error;               // plain reason naming the row when not ok
};

// Reads a whole file. Row 1 is dropped whatever it holds. A file with no row at all,
// a row of fewer than three fields, or a value that is not a finite number refuses
// the file.
Parsed parse(QByteArrayView text);

}  // namespace CriteriaCsv
