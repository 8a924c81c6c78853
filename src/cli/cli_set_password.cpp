#include <QFileInfo>
#include <QStringDecoder>

#include "Cli.h"
#include "CommonProvider.h"
#include "Passwords.h"
#include "Paths.h"

Command setPasswordCommand() {
    Command c;
    c.name = QStringLiteral("set-password");
    c.synopsis = QStringLiteral("ROLE");
    c.summary = QStringLiteral(
        "Set the password of ROLE (user, admin, jco or questionnaire), read from the first line "
        "of standard input. Only its hash is stored.");
    c.positionalArgs = 1;
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        const QString roleName = parser.positionalArguments().constFirst();
        const auto secret = Passwords::fromName(roleName);
        if (!secret) {
            io.err << "brevane-cli set-password: unknown role \"" << roleName
                   << "\" (user, admin, jco or questionnaire)" << Qt::endl;
            return static_cast<int>(ExitUsage);
        }
        QByteArray line = io.in.readLine();
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // Bytes that are no UTF-8 would become replacement characters, and the
        // password typed later would never match.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString password = utf8(line);
        if (utf8.hasError()) {
            return failWith(io, QStringLiteral("the password of %1 was not changed: the password "
                                               "is not valid UTF-8 text")
                                    .arg(roleName));
        }
        QString error;
        const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                                : Paths::databaseFile();
        // The change and its audit log entry go together into an installation's
        // database; before there is one, the password alone is set.
        const bool logged = QFileInfo::exists(Paths::absolute(path));
        bool changed = false;
        if (logged) {
            CommonProvider provider;
            if (!openDatabase(parser, provider, io)) {
                return static_cast<int>(ExitFailed);
            }
            changed = provider.setpassword(*secret, password, &error);
        } else {
            changed = Passwords::set(*secret, password, &error);
        }
        if (!changed) {
            return failWith(
                io, QStringLiteral("the password of %1 was not changed: %2").arg(roleName, error));
        }
        io.out << "password of " << roleName << " changed" << Qt::endl;
        if (!logged) {
            io.err << "brevane-cli set-password: there is no database at " << Paths::absolute(path)
                   << " yet, so no audit log records the change" << Qt::endl;
        }
        return static_cast<int>(ExitOk);
    };
    return c;
}
