/*
 * Keeps the navigation history as the widget order of one QStackedWidget, the bottom screen first
 * and the one on show last. Each goto operation builds a fresh screen around this object and hands
 * it to push, which keeps the history, or to replaceAll, which drops it. back and replaceAll close
 * open popups before they change the stack. Removed screens are deleted later, from the event
 * loop.
 */
#include "AppRoutes.h"

#include <QStackedWidget>

#include "Providers.h"
#include "RespondentLock.h"
#include "Screen.h"
#include "screens/AuditLogPage.h"
#include "screens/CriteriaEVALUATION.h"
#include "screens/Dashboard.h"
#include "screens/DataPage.h"
#include "screens/DataPageForJCO.h"
#include "screens/DataPageuser.h"
#include "screens/EnterNumber.h"
#include "screens/InstructionPage.h"
#include "screens/JcoInstructionPage.h"
#include "screens/LoginScreen.h"
#include "screens/LoginsuccessfulScreen.h"
#include "screens/Questionnaire.h"
#include "screens/QuestionnaireForJco.h"
#include "screens/Selectnpage.h"
#include "screens/SetPasswordsScreen.h"
#include "screens/SplashScreen.h"
#include "screens/Successpage.h"
#include "screens/testpage.h"
#include "widgets/PopupOverlay.h"

AppRoutes::AppRoutes(Providers& providers, QStackedWidget* stack, Delays delays, QObject* parent)
    : QObject(parent), m_providers(providers), m_stack(stack), m_delays(delays) {
    // respondentLock() dereferences this pointer unchecked, so the lock is made before a caller
    // can reach the routes.
    m_respondentLock = new RespondentLock(*this);
}

QWidget* AppRoutes::window() const {
    return m_stack ? m_stack->window() : nullptr;
}

QWidget* AppRoutes::stackWidget() const {
    return m_stack;
}

// The list is a copy, so a caller can change the stack while walking it. Widgets that are not a
// Screen are left out, and a destroyed stack gives an empty list.
QList<Screen*> AppRoutes::screens() const {
    QList<Screen*> list;
    if (!m_stack) {
        return list;
    }
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto* screen = qobject_cast<Screen*>(m_stack->widget(i))) {
            list << screen;
        }
    }
    return list;
}

Screen* AppRoutes::current() const {
    return m_stack ? qobject_cast<Screen*>(m_stack->currentWidget()) : nullptr;
}

void AppRoutes::push(Screen* screen) {
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    screen->setFocus();
    emit stackChanged();
}

void AppRoutes::replaceAll(Screen* screen) {
    closeAllPopups(m_stack);
    // Listed before the push, so the new screen is not among those removed. Pushing first also
    // keeps a screen on show throughout. stackChanged is emitted twice: by push, with the old
    // screens still stacked, and again once they are gone.
    const QList<Screen*> old = screens();
    push(screen);
    for (Screen* s : old) {
        remove(s);
    }
    emit stackChanged();
}

void AppRoutes::back() {
    const QList<Screen*> list = screens();
    if (list.size() < 2) {
        return;
    }
    closeAllPopups(m_stack);
    Screen* top = list.last();
    // The screen beneath is chosen before the top one goes, so the stack does not pick a successor
    // itself: with A, B, C, B is shown and then C removed.
    m_stack->setCurrentWidget(list.at(list.size() - 2));
    remove(top);
    emit stackChanged();
}

void AppRoutes::remove(Screen* screen) {
    // removeWidget neither deletes the screen nor changes its parent, so hiding and deleting it
    // are done here.
    m_stack->removeWidget(screen);
    screen->hide();
    // The screen may be the one whose button is running this very route.
    screen->deleteLater();
}

void AppRoutes::gotosplash() {
    replaceAll(new SplashScreen(*this));
}

void AppRoutes::gotoSetPasswords() {
    replaceAll(new SetPasswordsScreen(*this));
}

void AppRoutes::gotologin() {
    replaceAll(new LoginScreen(*this));
}

void AppRoutes::gotoLoginsuccessfulScreen() {
    push(new LoginsuccessfulScreen(*this));
}

void AppRoutes::gotodashboard(int mode) {
    Screen* dashboard = new Dashboard(*this, mode);
    // For this role the dashboard goes on top and back() returns to the screen beneath; for other
    // roles it becomes the only screen.
    if (m_providers.usertype == QLatin1String("user")) {
        push(dashboard);
    } else {
        replaceAll(dashboard);
    }
}

void AppRoutes::gotoSelectnpage() {
    push(new Selectnpage(*this));
}

void AppRoutes::gotodatapageuser() {
    push(new DataPageuser(*this));
}

void AppRoutes::gotoEnterNumber() {
    push(new EnterNumber(*this));
}

void AppRoutes::gotoinstructionpage() {
    // From here on the soldier holds the keyboard.
    m_respondentLock->engage();
    push(new InstructionPage(*this));
}

void AppRoutes::gototestpage() {
    push(new testpage(*this));
}

void AppRoutes::gotodatapage() {
    push(new DataPage(*this));
}

void AppRoutes::gotoquestionnaire() {
    push(new Questionnaire(*this));
}

void AppRoutes::gotoCriteriaEVALUATION() {
    push(new CriteriaEVALUATION(*this));
}

void AppRoutes::gotosuccesspage() {
    push(new Successpage(*this));
}

void AppRoutes::gotoDataPageForJCO() {
    push(new DataPageForJCO(*this));
}

void AppRoutes::gotoJcoInstructionPage() {
    push(new JcoInstructionPage(*this));
}

void AppRoutes::gotoQuestionnaireForJco() {
    push(new QuestionnaireForJco(*this));
}

void AppRoutes::gotoauditlog() {
    push(new AuditLogPage(*this));
}
