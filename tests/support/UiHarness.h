#pragma once

// For widget tests: a fresh HOME with a seeded database, the program-wide state,
// and the program's window with its screen stack, waits shortened to nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Bootstrap.h"
#include "Passwords.h"
#include "TestSupport.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/Background.h"
#include "app/Providers.h"
#include "app/Screen.h"
#include "widgets/InputFormField.h"
#include "widgets/NoticeBar.h"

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

    // Lets pending redraws and after-first-frame work run, and the work on other
    // threads that a screen started come back with its result; the redraws that result
    // asks for run too, also when it came back during the first turns (a small load can).
    static void settle() {
        const auto turns = [] {
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };
        turns();
        if (Background::pending() > 0 &&
            !QTest::qWaitFor([] { return Background::pending() == 0; }, 60000)) {
            qWarning("work on another thread did not come back");
        }
        turns();
    }

    // The notice on show first, then those waiting.
    QStringList notices() { return NoticeBar::of(&window)->messages(); }

    template <typename T>
    T find(const QString& name) {
        return current() ? current()->findChild<T>(name) : nullptr;
    }
};

// Clicks the visible button called `name` under `parent` and lets the result settle.
inline void click(QWidget* parent, const QString& name) {
    auto* button = parent->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable("no button " + name));
    QVERIFY2(button->isVisible(), qPrintable("hidden button " + name));
    QTest::mouseClick(button, Qt::LeftButton);
    UiHarness::settle();
}

// Replaces the text of the entry called `name` under `parent` by typing `text`.
inline void typeInto(QWidget* parent, const QString& name, const QString& text) {
    auto* field = parent->findChild<InputFormField*>(name);
    QVERIFY2(field, qPrintable("no field " + name));
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), text);
}
