#pragma once

#include <QList>
#include <QStringList>

#include "Cli.h"

class StandardOutput;

// The command named by `args` (the program's arguments, argv[0] first): the first
// word after any --db FILE; nothing when there is none or no such command.
const Command* findCommand(const QList<Command>& table, const QStringList& args);

// Runs the command line `args` against the table: --help, --version, the command's
// own --help, the checks every command gets (see Command), the command, and the
// check of what it wrote to `output`. Returns the exit status.
int runCommandLine(const QList<Command>& table, const QStringList& args, CliIO& io,
                   StandardOutput& output);

// The help text of the program, and of one command. The manual page is made from
// the program's: see usage() in CliRun.cpp for its shape.
QString usage(const QList<Command>& table);
QString commandHelp(const Command& command);
