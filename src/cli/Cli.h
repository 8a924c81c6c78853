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

struct CliIO {
    QTextStream& out;
    QTextStream& err;
    QIODevice& in;  // raw bytes: a command decides how to read them
};

// One sub-command of brevane-cli. Every command accepts --db FILE.
struct Command {
    QString name;
    QString synopsis;  // arguments after the command name, for the usage text
    QString summary;
    QList<QCommandLineOption> options;
    int positionalArgs = 0;  // exact number of positional arguments after the name
    QStringList required;    // names of options that must be given
    std::function<int(const QCommandLineParser&, CliIO&)> run;
};

// Opens (or creates and seeds) the database named by --db, or the program's own
// file. On failure prints the reason and returns false.
bool openDatabase(const QCommandLineParser& parser, CommonProvider& provider, CliIO& io);

// Every soldier in id order (without answer lists), or nothing after printing why.
std::optional<UserList> readAllSoldiers(CommonProvider& provider, CliIO& io);

// Prints one line "brevane-cli: <message>" on standard error and returns ExitFailed.
int failWith(CliIO& io, const QString& message);

// One value of a tab-separated line: a tab or line break inside it is written as
// an escape, so every record stays on one line with its number of fields, and every
// other control character as \xHH, so a stored value cannot drive the terminal.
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
