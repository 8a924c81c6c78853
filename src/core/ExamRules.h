#pragma once

#include <QString>
#include <optional>

#include "Records.h"

// The rules of the examination's pages, apart from any screen: which follow-up box a
// count shows, which warning keeps the soldier on a page, and where NEXT and BACK lead.
namespace ExamRules {

// A chosen count as a number: "More Than 3" is 4, no choice 0 (a text that is no whole
// number also 0).
int countValue(const std::optional<QString>& choice);

// The loans page asks what the loans are about while the count is above 0; the SIM page
// asks for the purpose while the count is above 1.
bool showsLoanAbout(const std::optional<QString>& loanCount);
bool showsSimPurpose(const std::optional<QString>& simCount);

// The warning that keeps the soldier on the page, or nothing when he may go on.
std::optional<QString> questionWarning(const QuestionsModal& question);
std::optional<QString> loanWarning(const std::optional<QString>& loanCount,
                                   const QString& loanAbout);
std::optional<QString> simWarning(const std::optional<QString>& simCount,
                                  const QString& simPurpose);

enum class Page { Question, Loans, Sim, Suggestion };

// Where the soldier is: the question index (equal to the number of questions on the
// further pages) and the further page (0 loans, 1 SIM cards, 2 suggestion).
struct Position {
    int questionIndex = 0;
    int furtherIndex = 0;

    Page page(int questionCount) const;
    // 1 to the number of questions on question pages, then the three further pages.
    int pageNumber(int questionCount) const;
    static int pageCount(int questionCount) { return questionCount + 3; }
    bool showsBack() const { return questionIndex > 0; }

    // NEXT once the page's checks have passed (nothing after the suggestion page).
    void forward(int questionCount);
    // BACK: the previous further page, else the previous question (from the loans page
    // the last question); nothing on the first question.
    void back(int questionCount);
};

}  // namespace ExamRules
