/*
 * Writes a file under a temporary name and gives it its final name in one step. Names are resolved
 * against a folder descriptor that stays open, so the work stays in the same folder even if its
 * path changes meanwhile. The order for a caller is: construct, check ok(), write to fd(), sync(),
 * publish(). An flock held until discard() separates a file still being written from one left
 * behind, which is what removeStale() relies on.
 */
#include "StagedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "Log.h"

namespace {

QByteArray encoded(const QString& name) {
    return QFile::encodeName(name);
}

// The constructor and removeStale() both build names from this. The closing dash keeps one kind
// from matching another that merely begins with the same letters.
QString prefixOf(const QString& kind) {
    return QStringLiteral(".brevane-") + kind + QLatin1Char('-');
}

const QString kSuffix = QStringLiteral(".tmp");

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether `name` in `dirFd` is (still) the very file open as `fd`.
bool sameFile(int dirFd, const QByteArray& name, int fd) {
    // Device and inode together identify a file. AT_SYMLINK_NOFOLLOW makes a link put under the
    // name count as a different file.
    struct stat byName {};
    struct stat open {};
    return ::fstatat(dirFd, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

}  // namespace

StagedFile::StagedFile(const QString& dir, const QString& kind) : m_dir(dir) {
    m_dirFd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) {
        fail(QStringLiteral("cannot open the folder %1").arg(dir), errno);
        return;
    }
    // Another round is needed only when the name exists already or was removed before the lock was
    // held. Any other error ends the attempt, with m_fd still -1 and so ok() false.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = prefixOf(kind) +
                             QString::number(QRandomGenerator::system()->generate64(), 16) +
                             kSuffix;
        const QByteArray bytes = encoded(name);
        const int fd = ::openat(m_dirFd, bytes.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            fail(QStringLiteral("cannot create a file in %1").arg(dir), errno);
            return;
        }
        // Exactly owner-only whatever the umask; the lock tells removeStale that
        // this file is being written.
        if (::fchmod(fd, 0600) != 0 || ::flock(fd, LOCK_EX) != 0) {
            // Saved first, because unlinkat() and close() may overwrite errno.
            const int error = errno;
            ::unlinkat(m_dirFd, bytes.constData(), 0);
            ::close(fd);
            fail(QStringLiteral("cannot create a file in %1").arg(dir), error);
            return;
        }
        // Another start's clean-up may have taken the name between the creation
        // and the lock: then start again under a new name.
        if (!sameFile(m_dirFd, bytes, fd)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_name = name;
        return;
    }
    m_error = QStringLiteral("cannot create a file in %1: no free temporary name").arg(dir);
}

StagedFile::~StagedFile() {
    discard();
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
    }
}

QString StagedFile::temporaryPath() const {
    return m_dir + QLatin1Char('/') + m_name;
}

bool StagedFile::fail(const QString& what, int error) {
    m_error = what + QStringLiteral(": ") + reason(error);
    return false;
}

int (*StagedFile::flushCall)(int) = ::fsync;

bool StagedFile::sync() {
    if (flushCall(m_fd) != 0) {
        return fail(QStringLiteral("cannot write %1").arg(temporaryPath()), errno);
    }
    return true;
}

// Does not flush the content itself: sync() must have succeeded first, or the final name could
// survive a power cut without the data.
StagedFile::Link StagedFile::publish(const QString& name) {
    const QByteArray from = encoded(m_name);
    const QByteArray to = encoded(name);
    if (::linkat(m_dirFd, from.constData(), m_dirFd, to.constData(), 0) == 0) {
        ::unlinkat(m_dirFd, from.constData(), 0);
    } else if (errno == EEXIST) {
        // The temporary file is still there and locked, so publish() can be called again with
        // another name.
        return Link::Taken;
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        // A file system without hard links (a memory stick): a rename that
        // refuses to replace does the same in one step.
        if (::renameat2(m_dirFd, from.constData(), m_dirFd, to.constData(), RENAME_NOREPLACE) !=
            0) {
            if (errno == EEXIST) {
                return Link::Taken;
            }
            fail(QStringLiteral("cannot write %1/%2").arg(m_dir, name), errno);
            return Link::Failed;
        }
    } else {
        fail(QStringLiteral("cannot write %1/%2").arg(m_dir, name), errno);
        return Link::Failed;
    }
    // From here on discard() only closes the file and leaves the names alone.
    m_published = true;
    // The new name itself must survive a power cut too.
    if (::fsync(m_dirFd) != 0) {
        // Only a warning, since the file already has its final name and cannot be reported as
        // failed.
        qCWarning(lcDiag) << "cannot sync the folder" << m_dir << reason(errno);
    }
    return Link::Done;
}

void StagedFile::discard() {
    if (m_fd < 0) {
        return;
    }
    const QByteArray name = encoded(m_name);
    // The name is removed while the lock is still held, and only if it still leads to our file. A
    // file that someone else has put under that name stays.
    if (!m_published && sameFile(m_dirFd, name, m_fd)) {
        ::unlinkat(m_dirFd, name.constData(), 0);
    }
    ::close(m_fd);  // releases the lock
    // Makes a second call do nothing.
    m_fd = -1;
}

// Works on the names that fit the constructor's pattern and takes each file's lock without
// waiting. A folder that cannot be opened or listed is passed over silently. Along with a stale
// file goes its "-journal" companion, the name SQLite gives to a rollback journal.
void StagedFile::removeStale(const QString& dir, const QString& kind) {
    const int dirFd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return;
    }
    // closedir() closes the descriptor it was given, so the listing gets a copy and dirFd stays
    // usable.
    DIR* listing = ::fdopendir(::dup(dirFd));
    if (!listing) {
        ::close(dirFd);
        return;
    }
    const QByteArray prefix = encoded(prefixOf(kind));
    const QByteArray suffix = encoded(kSuffix);
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(suffix)) {
            continue;
        }
        // O_NONBLOCK keeps a named pipe with a matching name from holding up the clean-up; the
        // S_ISREG check below then skips it.
        const int fd =
            ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // Locked means a writer is at work; a lock we get means its writer is gone.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(dirFd, name, fd)) {
            ::unlinkat(dirFd, name.constData(), 0);
            ::unlinkat(dirFd, (name + "-journal").constData(), 0);
            qCDebug(lcDiag) << "removed the unfinished file" << dir << name;
        }
        ::close(fd);
    }
    ::closedir(listing);
    ::close(dirFd);
}
