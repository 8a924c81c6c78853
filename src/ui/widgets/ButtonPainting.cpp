/*
 * Paints the parts of a button: filled box, focus ring and label. A button draws them in that
 * order, since each would cover the one after it.
 */
#include "ButtonPainting.h"

#include <QFontMetrics>
#include <QPainter>

#include "AppColors.h"

namespace ButtonPainting {

QFont labelFont(int pixelSize) {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void drawLabel(QPainter& painter, const QRectF& box, const QString& label, const QFont& font) {
    painter.setFont(font);
    painter.setPen(AppColors::white);
    const QString line = QString(label).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The 16 leaves 8 pixels free at each side: a box 100 wide gives the text 84 before it is cut.
    const QString shown =
        QFontMetrics(font).elidedText(line, Qt::ElideRight, qRound(box.width()) - 16);
    painter.drawText(box, Qt::AlignCenter, shown);
}

void drawFocusRing(QPainter& painter, const QRectF& box, qreal radius) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on an outline 2 pixels in, so it covers 1 to 3 pixels from the edge and
    // stays within the box. The radius shrinks by the same 2 to keep the corners parallel.
    painter.setPen(QPen(AppColors::lightBlue.lighter(150), 2.0));
    painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), qMax(0.0, radius - 2),
                            qMax(0.0, radius - 2));
    painter.restore();
}

}  // namespace ButtonPainting

void ButtonPainting::drawDarkBox(QPainter& painter, const QRectF& box, qreal radius, bool down,
                                 bool hovered) {
    drawBox(painter, box, radius, AppColors::darkBlue, down, hovered);
}

QColor ButtonPainting::dangerFill() {
    return QColor(0x9E, 0x1C, 0x1C);
}

void ButtonPainting::drawBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& base,
                             bool down, bool hovered) {
    QColor fill = base;
    // Pressed is tested first because the pointer is normally over a button while it is held down.
    if (down) {
        fill = fill.darker(130);
    } else if (hovered) {
        fill = fill.lighter(135);
    }
    painter.setPen(QPen(AppColors::grey, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}
