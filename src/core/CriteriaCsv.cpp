/*
 * Turns stored categories into the rows of a criteria file and reads such a file back into numeric
 * ranges. table() passes the stored texts on unchecked, while parse() converts both bounds of each
 * row. parse() gives either all categories or an error, not a partial list.
 */
#include "CriteriaCsv.h"

#include <cmath>

#include "Classification.h"
#include "ImportRows.h"

namespace CriteriaCsv {

const QStringList& headers() {
    static const QStringList texts = {QStringLiteral("CATEGORY"), QStringLiteral("LOWER VALUE"),
                                      QStringLiteral("UPPAR VALUE")};
    return texts;
}

QList<QStringList> table(const QList<CriteriaListmodal>& categories) {
    QList<QStringList> rows;
    // One extra slot for the header row, which is there even when no category is.
    rows.reserve(categories.size() + 1);
    rows << headers();
    for (const CriteriaListmodal& c : categories) {
        rows << QStringList{c.name, c.firstvalue, c.secondvalue};
    }
    return rows;
}

QString fileStem(const QDate& day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

Parsed parse(QByteArrayView text) {
    Parsed parsed;
    ImportRows::Rows read = ImportRows::read(text, kFields, QStringLiteral("category"));
    if (!read.ok) {
        parsed.error = read.error;
        return parsed;
    }
    parsed.categories.reserve(read.rows.size());
    for (qsizetype r = 0; r < read.rows.size(); ++r) {
        const QStringList& cells = read.rows[r];
        // Indexing cells 0 to 2 relies on ImportRows::read refusing rows with fewer than kFields
        // cells.
        Category category{cells[0], 0.0, 0.0};
        for (int v = 1; v <= 2; ++v) {
            const std::optional<double> value = Classification::readNumber(cells[v]);
            if (!value || !std::isfinite(*value)) {
                // One arg() call fills all three places in a single pass, so a cell holding "%1"
                // is quoted literally.
                parsed.error =
                    QStringLiteral("row %1: the %2 value \"%3\" is not a number")
                        .arg(QString::number(ImportRows::rowNumber(r)),
                             v == 1 ? QStringLiteral("lower") : QStringLiteral("upper"), cells[v]);
                // Rows before the bad one are already in the list, so drop them.
                parsed.categories.clear();
                return parsed;
            }
            (v == 1 ? category.lower : category.upper) = *value;
        }
        parsed.categories.append(std::move(category));
    }
    parsed.ok = true;
    return parsed;
}

}  // namespace CriteriaCsv
