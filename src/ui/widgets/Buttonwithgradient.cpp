/*
 * Sizes and paints a button whose widget is kShadow pixels larger each way than the box the caller
 * asked for. The size methods add that room and paintEvent() takes it off again, so they must
 * change together.
 */
#include "Buttonwithgradient.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "AppColors.h"
#include "ButtonPainting.h"
#include "HexColor.h"

namespace {
constexpr int kShadow = 4;  // room below and beside the box for its shadow
}

Buttonwithgradient::Buttonwithgradient(const QString& label, std::function<void()> onTap,
                                       Style style, QWidget* parent)
    : TapButton(label, std::move(onTap), parent), m_style(std::move(style)) {
    setFixedHeight(m_style.height + kShadow);
    if (m_style.width > 0) {
        setFixedWidth(m_style.width + kShadow);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

QSize Buttonwithgradient::sizeHint() const {
    if (m_style.width > 0) {
        return {m_style.width + kShadow, m_style.height + kShadow};
    }
    // Text 80 wide gives 80 + 48 + 4 = 132; text 40 wide is raised to the least box of 100, giving
    // 104.
    const int textWidth = QFontMetrics(ButtonPainting::labelFont()).horizontalAdvance(text());
    return {qMax(textWidth + 48, 100) + kShadow, m_style.height + kShadow};
}

QSize Buttonwithgradient::minimumSizeHint() const {
    return {m_style.width > 0 ? m_style.width + kShadow : 60, m_style.height + kShadow};
}

void Buttonwithgradient::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    // Half the shadow room goes to each side and all of it to the bottom. The 0.5 at the top keeps
    // the 1px border from being cut by the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(kShadow / 2.0, 0.5, -kShadow / 2.0, -kShadow);
    const qreal r = m_style.radius;

    // The shadow: a few widening translucent outlines below the box.
    painter.setPen(Qt::NoPen);
    // The outlines overlap, so the shade is deepest near the box. The widest, i = 4, reaches 2
    // pixels to each side and 2 + 2 below, which uses up kShadow exactly; a larger shift would be
    // clipped.
    for (int i = kShadow; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawRoundedRect(box.translated(0, 2).adjusted(-i / 2.0, 0, i / 2.0, i / 2.0), r + i,
                                r + i);
    }

    QColor top = HexColor(m_style.topColour);
    QColor bottom = HexColor(m_style.bottomColour);
    // This replaces any alpha in the style's colours. The fill stays translucent, so the shadow
    // and whatever lies behind the button show through it.
    top.setAlphaF(0.4f);
    bottom.setAlphaF(0.2f);
    if (isDown()) {
        top.setAlphaF(0.25f);
    } else if (isHovered()) {
        top.setAlphaF(0.6f);
        bottom.setAlphaF(0.35f);
    }
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    painter.setPen(QPen(AppColors::grey, 1.0));
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, r, r);
    if (showsFocusRing()) {
        ButtonPainting::drawFocusRing(painter, box, r);
    }
    ButtonPainting::drawLabel(painter, box, text(), ButtonPainting::labelFont());
}
