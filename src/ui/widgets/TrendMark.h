#pragma once

#include <QRect>

class QPainter;

// The mark on a self-evaluation cell whose latest completed examination lies two or
// more steps worse than the one before (see History::worseThanBefore): a small amber
// disc with a downward arrow in the cell's top left corner, apart from the red
// triangle of a disagreement in shape, colour and corner, with the hover hint "WORSE
// THAN LAST SCREENING".
namespace TrendMark {

inline constexpr int kSize = 14;

// Where the mark sits inside `cell`.
QRect area(const QRect& cell);
// Where a pointer shows the mark's hint: the mark with some room around it.
QRect hitArea(const QRect& cell);
// Draws the mark into `cell` (for item delegates, after the cell itself).
void paint(QPainter& painter, const QRect& cell);

}  // namespace TrendMark
