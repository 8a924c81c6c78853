#include <QFileInfo>

#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"

Command initCommand() {
    Command c;
    c.name = QStringLiteral("init");
    c.summary =
        QStringLiteral("Open the database, creating and seeding it when missing; print its path.");
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                                : Paths::databaseFile();
        io.out << Paths::absolute(path) << Qt::endl;
        return static_cast<int>(ExitOk);
    };
    return c;
}
