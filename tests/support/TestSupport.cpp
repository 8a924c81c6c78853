/*
 * Gives tests a private HOME, a seeded database and ways to run programs there. TempHome changes
 * the environment of the test program itself, so it has to exist before seededProvider() is
 * called. runCli() waits and returns the output; startCli() and startProgram() return at once with
 * a pid, which waitCli() must collect later. Both ways hand the child its own HOME and drop the
 * XDG folders from its environment.
 */
#include "TestSupport.h"

#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <vector>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Csv.h"
#include "Paths.h"
#include "PersonnelCsv.h"
#include "Schema.h"

namespace {

void restore(const char* name, const QByteArray& value) {
    // A null value means the variable was not set before, so it is removed and not left as an
    // empty string.
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

QByteArray saved(const char* name) {
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

}  // namespace

TempHome::TempHome()
    : m_oldHome(saved("HOME")),
      m_oldConfig(saved("XDG_CONFIG_HOME")),
      m_oldData(saved("XDG_DATA_HOME")) {
    QVERIFY(m_dir.isValid());
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    // Where set, the XDG variables take precedence over HOME and would lead out of the temporary
    // folder.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

TempHome::~TempHome() {
    // Runs before m_dir is destroyed, so HOME no longer names the folder when it is deleted.
    restore("HOME", m_oldHome);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_DATA_HOME", m_oldData);
}

QString TempHome::databaseFile() const {
    return Paths::databaseFile();
}
QString TempHome::downloadsDir() const {
    return Paths::downloadsDir();
}

std::unique_ptr<CommonProvider> seededProvider() {
    auto provider = std::make_unique<CommonProvider>();
    const DatabaseStart start = startDatabase(*provider);
    if (!start.ok) {
        qFatal("cannot create the test database: %s", qPrintable(start.error));
    }
    return provider;
}

QString scalar(CommonProvider& provider, const QString& sql) {
    SQLite::Statement query(*provider.database, sql.toStdString());
    // No row and a NULL value both come back as an empty string.
    if (!query.executeStep() || query.getColumn(0).isNull()) {
        return {};
    }
    return QString::fromUtf8(query.getColumn(0).getText());
}

void exec(CommonProvider& provider, const QString& sql) {
    provider.database->exec(sql.toStdString());
}

bool setCriteriaRows(CommonProvider& provider, const QList<QStringList>& rows) {
    if (!provider.deletetable(Schema::Criteria)) {
        qWarning("cannot empty Criteria: %s", qPrintable(provider.lastError()));
        return false;
    }
    // Each row needs three entries. The first refusal ends the loop, and the old rows are not put
    // back.
    for (const QStringList& r : rows) {
        if (!provider.insertdata(Schema::Criteria,
                                 {{"name", r[0]}, {"firstvalue", r[1]}, {"secondvalue", r[2]}})) {
            qWarning("cannot store a category row: %s", qPrintable(provider.lastError()));
            return false;
        }
    }
    return true;
}

CliRun runCli(const QString& home, const QStringList& args, const QByteArray& input) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    process.start(QStringLiteral(BREVANE_CLI_PATH), args);
    process.write(input);
    // Gives the child end of file, so one that reads its whole input does not wait for more.
    process.closeWriteChannel();
    // Also false when the program could not start. A child still running after 60 seconds is
    // killed and waited for, and the default result keeps exit code -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

QString writePersonnelFile(const QString& folder, const QList<QStringList>& rows,
                           const QString& stem) {
    QDir().mkpath(folder);
    return writeBytes(folder + QLatin1Char('/') + stem + PersonnelCsv::FileEnding,
                      Csv::encode(rows));
}

int unixMode(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    // Drops the file type and the set-id and sticky bits: 0100644 becomes 0644.
    return static_cast<int>(info.st_mode & 0777);
}

pid_t startCli(const QString& home, const QStringList& args, const QString& errorsTo) {
    return startProgram(QStringLiteral(BREVANE_CLI_PATH), home, args, errorsTo);
}

pid_t startProgram(const QString& program, const QString& home, const QStringList& args,
                   const QString& errorsTo) {
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString& arg : args) {
        words << QFile::encodeName(arg);
    }
    QList<QByteArray> environment;
    // The inherited HOME is left out, so the one added below is the only entry of that name.
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (!entry.startsWith(QLatin1String("HOME=")) &&
            !entry.startsWith(QLatin1String("XDG_CONFIG_HOME=")) &&
            !entry.startsWith(QLatin1String("XDG_DATA_HOME="))) {
            environment << entry.toLocal8Bit();
        }
    }
    environment << "HOME=" + QFile::encodeName(home);
    // argv and envp point into the byte arrays of `words` and `environment`, so neither list may
    // change or go before posix_spawn() returns.
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const QByteArray errors =
        errorsTo.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errorsTo);
    posix_spawn_file_actions_addopen(&actions, 2, errors.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The child carries out these actions in the order added. With the folder change last, a
    // relative `errorsTo` refers to the test's own working folder, but a relative `program` to
    // `home`.
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(home).constData());
    pid_t pid = -1;
    // The result is an error number, not -1, and `pid` is unspecified after a failure, so it is
    // set again.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

CliEnd waitCli(pid_t pid) {
    CliEnd end;
    int status = 0;
    // Blocks until the child ends. If it cannot be waited for, the result says not killed, with
    // exit code -1.
    if (::waitpid(pid, &status, 0) != pid) {
        return end;
    }
    end.killed = WIFSIGNALED(status);
    // The exit status has a meaning only after a normal end: exit 2 gives {false, 2}, SIGKILL
    // gives {true, -1}.
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}
