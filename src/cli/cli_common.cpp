#include "Bootstrap.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"

bool openDatabase(const QCommandLineParser& parser, CommonProvider& provider, CliIO& io) {
    const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                            : Paths::databaseFile();
    const DatabaseStart start = startDatabase(provider, path);
    if (!start.ok) {
        failWith(io, QStringLiteral("cannot open the database %1: %2").arg(path, start.error));
        return false;
    }
    return true;
}

int failWith(CliIO& io, const QString& message) {
    io.err << "brevane-cli: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))
           << Qt::endl;
    return ExitFailed;
}
