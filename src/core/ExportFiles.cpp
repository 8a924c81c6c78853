/*
 * Builds names for export files and writes their content through a temporary file that gets its
 * final name last. writeNew prepares the folder, lets the caller's content function append to a
 * Writer, then flushes, syncs and publishes, in that order. Writer gathers bytes in one buffer and
 * keeps its first error, which turns later appends into no-ops. Content functions therefore need
 * not check each append: writeNew sees the failure at its flush.
 */
#include "ExportFiles.h"

#include <unistd.h>
#include <QDir>
#include <cerrno>
#include <cstring>

#include "Paths.h"
#include "StagedFile.h"

namespace ExportFiles {

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;

// Temporary files of exports are named after this kind (see StagedFile).
const QString kTemporaryKind = QStringLiteral("export");

}  // namespace

QString timestamp(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // Hours 0 and 12 both become 12, and 15 becomes 3.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3-%4-%5-%6")
        .arg(two(d.day()), two(d.month()), QString::number(d.year()), two(hour12), two(t.minute()),
             two(t.second()));
}

QString safeNamePart(const QString& text) {
    QString safe = text;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f) {
            c = QLatin1Char('_');
        }
    }
    // These two names mean the folder itself and its parent, though they hold no separator.
    if (safe == QLatin1String(".") || safe == QLatin1String("..")) {
        safe.fill(QLatin1Char('_'));
    }
    return safe;
}

Writer::Writer(int fd) : m_fd(fd), m_buffer(kBufferSize, Qt::Uninitialized) {}

void Writer::append(std::string_view bytes) {
    // An empty view may have no data at all, and memcpy from null is undefined
    // even for no bytes.
    if (failed() || bytes.empty()) {
        return;
    }
    if (m_used + static_cast<qsizetype>(bytes.size()) > kBufferSize) {
        flush();
        // The buffer has just been emptied, so a piece this large can go straight to the file
        // without overtaking earlier bytes. A smaller one is sure to fit below.
        if (static_cast<qsizetype>(bytes.size()) >= kBufferSize) {
            writeOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += static_cast<qsizetype>(bytes.size());
}

void Writer::append(char byte) {
    if (m_used == kBufferSize) {
        flush();
    }
    if (!failed()) {
        m_buffer[m_used++] = byte;
    }
}

void Writer::append(QStringView text) {
    // Most texts are ASCII: copied as they are, without a converted copy.
    for (const QChar c : text) {
        // The scan ends before anything is copied, so handing the whole text to the converting
        // path writes no character twice.
        if (c.unicode() >= 0x80) {
            append(text.toUtf8());
            return;
        }
    }
    if (failed()) {
        return;
    }
    if (m_used + text.size() > kBufferSize) {
        flush();
        if (failed()) {
            return;
        }
    }
    if (text.size() > kBufferSize) {
        // Only ASCII gets this far, where Latin-1 and UTF-8 give the same bytes.
        const QByteArray latin1 = text.toLatin1();
        writeOut(latin1.constData(), static_cast<size_t>(latin1.size()));
        return;
    }
    char* out = m_buffer.data() + m_used;
    for (const QChar c : text) {
        *out++ = static_cast<char>(c.unicode());
    }
    m_used += text.size();
}

// Keeps the first reason. It must not be empty, because failed() tests the text itself.
void Writer::fail(const QString& reason) {
    if (!failed()) {
        m_error = reason;
    }
}

bool Writer::flush() {
    if (!failed() && m_used > 0) {
        writeOut(m_buffer.constData(), static_cast<size_t>(m_used));
    }
    // Reset after a failure too, so later positions in the buffer stay in range.
    m_used = 0;
    return !failed();
}

// write() may take only part of the data, so the loop advances by what was taken. A call
// interrupted by a signal is repeated; another error sets m_error, which ends the loop.
void Writer::writeOut(const char* data, size_t size) {
    while (size > 0 && !failed()) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno != EINTR) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
            }
            continue;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

Written writeNew(const QString& dir, const QString& stem, const QString& ending,
                 const Content& content) {
    Written result;
    const QString folder = QDir::cleanPath(Paths::absolute(dir));
    if ((stem + ending).contains(QLatin1Char('/'))) {
        result.error = QStringLiteral("the file name %1 holds a folder").arg(stem + ending);
        return result;
    }
    if (!Paths::ensureDir(folder, &result.error)) {
        return result;
    }
    StagedFile::removeStale(folder, kTemporaryKind);
    StagedFile file(folder, kTemporaryKind);
    if (!file.ok()) {
        result.error = file.error();
        return result;
    }
    Writer writer(file.fd());
    content(writer);
    // Also catches a failure the content function reported through fail(), even when the buffer is
    // empty.
    if (!writer.flush()) {
        result.error =
            QStringLiteral("cannot write the file in %1: %2").arg(folder, writer.error());
        return result;
    }
    if (!file.sync()) {
        result.error = file.error();
        return result;
    }
    // Tries "stem.ending" style names in turn: no suffix for 1, then "-2" up to "-9999". The
    // content is written once; only publishing is repeated while a name is taken.
    for (int n = 1; n < 10000; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("-%1").arg(n);
        const QString name = stem + suffix + ending;
        switch (file.publish(name)) {
            case StagedFile::Link::Taken:
                continue;
            case StagedFile::Link::Failed:
                result.error = file.error();
                return result;
            case StagedFile::Link::Done:
                result.ok = true;
                result.path = folder + QLatin1Char('/') + name;
                return result;
        }
    }
    result.error = QStringLiteral("too many files of that name in %1").arg(folder);
    return result;
}

Written writeNew(const QString& dir, const QString& stem, const QString& ending,
                 const QByteArray& data) {
    // Capturing `data` by reference is enough, as the content function runs before writeNew
    // returns.
    return writeNew(dir, stem, ending, [&](Writer& writer) { writer.append(data); });
}

}  // namespace ExportFiles
