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
        QString password = io.in.readLine();
        if (password.endsWith(QLatin1Char('\r'))) {
            password.chop(1);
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
