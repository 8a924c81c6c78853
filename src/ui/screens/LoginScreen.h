#pragma once

#include "app/Screen.h"

class IconButton;
class InputFormField;
class Loading;
class QStackedWidget;

// Every operator starts here: user name, password and "LOG IN".
class LoginScreen : public Screen {
    Q_OBJECT
  public:
    explicit LoginScreen(AppRoutes& routes);

    bool obscurePassword() const { return obscurePassword_; }
    void toggleObscure();
    // The login button: checks the credentials, and after a short wait opens the
    // confirmation screen. Does nothing while a login is under way.
    void login();

  protected:
    void build() override;
    // The cursor waits in the user name when the screen opens.
    void initState() override;

  private:
    bool obscurePassword_ = true;
    InputFormField* m_user = nullptr;
    InputFormField* m_password = nullptr;
    IconButton* m_eye = nullptr;
    QStackedWidget* m_button = nullptr;
};
