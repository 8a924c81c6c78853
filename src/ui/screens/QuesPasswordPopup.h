#pragma once

#include "screens/PasswordGate.h"

class AppRoutes;

// The password gate in front of questionnaire management, shown in the pop-up
// presenter. Every opening starts with an empty entry.
class QuesPasswordPopup : public PasswordGate {
    Q_OBJECT
  public:
    explicit QuesPasswordPopup(AppRoutes& routes, QWidget* parent = nullptr);
};
