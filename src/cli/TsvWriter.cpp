/*
 * Turns fields into escaped UTF-8 in one byte buffer and hands that buffer to the stream's device,
 * or to the stream itself when it has none. A field opens with a tab unless it is the first of its
 * record, which m_rowOpen tells; endRow() resets that flag, adds the line feed and flushes once
 * the buffer has reached kPiece. The destructor flushes what is left, so the stream must outlive
 * the writer.
 */
#include "TsvWriter.h"

#include <QIODevice>

namespace {

constexpr qsizetype kPiece = 1 << 20;

bool needsEscape(char16_t c) {
    return c < 0x20 || c == u'\\' || (c >= 0x7f && c <= 0x9f);
}

// The escape of one character for which needsEscape() holds, as ASCII.
template <typename Append>
void appendEscape(char16_t c, Append append) {
    switch (c) {
        case u'\\':
            append("\\\\", 2);
            return;
        case u'\t':
            append("\\t", 2);
            return;
        case u'\n':
            append("\\n", 2);
            return;
        case u'\r':
            append("\\r", 2);
            return;
        default: {
            static const char digits[] = "0123456789abcdef";
            // Two hex digits are enough, since needsEscape() holds for nothing above 0x9f: 0x1b
            // becomes \x1b.
            const char escape[] = {'\\', 'x', digits[(c >> 4) & 0xf], digits[c & 0xf]};
            append(escape, 4);
        }
    }
}

}  // namespace

TsvWriter::TsvWriter(QTextStream& out) : m_out(out) {
    m_buffer.reserve(kPiece + kPiece / 4);
}

TsvWriter::~TsvWriter() {
    flush();
}

void TsvWriter::row(const QStringList& fields) {
    for (const QString& f : fields) {
        field(f);
    }
    endRow();
}

void TsvWriter::field(QStringView value) {
    if (m_rowOpen) {
        m_buffer.append('\t');
    }
    m_rowOpen = true;
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (!needsEscape(c)) {
            continue;
        }
        // The run of plain characters before c goes out in one piece: for a, tab, b this writes a,
        // then the escape follows, and the call after the loop writes b.
        text(value.sliced(from, i - from));
        appendEscape(c, [&](const char* s, qsizetype n) { m_buffer.append(s, n); });
        from = i + 1;
    }
    text(value.sliced(from));
}

void TsvWriter::field(const Text& value) {
    const std::string_view bytes = value.utf8();
    for (const char c : bytes) {
        // Where char is signed, bytes of 0x80 and up are negative and meet the first test; where
        // it is unsigned they meet the second.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            // Not plain printable ASCII: escaped as text.
            field(QStringView(value.toString()));
            return;
        }
    }
    if (m_rowOpen) {
        m_buffer.append('\t');
    }
    m_rowOpen = true;
    m_buffer.append(bytes.data(), qsizetype(bytes.size()));
}

void TsvWriter::endRow() {
    m_rowOpen = false;
    separator('\n');
}

void TsvWriter::separator(char c) {
    m_buffer.append(c);
    if (m_buffer.size() >= kPiece) {
        flush();
    }
}

void TsvWriter::text(QStringView value) {
    const qsizetype at = m_buffer.size();
    m_buffer.resize(at + 3 * value.size());  // the most UTF-8 can need
    char* end = m_utf8.appendToBuffer(m_buffer.data() + at, value);
    m_buffer.truncate(end - m_buffer.constData());
}

void TsvWriter::flush() {
    if (m_buffer.isEmpty()) {
        return;
    }
    if (QIODevice* device = m_out.device()) {
        // Text already waiting in the stream has to go first, or these bytes would overtake it.
        m_out.flush();
        device->write(m_buffer);
    } else {
        m_out << QString::fromUtf8(m_buffer);
    }
    // Unlike clear(), this keeps the reserved memory for the next piece.
    m_buffer.truncate(0);
}

QString TsvWriter::escaped(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (needsEscape(c.unicode())) {
            appendEscape(c.unicode(),
                         [&](const char* s, qsizetype n) { out += QLatin1String(s, n); });
        } else {
            out += c;
        }
    }
    return out;
}
