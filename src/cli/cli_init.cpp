#include <QFileInfo>

#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"

Command initCommand() {
    Command c;
    c.name = QStringLiteral("init");
    c.summary =
        QStringLiteral("Open the database, creating and seeding it when missing; print its path.");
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
