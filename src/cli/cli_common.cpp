/*
 * Holds the steps the commands share: finding and opening the database, reporting errors, and
 * reading the personnel. openDatabase() takes the path from databasePath(), refuses a missing
 * database unless the command creates one, starts it, and then checks the battalion names given as
 * options. Failures go through failWith() or usageError(), which clear the progress line first and
 * return the exit status, so a command can end with "return failWith(...)". A helper that returns
 * false or nothing has already written its message, and its caller should add none.
 */
#include <SQLiteCpp/Statement.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>

#include "Bootstrap.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "PlainErrors.h"
#include "Progress.h"
#include "TsvWriter.h"
#include "UsersReader.h"

namespace {

// Only "nothing there" counts as no database: a file of any kind is the command's
// to open, and says itself what is wrong with it.
bool nothingAt(const QString& path) {
    struct stat info {};
    // lstat() does not follow a link, so a link whose target is gone still counts as something
    // there. ENOTDIR means that a parent in the path is a plain file; other errors, such as a
    // folder that may not be searched, are left for the opening to report.
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

// `text` as one word of a shell command line.
QString shellWord(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:+,=@%-]+$"));
    if (plain.match(text).hasMatch()) {
        return text;
    }
    // Inside single quotes the shell takes everything literally except the quote itself, which is
    // closed, escaped and reopened: it's becomes 'it'\''s'. An empty text fails the pattern above
    // and becomes '', still one word.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

// Whether `name` is a battalion of the database: a battalion row, or the
// battalion of a soldier.
bool knownBattalion(CommonProvider& provider, const QString& name) {
    SQLite::Statement query(*provider.database,
                            "SELECT EXISTS (SELECT 1 FROM Bataliyan WHERE bnname = ?1) OR "
                            "EXISTS (SELECT 1 FROM Users WHERE bn = ?1)");
    query.bind(1, name.toStdString());
    return query.executeStep() && query.getColumn(0).getInt() != 0;
}

}  // namespace

QString commandLineRole() {
    // The account the process runs as, from the system's user database: an
    // environment variable would be whatever the caller set.
    const uid_t uid = ::getuid();
    QString name;
    // An account without an entry gives null; the number then stands in for the name, as in
    // cli:1000.
    if (const passwd* entry = ::getpwuid(uid); entry && entry->pw_name) {
        name = QString::fromLocal8Bit(entry->pw_name);
    }
    return QStringLiteral("cli:") + (name.isEmpty() ? QString::number(uid) : name);
}

QString databasePath(const QCommandLineParser& parser) {
    // optionNames() holds the options found on the command line, so a command that does not define
    // --db simply gets the default path.
    return parser.optionNames().contains(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                               : Paths::databaseFile();
}

bool openDatabase(const QCommandLineParser& parser, CommonProvider& provider, CliIO& io) {
    // Set before the database is started, so the role is in place for whatever is done through
    // this provider.
    provider.auditRole = commandLineRole();
    const Command* command = io.command;
    const QString path = databasePath(parser);
    const bool given = parser.optionNames().contains(QStringLiteral("db"));
    // Without this test a mistyped path would go on to startDatabase(). The hint repeats the path
    // given with --db, quoted for the shell, so that it can be pasted as it stands.
    if ((!command || command->database != DatabaseUse::Creates) &&
        nothingAt(Paths::absolute(path))) {
        failWith(io,
                 QStringLiteral("no database at %1; `brevane-cli init%2` creates one")
                     .arg(path, given ? QStringLiteral(" --db ") + shellWord(path) : QString()));
        return false;
    }
    const DatabaseStart start = startDatabase(provider, path);
    if (!start.ok) {
        failWith(io, QStringLiteral("cannot open the database %1: %2").arg(path, start.error));
        return false;
    }
    if (!command) {
        return true;
    }
    // Has to follow the start, as the names are looked up in the open database. An option that was
    // not given is passed over, so its default is not checked.
    for (const QString& option : command->battalionOptions) {
        if (!parser.optionNames().contains(option)) {
            continue;
        }
        const QString name = parser.value(option);
        try {
            if (!knownBattalion(provider, name)) {
                failWith(io, QStringLiteral("no battalion %1").arg(name));
                return false;
            }
        } catch (const std::exception& e) {
            failWith(io,
                     QStringLiteral("cannot read the battalions: %1").arg(PlainErrors::reason(e)));
            return false;
        }
    }
    return true;
}

int failWith(CliIO& io, const QString& message) {
    Progress::silence();
    // Line feeds become spaces so that a message stays one line; the copy is needed because
    // replace() changes the string in place.
    io.err << "brevane-cli: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))
           << Qt::endl;
    return ExitFailed;
}

int usageError(CliIO& io, const QString& message) {
    Progress::silence();
    io.err << "brevane-cli" << (io.command ? QLatin1Char(' ') + io.command->name : QString())
           << ": " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))
           << "; see brevane-cli --help" << Qt::endl;
    return ExitUsage;
}

std::optional<UserList> readAllSoldiers(CommonProvider& provider, CliIO& io) {
    try {
        return readUsers(*provider.database, AnswerLists::Skip);
    } catch (const std::exception& e) {
        failWith(io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        return std::nullopt;
    }
}

QString notImported(const QString& notice) {
    // Matches a leading run of capitals and spaces up to a colon: "IMPORT FAILED: row 3 is empty"
    // leaves "row 3 is empty", which is returned as "nothing was imported: row 3 is empty".
    static const QRegularExpression heading(QStringLiteral("^[A-Z][A-Z ]*: "));
    const QString reason = QString(notice).remove(heading);
    // A reason that says so itself ("row 3: a quoted cell is never closed; nothing
    // imported") is not told twice.
    if (reason.endsWith(QLatin1String("nothing imported"))) {
        return reason;
    }
    return QStringLiteral("nothing was imported: ") + reason;
}

QString tsvField(const QString& value) {
    return TsvWriter::escaped(value);
}
