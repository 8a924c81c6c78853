// brevane-cli: the core operations of the Brevane Support System for scripts and
// administrators.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "Cli.h"
#include "SqliteEngine.h"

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
    };
}

// "--name VALUE", as the usage text and the option list write an option.
QString optionSpelling(const QCommandLineOption& o) {
    return QStringLiteral("--%1%2").arg(
        o.names().constFirst(),
        o.valueName().isEmpty() ? QString() : QLatin1Char(' ') + o.valueName());
}

// The help text. The manual page is made from it at build time, so it keeps one
// shape: a title line, "Usage:", the commands (each with its summary and its
// options on lines of their own), the options of every command, the exit status.
QString usage() {
    QString text = QStringLiteral(
        "brevane-cli: the database operations of the Brevane Support System, for scripts and "
        "administrators.\n\n"
        "Usage: brevane-cli COMMAND [--db FILE] [options]\n\nCommands:\n");
    for (const Command& c : commands()) {
        QString line = c.name;
        if (!c.synopsis.isEmpty()) {
            line += QLatin1Char(' ') + c.synopsis;
        }
        QString details;
        for (const QCommandLineOption& o : c.options) {
            const QString spelling = optionSpelling(o);
            line += c.required.contains(o.names().constFirst())
                        ? QLatin1Char(' ') + spelling
                        : QStringLiteral(" [%1]").arg(spelling);
            details += QStringLiteral("      %1  %2\n").arg(spelling, o.description());
        }
        text += QStringLiteral("  %1\n      %2\n").arg(line, c.summary) + details;
    }
    text += QStringLiteral(
        "\nOptions of every command:\n"
        "  --db FILE  the database file (default: the program's own, "
        "~/Documents/databases/BrevaneDB.db, created when missing)\n"
        "\nExit status: 0 success, 1 refused or failed, 2 usage error.\n");
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const QString error = prepareSqliteEngine(); !error.isEmpty()) {
        std::fprintf(stderr, "brevane-cli: the SQLite library cannot be used: %s\n",
                     qPrintable(error));
        return ExitFailed;
    }
    // The report lays out text, which takes the fonts of a QGuiApplication; it opens
    // no window, so the platform without a display serves everywhere.
    const bool laysOutText = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (laysOutText) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QCoreApplication> app =
        laysOutText ? std::make_unique<QGuiApplication>(argc, argv)
                    : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevane-cli"));
    // Diagnostic lines belong to the desktop program's console, not to scripts.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    CliIO io{out, err, in};

    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h") ||
        args[1] == QLatin1String("help")) {
        (args.size() < 2 ? err : out) << usage();
        return args.size() < 2 ? ExitUsage : ExitOk;
    }

    const QString name = args[1];
    for (const Command& command : commands()) {
        if (command.name != name) {
            continue;
        }
        QCommandLineParser parser;
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(QCommandLineOption(QStringLiteral("db"), QStringLiteral("database file"),
                                            QStringLiteral("FILE")));
        parser.addOptions(command.options);
        QStringList commandArgs = args;
        commandArgs.removeAt(1);
        if (!parser.parse(commandArgs)) {
            err << "brevane-cli " << name << ": " << parser.errorText() << Qt::endl;
            return ExitUsage;
        }
        for (const QString& option : command.required) {
            if (!parser.isSet(option)) {
                err << "brevane-cli " << name << ": --" << option << " is required" << Qt::endl;
                return ExitUsage;
            }
        }
        // An empty path would name no file at all (SQLite even takes "" for a
        // private database that vanishes, reported as stored).
        for (const QString& path : {QStringLiteral("db"), QStringLiteral("out")}) {
            if (parser.optionNames().contains(path) && parser.value(path).isEmpty()) {
                err << "brevane-cli " << name << ": --" << path << " needs a non-empty path"
                    << Qt::endl;
                return ExitUsage;
            }
        }
        if (parser.positionalArguments().size() != command.positionalArgs) {
            err << "brevane-cli " << name << ": expected " << command.positionalArgs
                << " argument(s)"
                << (command.synopsis.isEmpty() ? QString() : " " + command.synopsis) << Qt::endl;
            return ExitUsage;
        }
        return command.run(parser, io);
    }
    err << "brevane-cli: unknown command \"" << name << "\"\n\n" << usage();
    return ExitUsage;
}
