/*
 * Writes each block straight to a file descriptor until the first failure, remembers that error,
 * and returns it from finish() once the descriptor is closed.
 */
#include "StandardOutput.h"

#include "Progress.h"

#include <unistd.h>
#include <cerrno>

StandardOutput::StandardOutput(int fd) : m_fd(fd) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 StandardOutput::readData(char*, qint64) {
    return -1;
}

qint64 StandardOutput::writeData(const char* data, qint64 size) {
    Progress::silence();
    qint64 done = 0;
    while (m_failure == 0 && done < size) {
        const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that returns 0 leaves no errno of its own, so EIO stands for it; the
            // non-zero value also stops all later writes.
            m_failure = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    // Claims the full size even after a failure; the error is told by failure() and finish()
    // instead.
    return size;
}

int StandardOutput::finish() {
    if (m_fd >= 0) {
        // A descriptor that was never open (EBADF) already failed its first write.
        if (::close(m_fd) != 0 && errno != EINTR && errno != EBADF && m_failure == 0) {
            m_failure = errno;
        }
        m_fd = -1;
    }
    return m_failure;
}
