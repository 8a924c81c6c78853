#pragma once

#include <QString>

#include "Authprovider.h"
#include "CommonProvider.h"

// The program-wide state: the shared state object, the login form, and the role
// of the operator who logged in last ("user", "admin" or "jco"; empty before the
// first login). One object for the whole run; tests make their own.
struct Providers {
    Providers() {
        // Every login checked goes into the audit log, and a successful one names
        // the role of the entries that follow.
        QObject::connect(&authprovider, &Authprovider::loginChecked, &commonProvider,
                         &CommonProvider::recordLogin);
    }
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;

    CommonProvider commonProvider;
    Authprovider authprovider;
    QString usertype;
};
