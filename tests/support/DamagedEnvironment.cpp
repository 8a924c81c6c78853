/*
 * Puts tests into surroundings where writing fails: a path without write permission, a tiny disk,
 * a database locked by another process. WriteProtected and LockedByAnotherProcess undo their
 * effect in their destructors. The small disk takes two passes through the same test:
 * rerunOnSmallDisk() starts the test program again in a private mount namespace and passes the
 * mounted folder in an environment variable, which smallDisk() reads in the inner run, where
 * fillDisk() can use up the space.
 */
#include "DamagedEnvironment.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace DamagedEnvironment {

namespace {

const char* const kSmallDiskVariable = "BREVANE_TEST_SMALL_DISK";
// Exit status of the shell when the mount fails, which lets rerunOnSmallDisk() tell an unusable
// environment from a failed test.
constexpr int kNoNamespace = 97;

// Sets or clears the immutable attribute of `path`; false when the file system or
// the process's rights do not allow it.
bool setImmutable(const QString& path, bool on) {
    // O_NONBLOCK keeps the open from waiting if the path is a FIFO.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    // The present flags are read first because the second ioctl replaces the whole set; only the
    // immutable bit may change.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

WriteProtected::WriteProtected(const QString& path) : m_path(path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        m_problem = QStringLiteral("%1 is missing").arg(path);
        return;
    }
    if (::geteuid() != 0) {
        // The full mode is kept for the destructor, while the write bits go: 0644 becomes 0444.
        m_mode = static_cast<int>(info.st_mode & 07777);
        ::chmod(QFile::encodeName(path).constData(), info.st_mode & 0555);
        return;
    }
    m_immutable = setImmutable(path, true);
    if (!m_immutable) {
        m_problem = QStringLiteral(
            "running as root, whom permissions do not stop, and the immutable attribute "
            "cannot be set here");
    }
}

WriteProtected::~WriteProtected() {
    if (m_immutable) {
        setImmutable(m_path, false);
    } else if (m_mode >= 0) {
        ::chmod(QFile::encodeName(m_path).constData(), static_cast<mode_t>(m_mode));
    }
}

QString smallDisk() {
    return qEnvironmentVariable(kSmallDiskVariable);
}

Rerun rerunOnSmallDisk(int kilobytes) {
    Rerun run;
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        run.output = QStringLiteral("unshare is not installed");
        return run;
    }
    QTemporaryDir disk;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // In the script "$1" is the folder, "$2" this program and "$3" the running test with its data
    // tag; the second "sh" only fills $0. `exec` makes the exit status of the test that of the
    // process. The mount exists only in the new namespace and vanishes with it.
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" || exit %2; "
                                  "%3=\"$1\" exec \"$2\" \"$3\"")
                       .arg(kilobytes)
                       .arg(kNoNamespace)
                       .arg(QString::fromLatin1(kSmallDiskVariable)),
                   QStringLiteral("sh"), disk.path(), QCoreApplication::applicationFilePath(),
                   QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                               QString::fromLatin1(QTest::currentDataTag()))});
    if (!process.waitForFinished(240'000)) {
        process.kill();
        process.waitForFinished();
        // A hang counts as available, so it is not mistaken for a system that cannot make the
        // namespace.
        run.available = true;
        run.output = QStringLiteral("the run on a small disk did not end");
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    // unshare itself reports a refused namespace with status 1 and its own words.
    run.available = process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() != kNoNamespace &&
                    !run.output.startsWith(QStringLiteral("unshare:"));
    run.passed = run.available && process.exitCode() == 0;
    return run;
}

bool fillDisk(const QString& folder) {
    QFile ballast(folder + QStringLiteral("/ballast"));
    if (!ballast.open(QIODevice::WriteOnly)) {
        return false;
    }
    const int fd = ballast.handle();
    const QByteArray block(64 * 1024, 'b');
    // Halving from 65536 down to 1 byte fills the gaps that larger blocks no longer fit. The
    // one-byte loop can end only on a failed write, so errno below belongs to that failure.
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.constData(), static_cast<size_t>(size)) == size) {
        }
    }
    return errno == ENOSPC;
}

LockedByAnotherProcess::LockedByAnotherProcess(const QString& path) {
    int ready[2];
    int releasePipe[2];
    if (::pipe(ready) != 0) {
        return;
    }
    if (::pipe(releasePipe) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The other process: takes the lock, says so, and holds it until the test
        // closes its end of the release pipe.
        ::close(ready[0]);
        ::close(releasePipe[1]);
        // The connection is opened after the fork, since an SQLite connection must not be carried
        // into a child process.
        sqlite3* db = nullptr;
        char status = '0';
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            status = '1';
        }
        (void)!::write(ready[1], &status, 1);
        // No byte is ever sent: the read returns when the parent closes its end. That works only
        // because the child closed its own copy of the write end above.
        char byte = 0;
        (void)!::read(releasePipe[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(releasePipe[0]);
    char status = '0';
    // With the parent's write end closed, a child that dies early ends this read with 0 instead of
    // blocking it.
    const bool told = pid > 0 && ::read(ready[0], &status, 1) == 1;
    ::close(ready[0]);
    if (pid > 0) {
        m_pid = static_cast<int>(pid);
        m_release = releasePipe[1];
    } else {
        ::close(releasePipe[1]);
    }
    if (!told || status != '1') {
        release();
    }
}

LockedByAnotherProcess::~LockedByAnotherProcess() {
    release();
}

// Closing the pipe must come before waitpid(), or both processes would wait for each other.
// Resetting m_pid makes a second call, such as the destructor's, do nothing.
void LockedByAnotherProcess::release() {
    if (m_pid > 0) {
        ::close(m_release);
        ::waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
        m_pid = -1;
    }
}

}  // namespace DamagedEnvironment
