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
//    the cell, a quote inside an unquoted cell is an ordinary character, and an
//    unclosed quote runs to the end of the text;
//  - every cell is kept exactly as written (no number conversion, no trimming);
//  - a UTF-8 byte-order mark at the start is dropped.
// The text must be valid UTF-8; otherwise nothing is read and the reason says so.
namespace Csv {

struct ReadResult {
    bool ok = false;
    bool stopped = false;  // the row callback asked to stop
    qsizetype rows = 0;    // rows handed to the callback
    QString error;         // plain reason when not ok
};

// Calls `onRow` for every row in file order with the row's cells and the number of
// bytes of `text` consumed so far (for progress). `onRow` returns false to stop.
ReadResult read(QByteArrayView text,
                const std::function<bool(const QStringList& cells, qsizetype consumed)>& onRow);

// All rows at once. On failure returns an empty list and sets `error` when given.
QList<QStringList> readAll(QByteArrayView text, QString* error = nullptr);

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points
// beyond U+10FFFF).
bool isValidUtf8(QByteArrayView text);

}  // namespace Csv
