/*
 * Paints a round icon button and keeps its pixmap between paints. A new name or tint only marks
 * that pixmap as stale and asks for a repaint, and the next paint event fetches another. Painting
 * runs from back to front: the hover or press disc, the focus ring, then the icon or its fallback
 * text.
 */
#include "IconButton.h"

#include <QPainter>

#include "AppColors.h"
#include "Assets.h"

IconButton::IconButton(const QString& iconName, std::function<void()> onTap, Style style,
                       QWidget* parent)
    : TapButton(iconName, std::move(onTap), parent),
      m_iconName(iconName),
      m_style(std::move(style)) {
    setFixedSize(sizeHint());
    if (!m_style.hint.isEmpty()) {
        setToolTip(m_style.hint);
    }
    setAccessibleName(iconName);
}

void IconButton::setIconName(const QString& iconName) {
    m_iconName = iconName;
    m_cacheValid = false;
    setObjectName(iconName);
    setAccessibleName(iconName);
    update();
}

void IconButton::setTint(const QColor& tint) {
    m_style.tint = tint;
    m_cacheValid = false;
    update();
}

QSize IconButton::sizeHint() const {
    // The default style gives 24 + 2 * 6 = 36 pixels a side.
    const int side = m_style.size + 2 * m_style.padding;
    return {side, side};
}

QPixmap IconButton::iconPixmap() {
    // The pixel ratio can change when the window moves to another screen, and a pixmap made for
    // the old ratio would look blurred or be needlessly large.
    if (!m_cacheValid || m_cached.devicePixelRatio() != devicePixelRatioF()) {
        m_cached = Assets::iconPixmap(m_iconName, m_style.size, m_style.tint, devicePixelRatioF());
        m_cacheValid = true;
    }
    return m_cached;
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        // Set before anything is drawn, so it fades the icon and the fallback text alike.
        painter.setOpacity(0.5);
    }
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown() || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? 70 : 40));
        painter.drawEllipse(box);
    }
    if (showsFocusRing()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(focusRingColour(), 2.0));
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    const QPixmap pixmap = iconPixmap();
    const QRect iconBox((width() - m_style.size) / 2, (height() - m_style.size) / 2, m_style.size,
                        m_style.size);
    if (!pixmap.isNull()) {
        painter.drawPixmap(iconBox, pixmap);
    } else if (!m_style.fallback.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(qRound(m_style.size * 0.75));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(m_style.tint.isValid() ? m_style.tint : AppColors::white);
        painter.drawText(iconBox, Qt::AlignCenter, m_style.fallback);
    }
}
