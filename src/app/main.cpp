// brevane: the desktop program of the Brevane Support System.
#include <SQLiteCpp/Database.h>
#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "AppFonts.h"
#include "SqliteEngine.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/Providers.h"
#include "widgets/Assets.h"

int main(int argc, char* argv[]) {
    // Prepare the SQLite engine and prove that it works before anything else.
    if (const QString error = prepareSqliteEngine(); !error.isEmpty()) {
        std::fprintf(stderr, "brevane: the SQLite library cannot be used: %s\n", qPrintable(error));
        return 1;
    }
    try {
        SQLite::Database probe(":memory:", SQLite::OPEN_READWRITE);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brevane: the SQLite library cannot be used: %s\n", e.what());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevane Support System"));
    QApplication::setOrganizationName(QStringLiteral("Brevane"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The icon of the window and the desktop entry it belongs to (brevane.desktop).
    QApplication::setWindowIcon(QIcon(Assets::imagePath(QStringLiteral("applogo.png"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("brevane"));
    loadAppFonts();

    Providers providers;
    AppWindow window(providers);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(
        screen.adjusted(0, 0, 0, 0).intersected(QRect(screen.topLeft(), QSize(1600, 900))));
    window.show();
    window.routes().gotosplash();
    return QApplication::exec();
}
