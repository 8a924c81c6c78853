#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "CsvReader.h"

// A file chosen for an import, read only when it is a regular file of at most a
// stated size. It is opened without blocking and checked before a byte is read, so
// a pipe, a device (a link to /dev/zero), a socket or a folder is refused at once
// instead of hanging the program or filling its memory. The bytes are read in
// chunks, as the CSV reader asks for them.
class ImportFile : public Csv::Source {
  public:
    // Largest personnel file read: several times a formation's file (100,000
    // soldiers take about 25 MB).
    static constexpr qint64 kPersonnelMaxBytes = qint64(1024) * 1024 * 1024;
    // Largest questionnaire or criteria file read (they are read whole; a real one
    // takes a few kilobytes).
    static constexpr qint64 kAdminFileMaxBytes = qint64(16) * 1024 * 1024;

    ImportFile(const QString& path, qint64 maxBytes);
    ~ImportFile() override;
    ImportFile(const ImportFile&) = delete;
    ImportFile& operator=(const ImportFile&) = delete;

    // False when the file cannot be read; error() says why in plain words ("it is a
    // folder", "it is not a regular file ...", "it is larger than 1024 MB", or the
    // system's reason).
    bool ok() const { return m_fd >= 0; }
    QString error() const override { return m_error; }
    // The size when it was opened (for progress; the reading goes to the real end).
    qint64 size() const { return m_size; }

    qsizetype read(char* into, qsizetype max) override;
    // Every byte, or nothing (error() says why).
    std::optional<QByteArray> readAll();

  private:
    QString tooLarge() const;

    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_read = 0;
    qint64 m_maxBytes = 0;
    QString m_error;
};
