/*
 * Checks the typed name and password against three roles and announces the outcome through
 * signals. Empty fields are refused first, so loginChecked is sent only when both are filled in.
 */
#include "Authprovider.h"

#include "Passwords.h"
#include "Settings.h"

bool Authprovider::userlogin(QString& usertype) {
    if (isLoading) {
        return false;
    }
    const QString& username = usernameCtrl.text();
    const QString& password = passwordCtrl.text();
    if (username.isEmpty()) {
        emit warningNotice(QStringLiteral("PLEASE ENTER USERNAME"));
        notifyListeners();
        return false;
    }
    if (password.isEmpty()) {
        emit warningNotice(QStringLiteral("PLEASE ENTER PASSWORD"));
        notifyListeners();
        return false;
    }

    // The user name is compared exactly (case and blanks count); only the role it
    // names has its password checked.
    using Passwords::Secret;
    // A name without a role means a wrong password, both empty an unknown name. loginChecked tells
    // them apart; the warning does not.
    QString named;
    QString role;
    for (Secret secret : {Secret::User, Secret::Admin, Secret::Jco}) {
        if (username == Passwords::name(secret)) {
            named = username;
            if (Passwords::verify(secret, password)) {
                role = named;
            }
            break;
        }
    }
    emit loginChecked(named, !role.isEmpty());
    if (role.isEmpty()) {
        emit warningNotice(QStringLiteral("PLEASE PROVIDE A VALID LOGIN DETAILS"));
        notifyListeners();
        return false;
    }

    // Nothing here clears this again, so later calls return false until the flag is reset from
    // outside.
    isLoading = true;
    notifyListeners();
    PrefUtils::setToken(role + QStringLiteral("login"));
    usertype = role;
    notifyListeners();
    return true;
}
