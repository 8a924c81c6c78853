#pragma once

// For widget tests: a fresh HOME with a seeded database, the program-wide state,
// and the program's window with its screen stack, waits shortened to nothing.
#include <QApplication>
#include <QTest>

#include "Bootstrap.h"
#include "Passwords.h"
#include "TestSupport.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/Providers.h"
#include "app/Screen.h"

struct UiHarness {
    TempHome home;
    Providers providers;
    AppWindow window;

    explicit UiHarness(Delays delays = {0, 0, 0}) : window(providers, delays) {
        const DatabaseStart start = startDatabase(providers.commonProvider);
        if (!start.ok) {
            qFatal("cannot create the test database: %s", qPrintable(start.error));
        }
        window.resize(1366, 768);
        window.show();
    }

    AppRoutes& routes() { return window.routes(); }
    CommonProvider& provider() { return providers.commonProvider; }
    Screen* current() { return routes().current(); }

    // Names of the screens from the bottom of the stack to the top.
    QStringList stackNames() {
        QStringList names;
        for (Screen* s : routes().screens()) {
            names << s->objectName();
        }
        return names;
    }

    // Waits (without sleeping) until the screen on show has this name.
    bool waitForScreen(const QString& name, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return current() && current()->objectName() == name; },
                               timeoutMs);
    }

    // Lets pending redraws and after-first-frame work run.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template <typename T>
    T find(const QString& name) {
        return current() ? current()->findChild<T>(name) : nullptr;
    }
};
