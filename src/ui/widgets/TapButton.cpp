#include "TapButton.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "AppColors.h"

namespace {

// Whether the operator's last input was a key rather than a tap or a click: focus that
// the program moves (a screen shown again gives its button the focus back) shows an
// outline only for someone working with the keyboard.
class LastInput : public QObject {
  public:
    static bool wasKey() {
        static LastInput* watcher = [] {
            auto* w = new LastInput(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(w);
            return w;
        }();
        return watcher->m_key;
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                m_key = true;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::TouchBegin:
                m_key = false;
                break;
            default:
                break;
        }
        return false;
    }

  private:
    using QObject::QObject;
    bool m_key = true;  // until the first tap: a program's focus at start is shown
};

}  // namespace

TapButton::TapButton(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_onTap(std::move(onTap)) {
    setText(label);
    setObjectName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            // A copy: the action may replace or delete this button.
            auto action = m_onTap;
            action();
        }
    });
}

void TapButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        m_focusByKeyboard = true;
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TapButton::focusInEvent(QFocusEvent* event) {
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            m_focusByKeyboard = true;
            break;
        case Qt::MouseFocusReason:
        case Qt::PopupFocusReason:
        case Qt::ActiveWindowFocusReason:
            m_focusByKeyboard = false;
            break;
        default:
            m_focusByKeyboard = LastInput::wasKey();
            break;
    }
    QAbstractButton::focusInEvent(event);
}

void TapButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TapButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QColor TapButton::focusRingColour() {
    return AppColors::lightBlue.lighter(140);
}
