#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <optional>

#include "Cli.h"
#include "CommonProvider.h"
#include "Passwords.h"
#include "Paths.h"

namespace {

// The terminal's settings while echo is off, for the signal handler to put back.
struct termios g_saved;
volatile sig_atomic_t g_echoOff = 0;

void restoreEchoAndDie(int signal) {
    if (g_echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Echo off on the terminal of standard input while it lives; a signal that ends
// the program meanwhile puts it back on first.
class HiddenInput {
  public:
    HiddenInput() {
        if (::tcgetattr(STDIN_FILENO, &g_saved) != 0) {
            return;
        }
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
            ::signal(s, restoreEchoAndDie);
        }
        struct termios hidden = g_saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        hidden.c_lflag |= ECHONL;  // the Enter still moves to the next line
        g_echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
    }
    ~HiddenInput() {
        if (g_echoOff) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
            g_echoOff = 0;
        }
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
            ::signal(s, SIG_DFL);
        }
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
};

// The first line of standard input without its line end; nothing when it is not
// UTF-8 text (its bytes would become replacement characters, and the password
// typed later would never match).
std::optional<QString> readLine(QIODevice& in) {
    QByteArray line = in.readLine();
    if (line.endsWith('\n')) {
        line.chop(1);
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(line);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Asks for the password twice on the terminal, without echo.
std::optional<QString> prompted(CliIO& io, const QString& roleName, QString& refusal) {
    const HiddenInput hidden;
    io.err << "New password for " << roleName << ": " << Qt::flush;
    const std::optional<QString> first = readLine(io.in);
    if (!first) {
        refusal = QStringLiteral("the password is not valid UTF-8 text");
        return std::nullopt;
    }
    io.err << "Again: " << Qt::flush;
    const std::optional<QString> second = readLine(io.in);
    if (!second || *second != *first) {
        refusal = QStringLiteral("the two passwords differ");
        return std::nullopt;
    }
    return first;
}

}  // namespace

Command setPasswordCommand() {
    Command c;
    c.name = QStringLiteral("set-password");
    c.synopsis = QStringLiteral("ROLE");
    c.summary = QStringLiteral(
        "Set the password of ROLE (user, admin, jco or questionnaire). On a terminal it is "
        "asked for twice, and what is typed is not shown; otherwise it is read from the first "
        "line of standard input. Only its hash is stored, in the settings file, so it holds "
        "for every database; the change (the role only) is recorded in the audit log of the "
        "program's own database once that exists.");
    c.positionalArgs = 1;
    c.database = DatabaseUse::None;
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        const QString roleName = parser.positionalArguments().constFirst();
        const auto secret = Passwords::fromName(roleName);
        if (!secret) {
            return usageError(
                io, QStringLiteral("unknown role \"%1\" (user, admin, jco or questionnaire)")
                        .arg(roleName));
        }
        QString refusal;
        const std::optional<QString> password =
            ::isatty(STDIN_FILENO) ? prompted(io, roleName, refusal) : readLine(io.in);
        if (!password) {
            return failWith(
                io, QStringLiteral("the password of %1 was not changed: %2")
                        .arg(roleName, refusal.isEmpty() ? QStringLiteral("the password is not "
                                                                          "valid UTF-8 text")
                                                         : refusal));
        }
        QString error;
        // The passwords belong to the installation, and so does the record of their
        // change: the program's own database keeps it, the change and its entry
        // together. Before that database exists, the password alone is set.
        const QString path = Paths::databaseFile();
        const bool logged = QFileInfo::exists(path);
        bool changed = false;
        if (logged) {
            CommonProvider provider;
            if (!openDatabase(parser, provider, io)) {
                return static_cast<int>(ExitFailed);
            }
            changed = provider.setpassword(*secret, *password, &error);
        } else {
            changed = Passwords::set(*secret, *password, &error);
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
