/*
 * Turns the review form into stored text and back. freshQuestions() gives the starting form,
 * restoredRatings() reads stored ratings for it, and answersText() joins ratings for storage. The
 * score takes two steps: ratingTotal() adds the ratings up and reviewScoreText() scales and
 * formats the sum. Nothing is kept between calls except the constant option list.
 */
#include "JcoReview.h"

namespace JcoReview {

const QStringList& optionlist() {
    // Built on the first call and shared afterwards; restoredRatings() also uses it to decide
    // which ratings are valid.
    static const QStringList options = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    return options;
}

bool awaitsReview(const QString& isjcoreview) {
    return isjcoreview == QLatin1String("0");
}

QList<JCOQuestionModal> freshQuestions() {
    // The blanks at the start of the questions and at the end of the fifth detail, and
    // the en dash in it, are part of the texts.
    const std::pair<const char16_t*, const char16_t*> texts[kQuestions] = {
        {u"Discipline mein kaisa hai?",
         u"(Parade pe time pe report karna, chutti se samay pe wapas aana, seniors se theek se "
         u"pesh aana, Red ink/Black ink entry, baaki jawano se kabhi mar pitaya, ityadi)"},
        {u"ka Military Bearing kaisa hai?",
         u"(Dress pehnne ka tareeka, shareer ki mudra, bol chaal ka tareeka, shaving karna, "
         u"ityadi)"},
        {u"ka Morale kaisa hai?",
         u"(Khush rehna, sainik kaam mein zimmedari lena, bina dekh rekh ke bhi kaam karna, saaf "
         u"sutra rehna, ityadi)"},
        {u"ka Medical Condition kaisa hai?",
         u"(Health ki condition, shareer ki saaf safai, hand foot parade karna, towel parade "
         u"karna, nahana, baar baar beemar parna, ityadi)"},
        {u"ka family ke prati vyavhaar kaisa hai?",
         u"(Wife aur bachchon se baatcheet karna, unmarried \u2013 mata/pita se baatcheet karna, "
         u"ghar ki taraf zimmedari, ityadi) "},
        {u" ka koi loan chal raha hai?",
         u"(loan chukane mein saksham, loan ki wajah se koi tanaav, unit baniye se udhar lena, "
         u"unit ke kisi jawan se udhar lena, ityadi)"},
    };
    QList<JCOQuestionModal> questions;
    questions.reserve(kQuestions);
    // The form's order is the array's order, and stored ratings carry no question names, so moving
    // an entry would attach old ratings to another question.
    for (const auto& [question, detail] : texts) {
        questions.append({.detail = QString::fromUtf16(detail),
                          .question = QString::fromUtf16(question),
                          .value = QStringLiteral("1"),
                          .options = optionlist()});
    }
    return questions;
}

std::optional<QStringList> restoredRatings(const QString& stored) {
    // Empty pieces count: "7,,6,9,10,5" still has six and its second rating becomes "1", while an
    // empty text gives one piece and so nothing.
    const QStringList pieces = stored.split(QLatin1Char(','));
    if (pieces.size() != kQuestions) {
        return std::nullopt;
    }
    QStringList ratings;
    ratings.reserve(kQuestions);
    for (const QString& piece : pieces) {
        const QString rating = piece.trimmed();
        // The comparison is by text, so "07" or "11" falls back to "1" too.
        ratings.append(optionlist().contains(rating) ? rating : QStringLiteral("1"));
    }
    return ratings;
}

QString answersText(const QStringList& ratings) {
    QString joined;
    for (qsizetype i = 0; i < ratings.size(); ++i) {
        // The first rating goes in without a comma, so an empty list gives an empty text.
        joined = (i == 0 ? ratings[i] : joined + QLatin1Char(',') + ratings[i]).trimmed();
    }
    return joined;
}

int ratingTotal(const QStringList& ratings) {
    int total = 0;
    for (const QString& rating : ratings) {
        total += rating.trimmed().toInt();
    }
    return total;
}

QString reviewScoreText(int total) {
    // QString::number rounds the exact binary value of the double, as the score wants.
    return QString::number(double(total) * 0.833, 'f', 2);
}

}  // namespace JcoReview
