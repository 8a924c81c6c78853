#pragma once

#include <QWidget>

#include "Delays.h"

class AppRoutes;
class QStackedWidget;
struct Providers;

// The program's one window: the stack of screens, and the notices that the state
// objects ask for shown at its bottom edge.
class AppWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AppWindow(Providers& providers, Delays delays = {}, QWidget* parent = nullptr);

    AppRoutes& routes() const { return *m_routes; }

    // The smallest window the screens are laid out for. On a smaller screen (a scaled
    // desktop: 960x540 at a factor of 2 on 1920x1080) the window may be as small as the
    // screen, and what does not fit scrolls.
    static constexpr QSize kDesignedMinimum{1024, 640};
    // kDesignedMinimum, bounded by the room the window's screen offers.
    void fitMinimumToScreen();

  protected:
    // While the soldier is locked in his examination, Escape (when nothing on the
    // screen takes it) and closing the window ask for the operator's password:
    // Escape then does what the screen's back control does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Where a notice of the state objects goes: the screen on show.
    QWidget* noticeContext();

    bool m_closeLetThrough = false;
    bool m_followsScreen = false;
    QStackedWidget* m_stack;
    AppRoutes* m_routes;
};
