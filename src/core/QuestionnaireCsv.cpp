/*
 * Converts questions to table rows for export and reads such a file back. Both directions depend
 * on one column order: the question in column 0, labels in 1 to 4, weights in 5 to 8. parse() lets
 * ImportRows split the text, passes each weight through readWeight() and builds the records,
 * giving either all the questions or none.
 */
#include "QuestionnaireCsv.h"

#include "ExportFiles.h"
#include "ImportRows.h"

namespace QuestionnaireCsv {

const QStringList& headers() {
    static const QStringList texts = {
        QStringLiteral("QUESTION"), QStringLiteral("LABEL A"), QStringLiteral("LABEL B"),
        QStringLiteral("LABEL C"),  QStringLiteral("LABEL D"), QStringLiteral("VALUE A"),
        QStringLiteral("VALUE B"),  QStringLiteral("VALUE C"), QStringLiteral("VALUE D")};
    return texts;
}

QList<QStringList> table(const QList<QuestionsModal>& questions) {
    QList<QStringList> rows;
    rows.reserve(questions.size() + 1);
    rows << headers();
    for (const QuestionsModal& q : questions) {
        // This order must match headers() above and the cell indexes in parse(); a change in one
        // needs the same change in the others.
        rows << QStringList{q.question, q.labela, q.labelb, q.labelc, q.labeld,
                            q.valuea,   q.valueb, q.valuec, q.valued};
    }
    return rows;
}

QString fileStem(const QDateTime& when) {
    // The export time stamp without its seconds, keeping the "-" that followed the minute.
    return ExportFiles::timestamp(when).chopped(2);
}

std::optional<QString> readWeight(const QString& cell) {
    const QString text = cell.trimmed();
    // The length limit counts leading zeros, so "0005" is refused although its value is small. It
    // also keeps toInt() below from overflowing, as the largest text let through is "999".
    if (text.isEmpty() || text.size() > kMaxWeightDigits) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        // Only ASCII digits pass; QChar::isDigit() would also accept digits of other scripts.
        // Signs and decimal points are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    // Going through a number drops leading zeros: "007" becomes "7" and "000" becomes "0".
    return QString::number(text.toInt());
}

Parsed parse(QByteArrayView text) {
    Parsed parsed;
    ImportRows::Rows read = ImportRows::read(text, kFields, QStringLiteral("question"));
    if (!read.ok) {
        parsed.error = read.error;
        return parsed;
    }
    static const QStringList options = {QStringLiteral("A"), QStringLiteral("B"),
                                        QStringLiteral("C"), QStringLiteral("D")};
    parsed.questions.reserve(read.rows.size());
    for (qsizetype r = 0; r < read.rows.size(); ++r) {
        const QStringList& cells = read.rows[r];
        QStringList weights;
        for (int w = 0; w < 4; ++w) {
            // Weights follow the question and four labels, so w = 2 reads cells[7], the weight of
            // option C.
            const QString& cell = cells[5 + w];
            const std::optional<QString> weight = readWeight(cell);
            if (!weight) {
                // The cell is quoted untrimmed, as it stands in the file. Because all four values
                // go into one arg() call, a "%4" inside the cell stays as text.
                parsed.error = QStringLiteral(
                                   "row %1: the weight of option %2, \"%3\", is not a whole "
                                   "number of at most %4 digits")
                                   .arg(QString::number(ImportRows::rowNumber(r)), options[w], cell,
                                        QString::number(kMaxWeightDigits));
                // Rows accepted before the bad one are dropped as well, so a caller never receives
                // part of a file.
                parsed.questions.clear();
                return parsed;
            }
            weights << *weight;
        }
        QuestionsModal q;
        q.question = cells[0];
        q.labela = cells[1];
        q.labelb = cells[2];
        q.labelc = cells[3];
        q.labeld = cells[4];
        q.valuea = weights[0];
        q.valueb = weights[1];
        q.valuec = weights[2];
        q.valued = weights[3];
        parsed.questions.append(std::move(q));
    }
    // Set only after the last row has passed; a successful read without data rows ends here with
    // an empty list.
    parsed.ok = true;
    return parsed;
}

}  // namespace QuestionnaireCsv
