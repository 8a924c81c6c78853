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

  private:
    QStackedWidget* m_stack;
    AppRoutes* m_routes;
};
