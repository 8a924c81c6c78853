#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class AppRoutes;
class PopupOverlay;
class QWidget;

// While the soldier holds the keyboard he must not leave his examination and reach
// other soldiers' data. From the opening of the instructions until the
// examination's file is saved, every way out (the back control, the title picture,
// LOGOUT, Escape, closing the window) goes through guard(), which first asks for
// the examination operator's password in the pop-up "OPERATOR PASSWORD". The lock
// also ends when the screen on show is no longer the instructions or the
// examination (the operator let a way out through, or the examination is over).
class RespondentLock : public QObject {
    Q_OBJECT
  public:
    explicit RespondentLock(AppRoutes& routes);

    bool isLocked() const { return m_locked; }
    void engage();
    void release();

    // Runs `action` at once while unlocked. While locked, opens the password pop-up
    // over the window of `context` (one at a time) and runs `action` only after the
    // `user` password; a wrong one leaves everything as it is.
    void guard(QWidget* context, std::function<void()> action);

    // The pop-up on show, if any.
    PopupOverlay* gate() const;

  signals:
    void lockChanged(bool locked);

  private:
    void stackChanged();

    AppRoutes& m_routes;
    bool m_locked = false;
    QPointer<PopupOverlay> m_gate;
};
