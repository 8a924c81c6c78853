#pragma once

#include "app/Screen.h"

// Stands in for a screen that is not built yet: the app bar and the screen's name.
class PlaceholderScreen : public Screen {
    Q_OBJECT
  public:
    PlaceholderScreen(AppRoutes& routes, const QString& name, const QString& background);
};
