/*
 * Opens the path once and does every check on that descriptor, so what was checked is what is
 * read. The constructor either keeps a descriptor or leaves an error text; read() then hands out
 * bytes under a running total, and readAll() loops over read() until the end.
 */
#include "ImportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

ImportFile::ImportFile(const QString& path, qint64 maxBytes) : m_maxBytes(maxBytes) {
    // Without blocking: opening a pipe nobody writes to would wait for ever.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = systemReason(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        m_error = systemReason(errno);
    } else if (S_ISDIR(info.st_mode)) {
        m_error = QStringLiteral("it is a folder");
    } else if (!S_ISREG(info.st_mode)) {
        m_error = QStringLiteral("it is not a regular file (a device, a pipe or a socket)");
    } else if (info.st_size > maxBytes) {
        m_error = tooLarge();
    } else {
        // Non-blocking mode served only the opening; the other status flags are kept.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
            m_error = systemReason(errno);
        }
    }
    // m_fd is set only past this point, so after a refusal ok() is false and the destructor has
    // nothing to close.
    if (!m_error.isEmpty()) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = info.st_size;
}

ImportFile::~ImportFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

QString ImportFile::tooLarge() const {
    return QStringLiteral("it is larger than %1 MB").arg(m_maxBytes / (1024 * 1024));
}

qsizetype ImportFile::read(char* into, qsizetype max) {
    if (m_fd < 0) {
        return -1;
    }
    ssize_t got = 0;
    // A signal that interrupts the call before any byte arrives is no failure: try again.
    do {
        got = ::read(m_fd, into, size_t(max));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_error = systemReason(errno);
        return -1;
    }
    // The total spans all calls; exactly m_maxBytes still passes.
    m_read += got;
    // A file that grows while it is read is held to the same limit.
    if (m_read > m_maxBytes) {
        m_error = tooLarge();
        return -1;
    }
    return got;
}

std::optional<QByteArray> ImportFile::readAll() {
    if (m_fd < 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(m_size);
    constexpr qsizetype kChunk = 64 * 1024;
    while (true) {
        // Grow by a chunk, then cut back to what arrived. A short read does not end the loop, only
        // 0 does: 100,000 bytes may come as 65,536, 34,464 and 0.
        const qsizetype old = bytes.size();
        bytes.resize(old + kChunk);
        const qsizetype got = read(bytes.data() + old, kChunk);
        if (got < 0) {
            return std::nullopt;
        }
        bytes.resize(old + got);
        if (got == 0) {
            return bytes;
        }
    }
}
