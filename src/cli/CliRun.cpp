#include "CliRun.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "StandardOutput.h"

namespace {

constexpr qsizetype kWidth = 80;

const QString kDb = QStringLiteral("db");
const QString kDefaultDatabase = QStringLiteral("~/Documents/databases/BrevaneDB.db");

bool isDbWord(const QString& arg) {
    return arg == QLatin1String("--db") || arg == QLatin1String("-db");
}
bool isDbWithValue(const QString& arg) {
    return arg.startsWith(QLatin1String("--db=")) || arg.startsWith(QLatin1String("-db="));
}
bool isHelpWord(const QString& arg) {
    return arg == QLatin1String("--help") || arg == QLatin1String("-help") ||
           arg == QLatin1String("-h");
}

// Where the command name stands in `args` (argv[0] first): after any --db FILE.
qsizetype commandIndex(const QStringList& args) {
    qsizetype i = 1;
    while (i < args.size()) {
        if (isDbWord(args[i])) {
            i += 2;
        } else if (isDbWithValue(args[i])) {
            ++i;
        } else {
            return i;
        }
    }
    return -1;
}

const Command* byName(const QList<Command>& table, const QString& name) {
    for (const Command& c : table) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// `lead` and then `text` broken into lines of at most kWidth columns, the first
// indented by `first` blanks and the others by `rest`. `lead` (an option and the
// blanks after it) is kept as it is. A line never begins with "-", so the manual
// page never takes a word of the text for an option.
QString wrapped(const QString& lead, const QString& text, qsizetype first, qsizetype rest) {
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<QStringList> lines{{}};
    qsizetype length = first + lead.size();
    for (const QString& word : words) {
        QStringList& line = lines.last();
        if (!line.isEmpty() && length + 1 + word.size() > kWidth) {
            QStringList next;
            if (word.startsWith(QLatin1Char('-')) && line.size() > 1) {
                next << line.takeLast();
            }
            next << word;
            lines << next;
            length = rest + next.join(QLatin1Char(' ')).size();
            continue;
        }
        length += (line.isEmpty() ? 0 : 1) + word.size();
        line << word;
    }
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out +=
            (i == 0 ? QString(first, QLatin1Char(' ')) + lead : QString(rest, QLatin1Char(' '))) +
            lines[i].join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return out;
}
QString wrapped(const QString& text, qsizetype first, qsizetype rest) {
    return wrapped(QString(), text, first, rest);
}

// "--name VALUE", as the usage text and the option list write an option.
QString optionSpelling(const QCommandLineOption& o) {
    return QStringLiteral("--%1%2").arg(
        o.names().constFirst(),
        o.valueName().isEmpty() ? QString() : QLatin1Char(' ') + o.valueName());
}

QString optionDescription(const Command& c, const QCommandLineOption& o) {
    QString text = o.description();
    if (c.battalionOptions.contains(o.names().constFirst())) {
        text += QStringLiteral("; a battalion the database does not hold is refused");
    }
    return text;
}

// "list [--bn NAME]": the command, its arguments, its options (required ones
// without brackets).
QString synopsisLine(const Command& c, bool withDb) {
    QString line = c.name;
    if (!c.synopsis.isEmpty()) {
        line += QLatin1Char(' ') + c.synopsis;
    }
    for (const QCommandLineOption& o : c.options) {
        const QString spelling = optionSpelling(o);
        line += c.required.contains(o.names().constFirst()) ? QLatin1Char(' ') + spelling
                                                            : QStringLiteral(" [%1]").arg(spelling);
    }
    if (withDb && c.database != DatabaseUse::None) {
        line += QStringLiteral(" [--db FILE]");
    }
    return line;
}

QString dbDescription(const Command& c) {
    return c.database == DatabaseUse::Creates
               ? QStringLiteral(
                     "the database file (default: the program's own, %1), created "
                     "and seeded when missing")
                     .arg(kDefaultDatabase)
               : QStringLiteral(
                     "the database file (default: the program's own, %1); it must "
                     "exist (brevane-cli init creates one)")
                     .arg(kDefaultDatabase);
}

QString versionText() {
    return QStringLiteral("brevane-cli (Brevane Support System) %1\n")
        .arg(QCoreApplication::applicationVersion());
}

// QCommandLineParser's "Unknown option 'x'." in the program's own form:
// unknown option "--x".
QString plainParserError(QString text) {
    static const QRegularExpression quoted(QStringLiteral("'-*([^']*)'"));
    text.replace(quoted, QStringLiteral("\"--\\1\""));
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    if (!text.isEmpty()) {
        text[0] = text[0].toLower();
    }
    return text;
}

// Whether what the run printed reached standard output; says why not when it did
// not (a closed pipe excepted: the reader stopped on purpose).
int checkedExit(int status, CliIO& io, StandardOutput& output) {
    io.out.flush();
    const int failure = output.finish();
    if (failure == 0 || status != ExitOk) {
        return status;
    }
    if (failure != EPIPE) {
        io.err << "brevane-cli: cannot write the output: "
               << QString::fromLocal8Bit(std::strerror(failure)) << Qt::endl;
    }
    return ExitFailed;
}

int runCommand(const Command& command, QStringList args, CliIO& io) {
    io.command = &command;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (command.database != DatabaseUse::None) {
        parser.addOption(
            QCommandLineOption(kDb, QStringLiteral("database file"), QStringLiteral("FILE")));
    }
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("this help"));
    parser.addOption(help);
    parser.addOptions(command.options);
    const bool parsed = parser.parse(args);
    // --help wins over any other fault of the line: it is how one learns the right one.
    if (parsed ? parser.isSet(help) : std::any_of(args.cbegin() + 1, args.cend(), isHelpWord)) {
        io.out << commandHelp(command);
        return ExitOk;
    }
    if (!parsed) {
        return usageError(io, plainParserError(parser.errorText()));
    }
    QHash<QString, int> seen;
    for (const QString& name : parser.optionNames()) {
        if (++seen[name] == 2) {
            return usageError(io, QStringLiteral("--%1 is given more than once").arg(name));
        }
    }
    for (const QString& option : command.required) {
        if (!parser.isSet(option)) {
            QString spelling = QStringLiteral("--") + option;
            for (const QCommandLineOption& o : command.options) {
                if (o.names().contains(option)) {
                    spelling = optionSpelling(o);
                }
            }
            return usageError(io, QStringLiteral("%1 is required").arg(spelling));
        }
    }
    // An empty path would name no file at all (SQLite even takes "" for a private
    // database that vanishes, reported as stored).
    for (const QString& path : {kDb, QStringLiteral("out")}) {
        if (parser.optionNames().contains(path) && parser.value(path).isEmpty()) {
            return usageError(io, QStringLiteral("--%1 needs a non-empty path").arg(path));
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > command.positionalArgs) {
        return usageError(io, QStringLiteral("unexpected argument \"%1\"")
                                  .arg(positional.at(command.positionalArgs)));
    }
    if (positional.size() < command.positionalArgs) {
        return usageError(io, command.synopsis.isEmpty()
                                  ? QStringLiteral("an argument is missing")
                                  : QStringLiteral("%1 is missing").arg(command.synopsis));
    }
    return command.run(parser, io);
}

}  // namespace

const Command* findCommand(const QList<Command>& table, const QStringList& args) {
    const qsizetype at = commandIndex(args);
    return at < 0 ? nullptr : byName(table, args[at]);
}

int runCommandLine(const QList<Command>& table, const QStringList& args, CliIO& io,
                   StandardOutput& output) {
    const qsizetype at = commandIndex(args);
    int status = ExitOk;
    if (at < 0) {
        status = usageError(io, QStringLiteral("no command given"));
    } else if (isHelpWord(args[at]) || args[at] == QLatin1String("help")) {
        // "help COMMAND" is that command's help.
        const Command* command = args[at] == QLatin1String("help") && at + 1 < args.size()
                                     ? byName(table, args[at + 1])
                                     : nullptr;
        if (args[at] == QLatin1String("help") && at + 1 < args.size() && !command) {
            status = usageError(io, QStringLiteral("unknown command \"%1\"").arg(args[at + 1]));
        } else {
            io.out << (command ? commandHelp(*command) : usage(table));
        }
    } else if (args[at] == QLatin1String("--version") || args[at] == QLatin1String("-version")) {
        io.out << versionText();
    } else if (const Command* command = byName(table, args[at])) {
        QStringList commandArgs = args;
        commandArgs.removeAt(at);
        status = runCommand(*command, commandArgs, io);
    } else if (args[at].startsWith(QLatin1Char('-'))) {
        status = usageError(io, QStringLiteral("unknown option \"%1\"").arg(args[at]));
    } else {
        status = usageError(io, QStringLiteral("unknown command \"%1\"").arg(args[at]));
    }
    return checkedExit(status, io, output);
}

// The help text keeps one shape, which the manual page is made from
// (tools/manpage): a title line, "Usage:", sections opened by a line "Name:",
// entries indented by two blanks with their details indented by six (a detail
// that starts with "--" is an option of the entry), one-line sections
// "Name: text". Continued lines keep their indent and never begin with "-".
QString usage(const QList<Command>& table) {
    QString text = QStringLiteral(
        "brevane-cli: the database operations of the Brevane Support System, for scripts and "
        "administrators.\n\n"
        "Usage: brevane-cli COMMAND [--db FILE] [options]\n\nCommands:\n");
    for (const Command& c : table) {
        text += QStringLiteral("  %1\n").arg(synopsisLine(c, false));
        text += wrapped(c.summary, 6, 6);
        for (const QCommandLineOption& o : c.options) {
            const QString spelling = optionSpelling(o);
            text += wrapped(spelling + QStringLiteral("  "), optionDescription(c, o), 6,
                            8 + spelling.size());
        }
    }
    text += QStringLiteral("\nOptions:\n");
    text += wrapped(QStringLiteral("--db FILE  "),
                    QStringLiteral("the database file, before or after the command "
                                   "name (default: the program's own, %1). Only init creates "
                                   "a database: every other command refuses a path where none "
                                   "is. set-password takes none: the passwords are the same "
                                   "for every database.")
                        .arg(kDefaultDatabase),
                    2, 13);
    text += wrapped(QStringLiteral("--help  "),
                    QStringLiteral("this help; brevane-cli COMMAND --help shows the "
                                   "help of one command"),
                    2, 10);
    text += wrapped(QStringLiteral("--version  "), QStringLiteral("the program's name and version"),
                    2, 13);
    text += QStringLiteral("\nExit status: 0 success, 1 refused or failed, 2 usage error.\n");
    return text;
}

QString commandHelp(const Command& c) {
    QString text = QStringLiteral("Usage: brevane-cli %1\n\n").arg(synopsisLine(c, true));
    text += wrapped(c.summary, 0, 0);
    QList<std::pair<QString, QString>> options;
    for (const QCommandLineOption& o : c.options) {
        options.append({optionSpelling(o), optionDescription(c, o)});
    }
    if (c.database != DatabaseUse::None) {
        options.append({QStringLiteral("--db FILE"), dbDescription(c)});
    }
    options.append({QStringLiteral("--help"), QStringLiteral("this help")});
    qsizetype column = 0;
    for (const auto& [spelling, description] : options) {
        column = std::max(column, spelling.size());
    }
    text += QStringLiteral("\nOptions:\n");
    for (const auto& [spelling, description] : options) {
        text += wrapped(spelling.leftJustified(column) + QStringLiteral("  "), description, 2,
                        4 + column);
    }
    return text;
}
