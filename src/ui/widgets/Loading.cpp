/*
 * Draws a turning arc whose position and length both follow one looping value, m_turn. The
 * animation runs from showEvent to hideEvent, and its steps store the value and ask for a repaint.
 */
#include "Loading.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "AppColors.h"

namespace {
constexpr int kTurnMs = 1100;
}

Loading::Loading(QWidget* parent, int diameter)
    : QWidget(parent), m_diameter(diameter), m_spin(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("loading"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(diameter + 8, diameter + 8);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(1.0);
    m_spin->setDuration(kTurnMs);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_turn = value.toReal();
        update();
    });
}

bool Loading::isSpinning() const {
    return m_spin->state() == QAbstractAnimation::Running;
}

QSize Loading::sizeHint() const {
    return {m_diameter + 8, m_diameter + 8};
}

void Loading::showEvent(QShowEvent* event) {
    m_spin->start();
    QWidget::showEvent(event);
}

void Loading::hideEvent(QHideEvent* event) {
    m_spin->stop();
    QWidget::hideEvent(event);
}

void Loading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(3.0, m_diameter / 9.0);
    // Half the pen lies outside the circle's line, so the circle is one stroke smaller than the
    // diameter: 36 gives a stroke of 4 and a circle of 32.
    QRectF circle(0, 0, m_diameter - stroke, m_diameter - stroke);
    circle.moveCenter(QRectF(rect()).center());

    // A faint full track, then the arc, whose length breathes as it turns.
    // The track is a faint white so the dark blue arc also reads on dark blue screens.
    painter.setPen(QPen(QColor(255, 255, 255, 90), stroke));
    painter.drawEllipse(circle);
    QPen arcPen(AppColors::darkBlue, stroke);
    arcPen.setCapStyle(Qt::RoundCap);
    painter.setPen(arcPen);
    // Grows from 60 degrees at turn 0 to 260 at 0.5 and shrinks back to 60 at 1, so the loop joins
    // without a jump.
    const qreal span = 60.0 + 200.0 * (0.5 - 0.5 * std::cos(2.0 * M_PI * m_turn));
    // Two whole clockwise turns in a loop: -180 degrees at 0.25, and -720 at the end, the same
    // angle as 0. drawArc counts in sixteenths of a degree.
    const qreal start = -360.0 * m_turn * 2.0;
    painter.drawArc(circle, qRound(start * 16), qRound(span * 16));
}
