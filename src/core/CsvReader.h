#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The one reader of the CSV files the system imports (personnel, questionnaire,
// criteria). It reads what the writer in Csv.h writes and is lenient with files
// edited by hand:
//  - cells are separated by ","; a row ends only at CR LF (a lone CR or LF is part
//    of the cell); a CR LF at the very end of the text ends the last row and does
//    not start an empty one;
//  - a cell that begins with a double quote runs to the next lone double quote, and
//    a doubled double quote inside it stands for one;
//  - malformed quoting is tolerated: text after a closing quote is kept as part of
//    the cell, and a quote inside an unquoted cell is an ordinary character;
//  - every cell is kept exactly as written (no number conversion, no trimming);
//  - a UTF-8 byte-order mark at the start is dropped.
// Refused, with a plain reason naming the row: text that is not valid UTF-8, a
// quoted cell still open at the end of the text (it would swallow every row after
// it), and a row longer than kMaxRowBytes.
//
// The text is read as a stream: memory holds a few rows, never the whole file.
namespace Csv {

// Longest row read. Far beyond any row the program writes; it bounds the memory a
// damaged file (a quote never closed) can make the reader take.
inline constexpr qsizetype kMaxRowBytes = qsizetype(8) * 1024 * 1024;

// Where a streamed text comes from.
class Source {
  public:
    virtual ~Source() = default;
    // Copies up to `max` next bytes into `into`: their number, 0 at the end of the
    // text, -1 when reading failed (error() says why).
    virtual qsizetype read(char* into, qsizetype max) = 0;
    virtual QString error() const { return {}; }
};

// Why a text was refused.
enum class Fault {
    None,
    NotUtf8,        // "the file is not UTF-8 text (invalid byte at offset N)"
    UnclosedQuote,  // "row N: a quoted cell is never closed"
    RowTooLong,     // the row at `rows + 1` is longer than kMaxRowBytes
    Unreadable,     // the source failed; error() is the source's reason
};

struct ReadResult {
    bool ok = false;
    bool stopped = false;  // the row callback asked to stop
    qsizetype rows = 0;    // rows handed to the callback
    Fault fault = Fault::None;
    QString error;  // plain reason when not ok
};

// Called for every row in file order with the row's cells and the number of bytes
// of the text consumed so far (for progress). Returns false to stop.
using RowHandler = std::function<bool(const QStringList& cells, qsizetype consumed)>;

// Reads `source` to its end. Rows before a fault found further on have been handed
// to `onRow` by then (a caller that stores them rolls back on failure).
ReadResult read(Source& source, const RowHandler& onRow);

// The same for a text in memory; it is checked whole before the first row is
// handed over, so a refused text hands over none.
ReadResult read(QByteArrayView text, const RowHandler& onRow);

// All rows at once. On failure returns an empty list and sets `error` when given.
QList<QStringList> readAll(QByteArrayView text, QString* error = nullptr);

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points
// beyond U+10FFFF).
bool isValidUtf8(QByteArrayView text);

}  // namespace Csv
