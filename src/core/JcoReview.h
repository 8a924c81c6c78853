#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The senior JCO's peer impression form without a screen: its six questions, the
// ratings it offers, how stored ratings come back into it, and the review score.
// Pure functions: values in, values out.

// One question of the peer impression form.
struct JCOQuestionModal {
    QString detail;                       // the explanation in brackets shown under the question
    QString question;                     // shown after the soldier's rank and name
    QString value = QStringLiteral("1");  // the chosen rating, "1" to "10"
    QStringList options;                  // always the shared optionlist
};

namespace JcoReview {

inline constexpr int kQuestions = 6;

// The ratings every question offers: "1" to "10", in that order.
const QStringList& optionlist();

// Whether the list offers "Evaluate" for a soldier: his `isjcoreview` is exactly "0"
// (a NULL column reads as "0"). Any other text, the empty one included, reads as done.
bool awaitsReview(const QString& isjcoreview);

// The six questions, each rated "1", in the order of the form.
QList<JCOQuestionModal> freshQuestions();

// The six ratings stored in `jcoanswervalue` ("7,8,6,9,10,5"), each piece trimmed.
// Nothing when the text does not split into exactly six pieces. A piece that is not
// one of the offered ratings comes back as "1", as if nothing had been stored.
std::optional<QStringList> restoredRatings(const QString& stored);

// The ratings as stored: joined with "," and no blanks.
QString answersText(const QStringList& ratings);

// The sum of the ratings; a rating that is not a whole number counts as 0.
int ratingTotal(const QStringList& ratings);

// The review score of a rating total: total x 0.833 in double precision, written
// with exactly two decimals, the binary value of the product rounded to the nearest
// hundredth (15 gives 12.49, because 15 x 0.833 lies just below 12.495).
QString reviewScoreText(int total);

}  // namespace JcoReview
