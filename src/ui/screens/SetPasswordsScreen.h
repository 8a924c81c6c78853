#pragma once

#include <array>

#include "TextField.h"
#include "app/Screen.h"

// Shown once, on an installation where no role password is configured yet: the
// three role passwords and the questionnaire password, each typed twice. Only
// their hashes are stored.
class SetPasswordsScreen : public Screen {
    Q_OBJECT
  public:
    explicit SetPasswordsScreen(AppRoutes& routes);

    // Checks the eight entries and stores the four passwords; opens the login
    // screen when they are stored.
    void save();

  private:
    struct Pair {
        QString role;  // "user", "admin", "jco", "questionnaire"
        TextField first;
        TextField again;
    };
    std::array<Pair, 4> m_pairs;
};
