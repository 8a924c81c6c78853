#pragma once

#include <QRect>
#include <QWidget>

class QPainter;

// The small mark on a self-evaluation cell whose rating lies two or more steps from
// the senior JCO's (see Subscales::disagreement): a triangle in the cell's top
// right corner in the warning colour, with the hover hint "SELF AND JCO RATINGS
// DISAGREE".
namespace DisagreementMark {

inline constexpr int kSize = 14;

// Where the mark sits inside `cell`.
QRect area(const QRect& cell);
// Where a pointer shows the mark's hint: the mark with some room around it.
QRect hitArea(const QRect& cell);
// Draws the mark into `cell` (for item delegates, after the cell itself).
void paint(QPainter& painter, const QRect& cell);

// Shows the mark on a cell widget, or removes it: a child named "DISAGREE" that
// follows the cell's size and carries the hint.
void attach(QWidget* cell, bool shown);

}  // namespace DisagreementMark
