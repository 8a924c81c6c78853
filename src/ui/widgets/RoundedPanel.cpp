/*
 * Paints a filled shape with an optional border behind whatever is placed on the panel. The
 * setters store the new look and request a repaint, and paintEvent() turns the two edge flags into
 * a position that CellShape::path() shapes. The border takes no layout space.
 */
#include "RoundedPanel.h"

#include <QPainter>

#include "CellShape.h"

RoundedPanel::RoundedPanel(const QColor& fill, qreal radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius) {}

void RoundedPanel::setFill(const QColor& fill) {
    m_fill = fill;
    update();
}

void RoundedPanel::setBorder(const QColor& colour, qreal width) {
    m_border = colour;
    m_borderWidth = width;
    update();
}

void RoundedPanel::setRoundedEdges(bool top, bool bottom) {
    m_roundTop = top;
    m_roundBottom = bottom;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half its width would fall outside the widget: a width of 2
    // needs an inset of 1.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Zero width needs an explicit empty pen, since Qt draws a pen of width 0 as a one-pixel line.
    painter.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    int position = CellShape::kMiddle;
    if (m_roundTop && m_roundBottom) {
        position = CellShape::kOnly;
    } else if (m_roundTop) {
        position = CellShape::kFirst;
    } else if (m_roundBottom) {
        position = CellShape::kLast;
    }
    painter.drawPath(CellShape::path(box, position, m_radius));
}
