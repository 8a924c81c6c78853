#pragma once

#include <QPainterPath>
#include <QRectF>

// Table cells are rounded by their row's position: 1 (first row) rounds the top
// corners, 3 (last row) the bottom ones, 4 (the only row) all four, anything else none.
namespace CellShape {

inline constexpr int kFirst = 1;
inline constexpr int kMiddle = 2;
inline constexpr int kLast = 3;
inline constexpr int kOnly = 4;
inline constexpr qreal kRadius = 10;
inline constexpr int kHeight = 45;

// The position of row `row` in a list of `count` rows.
int positionOf(int row, int count);
QPainterPath path(const QRectF& box, int position, qreal radius = kRadius);

}  // namespace CellShape
