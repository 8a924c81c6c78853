#pragma once

#include "app/Screen.h"

// The short confirmation after a successful login; then the role's first screen.
class LoginsuccessfulScreen : public Screen {
    Q_OBJECT
  public:
    explicit LoginsuccessfulScreen(AppRoutes& routes);

  protected:
    void initState() override;

  private:
    void openFirstScreen();
    bool m_done = false;
};

// The animated check mark on a white square with a message beneath it, on the
// blue panel: the login confirmation and the success page share it.
QWidget* makeVerifiedPanel(const QString& message, QWidget* parent);
