#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "Delays.h"

class QStackedWidget;
class QWidget;
class RespondentLock;
class Screen;
struct Providers;

// The stack of full-window screens and one operation per target screen. A push
// puts a screen on top (closing it shows the one beneath); a replace-all puts it
// on top and removes every other screen.
class AppRoutes : public QObject {
    Q_OBJECT
  public:
    AppRoutes(Providers& providers, QStackedWidget* stack, Delays delays = {},
              QObject* parent = nullptr);

    Providers& providers() const { return m_providers; }
    const Delays& delays() const { return m_delays; }
    QWidget* window() const;
    // Keeps the soldier in his examination (see RespondentLock).
    RespondentLock& respondentLock() const { return *m_respondentLock; }

    // Where the screens live: a screen is made inside it, so that its controls take the
    // window's style once, as they are made, not all over again when it is pushed.
    QWidget* stackWidget() const;

    // The screens from bottom to top, and the one on show.
    QList<Screen*> screens() const;
    Screen* current() const;

    void push(Screen* screen);
    void replaceAll(Screen* screen);
    // Closes the screen on show (never the last one).
    void back();

    void gotosplash();
    void gotoSetPasswords();
    void gotologin();
    void gotoLoginsuccessfulScreen();
    void gotodashboard(int mode);
    void gotoSelectnpage();
    void gotodatapageuser();
    void gotoEnterNumber();
    void gotoinstructionpage();
    void gototestpage();
    void gotodatapage();
    void gotoquestionnaire();
    void gotoCriteriaEVALUATION();
    void gotosuccesspage();
    void gotoDataPageForJCO();
    void gotoJcoInstructionPage();
    void gotoQuestionnaireForJco();
    // The audit log, for the administrator.
    void gotoauditlog();

  signals:
    // The stack changed: a screen was pushed, replaced or closed.
    void stackChanged();

  private:
    void remove(Screen* screen);

    Providers& m_providers;
    QPointer<QStackedWidget> m_stack;
    Delays m_delays;
    RespondentLock* m_respondentLock = nullptr;
};
