/*
 * Lets the operator choose a lower and an upper value by pointer or keyboard, and paints the
 * result. The pair always satisfies minimum <= lower <= upper <= maximum, which the clamping in
 * moveThumb() relies on. Drags and keys both go through moveThumb(), while a press beside the
 * thumbs sets the pair directly from tickInterval(). One field names both the thumb the keys move
 * and the one being dragged. Painting and hit testing share xFor() and its inverse valueAt(), so a
 * change to the track's geometry reaches both.
 */
#include "RangeSlider.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "AppColors.h"
#include "CriteriaRules.h"
#include "TextStyles.h"

namespace {

constexpr int kSidePadding = 18;  // room for a thumb and a centred label at either end
// Leaves room above the track for a thumb's focus ring, whose radius is 14.
constexpr int kTrackTop = 18;     // from the top to the track's centre line
constexpr qreal kTrackHeight = 6;
constexpr int kLabelledTickLength = 10;
constexpr int kMinorTickLength = 6;
// Holds everything stacked below the track: ticks start at 18 + 10 + 2 = 30, labels at 30 + 10 + 2
// = 42, and these end at 60.
constexpr int kHeight = 64;

double clampToRange(double value) {
    return std::clamp(value, RangeSlider::kMinimum, RangeSlider::kMaximum);
}

}  // namespace

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("range"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The fixed vertical policy makes layouts keep the height given by sizeHint(), while spare
    // width goes to the track.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void RangeSlider::setValues(double lower, double upper) {
    const double shownUpper = clampToRange(upper);
    // When the two arrive crossed, the upper one wins: 80 and 30 become 30 and 30. Clamping comes
    // before the comparison below, so out-of-range input that shows the same range causes no
    // repaint.
    const double shownLower = std::min(clampToRange(lower), shownUpper);
    if (shownLower == m_lower && shownUpper == m_upper) {
        return;
    }
    m_lower = shownLower;
    m_upper = shownUpper;
    update();
}

void RangeSlider::setFocusedThumb(Thumb thumb) {
    m_focused = thumb;
    update();
}

// For example, 37 gives 30 to 40, and a value exactly on a tick starts its own interval, so 40
// gives 40 to 50. At 100 the computed start would lie at the end of the scale, so it steps back
// and gives 90 to 100.
std::pair<double, double> RangeSlider::tickInterval(double value) {
    const double clamped = clampToRange(value);
    double start = std::floor((clamped - kMinimum) / kTick) * kTick + kMinimum;
    if (start >= kMaximum) {
        start = kMaximum - kTick;
    }
    return {start, start + kTick};
}

qreal RangeSlider::trackLeft() const {
    return kSidePadding;
}

qreal RangeSlider::trackRight() const {
    // Keeps the track at least one pixel long even in a very narrow widget, because valueAt()
    // divides by its length.
    return std::max<qreal>(trackLeft() + 1, width() - kSidePadding);
}

qreal RangeSlider::trackY() const {
    return kTrackTop;
}

// At a width of 420 the track runs from 18 to 402, so 25 lies at 18 + 0.25 * 384 = 114.
// valueAt(114) leads back to 25.
qreal RangeSlider::xFor(double value) const {
    const double share = (clampToRange(value) - kMinimum) / (kMaximum - kMinimum);
    return trackLeft() + share * (trackRight() - trackLeft());
}

double RangeSlider::valueAt(qreal x) const {
    const double share = (x - trackLeft()) / (trackRight() - trackLeft());
    return clampToRange(kMinimum + share * (kMaximum - kMinimum));
}

QPointF RangeSlider::thumbCentre(Thumb thumb) const {
    return {xFor(thumb == Thumb::Lower ? m_lower : m_upper), trackY()};
}

QSize RangeSlider::sizeHint() const {
    return {420, kHeight};
}

QSize RangeSlider::minimumSizeHint() const {
    return {220, kHeight};
}

// The moving thumb stops at the other one instead of pushing it: with 30 to 40 shown, asking the
// lower thumb for 45 puts it at 40. A request that changes nothing returns early, without a
// tooltip or a signal.
void RangeSlider::moveThumb(Thumb thumb, double value) {
    if (thumb == Thumb::Lower) {
        const double lower = std::clamp(value, kMinimum, m_upper);
        if (lower == m_lower) {
            return;
        }
        m_lower = lower;
    } else {
        const double upper = std::clamp(value, m_lower, kMaximum);
        if (upper == m_upper) {
            return;
        }
        m_upper = upper;
    }
    update();
    showValueTip(thumb);
    emit valuesChanged(m_lower, m_upper);
}

void RangeSlider::showValueTip(Thumb thumb) {
    const QPointF centre = thumbCentre(thumb);
    // The tooltip's position is 30 pixels above the thumb's upper edge, in widget coordinates
    // until mapToGlobal() converts it.
    const QPoint above(int(centre.x()), int(centre.y()) - kThumbRadius - 30);
    QToolTip::showText(mapToGlobal(above),
                       CriteriaRules::twoDecimals(thumb == Thumb::Lower ? m_lower : m_upper), this);
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPointF at = event->position();
    const QPointF lowerCentre = thumbCentre(Thumb::Lower);
    const QPointF upperCentre = thumbCentre(Thumb::Upper);
    const qreal toLower = std::abs(at.x() - lowerCentre.x());
    const qreal toUpper = std::abs(at.x() - upperCentre.x());
    // A thumb can be caught slightly outside its edge, up to 14 pixels from its centre. The
    // horizontal and vertical distances are tested separately, so the reach is a square.
    const qreal grabReach = kThumbRadius + 4;
    const bool nearTrack = std::abs(at.y() - trackY()) <= grabReach;
    if (nearTrack && std::min(toLower, toUpper) <= grabReach) {
        Thumb held;
        if (lowerCentre.x() == upperCentre.x()) {
            // Together they could never be parted unless the side of the press decides.
            held = at.x() < lowerCentre.x() ? Thumb::Lower : Thumb::Upper;
            if (at.x() == lowerCentre.x()) {
                // A press exactly on the shared centre takes the upper thumb, which can then move
                // right. At the maximum it has no room there, so the lower one is taken and can
                // move left.
                held = m_upper >= kMaximum ? Thumb::Lower : Thumb::Upper;
            }
        } else {
            held = toLower <= toUpper ? Thumb::Lower : Thumb::Upper;
        }
        m_focused = held;
        m_dragging = true;
        // Remembers where on the thumb the press landed, so that it does not jump under the
        // pointer. A thumb at 114 pressed at 110 gives an offset of 4, and moving the pointer to
        // 120 then reads the value at 124.
        m_grabOffset = (held == Thumb::Lower ? lowerCentre.x() : upperCentre.x()) - at.x();
        update();
        showValueTip(held);
        return;
    }
    // A tap beside the thumbs: both go to the ends of the interval under it.
    const auto [from, to] = tickInterval(valueAt(at.x()));
    if (from == m_lower && to == m_upper) {
        return;
    }
    m_lower = from;
    m_upper = to;
    update();
    emit valuesChanged(m_lower, m_upper);
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    moveThumb(m_focused, valueAt(event->position().x() + m_grabOffset));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button while the left one holds a thumb does not end the drag.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragging = false;
    QToolTip::hideText();
    update();
}

// This has to happen here because QWidget::event() uses Tab to move the focus before
// keyPressEvent() would see it. Returning true keeps the focus in the control; at the outer thumb
// the key goes on to the base class. Shift+Tab may arrive as Backtab or as Tab with the modifier,
// so both are checked.
bool RangeSlider::event(QEvent* event) {
    // Tab and Shift+Tab step between the two thumbs before they leave the control.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool backward = key->key() == Qt::Key_Backtab ||
                              (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (forward && m_focused == Thumb::Lower) {
            setFocusedThumb(Thumb::Upper);
            return true;
        }
        if (backward && m_focused == Thumb::Upper) {
            setFocusedThumb(Thumb::Lower);
            return true;
        }
    }
    return QWidget::event(event);
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    const double value = m_focused == Thumb::Lower ? m_lower : m_upper;
    // Shift refines only the arrow keys; the page keys step by a whole tick regardless.
    const double fine = (event->modifiers() & Qt::ShiftModifier) ? 0.1 : 1.0;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            moveThumb(m_focused, value - fine);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            moveThumb(m_focused, value + fine);
            break;
        case Qt::Key_PageDown:
            moveThumb(m_focused, value - kTick);
            break;
        case Qt::Key_PageUp:
            moveThumb(m_focused, value + kTick);
            break;
        case Qt::Key_Home:
            // moveThumb() limits this to the other thumb, so Home on the upper thumb of 30 to 60
            // stops at 30. End on the lower one likewise stops at 60.
            moveThumb(m_focused, kMinimum);
            break;
        case Qt::Key_End:
            moveThumb(m_focused, kMaximum);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // Accepted even when the thumb was already at its limit, so the key does not travel on to a
    // parent such as a scroll area.
    event->accept();
}

void RangeSlider::focusInEvent(QFocusEvent* event) {
    // Entering forwards starts at the lower thumb and entering backwards at the upper one, so
    // tabbing visits both in either direction. Other ways of gaining focus keep the last thumb.
    if (event->reason() == Qt::TabFocusReason) {
        m_focused = Thumb::Lower;
    } else if (event->reason() == Qt::BacktabFocusReason) {
        m_focused = Thumb::Upper;
    }
    update();
    QWidget::focusInEvent(event);
}

void RangeSlider::focusOutEvent(QFocusEvent* event) {
    QToolTip::hideText();
    update();
    QWidget::focusOutEvent(event);
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal left = trackLeft();
    const qreal right = trackRight();
    const qreal y = trackY();

    // Track, then the chosen span over it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(QRectF(left, y - kTrackHeight / 2, right - left, kTrackHeight),
                            kTrackHeight / 2, kTrackHeight / 2);
    painter.setBrush(AppColors::lightBlue);
    const qreal from = xFor(m_lower);
    const qreal to = xFor(m_upper);
    painter.drawRoundedRect(QRectF(from, y - kTrackHeight / 2, to - from, kTrackHeight),
                            kTrackHeight / 2, kTrackHeight / 2);

    // Ticks below the track, the labelled ones with their value.
    const QFont font = Semibold::makeFont(12);
    painter.setFont(font);
    const qreal tickTop = y + kThumbRadius + 2;
    // The small tolerances here and in the label test keep floating-point rounding from dropping
    // the last tick or a label. With the present steps, 40 leaves a remainder of 0 and is
    // labelled, while 30 leaves 10 and gets a short tick.
    for (double v = kMinimum; v <= kMaximum + 1e-9; v += kTick) {
        const bool labelled = std::fmod(v - kMinimum, kLabelledTick) < 1e-9;
        const qreal x = xFor(v);
        painter.setPen(QPen(labelled ? AppColors::white : QColor(255, 255, 255, 150), 1.5));
        painter.drawLine(QPointF(x, tickTop),
                         QPointF(x, tickTop + (labelled ? kLabelledTickLength : kMinorTickLength)));
        if (labelled) {
            const QRectF box(x - 20, tickTop + kLabelledTickLength + 2, 40, 18);
            painter.setPen(AppColors::white);
            painter.drawText(box, Qt::AlignCenter, QString::number(int(v)));
        }
    }

    // The thumbs; the one the keyboard moves is ringed while the control has focus.
    for (const Thumb thumb : {Thumb::Lower, Thumb::Upper}) {
        const QPointF centre = thumbCentre(thumb);
        const bool active = thumb == m_focused && (hasFocus() || m_dragging);
        if (active && hasFocus()) {
            painter.setPen(QPen(AppColors::lightBlue.lighter(140), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, kThumbRadius + 4, kThumbRadius + 4);
        }
        painter.setPen(QPen(AppColors::darkBlue, 2));
        painter.setBrush(active ? AppColors::lightBlue.lighter(160) : AppColors::white);
        painter.drawEllipse(centre, kThumbRadius, kThumbRadius);
    }
}
