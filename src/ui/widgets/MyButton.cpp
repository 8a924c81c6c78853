/*
 * Paints a push button from its style: box, focus ring, then label, with the drawing itself left
 * to ButtonPainting. A positive style width fixes the button's width; otherwise the size hint is
 * measured from the label and a layout may stretch it.
 */
#include "MyButton.h"

#include <QFontMetrics>
#include <QPainter>

#include "AppColors.h"
#include "ButtonPainting.h"

MyButton::MyButton(const QString& label, std::function<void()> onTap, Style style, QWidget* parent)
    : TapButton(label, std::move(onTap), parent), m_style(style) {
    setFixedHeight(m_style.height);
    if (m_style.width > 0) {
        setFixedWidth(m_style.width);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

QSize MyButton::sizeHint() const {
    if (m_style.width > 0) {
        return {m_style.width, m_style.height};
    }
    const int textWidth = QFontMetrics(ButtonPainting::labelFont()).horizontalAdvance(text());
    // A label 40 wide gives the floor of 100, one 90 wide gives 138. The font measured must be the
    // one paintEvent draws with.
    return {qMax(textWidth + 48, 100), m_style.height};
}

QSize MyButton::minimumSizeHint() const {
    return {m_style.width > 0 ? m_style.width : 60, m_style.height};
}

void MyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    // Half a pixel in on each side, so that a line along the edge runs through pixel centres
    // instead of blurring over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_style.danger) {
        ButtonPainting::drawBox(painter, box, m_style.radius, ButtonPainting::dangerFill(),
                                isDown(), isHovered());
    } else {
        ButtonPainting::drawDarkBox(painter, box, m_style.radius, isDown(), isHovered());
    }
    if (showsFocusRing()) {
        ButtonPainting::drawFocusRing(painter, box, m_style.radius);
    }
    ButtonPainting::drawLabel(painter, box, text(), ButtonPainting::labelFont());
}
