#pragma once

#include "app/Screen.h"

// The dashboard: mode 1 for the administrator, mode 2 for the examination operator
// (after choosing a battalion). Two large tiles.
class Dashboard : public Screen {
    Q_OBJECT
  public:
    Dashboard(AppRoutes& routes, int mode);

    int mode() const { return m_mode; }

  private:
    int m_mode;
};
