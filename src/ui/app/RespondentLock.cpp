/*
 * Holds a lock flag and puts a password card in front of actions requested while it is set. A
 * correct password runs the action but leaves the flag alone. The flag falls through release(),
 * which stackChanged() calls once another kind of screen is current.
 */
#include "RespondentLock.h"

#include "AppRoutes.h"
#include "Log.h"
#include "Providers.h"
#include "Screen.h"
#include "screens/InstructionPage.h"
#include "screens/PasswordGate.h"
#include "screens/testpage.h"
#include "widgets/ChildPopup.h"
#include "widgets/PopupOverlay.h"

RespondentLock::RespondentLock(AppRoutes& routes) : QObject(&routes), m_routes(routes) {
    connect(&routes, &AppRoutes::stackChanged, this, &RespondentLock::stackChanged);
}

void RespondentLock::engage() {
    if (!m_locked) {
        m_locked = true;
        qCDebug(lcDiag) << "respondent lock engaged";
        emit lockChanged(true);
    }
}

void RespondentLock::release() {
    if (m_locked) {
        m_locked = false;
        qCDebug(lcDiag) << "respondent lock released";
        emit lockChanged(false);
    }
}

void RespondentLock::guard(QWidget* context, std::function<void()> action) {
    if (!m_locked) {
        action();
        return;
    }
    // With a pop-up still open, a further request is dropped, not queued; the QPointer clears
    // itself when the pop-up is destroyed.
    if (m_gate) {
        return;
    }
    auto* card = new PasswordGate(QStringLiteral("OPERATOR PASSWORD"), Passwords::Secret::User,
                                  [this, action = std::move(action)] {
                                      // The release is recorded before the action runs; m_locked
                                      // stays true unless the action leads to another screen.
                                      m_routes.providers().commonProvider.recordLockRelease();
                                      action();
                                  });
    card->setObjectName(QStringLiteral("OperatorPasswordPopup"));
    m_gate = childpopup(context, card);
}

PopupOverlay* RespondentLock::gate() const {
    return m_gate;
}

void RespondentLock::stackChanged() {
    Screen* current = m_routes.current();
    // qobject_cast gives null for a null pointer, so having no current screen also releases the
    // lock.
    if (m_locked && !qobject_cast<InstructionPage*>(current) && !qobject_cast<testpage*>(current)) {
        release();
    }
}
