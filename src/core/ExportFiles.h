#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>
#include <string_view>

// Writing export files into a folder without ever replacing an earlier one.
namespace ExportFiles {

// "dd-MM-yyyy-hh-mm-ss" with the hour on the 12-hour clock (01-12), no AM/PM mark.
QString timestamp(const QDateTime& when);

// A text fit to be part of a file name: path separators and control characters
// become "_", so a value typed by an operator cannot point the file elsewhere.
QString safeNamePart(const QString& text);

// The bytes of a file being written, passed on to the file in large pieces, so a
// file of any size is written with little memory. After a failure further
// appends are ignored and error() says why.
class Writer {
  public:
    explicit Writer(int fd);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void append(std::string_view bytes);
    void append(const QByteArray& bytes) {
        append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    void append(char byte);
    // As UTF-8.
    void append(QStringView text);

    // Ends the writing with `reason` (for instance a read that failed).
    void fail(const QString& reason);
    // Writes what is buffered; false after any failure.
    bool flush();
    bool failed() const { return !m_error.isEmpty(); }
    // The reason of the failure in plain words ("No space left on device").
    const QString& error() const { return m_error; }

  private:
    void writeOut(const char* data, size_t size);

    int m_fd;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    QString m_error;
};

// Produces the content of a file, appending it to the writer.
using Content = std::function<void(Writer&)>;

struct Written {
    bool ok = false;
    QString path;
    QString error;  // plain reason when not ok
};

// Writes a new file dir/<stem><ending>, creating `dir` (owner-only) when missing.
// When that name is taken, "-2", "-3", ... go just before `ending`. The content
// goes to a hidden temporary file in `dir` first, and the file appears under its
// name only complete and owner-only (see StagedFile); nothing is ever replaced.
Written writeNew(const QString& dir, const QString& stem, const QString& ending,
                 const Content& content);
Written writeNew(const QString& dir, const QString& stem, const QString& ending,
                 const QByteArray& data);

}  // namespace ExportFiles
