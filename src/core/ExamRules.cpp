/*
 * Decides what each examination page demands and where NEXT and BACK lead, holding no state beyond
 * the two indices of Position. The follow-up tests turn a chosen text into a number through
 * countValue, and a warning function returns nothing when the page may be left. Position::page
 * derives the page from the indices; pageNumber, forward and back build on it, so they need the
 * same questionCount throughout one examination.
 */
#include "ExamRules.h"

namespace ExamRules {

int countValue(const std::optional<QString>& choice) {
    if (!choice) {
        return 0;
    }
    if (*choice == QLatin1String("More Than 3")) {
        return 4;
    }
    bool whole = false;
    // `whole` stays false for text that is no number or does not fit an int; such a choice counts
    // as 0.
    const int value = choice->toInt(&whole);
    return whole ? value : 0;
}

bool showsLoanAbout(const std::optional<QString>& loanCount) {
    return countValue(loanCount) > 0;
}

bool showsSimPurpose(const std::optional<QString>& simCount) {
    return countValue(simCount) > 1;
}

std::optional<QString> questionWarning(const QuestionsModal& question) {
    if (question.answer.isEmpty()) {
        return QStringLiteral("PLEASE SELECT ANSWER");
    }
    return std::nullopt;
}

std::optional<QString> loanWarning(const std::optional<QString>& loanCount,
                                   const QString& loanAbout) {
    if (!loanCount) {
        return QStringLiteral("PLEASE SELECT LOAN COUNT");
    }
    if (loanAbout.isEmpty() && *loanCount != QLatin1String("0")) {
        return QStringLiteral("PLEASE ENTER LOAN ABOUT LOAN");
    }
    return std::nullopt;
}

std::optional<QString> simWarning(const std::optional<QString>& simCount,
                                  const QString& simPurpose) {
    if (!simCount) {
        return QStringLiteral("PLEASE SELECT SIM COUNT");
    }
    if (simPurpose.isEmpty() && countValue(simCount) > 1) {
        return QStringLiteral("PLEASE ENTER WHY YOU HAVE MORE THEN 1 SIM.");
    }
    return std::nullopt;
}

Page Position::page(int questionCount) const {
    if (questionIndex < questionCount) {
        return Page::Question;
    }
    switch (furtherIndex) {
        case 0:
            return Page::Loans;
        case 1:
            return Page::Sim;
        default:
            return Page::Suggestion;
    }
}

int Position::pageNumber(int questionCount) const {
    if (page(questionCount) == Page::Question) {
        return questionIndex + 1;
    }
    // With 20 questions the loans page is 21, the SIM page 22 and the suggestion page 23, which
    // equals pageCount.
    return questionCount + 1 + furtherIndex;
}

void Position::forward(int questionCount) {
    switch (page(questionCount)) {
        case Page::Question:
            // Past the last question the index equals questionCount, which page() reads as the
            // loans page while furtherIndex is 0.
            ++questionIndex;
            break;
        case Page::Loans:
        case Page::Sim:
            ++furtherIndex;
            break;
        case Page::Suggestion:
            break;
    }
}

void Position::back(int questionCount) {
    const Page current = page(questionCount);
    // The loans page is left out here: its furtherIndex is already 0, so questionIndex steps back
    // instead, from 20 to 19 with 20 questions.
    if (current == Page::Sim || current == Page::Suggestion) {
        --furtherIndex;
    } else if (questionIndex > 0) {
        --questionIndex;
    }
}

}  // namespace ExamRules
