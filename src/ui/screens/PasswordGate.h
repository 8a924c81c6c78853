#pragma once

#include <QWidget>
#include <functional>

#include "Passwords.h"
#include "TextField.h"

class IconButton;
class InputFormField;

// A password pop-up card for the pop-up presenter: its title, a divider, "ENTER
// PASSWORD TO GO FURTHER", a password entry with an eye, and "CLOSE" and "NEXT".
// "NEXT" lets the operator through only with the password of `secret` (checked
// against its stored hash): the card's pop-up closes, then `onPassed` runs. Every
// opening starts with an empty entry.
class PasswordGate : public QWidget {
    Q_OBJECT
  public:
    PasswordGate(const QString& title, Passwords::Secret secret, std::function<void()> onPassed,
                 QWidget* parent = nullptr);

    InputFormField* entry() const { return m_entry; }
    bool obscurePassword() const { return m_obscurePassword; }

    void toggleObscure();
    // Validates the entry; the right password closes the gate and goes on.
    void next();

  private:
    std::function<void()> m_onPassed;
    TextField m_password;
    bool m_obscurePassword = true;
    InputFormField* m_entry = nullptr;
    IconButton* m_eye = nullptr;
};
