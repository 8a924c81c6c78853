/*
 * Places and paints a small disc with an arrow in a cell's top left corner. The painting and the
 * hover area both start from the same rectangle, so a change to that rectangle moves the drawing
 * and its hint together.
 */
#include "TrendMark.h"

#include <QPainter>
#include <QPainterPath>

#include "HexColor.h"

namespace TrendMark {

QRect area(const QRect& cell) {
    return QRect(cell.left() + 3, cell.top() + 2, kSize, kSize);
}

QRect hitArea(const QRect& cell) {
    // For a cell at (0, 0) the mark covers x 3 to 16 and y 2 to 15, and this area x 1 to 22 and y
    // 0 to 21.
    return area(cell).adjusted(-2, -2, 6, 6);
}

void paint(QPainter& painter, const QRect& cell) {
    // The inset keeps the 1 pixel outline, which is centred on the edge, inside the square.
    const QRectF disc = QRectF(area(cell)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An item view's painter can come with another opacity or composition mode.
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(HexColor(QStringLiteral("#FFFFFF")), 1));
    painter.setBrush(HexColor(QStringLiteral("#FFB300")));
    painter.drawEllipse(disc);
    // A downward arrow: its shaft, then its head.
    const QPointF centre = disc.center();
    // With the inset the disc is 13 wide, so a unit is about 0.93 pixels and the arrow scales with
    // kSize.
    const qreal unit = disc.width() / 14.0;
    QPen arrow(HexColor(QStringLiteral("#3E2723")), 1.8 * unit, Qt::SolidLine, Qt::RoundCap,
               Qt::RoundJoin);
    painter.setPen(arrow);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(centre.x(), centre.y() - 4 * unit),
                     QPointF(centre.x(), centre.y() + 3.5 * unit));
    QPainterPath head;
    head.moveTo(centre.x() - 3.5 * unit, centre.y() + 0.5 * unit);
    head.lineTo(centre.x(), centre.y() + 4 * unit);
    head.lineTo(centre.x() + 3.5 * unit, centre.y() + 0.5 * unit);
    painter.drawPath(head);
    painter.restore();
}

}  // namespace TrendMark
