#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QTextStream>
#include <functional>
#include <optional>

#include "Records.h"

class CommonProvider;

// Exit statuses of every command.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct Command;

struct CliIO {
    QTextStream& out;  // checked: a failed write ends the run with status 1
    QTextStream& err;
    QIODevice& in;                     // raw bytes: a command decides how to read them
    const Command* command = nullptr;  // the command that runs
};

// How a command uses the database named by --db (or the program's own file).
enum class DatabaseUse {
    Existing,  // works on a database that exists: openDatabase refuses a path with none
    Creates,   // creates and seeds it when missing (init alone)
    None,      // uses none: --db is not one of its options
};

// One sub-command of brevane-cli, declared in the table in main.cpp. What the table
// gives every command, so that a command's own code only does its work:
// - --db FILE before or after the command name, and --help for its own help
//   (synopsis, summary, options) made from the fields below;
// - usage errors (unknown or repeated option, missing required option, wrong number
//   of arguments, empty --db or --out) as one line with the hint
//   "see brevane-cli --help", exit 2; usageError() for a command's own checks;
// - openDatabase() refuses a path where no database is (unless `database` is
//   Creates) and, for each option of `battalionOptions` that was given, a name no
//   stored battalion or soldier has ("no battalion NAME"), exit 1;
// - standard output checked: a failed write ("cannot write the output: REASON")
//   turns success into exit 1; a closed pipe stays quiet;
// - TsvWriter for tab-separated output; Progress for long work (shown only when
//   standard error is a terminal); nothing of Qt's own on standard error.
struct Command {
    QString name;
    QString synopsis;  // arguments after the command name, for the usage text
    QString summary;
    QList<QCommandLineOption> options;
    int positionalArgs = 0;  // exact number of positional arguments after the name
    QStringList required;    // names of options that must be given
    DatabaseUse database = DatabaseUse::Existing;
    // Options whose value must name a stored battalion. Every command with a --bn
    // option gets the check; clear this for an option that names a new battalion.
    QStringList battalionOptions{QStringLiteral("bn")};
    // The command lays out text (fonts), which takes a QGuiApplication; it runs on
    // the platform without a display, so it works from cron and ssh too.
    bool laysOutText = false;
    std::function<int(const QCommandLineParser&, CliIO&)> run;
};

// "cli:" and the name of the operating-system user running the command: the role
// its audit log entries name.
QString commandLineRole();

// Opens the database named by --db, or the program's own file, after the checks
// above (a command that creates it also seeds it), with commandLineRole() as the
// role of its audit log entries. On failure prints the reason and returns false:
// the command then returns ExitFailed.
bool openDatabase(const QCommandLineParser& parser, CommonProvider& provider, CliIO& io);

// The database path the command works on: --db as given, or the program's own.
QString databasePath(const QCommandLineParser& parser);

// Every soldier in id order (without answer lists), or nothing after printing why.
std::optional<UserList> readAllSoldiers(CommonProvider& provider, CliIO& io);

// Prints one line "brevane-cli: <message>" on standard error and returns ExitFailed.
int failWith(CliIO& io, const QString& message);

// Prints one line "brevane-cli COMMAND: <message>; see brevane-cli --help" on
// standard error and returns ExitUsage.
int usageError(CliIO& io, const QString& message);

// A screen's notice ("QUESTIONNAIRE NOT UPLOADED: the reason") as this program
// words a failure: the reason alone, after "nothing was imported: " unless the reason
// ends by saying that itself.
QString notImported(const QString& notice);

// One value of a tab-separated line, escaped as TsvWriter writes it (see there).
QString tsvField(const QString& value);

Command initCommand();
Command setPasswordCommand();
Command listCommand();
Command exportPersonnelCommand();
Command summaryCommand();
// Personnel import and merging installations.
Command importPersonnelCommand();
Command mergeCommand();
Command demoCommand();
Command importQuestionnaireCommand();
Command exportQuestionnaireCommand();
Command importCriteriaCommand();
Command exportCriteriaCommand();
// Subscales and the per-soldier report.
Command subscalesCommand();
Command reportCommand();
// Screening history.
Command dueCommand();
Command historyCommand();
// The audit log.
Command auditCommand();
