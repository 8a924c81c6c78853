// brevane: the desktop program of the Brevane Support System.
#include <SQLiteCpp/Database.h>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstring>

#include "AppFonts.h"
#include "Disposal.h"
#include "InstanceLock.h"
#include "Log.h"
#include "Paths.h"
#include "SqliteEngine.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/Providers.h"
#include "widgets/Assets.h"

namespace {

// The help text, in the shape the manual page is made from (see tools/manpage).
const char kHelp[] =
    "brevane: the desktop program of the Brevane Support System.\n"
    "\n"
    "Usage: brevane [--help] [--version]\n"
    "\n"
    "Description:\n"
    "      With it a military unit screens its soldiers for stress, anxiety and\n"
    "      depression. The examination operator runs a 42-item questionnaire for\n"
    "      each soldier, the administrator keeps battalions, rosters, the\n"
    "      questionnaire and the score categories and analyses the results, and a\n"
    "      senior JCO rates each soldier. Each role logs in with its own password.\n"
    "      Only one brevane runs on a database at a time: a second start says\n"
    "      \"THE PROGRAM IS ALREADY RUNNING\" and ends. brevane-cli offers the\n"
    "      database operations to scripts and administrators (brevane-cli --help).\n"
    "\n"
    "Options:\n"
    "  --help  this help\n"
    "  --version  the program's name and version\n"
    "\n"
    "Files:\n"
    "  ~/Documents/databases/BrevaneDB.db\n"
    "      the database, made on the first start\n"
    "  ~/Documents/databases/BrevaneDB.db.lock\n"
    "      held while the program runs\n"
    "  ~/Downloads\n"
    "      where the CSV files and reports are written\n"
    "\n"
    "Exit status: 0 when the program ends normally, 1 when it cannot start.\n";

// --help and --version answer on the terminal, before any window (or display) is
// needed. Returns the exit status, or -1 to start the program.
int answerOnTheTerminal(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            return std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            return std::printf("brevane (Brevane Support System) %s\n", BREVANE_VERSION) < 0 ||
                           std::fflush(stdout) != 0
                       ? 1
                       : 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const int status = answerOnTheTerminal(argc, argv); status >= 0) {
        return status;
    }
    keepLargeBlocksApart();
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

    // One program per database; brevane-cli is not held back by it.
    const InstanceLock instance(Paths::databaseFile());
    if (instance.state() == InstanceLock::State::HeldByAnother) {
        std::fprintf(stderr, "brevane: THE PROGRAM IS ALREADY RUNNING (%s)\n",
                     qPrintable(InstanceLock::lockPath(Paths::databaseFile())));
        QMessageBox::warning(nullptr, QApplication::applicationName(),
                             QStringLiteral("THE PROGRAM IS ALREADY RUNNING"));
        return 1;
    }
    if (instance.state() == InstanceLock::State::Failed) {
        // SQLite still keeps the data safe; only the second start goes unnoticed.
        qCWarning(lcDiag).noquote() << "no instance lock:" << instance.error();
    }

    Providers providers;
    AppWindow window(providers);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(
        screen.adjusted(0, 0, 0, 0).intersected(QRect(screen.topLeft(), QSize(1600, 900))));
    window.show();
    window.routes().gotosplash();
    return QApplication::exec();
}
