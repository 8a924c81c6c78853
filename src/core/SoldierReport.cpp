/*
 * Prepares the parts of a soldier's report that need more than a copy of the stored data: the file
 * name, the answers with their wording and the ratings with their questions. Stored answers carry
 * weights and not labels, so answers() joins them to the questionnaire by text, and chosenLabels()
 * then turns the weight into wording. Missing data shows as a placeholder or an empty list, not as
 * an error.
 */
#include "SoldierReport.h"

#include <QHash>

#include "ExportFiles.h"
#include "JcoReview.h"

namespace Report {

QString fileStem(const QString& armyNo) {
    QString stem = ExportFiles::safeNamePart(armyNo);
    // The name starts with the army number: a leading dot would hide the file.
    if (stem.startsWith(QLatin1Char('.'))) {
        stem[0] = QLatin1Char('_');
    }
    return stem + QStringLiteral("-BREVANE-REPORT");
}

namespace {

// The wording of every option of `question` whose weight is `weight`.
QString chosenLabels(const QuestionsModal& question, const QString& weight) {
    // Weights are compared as text, so "01" does not match "1". With the weights 0, 1, 1, 3 a
    // stored "1" gives the second and third labels, joined by " / ".
    const std::pair<const QString*, const QString*> options[] = {
        {&question.valuea, &question.labela},
        {&question.valueb, &question.labelb},
        {&question.valuec, &question.labelc},
        {&question.valued, &question.labeld},
    };
    QStringList labels;
    for (const auto& [value, label] : options) {
        if (*value == weight) {
            labels << *label;
        }
    }
    return labels.join(QStringLiteral(" / "));
}

}  // namespace

QList<ReportAnswer> answers(const QList<Questiondata>& stored,
                            const QList<QuestionsModal>& questionnaire) {
    // The pointers refer to records in `questionnaire` and are used only during this call.
    QHash<QString, QList<const QuestionsModal*>> byText;
    for (const QuestionsModal& q : questionnaire) {
        byText[q.question].append(&q);
    }
    const QString none = Subscales::None;
    QList<ReportAnswer> out;
    out.reserve(stored.size());
    for (const Questiondata& entry : stored) {
        // Starts with placeholders, so that an answer with no match still gets its row and the
        // report keeps the stored order.
        ReportAnswer answer{entry.question.value_or(QString()), none,
                            entry.answer && !entry.answer->isEmpty() ? *entry.answer : none};
        const QList<const QuestionsModal*> candidates = byText.value(answer.question);
        // Several questions may share a text. The first one stands unless another has the stored
        // id; an id alone, with a different text, does not match.
        const QuestionsModal* match = candidates.isEmpty() ? nullptr : candidates.first();
        for (const QuestionsModal* q : candidates) {
            if (entry.id && q->id == entry.id) {
                match = q;
                break;
            }
        }
        if (match && entry.answer) {
            const QString labels = chosenLabels(*match, *entry.answer);
            if (!labels.isEmpty()) {
                answer.label = labels;
            }
        }
        out.append(answer);
    }
    return out;
}

QList<ReportRating> ratings(const UsersModal& soldier) {
    if (JcoReview::awaitsReview(soldier.isjcoreview)) {
        return {};
    }
    const QStringList pieces = soldier.jcoanswervalue.toString().split(QLatin1Char(','));
    // An empty text splits into one empty piece, so it fails this check as well. A wrong count
    // gives no ratings at all, because pieces are paired with questions by position only.
    if (pieces.size() != JcoReview::kQuestions) {
        return {};
    }
    const QList<JCOQuestionModal> questions = JcoReview::freshQuestions();
    QList<ReportRating> out;
    for (int i = 0; i < JcoReview::kQuestions; ++i) {
        out.append({soldier.rank + QLatin1Char(' ') + soldier.name + QLatin1Char(' ') +
                        questions[i].question,
                    pieces[i].trimmed()});
    }
    return out;
}

}  // namespace Report
