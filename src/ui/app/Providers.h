#pragma once

#include <QString>

#include "Authprovider.h"
#include "CommonProvider.h"

// The program-wide state: the shared state object, the login form, and the role
// of the operator who logged in last ("user", "admin" or "jco"; empty before the
// first login). One object for the whole run; tests make their own.
struct Providers {
    CommonProvider commonProvider;
    Authprovider authprovider;
    QString usertype;
};
