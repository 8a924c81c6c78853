#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Filters.h"
#include "Records.h"

// The columns of the category chart of one battalion. Pure functions: soldiers
// with their labels in, columns out.
namespace ChartPoints {

// Column colours: the category of the last row, of the row before it, any other.
inline const QString LastRowColour = QStringLiteral("#FF0000");
inline const QString SecondLastRowColour = QStringLiteral("#F44336");
inline const QString OtherColour = QStringLiteral("#268CCA");

// The chart's category choices: "CRITERIA", "EXAM LEFT IN MID WAY", "EXAM NOT
// GIVEN", then each name of the category rows once, in row order.
QStringList categoryList(const QStringList& criteriaNames);

// The categories to draw: every entry of `categories` when `chosen` is "CRITERIA",
// otherwise that one category.
QStringList categoriesToDraw(const QStringList& categories, const QString& chosen);

// The company, rank and service that narrow the columns; heading entries narrow
// nothing. (The battalion is given on its own: the chart always shows one.)
struct Narrowing {
    QString coy = Filters::CoyHeading;
    QString rank = Filters::RankHeading;
    QString service = Filters::ServiceHeading;
};

// One column per category to draw ("CRITERIA" itself draws none), in order. For
// category C, of the soldiers of `users` in battalion `bn` that match `narrowing`:
// selfCount counts those whose self-evaluation label, split at "-", has C among its
// parts; jcoCount those whose review band is C; commonCount those counted in both.
// No columns at all when `users` is empty.
QList<SalesData> compute(const UserList& users, const QString& bn, const Narrowing& narrowing,
                         const QStringList& categories);

// The colour of the column of `category` against the category rows.
QString colourOf(const QString& category, const QList<CriteriaListmodal>& rows);

// The breakdown of one column, as shown when the pointer rests on it or it is tapped.
QString pointText(const SalesData& point);

}  // namespace ChartPoints
