#pragma once

#include <QObject>
#include <QString>

#include "TextField.h"

// The state of the login form.
class Authprovider : public QObject {
    Q_OBJECT
  public:
    explicit Authprovider(QObject* parent = nullptr) : QObject(parent) {}

    void notifyListeners() { emit changed(); }

    TextField usernameCtrl;
    TextField passwordCtrl;
    bool isLoading = false;

    // Checks the typed name and password against the three roles. A refusal shows
    // its warning and changes nothing else. On success: isLoading is set, the
    // "token" preference is stored and `usertype` becomes the role's name; the
    // caller then waits and opens the confirmation screen. Returns true on success.
    // Does nothing (returns false) while a successful login is still under way.
    bool userlogin(QString& usertype);

  signals:
    void changed();
    void warningNotice(const QString& message);
    // A user name and password were checked: `role` is the role the user name
    // names ("user", "admin", "jco"; empty when it names none).
    void loginChecked(const QString& role, bool accepted);
};
