/*
 * Covers a window with a dimmed backdrop and a centred card, and makes it modal within that
 * window. open registers the overlay in a shared list, stacks it, places the card, moves the focus
 * in and may start the growing animation. While the list has entries, an application-wide event
 * filter drops input aimed beneath the topmost overlay of the same window. closeEvent hands the
 * focus back and emits closed; the overlay leaves the list only when it is destroyed, so m_closing
 * marks it as gone in the meantime.
 */
#include "PopupOverlay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QShortcut>
#include <QVariantAnimation>

namespace {

// Open pop-ups of every window, oldest first; the last open one of a window is on top.
QList<QPointer<PopupOverlay>>& openPopups() {
    static QList<QPointer<PopupOverlay>> popups;
    return popups;
}

constexpr int kWindowMargin = 24;  // the card never touches the window's edge
constexpr qreal kStartScale = 0.7;

}  // namespace

// Keeps input away from everything beneath the topmost pop-up of a window. Installed on
// the application while any pop-up is open: a pop-up covers its window, but input can
// still be aimed beneath it (the focus was there, a shortcut, a synthetic event).
class ModalInputGuard : public QObject {
  public:
    // A single guard serves the whole application and is not removed: it belongs to qApp, and its
    // filter lets events through at once while the list is empty.
    static void installIfNeeded() {
        static ModalInputGuard* guard = nullptr;
        if (!guard) {
            guard = new ModalInputGuard(qApp);
            qApp->installEventFilter(guard);
        }
    }

    // Searches from the newest to the oldest. With A and then B open, B is found; once B is
    // closing it is skipped and A counts as topmost, though B is still in the list.
    static PopupOverlay* topmostOf(const QWidget* window) {
        const auto& popups = openPopups();
        for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
            PopupOverlay* popup = it->data();
            if (popup && !popup->m_closing && popup->window() == window) {
                return popup;
            }
        }
        return nullptr;
    }

  protected:
    // Sees events before their receivers do; returning true drops them. Because the lookup goes by
    // the target's own window, input to other windows passes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (openPopups().isEmpty() || !isUserInput(event->type())) {
            return false;
        }
        QWidget* target = qobject_cast<QWidget*>(watched);
        if (!target && event->type() == QEvent::Shortcut) {
            // A QShortcut is not a widget, so the widget that owns it decides which window it
            // belongs to.
            target = qobject_cast<QWidget*>(watched->parent());
        }
        if (!target) {
            return false;
        }
        PopupOverlay* top = topmostOf(target->window());
        if (!top || top == target || top->isAncestorOf(target)) {
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            // The key is lost to its target, but the pop-up takes the focus back and can still
            // react to Escape.
            top->keyFromBeneath(static_cast<QKeyEvent*>(event));
        }
        return true;
    }

  private:
    using QObject::QObject;

    static bool isUserInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::TabletMove:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }
};

namespace {

// Pop-ups stay above the screens of their window, in the order they were opened; a
// notice bar stays above them all so that a notice is never hidden by a backdrop.
void restack(QWidget* window) {
    // raise() puts a widget on top of its siblings, so going from oldest to newest leaves the
    // newest uppermost.
    for (const auto& popup : openPopups()) {
        if (popup && popup->window() == window) {
            popup->raise();
        }
    }
    if (QWidget* notice =
            window->findChild<QWidget*>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly)) {
        // A hidden bar can be left alone, since NoticeBar raises itself when it shows the next
        // notice.
        if (notice->isVisible()) {
            notice->raise();
        }
    }
}

}  // namespace

// The order matters: the card gets its geometry before it is shown, and the animation comes last
// because it takes a picture of the card at its final size. A window not yet visible gets no
// animation. The result deletes itself after closing, so a caller that keeps it needs a guarded
// pointer.
PopupOverlay* PopupOverlay::open(QWidget* context, QWidget* card, const PopupBehaviour& behaviour) {
    Q_ASSERT(context && card);
    QWidget* window = context->window();
    auto* popup = new PopupOverlay(window, card, behaviour);
    openPopups().append(popup);
    ModalInputGuard::installIfNeeded();

    popup->show();
    restack(window);
    popup->placeCard();
    popup->m_card->show();
    popup->focusInside();
    if (behaviour.growMs > 0 && window->isVisible()) {
        popup->startGrowing();
    }
    return popup;
}

PopupOverlay::PopupOverlay(QWidget* window, QWidget* card, const PopupBehaviour& behaviour)
    : QWidget(window), m_card(card), m_behaviour(behaviour) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Bars only focus by Tab or click; focusInside can still set it from code.
    setFocusPolicy(Qt::NoFocus);
    // Must be read before focusInside moves the focus, or closeEvent would have nowhere to return
    // it.
    m_previousFocus = window->focusWidget();
    setGeometry(window->rect());
    // The overlay now owns the card. Changing the parent also hides it, which is why open shows it
    // explicitly.
    m_card->setParent(this);
    window->installEventFilter(this);
}

PopupOverlay::~PopupOverlay() {
    openPopups().removeAll(QPointer<PopupOverlay>(this));
    // Sweeps out entries whose pop-up has already gone.
    openPopups().removeAll(QPointer<PopupOverlay>());
}

bool PopupOverlay::isAnimating() const {
    return m_animation != nullptr;
}

void PopupOverlay::startGrowing() {
    if (QLayout* layout = m_card->layout()) {
        // Puts the children in their final places now; a pending layout would otherwise show in
        // the picture.
        layout->activate();
    }
    // Only the card's own drawing: its rounded corners stay clear.
    const qreal ratio = devicePixelRatioF();
    // Taken in device pixels to stay sharp: a 400 x 300 card at ratio 2 needs 800 x 600, which the
    // ratio set below maps back to 400 x 300.
    m_snapshot = QPixmap(m_card->size() * ratio);
    m_snapshot.setDevicePixelRatio(ratio);
    m_snapshot.fill(Qt::transparent);
    m_card->render(&m_snapshot, QPoint(), QRegion(), QWidget::DrawChildren);
    auto* fade = new QGraphicsOpacityEffect(m_card);
    fade->setOpacity(0.0);  // the card itself stays usable; the snapshot is what is seen
    m_card->setGraphicsEffect(fade);

    m_progress = 0.0;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(m_behaviour.growMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &PopupOverlay::finishAnimation);
    m_animation->start();
}

// Serves both the natural end and an early one, by a resize or a close. Further calls return at
// once.
void PopupOverlay::finishAnimation() {
    if (!m_animation) {
        return;
    }
    m_animation->stop();
    // Deleted later, because this may be running inside the animation's own finished signal.
    m_animation->deleteLater();
    m_animation = nullptr;
    m_progress = 1.0;
    m_snapshot = QPixmap();
    // Removing the effect also deletes it and makes the real card visible in place of the
    // snapshot.
    m_card->setGraphicsEffect(nullptr);
    update();
}

void PopupOverlay::placeCard() {
    // An 800 x 600 window leaves 752 x 552. A card that asks for 900 and has a smaller minimum
    // becomes 752 wide and starts at x = 24. A minimum larger than the room wins over the margin,
    // which also keeps the bounds given to qBound in order.
    const QSize room = size() - QSize(2 * kWindowMargin, 2 * kWindowMargin);
    // A layout's hint ignores a fixed or minimum size set on the card itself; the box
    // must be the size the card will really take, or it is not centred.
    const QSize hint = m_card->sizeHint()
                           .expandedTo(m_card->minimumSizeHint())
                           .expandedTo(m_card->minimumSize())
                           .boundedTo(m_card->maximumSize());
    const int width =
        qBound(m_card->minimumWidth(), hint.width(), qMax(m_card->minimumWidth(), room.width()));
    int height = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : hint.height();
    height = qBound(m_card->minimumHeight(), height, qMax(m_card->minimumHeight(), room.height()));
    // heightForWidth knows nothing of the maximum that bounded the hint, so it is applied again
    // here.
    height = qMin(height, m_card->maximumHeight());
    const QRect box(QPoint((this->width() - width) / 2, (this->height() - height) / 2),
                    QSize(width, height));
    if (m_card->geometry() != box) {
        m_card->setGeometry(box);
    }
}

bool PopupOverlay::event(QEvent* event) {
    // The card's content changed its size (a message appeared under an entry).
    if (event->type() == QEvent::LayoutRequest) {
        placeCard();
    }
    return QWidget::event(event);
}

// Follows the window that the overlay covers. ChildAdded can arrive while the child is still being
// constructed, so the restacking waits for the event loop.
bool PopupOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            // The snapshot was taken at the old size, so the animation ends before the card is
            // laid out anew by resizeEvent.
            finishAnimation();
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // A screen added to the window must not end up above the pop-up.
            QMetaObject::invokeMethod(
                this, [this] { restack(window()); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PopupOverlay::resizeEvent(QResizeEvent*) {
    placeCard();
}

void PopupOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(m_behaviour.backdropAlpha * m_progress)));
    if (m_animation && !m_snapshot.isNull()) {
        // Half-way the scale is 0.85: a card 400 wide is drawn 340 wide about the same centre.
        const qreal scale = kStartScale + (1.0 - kStartScale) * m_progress;
        const QRectF box = m_card->geometry();
        QRectF target(0, 0, box.width() * scale, box.height() * scale);
        target.moveCenter(box.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_progress);
        painter.drawPixmap(target, m_snapshot, QRectF(m_snapshot.rect()));
    }
}

void PopupOverlay::mousePressEvent(QMouseEvent* event) {
    // A press that the card's widgets ignore travels up to here, so the position has to be tested.
    m_pressedOnBackdrop = !m_card->geometry().contains(event->position().toPoint());
    event->accept();
}

void PopupOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool onBackdrop = !m_card->geometry().contains(event->position().toPoint());
    // Both press and release must fall outside the card; dragging out of it, as when selecting
    // text, does not close it.
    if (m_pressedOnBackdrop && onBackdrop && m_behaviour.closeOnBackdropTap) {
        close();
    }
    // Still valid after close(), which defers the deletion to the event loop.
    m_pressedOnBackdrop = false;
}

void PopupOverlay::keyPressEvent(QKeyEvent* event) {
    // Keys never travel on to the window beneath, handled or not.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_behaviour.closeOnEscape) {
        close();
    }
}

void PopupOverlay::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void PopupOverlay::keyFromBeneath(QKeyEvent* event) {
    focusInside();
    if (event->key() == Qt::Key_Escape && m_behaviour.closeOnEscape) {
        close();
    }
}

// Walks the circular focus chain once from the overlay, so the result is in Tab order. A widget
// with a focus proxy is left out, since the focus would land on the proxy. isVisibleTo also holds
// while the window itself is still hidden.
QList<QWidget*> PopupOverlay::focusableInside() const {
    QList<QWidget*> result;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            result.append(w);
        }
    }
    return result;
}

void PopupOverlay::focusInside() {
    QWidget* current = QApplication::focusWidget();
    if (current && isAncestorOf(current)) {
        return;
    }
    const QList<QWidget*> candidates = focusableInside();
    // PopupFocusReason: a search field does not open its suggestions for this focus.
    if (!candidates.isEmpty()) {
        candidates.first()->setFocus(Qt::PopupFocusReason);
    } else {
        // With nothing to focus in the card, the overlay takes the keys itself, so Escape still
        // reaches keyPressEvent.
        setFocus(Qt::PopupFocusReason);
    }
}

// Keeps Tab inside the card by wrapping round at both ends. Returning true tells Qt the move is
// done, so it does not look further in the window.
bool PopupOverlay::focusNextPrevChild(bool next) {
    const QList<QWidget*> candidates = focusableInside();
    if (candidates.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    const qsizetype at = candidates.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0) {
        // The focus is on none of the candidates: enter at the first going forward, at the last
        // going back.
        target = next ? 0 : candidates.size() - 1;
    } else {
        // Adding size - 1 steps back without a negative remainder: from 0 of 3, (0 + 2) % 3 = 2.
        target = (at + (next ? 1 : candidates.size() - 1)) % candidates.size();
    }
    candidates[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// m_closing is set first, so that the lookup below passes over this pop-up and a repeated close
// emits nothing more. closed comes last, when the overlay is hidden and the focus is back in
// place.
void PopupOverlay::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    finishAnimation();
    event->accept();
    hide();
    QWidget* window = this->window();
    if (PopupOverlay* below = ModalInputGuard::topmostOf(window)) {
        // The earlier focus is restored only if it lies in the pop-up now on top; otherwise that
        // one chooses for itself, so the focus does not slip beneath it.
        if (m_previousFocus && below->isAncestorOf(m_previousFocus)) {
            m_previousFocus->setFocus(Qt::PopupFocusReason);
        } else {
            below->focusInside();
        }
    } else if (m_previousFocus && m_previousFocus->window() == window) {
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    }
    emit closed();
}

PopupOverlay* topmostPopup(QWidget* context) {
    return context ? ModalInputGuard::topmostOf(context->window()) : nullptr;
}

bool closeTopmostPopup(QWidget* context) {
    PopupOverlay* top = topmostPopup(context);
    if (!top) {
        return false;
    }
    top->close();
    return true;
}

void closeAllPopups(QWidget* context) {
    // Ends because a closed pop-up is no longer found as topmost, even before it is deleted. One
    // opened by a closed handler during the loop is closed as well.
    while (closeTopmostPopup(context)) {
    }
}
