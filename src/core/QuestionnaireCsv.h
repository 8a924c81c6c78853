#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Records.h"

// The questionnaire file: a header row, then one row per question with the question,
// the labels A to D and the weights A to D.
namespace QuestionnaireCsv {

// Fixed end of every questionnaire file name; the import looks for it in the path.
inline const QString FileEnding = QStringLiteral("BREVANE-QUESTIONNAIRE.csv");
inline constexpr int kFields = 9;
inline constexpr int kMaxWeightDigits = 3;

const QStringList& headers();
QList<QStringList> table(const QList<QuestionsModal>& questions);

// "05-03-2025-02-07-": day, month, year, hour on the 12-hour clock and minute, each
// followed by "-"; FileEnding follows it.
QString fileStem(const QDateTime& when);

// A weight as stored: "3" for "03" or " 3 ". Nothing unless the cell holds a whole
// number of 1 to 3 digits.
std::optional<QString> readWeight(const QString& cell);

struct Parsed {
    bool ok = false;
    QList<QuestionsModal> questions;  // every data row, texts as written, weights as stored
    QString error;                    // plain reason naming the row when not ok
};

// Reads a whole file. Row 1 is dropped whatever it holds. A file with no row at all,
// a row of fewer than nine fields, or a weight that readWeight refuses refuses the file.
Parsed parse(QByteArrayView text);

}  // namespace QuestionnaireCsv
