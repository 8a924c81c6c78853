/*
 * Builds a command whose work is done by openDatabase: once that succeeds, the absolute path is
 * all that is left to print.
 */
#include <QFileInfo>

#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"

Command initCommand() {
    Command c;
    c.name = QStringLiteral("init");
    c.summary = QStringLiteral(
        "Create the database, with the questionnaire and the score categories, when "
        "it is missing (the only command that creates one), or open it; print its "
        "path.");
    // Marks this command as one that may create the database; the export, import and merge
    // commands leave the field at its default.
    c.database = DatabaseUse::Creates;
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        io.out << Paths::absolute(databasePath(parser)) << Qt::endl;
        return static_cast<int>(ExitOk);
    };
    return c;
}
