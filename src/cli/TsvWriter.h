#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>
#include <QTextStream>

#include "Text.h"

// The tab-separated output of every listing command: one record per line, fields
// separated by a tab. Inside a field a backslash is written as \\, a tab, line feed
// or carriage return as \t, \n, \r, and every other control character as \xHH, so
// each record keeps its line and its number of fields, a stored "\t" stays told
// apart from a tab, and a stored value cannot drive the terminal.
//
// The lines are encoded as UTF-8 into one buffer and handed to the output in large
// pieces: a list of a whole formation has hundreds of thousands of lines.
class TsvWriter {
  public:
    explicit TsvWriter(QTextStream& out);
    ~TsvWriter();
    TsvWriter(const TsvWriter&) = delete;
    TsvWriter& operator=(const TsvWriter&) = delete;

    // A whole record.
    void row(const QStringList& fields);
    // A record field by field: field(), field(), ..., endRow().
    void field(QStringView value);
    void field(const QString& value) { field(QStringView(value)); }
    void field(const Text& value);
    void endRow();
    // Hands what is buffered to the output stream's device.
    void flush();

    // One field escaped as above.
    static QString escaped(QStringView value);

  private:
    void separator(char c);
    void text(QStringView value);

    QTextStream& m_out;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
    bool m_rowOpen = false;  // a field of the current record was written
};
