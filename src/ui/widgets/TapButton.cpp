#include "TapButton.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "AppColors.h"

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
    const Qt::FocusReason reason = event->reason();
    m_focusByKeyboard = reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
                        reason != Qt::ActiveWindowFocusReason;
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
