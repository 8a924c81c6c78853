#include "CsvReader.h"
#include "Utf8Text.h"

namespace Csv {

namespace {

// Offset of the first byte that breaks UTF-8, or -1 when the whole text is valid.
qsizetype firstInvalidUtf8(QByteArrayView text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    qsizetype i = 0;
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
            return i;
        }
        if (i + extra >= n) {
            return i;
        }
        if (p[i + 1] < lo || p[i + 1] > hi) {
            return i;
        }
        for (int k = 2; k <= extra; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                return i;
            }
        }
        i += extra + 1;
    }
    return -1;
}

}  // namespace

bool isValidUtf8(QByteArrayView text) {
    return firstInvalidUtf8(text) < 0;
}

ReadResult read(QByteArrayView text,
                const std::function<bool(const QStringList& cells, qsizetype consumed)>& onRow) {
    ReadResult result;
    const qsizetype bad = firstInvalidUtf8(text);
    if (bad >= 0) {
        result.error =
            QStringLiteral("the file is not UTF-8 text (invalid byte at offset %1)").arg(bad);
        return result;
    }
    const char* p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
        static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF) {
        i = 3;
    }
    if (i >= n) {
        result.ok = true;
        return result;
    }

    QStringList cells;
    QByteArray cell;
    while (true) {
        // One cell starts at i.
        cell.clear();
        bool rowEnds = false;
        bool textEnds = false;
        if (i < n && p[i] == '"') {
            ++i;
            // Quoted part: up to the next quote that is not doubled.
            while (i < n) {
                if (p[i] == '"') {
                    if (i + 1 < n && p[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;  // closing quote
                    break;
                }
                const qsizetype start = i;
                while (i < n && p[i] != '"') {
                    ++i;
                }
                cell.append(p + start, i - start);
            }
        }
        // Unquoted text (or what follows a closing quote) up to "," or CR LF.
        const qsizetype start = i;
        while (i < n && p[i] != ',' && !(p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')) {
            ++i;
        }
        cell.append(p + start, i - start);
        if (i >= n) {
            textEnds = true;
        } else if (p[i] == ',') {
            ++i;
        } else {
            i += 2;  // CR LF
            rowEnds = true;
            textEnds = i >= n;
        }
        cells << utf8Text(cell);
        if (rowEnds || textEnds) {
            ++result.rows;
            if (!onRow(cells, i)) {
                result.stopped = true;
                result.ok = true;
                return result;
            }
            cells.clear();
        }
        if (textEnds) {
            break;
        }
    }
    result.ok = true;
    return result;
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
