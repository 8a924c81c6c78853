#include <QStringDecoder>

#include "Cli.h"
#include "Passwords.h"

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
        if (!Passwords::set(*secret, password, &error)) {
            return failWith(
                io, QStringLiteral("the password of %1 was not changed: %2").arg(roleName, error));
        }
        io.out << "password of " << roleName << " changed" << Qt::endl;
        return static_cast<int>(ExitOk);
    };
    return c;
}
