/*
 * Paints a translucent rounded panel, its gradient denser towards the bottom, with a thin grey
 * border.
 */
#include "BluePanel.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/AppColors.h"

BluePanel::BluePanel(QWidget* parent, qreal radius) : QWidget(parent), m_radius(radius) {}

void BluePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide border on the pixels at the edge, so the widget does
    // not cut it off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    QColor top = AppColors::lightBlue;
    top.setAlpha(170);
    QColor bottom = AppColors::darkBlue;
    bottom.setAlpha(215);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(path, fill);
    p.setPen(QPen(AppColors::grey, 1));
    p.drawPath(path);
}
