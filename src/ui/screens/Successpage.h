#pragma once

#include "app/Screen.h"

// "UPDATED\nSUCCESSFULLY" after an update of the data, with "OKAY" to the data page.
class Successpage : public Screen {
    Q_OBJECT
  public:
    explicit Successpage(AppRoutes& routes);
};
