#include "CsvReader.h"

#include <cstring>

#include "Utf8Text.h"

namespace Csv {

namespace {

// Bytes asked of a source at a time (more when one row is longer): a first small
// read, so a short text costs little, then twice as much as long as the source
// fills every read, up to the largest.
constexpr qsizetype kFirstChunkBytes = qsizetype(4) << 10;
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

// Where the UTF-8 check of p[i, n) stopped: at n when every sequence is whole and
// valid; otherwise at the first sequence that is invalid, or that the end cuts short
// (which more bytes may still complete).
struct Utf8Scan {
    qsizetype end;
    bool invalid;
};

Utf8Scan scanUtf8(const unsigned char* p, qsizetype i, qsizetype n) {
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c == 0xE0) {
            extra = 2;
            lo = 0xA0;
        } else if (c >= 0xE1 && c <= 0xEC) {
            extra = 2;
        } else if (c == 0xED) {
            extra = 2;
            hi = 0x9F;  // no surrogates
        } else if (c >= 0xEE && c <= 0xEF) {
            extra = 2;
        } else if (c == 0xF0) {
            extra = 3;
            lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            extra = 3;
        } else if (c == 0xF4) {
            extra = 3;
            hi = 0x8F;
        } else {
            return {i, true};
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n) {
                return {i, false};
            }
            const unsigned char next = p[i + k];
            if (k == 1 ? (next < lo || next > hi) : (next < 0x80 || next > 0xBF)) {
                return {i, true};
            }
        }
        i += extra + 1;
    }
    return {n, false};
}

enum class RowEnd { Complete, NeedMore, UnclosedQuote };

// Reads one row from p[from, n) into `cells`; `end` is where its text ends (before
// the CR LF), `next` where the row after it begins. `final` says that no byte follows p[n - 1];
// otherwise a row that reaches n may go on in bytes not read yet (NeedMore), and so may a CR or a
// quote at n - 1.
RowEnd parseRow(const char* p, qsizetype from, qsizetype n, bool final, QStringList& cells,
                QByteArray& cell, qsizetype& end, qsizetype& next) {
    cells.clear();
    qsizetype i = from;
    while (true) {
        cell.clear();
        if (i < n && p[i] == '"') {
            ++i;
            // Quoted part: up to the next quote that is not doubled.
            bool closed = false;
            while (i < n) {
                if (p[i] == '"') {
                    if (i + 1 < n && p[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    if (i + 1 >= n && !final) {
                        return RowEnd::NeedMore;
                    }
                    ++i;  // closing quote
                    closed = true;
                    break;
                }
                const void* quote = std::memchr(p + i, '"', size_t(n - i));
                const qsizetype stop = quote ? static_cast<const char*>(quote) - p : n;
                cell.append(p + i, stop - i);
                i = stop;
            }
            if (!closed) {
                return final ? RowEnd::UnclosedQuote : RowEnd::NeedMore;
            }
        }
        // Unquoted text (or what follows a closing quote) up to "," or CR LF.
        const qsizetype start = i;
        while (i < n && p[i] != ',' && !(p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')) {
            ++i;
        }
        if (i >= n && !final) {
            return RowEnd::NeedMore;
        }
        cell.append(p + start, i - start);
        cells << utf8Text(cell);
        if (i >= n) {
            end = next = n;
            return RowEnd::Complete;
        }
        if (p[i] == ',') {
            ++i;
            continue;
        }
        end = i;
        next = i + 2;  // CR LF
        return RowEnd::Complete;
    }
}

class Reader {
  public:
    explicit Reader(Source& source) : m_source(&source) {}
    explicit Reader(QByteArrayView text) : m_view(text), m_atEnd(true) {}

    ReadResult run(const RowHandler& onRow) {
        if (!m_source && !validate()) {
            return m_result;
        }
        while (size() - m_pos < 3 && !m_atEnd) {
            if (!fill(3 - (size() - m_pos))) {
                return m_result;
            }
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data());
        if (m_validated - m_pos >= 3 && bytes[m_pos] == 0xEF && bytes[m_pos + 1] == 0xBB &&
            bytes[m_pos + 2] == 0xBF) {
            m_pos += 3;
        }
        QStringList cells;
        QByteArray cell;
        while (true) {
            if (m_pos >= m_validated) {
                // No row begins where the text ends.
                if (final()) {
                    break;
                }
                if (!fill(1)) {
                    return m_result;
                }
                continue;
            }
            qsizetype end = 0;
            qsizetype next = 0;
            switch (parseRow(data(), m_pos, m_validated, final(), cells, cell, end, next)) {
                case RowEnd::Complete:
                    if (end - m_pos > kMaxRowBytes) {
                        return fail(Fault::RowTooLong, tooLong(false));
                    }
                    ++m_result.rows;
                    m_pos = next;
                    if (!onRow(cells, qsizetype(m_base) + m_pos)) {
                        m_result.stopped = true;
                        m_result.ok = true;
                        return m_result;
                    }
                    break;
                case RowEnd::UnclosedQuote:
                    return fail(Fault::UnclosedQuote,
                                QStringLiteral("row %1: a quoted cell is never closed")
                                    .arg(m_result.rows + 1));
                case RowEnd::NeedMore: {
                    // Bytes of the row so far; the last may be the CR of its CR LF.
                    const qsizetype rowBytes = size() - m_pos;
                    if (rowBytes > kMaxRowBytes + 1) {
                        return fail(Fault::RowTooLong, tooLong(true));
                    }
                    // As much again as the row holds, so a long row is read again
                    // only a few times, however little each read of the source gives.
                    if (!fill(rowBytes)) {
                        return m_result;
                    }
                    break;
                }
            }
        }
        m_result.ok = true;
        return m_result;
    }

  private:
    const char* data() const { return m_source ? m_buffer.constData() : m_view.data(); }
    qsizetype size() const { return m_source ? m_buffer.size() : m_view.size(); }
    bool final() const { return m_atEnd && m_validated == size(); }

    ReadResult fail(Fault fault, const QString& error) {
        m_result.ok = false;
        m_result.fault = fault;
        m_result.error = error;
        return m_result;
    }

    QString tooLong(bool unfinished) const {
        const qsizetype limitMb = kMaxRowBytes / (1024 * 1024);
        // A row that goes on this long most likely began a quoted cell that is
        // never closed.
        if (unfinished && std::memchr(data() + m_pos, '"', size_t(size() - m_pos))) {
            return QStringLiteral(
                       "row %1 runs on for more than %2 MB (is the closing quote of a cell "
                       "missing?)")
                .arg(m_result.rows + 1)
                .arg(limitMb);
        }
        return QStringLiteral("row %1 is longer than %2 MB").arg(m_result.rows + 1).arg(limitMb);
    }

    // Reads at least `atLeast` more bytes of the source after the unread ones (fewer
    // only at the end of the text), asking for a chunk or more at a time, and checks
    // them. False, with the fault, on failure.
    bool fill(qsizetype atLeast) {
        if (!m_source) {
            return true;
        }
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_base += m_pos;
            m_validated -= m_pos;
            m_pos = 0;
        }
        const qsizetype old = m_buffer.size();
        const qsizetype room = std::max(m_chunk, atLeast);
        m_buffer.resize(old + room);
        qsizetype got = 0;
        while (got < atLeast) {
            const qsizetype more = m_source->read(m_buffer.data() + old + got, room - got);
            if (more == room - got) {
                m_chunk = std::min(m_chunk * 2, kChunkBytes);
            }
            if (more < 0) {
                m_buffer.resize(old + got);
                fail(Fault::Unreadable, m_source->error());
                return false;
            }
            if (more == 0) {
                m_atEnd = true;
                break;
            }
            got += more;
        }
        m_buffer.resize(old + got);
        return validate();
    }

    // Checks the bytes read since the last check; a sequence the end of the read
    // bytes cuts short waits for the next ones, unless the text has ended.
    bool validate() {
        const auto* p = reinterpret_cast<const unsigned char*>(data());
        const Utf8Scan scan = scanUtf8(p, m_validated, size());
        if (scan.invalid || (scan.end < size() && m_atEnd)) {
            fail(Fault::NotUtf8,
                 QStringLiteral("the file is not UTF-8 text (invalid byte at offset %1)")
                     .arg(m_base + scan.end));
            return false;
        }
        m_validated = scan.end;
        return true;
    }

    Source* m_source = nullptr;
    QByteArrayView m_view;
    QByteArray m_buffer;
    qsizetype m_pos = 0;        // where the next row begins, in the bytes held
    qint64 m_base = 0;          // offset in the text of the first byte held
    qsizetype m_validated = 0;  // bytes held that are checked UTF-8
    bool m_atEnd = false;
    qsizetype m_chunk = kFirstChunkBytes;  // bytes asked of the source next
    ReadResult m_result;
};

}  // namespace

bool isValidUtf8(QByteArrayView text) {
    const Utf8Scan scan =
        scanUtf8(reinterpret_cast<const unsigned char*>(text.data()), 0, text.size());
    return scan.end == text.size();
}

ReadResult read(Source& source, const RowHandler& onRow) {
    return Reader(source).run(onRow);
}

ReadResult read(QByteArrayView text, const RowHandler& onRow) {
    return Reader(text).run(onRow);
}

QList<QStringList> readAll(QByteArrayView text, QString* error) {
    QList<QStringList> rows;
    const ReadResult result = read(text, [&rows](const QStringList& cells, qsizetype) {
        rows << cells;
        return true;
    });
    if (!result.ok) {
        if (error) {
            *error = result.error;
        }
        return {};
    }
    return rows;
}

}  // namespace Csv
