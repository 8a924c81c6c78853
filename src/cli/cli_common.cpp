#include <pwd.h>
#include <unistd.h>

#include "Bootstrap.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "PlainErrors.h"
#include "UsersReader.h"

QString commandLineRole() {
    // The account the process runs as, from the system's user database: an
    // environment variable would be whatever the caller set.
    const uid_t uid = ::getuid();
    QString name;
    if (const passwd* entry = ::getpwuid(uid); entry && entry->pw_name) {
        name = QString::fromLocal8Bit(entry->pw_name);
    }
    return QStringLiteral("cli:") + (name.isEmpty() ? QString::number(uid) : name);
}

bool openDatabase(const QCommandLineParser& parser, CommonProvider& provider, CliIO& io) {
    provider.auditRole = commandLineRole();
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
        failWith(io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        return std::nullopt;
    }
}

QString tsvField(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code == u'\t') {
            out += QLatin1String("\\t");
        } else if (code == u'\n') {
            out += QLatin1String("\\n");
        } else if (code == u'\r') {
            out += QLatin1String("\\r");
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            out += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}
