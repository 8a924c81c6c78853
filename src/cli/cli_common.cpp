#include "Bootstrap.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "UsersReader.h"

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

std::optional<UserList> readAllSoldiers(CommonProvider& provider, CliIO& io) {
    try {
        return readUsers(*provider.database, AnswerLists::Skip);
    } catch (const std::exception& e) {
        failWith(io,
                 QStringLiteral("cannot read the personnel: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

QString tsvField(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}
