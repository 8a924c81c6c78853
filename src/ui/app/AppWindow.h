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

  protected:
    // While the soldier is locked in his examination, Escape (when nothing on the
    // screen takes it) and closing the window ask for the operator's password:
    // Escape then does what the screen's back control does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Where a notice of the state objects goes: the screen on show.
    QWidget* noticeContext();

    bool m_closeLetThrough = false;
    QStackedWidget* m_stack;
    AppRoutes* m_routes;
};
