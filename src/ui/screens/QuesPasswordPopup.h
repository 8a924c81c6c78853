#pragma once

#include <QWidget>

#include "TextField.h"

class AppRoutes;
class IconButton;
class InputFormField;

// The password gate in front of questionnaire management, shown in the pop-up
// presenter. Every opening starts with an empty entry.
class QuesPasswordPopup : public QWidget {
    Q_OBJECT
  public:
    explicit QuesPasswordPopup(AppRoutes& routes, QWidget* parent = nullptr);

    InputFormField* entry() const { return m_entry; }
    bool obscurePassword() const { return m_obscurePassword; }

    void toggleObscure();
    // Validates the entry; the right password closes the gate and opens questionnaire
    // management.
    void next();

  private:
    AppRoutes& m_routes;
    TextField m_password;
    bool m_obscurePassword = true;
    InputFormField* m_entry = nullptr;
    IconButton* m_eye = nullptr;
};
