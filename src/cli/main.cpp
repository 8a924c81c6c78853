// brevane-cli: the core operations of the Brevane Support System for scripts and
// administrators.
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "Cli.h"
#include "CliRun.h"
#include "SqliteEngine.h"
#include "StandardOutput.h"

namespace {

QList<Command> commands() {
    return {
        initCommand(),
        setPasswordCommand(),
        listCommand(),
        exportPersonnelCommand(),
        summaryCommand(),
        importPersonnelCommand(),
        mergeCommand(),
        demoCommand(),
        importQuestionnaireCommand(),
        exportQuestionnaireCommand(),
        importCriteriaCommand(),
        exportCriteriaCommand(),
        subscalesCommand(),
        reportCommand(),
        dueCommand(),
        historyCommand(),
        auditCommand(),
    };
}

// Qt's own messages (a missing XDG_RUNTIME_DIR, a font it cannot find) are not the
// command's words: a script, cron or ssh would take them for a failure. Only what
// ends the program is said.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "brevane-cli: %s\n", qPrintable(message));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(quietQtMessages);
    if (const QString error = prepareSqliteEngine(); !error.isEmpty()) {
        std::fprintf(stderr, "brevane-cli: the SQLite library cannot be used: %s\n",
                     qPrintable(error));
        return ExitFailed;
    }
    const QList<Command> table = commands();
    QStringList rawArgs;
    for (int i = 0; i < argc; ++i) {
        rawArgs << QString::fromLocal8Bit(argv[i]);
    }
    const Command* chosen = findCommand(table, rawArgs);
    // Text is laid out with the fonts of a QGuiApplication; it opens no window, so
    // the platform without a display serves everywhere.
    const bool laysOutText = chosen && chosen->laysOutText;
    if (laysOutText) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QCoreApplication> app =
        laysOutText ? std::make_unique<QGuiApplication>(argc, argv)
                    : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BREVANE_VERSION));
    // Diagnostic lines belong to the desktop program's console, not to scripts.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));

    StandardOutput standardOutput(1);
    QTextStream out(&standardOutput);
    QTextStream err(stderr);
    QFile in;
    // By its descriptor: a line read through the C stream ends at a NUL byte, and
    // what follows it would be lost without a word.
    in.open(STDIN_FILENO, QIODevice::ReadOnly);
    CliIO io{out, err, in};

    return runCommandLine(table, QCoreApplication::arguments(), io, standardOutput);
}
