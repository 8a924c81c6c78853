#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>

#include "Records.h"

// Labels for loaded soldiers: the score category of the self-evaluation and the
// band of the senior JCO review. Pure functions: records and rows in, labels out.
// Nothing here is stored; labels are computed again after every load.
namespace Classification {

inline const QString ExamNotGiven = QStringLiteral("EXAM NOT GIVEN");
inline const QString ExamLeftMidway = QStringLiteral("EXAM LEFT IN MID WAY");
inline const QString NoRowsLabel = QStringLiteral("-----");
inline const QString NoCategory = QStringLiteral("NO CATEGORY");
inline const QString CriteriaHeading = QStringLiteral("CRITERIA");

// The three ways of labelling scores. They differ in which texts count as "no
// score" and which examination states they recognise, and screens rely on those
// differences (an abandoned examination is "EXAM LEFT IN MID WAY" on the data page
// but is matched by its score 0 in the query calculator's lists).
enum class ScoreVariant {
    DataPage,  // getscorevalue: the page on show
    AllUsers,  // getscorevalue2: every loaded soldier
    Dropdown,  // getscorevalue_for_dropdown: the category choices of the filters
};

enum class ExamState { NotGiven, LeftMidway, Scored };

// Whether `user` counts as not examined, abandoned, or to be matched by his score.
ExamState examState(ScoreVariant variant, const UsersModal& user);

// Reads a stored number: optional sign, digits with an optional fraction, an
// optional exponent, white space around it ignored. Anything else gives nothing.
std::optional<double> readNumber(QStringView text);

struct ScoreLabels {
    // One entry per soldier, in list order. No value: leave the soldier's label as
    // it is (no row holds his score, or a number could not be read).
    QList<std::optional<QString>> labels;
    // The category choices as this variant builds them ("CRITERIA" first); empty
    // for the data page variant, which leaves the choices alone.
    QStringList categories;
    // Each text that should have been a number and was not, once.
    QStringList invalidNumbers;
};

// Labels every soldier of `users` against the category rows `rows`, in table order.
ScoreLabels classifyScores(ScoreVariant variant, const UserList& users,
                           const QList<CriteriaListmodal>& rows);
// The score category of each soldier, as classifyScores finds it, one soldier at a
// time; finish() gives the categories and the texts that were no number.
class ScoreClassifier {
  public:
    ScoreClassifier(ScoreVariant variant, const QList<CriteriaListmodal>& rows);
    ~ScoreClassifier();
    ScoreClassifier(const ScoreClassifier&) = delete;
    ScoreClassifier& operator=(const ScoreClassifier&) = delete;

    // No value: leave the soldier's label as it is.
    std::optional<QString> label(const UsersModal& soldier);
    // The soldier counted for the categories only.
    void count(const UsersModal& soldier);
    // `labels` stays empty.
    ScoreLabels finish();

  private:
    template <typename Take>
    void visit(const UsersModal& soldier, Take take);
    struct State;
    std::unique_ptr<State> m_state;
};

// Writes the labels of `result` into the records of `users` (the same list).
void applyScoreLabels(const UserList& users, const ScoreLabels& result);

struct ReviewLabels {
    QList<std::optional<QString>> labels;  // no value: leave jcoCategory as it is
    QStringList invalidNumbers;
};

// The band of each soldier's review: both bounds included, the later band wins.
ReviewLabels classifyReviews(const UserList& users, const QList<JcoReviewCalculationModal>& bands);

void applyReviewLabels(const UserList& users, const ReviewLabels& result);

// The band of each review, as classifyReviews finds it, one soldier at a time; a
// text met before is not read again.
class ReviewLabeller {
  public:
    explicit ReviewLabeller(const QList<JcoReviewCalculationModal>& bands);
    ~ReviewLabeller();
    ReviewLabeller(const ReviewLabeller&) = delete;
    ReviewLabeller& operator=(const ReviewLabeller&) = delete;

    // No value: no band can be told (the review or a bound is no number).
    const std::optional<QString>& bandOf(const Text& review);
    // Writes the band of `soldier`'s review into his jcoCategory, if there is one.
    void label(UsersModal& soldier);
    // The texts met that are no number, each once, in the order met.
    QStringList takeInvalid();

  private:
    struct Bands;
    std::unique_ptr<Bands> m_bands;
};

// classifyReviews and applyReviewLabels in one pass, for long lists; returns the
// texts that are no number, as classifyReviews does.
QStringList labelReviews(const UserList& users, const QList<JcoReviewCalculationModal>& bands);

// What the self-evaluation cell shows: the label, or "NO CATEGORY" for a soldier
// who has a readable score (as the data page sees it) that lies in no row of
// `rows` (the category rows he was labelled against). A score that is no number,
// or a row bound that is none, leaves the cell empty.
QString selfEvaluationText(const UsersModal& user, const QList<CriteriaListmodal>& rows);

}  // namespace Classification
