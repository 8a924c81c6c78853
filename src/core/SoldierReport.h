#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "History.h"
#include "Records.h"
#include "Subscales.h"

// One answered question as the report shows it.
struct ReportAnswer {
    QString question;
    QString label;   // the chosen option's wording; "—" when it cannot be told
    QString weight;  // as stored; "—" when absent
};

// One rating of the senior JCO's peer impression form.
struct ReportRating {
    QString question;  // the form's question, after the soldier's rank and name
    QString rating;    // as stored
};

// Everything the per-soldier report shows, gathered from the database.
struct SoldierReport {
    UsersModal soldier;      // with the category and band labels set
    QString selfEvaluation;  // as the data page's cell shows it
    QDateTime made;
    QList<ReportAnswer> answers;
    std::optional<Subscales::Result> subscales;
    bool reviewed = false;
    // The six stored ratings with their questions; empty when the review left none.
    QList<ReportRating> ratings;
    // Every completed examination and review, newest first.
    History::SoldierHistory history;
};

namespace Report {

inline const QString FileEnding = QStringLiteral(".pdf");

// "<army no>-BREVANE-REPORT", the army number made safe for a file name (and a
// leading dot, which would hide the file, made "_").
QString fileStem(const QString& armyNo);

// The soldier's stored answers with the wording of the chosen options. A stored
// answer names only a weight, so the option is found in today's questionnaire: the
// question of the same text (the same id first), then every option of that weight
// ("A / B" when two share it). A question since edited or removed shows "—".
QList<ReportAnswer> answers(const QList<Questiondata>& stored,
                            const QList<QuestionsModal>& questionnaire);

// The six stored ratings of a reviewed soldier, each beside its question; empty
// when he is not reviewed or the stored text does not hold six ratings.
QList<ReportRating> ratings(const UsersModal& soldier);

}  // namespace Report
