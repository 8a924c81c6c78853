#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// How the columns of a table share its width, decided from what they show rather than
// from fixed shares: every column first gets room for its longest word (so no word,
// army number or heading is broken), then, as far as the width allows, room for its
// longest value on one line (an evaluation label whole, a date unbroken), and what is
// left goes by weight to the columns of free text.
namespace ColumnFit {

struct Column {
    int minimum = 0;    // the longest word: never less
    int preferred = 0;  // the longest value on one line: as far as the width allows
    int weight = 1;     // share of what is left when every column has its preferred width
    int priority = 1;   // columns of a lower number get their preferred width first
};

// Widths, in column order, that add up to `available` (when every minimum fits): the
// minimums, then the preferred widths by priority (within one priority each column gets
// the same share of what it lacks), then the rest by weight.
// When even the minimums do not fit, each column gets its minimum less the same share
// of the shortfall, in proportion to its minimum.
QList<int> widths(const QList<Column>& columns, int available);

// The width of the widest word of `texts` in `font` (words split at blanks and line
// breaks), and of the widest whole text on one line.
int widestWord(const QStringList& texts, const QFont& font);
int widestLine(const QStringList& texts, const QFont& font);

// The narrowest width at which `text` fits on two lines broken at one of its blanks
// (its whole width when it has none).
int twoLineWidth(const QString& text, const QFont& font);
// The widest of twoLineWidth over `texts`.
int widestTwoLines(const QStringList& texts, const QFont& font);

// The narrowest width at which `text` wraps at its blanks into at most `lines` lines
// (at least its widest word).
int widthForLines(const QString& text, const QFont& font, int lines);

// The sum of the minimums.
int minimumTotal(const QList<Column>& columns);
// The sum of the preferred widths of the columns of priority `upTo` or lower, and of the
// minimums of the others: the room for a table that reads without breaks.
int comfortableTotal(const QList<Column>& columns, int upTo);

// Of several sets of columns (the same table in smaller and smaller text), the first
// in which the comfortable total of priority `upTo` fits `available`; else the first
// whose minimums fit; else the last.
qsizetype firstFitting(const QList<QList<Column>>& sets, int available, int upTo);

}  // namespace ColumnFit
