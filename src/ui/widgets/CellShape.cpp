/*
 * Works out a row's place in its list and builds the matching cell outline, clockwise from the
 * left edge, with rounded corners where the table ends.
 */
#include "CellShape.h"

namespace CellShape {

int positionOf(int row, int count) {
    // Tested first, as a single row is both first and last. Of 5 rows, row 0 gives 1, row 4 gives
    // 3 and the others 2.
    if (count <= 1) {
        return kOnly;
    }
    if (row == 0) {
        return kFirst;
    }
    return row == count - 1 ? kLast : kMiddle;
}

QPainterPath path(const QRectF& box, int position, qreal radius) {
    const bool top = position == kFirst || position == kOnly;
    const bool bottom = position == kLast || position == kOnly;
    // Limits the radius to half the shorter side so that arcs can't overlap: a box 12 high with
    // radius 10 gets 6.
    const qreal r = qMin(radius, qMin(box.width(), box.height()) / 2.0);
    QPainterPath shape;
    shape.moveTo(box.left(), box.top() + (top ? r : 0));
    if (top) {
        // Qt counts angles anticlockwise from three o'clock, so a sweep of -90 runs clockwise,
        // here from the left edge to the top.
        shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        shape.lineTo(box.right() - r, box.top());
        shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    } else {
        shape.lineTo(box.topRight());
    }
    if (bottom) {
        shape.lineTo(box.right(), box.bottom() - r);
        shape.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        shape.lineTo(box.left() + r, box.bottom());
        shape.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    } else {
        shape.lineTo(box.bottomRight());
        shape.lineTo(box.bottomLeft());
    }
    shape.closeSubpath();
    return shape;
}

}  // namespace CellShape
