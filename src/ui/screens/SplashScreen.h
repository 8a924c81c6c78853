#pragma once

#include <functional>

#include "app/Screen.h"

// The first screen: the title over the login background while the database is
// opened (and, on a first start, created); three seconds later the login screen
// (or, on an installation without passwords, "SET PASSWORDS") replaces it.
class SplashScreen : public Screen {
    Q_OBJECT
  public:
    explicit SplashScreen(AppRoutes& routes);

    // Called when the database cannot be opened, with its path and the reason. The
    // program shows a dialog and ends with a non-zero status; tests replace it.
    static std::function<void(const QString& path, const QString& reason)> onDatabaseFailure;

  protected:
    void initState() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void starttimer();
    // Opens the database (once it is up to date), then starts the three seconds.
    void openDatabase();

    QPixmap m_title;
    bool m_updating = false;  // an older database is being brought up to date
};
