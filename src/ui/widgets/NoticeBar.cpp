/*
 * Shows notices one after another in a bar that slides up from the bottom of a window. enqueue
 * refreshes a notice it already holds or appends a new one. showNext moves the head of the queue
 * into m_current and starts the slide and the timer; the timeout leads through finishCurrent back
 * to showNext, until the queue is empty and the bar hides. screenChanged and withdraw take notices
 * out of this cycle early.
 */
#include "NoticeBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "AppColors.h"

namespace {
constexpr int kSlideMs = 180;
constexpr int kTextInset = 24;
}  // namespace

NoticeBar* NoticeBar::of(QWidget* context) {
    QWidget* window = context->window();
    if (auto* bar =
            window->findChild<NoticeBar*>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly)) {
        return bar;
    }
    return new NoticeBar(window);
}

NoticeBar::NoticeBar(QWidget* window) : QWidget(window), m_slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("notice"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &NoticeBar::finishCurrent);
    m_slide->setDuration(kSlideMs);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toReal();
        place();
    });
    // The bar places itself rather than through a layout, so it must watch its window for resizes.
    window->installEventFilter(this);
}

QStringList NoticeBar::messages() const {
    QStringList all;
    if (m_showing) {
        all << m_current.message;
    }
    for (const Notice& notice : m_queue) {
        all << notice.message;
    }
    return all;
}

void NoticeBar::enqueue(const QColor& colour, const QString& message, int durationMs,
                        QWidget* screen) {
    Notice notice{colour, message, durationMs, screen != nullptr, screen, true};
    const auto same = [&](const Notice& other) {
        return other.message == message && other.colour == colour;
    };
    if (m_showing && same(m_current)) {
        // Raised again: on show for its full time from now, by its latest screen.
        m_current = notice;
        markFresh(m_current);
        m_timer.start(m_current.durationMs);
        return;
    }
    for (Notice& waiting : m_queue) {
        if (same(waiting)) {
            // Keeps its place in the queue but takes the new duration and screen.
            waiting = notice;
            markFresh(waiting);
            return;
        }
    }
    // Even with nothing on show the notice passes through the queue; showNext takes it straight
    // out again.
    m_queue.enqueue(notice);
    markFresh(m_queue.last());
    if (!m_showing) {
        showNext();
    }
}

void NoticeBar::markFresh(Notice& notice) {
    notice.fresh = true;
    // Once the event loop turns again, the action that raised it is over.
    QTimer::singleShot(0, this, [this] {
        // Sweeps all the notices, because the one marked may by now have moved from the queue to
        // m_current, or be gone; a captured reference could dangle.
        m_current.fresh = false;
        for (Notice& waiting : m_queue) {
            waiting.fresh = false;
        }
    });
}

bool NoticeBar::leavesWith(const Notice& notice, const QWidget* shown) {
    // The pointer of a destroyed screen reads null, so ofScreen is what tells such a notice from
    // one raised by the window.
    return notice.ofScreen && !notice.fresh && notice.screen != shown;
}

void NoticeBar::screenChanged(QWidget* shown) {
    // The queue is thinned out first: finishCurrent brings up the next one waiting, which must not
    // be one that is leaving too.
    m_queue.removeIf([shown](const Notice& notice) { return leavesWith(notice, shown); });
    if (m_showing && leavesWith(m_current, shown)) {
        m_timer.stop();
        finishCurrent();
    }
}

void NoticeBar::withdraw(const QString& message) {
    m_queue.removeIf([&message](const Notice& notice) { return notice.message == message; });
    if (m_showing && m_current.message == message) {
        m_timer.stop();
        finishCurrent();
    }
}

void NoticeBar::showNext() {
    if (m_queue.isEmpty()) {
        m_showing = false;
        m_current = Notice();
        hide();
        return;
    }
    m_current = m_queue.dequeue();
    m_showing = true;
    // Starts wholly below the edge, so that show() does not flash the bar in full view before the
    // slide.
    m_shown = 0.0;
    setToolTip(m_current.message);
    place();
    show();
    raise();
    update();
    m_slide->start();
    m_timer.start(m_current.durationMs);
}

void NoticeBar::finishCurrent() {
    // start() does nothing on a running animation. Without this stop, a notice cut off during its
    // slide would leave the next one to join half-way.
    m_slide->stop();
    showNext();
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeBar::place() {
    const QWidget* window = parentWidget();
    // In a window 600 high, a half-shown bar has its top at 600 - 24 = 576, and a fully shown one
    // at 552.
    const int top = window->height() - qRound(kHeight * m_shown);
    setGeometry(0, top, window->width(), kHeight);
}

void NoticeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_current.colour);
    QFont font(QStringLiteral("Nunito Sans"));
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(AppColors::white);
    const QRect textBox = rect().adjusted(kTextInset, 0, -kTextInset, 0);
    // One line: a long message is cut rather than wrapped.
    const QString line = QString(m_current.message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(line, Qt::ElideRight, textBox.width()));
}

void NoticeBar::mousePressEvent(QMouseEvent* event) {
    // A tap on the bar does nothing, and does not reach what lies beneath it.
    event->accept();
}
