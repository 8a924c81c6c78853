#pragma once

#include <array>

#include "TextField.h"
#include "app/Screen.h"

class InputFormField;

// Shown at start while any role password is missing: asks for exactly the
// passwords not configured yet (of the three roles and the questionnaire), each
// typed twice; those already set are neither shown nor changed. Only their
// hashes are stored.
class SetPasswordsScreen : public Screen {
    Q_OBJECT
  public:
    explicit SetPasswordsScreen(AppRoutes& routes);

    // Checks the entries shown and stores their passwords; opens the login screen
    // when they are stored.
    void save();

  protected:
    // The cursor waits in the first field when the screen opens.
    void initState() override;

  private:
    struct Pair {
        QString role;        // "user", "admin", "jco", "questionnaire"
        bool asked = false;  // missing, so shown on the screen
        TextField first;
        TextField again;
    };
    std::array<Pair, 4> m_pairs;
    InputFormField* m_firstField = nullptr;
};
