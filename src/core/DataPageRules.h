#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Records.h"

// What the personnel data page decides without a screen: its columns and the text
// of each cell, the colour of the evaluation cells, the pop-up of a tapped cell, and
// the marital-status and medical-category filter.
namespace DataPageRules {

inline const QString AllTypes = QStringLiteral("ALL TYPE");
// The roster's medical category of a soldier who is not SHAPE 1.
inline const QString NotShape1 = QStringLiteral("MED CAT");
inline const QString TapHint = QStringLiteral("TAP TO VIEW ALL ");
inline const QString NotShape1Hint = QStringLiteral("CHECK TO SEE PERS WHO ARE NOT SHAPE 1");

enum Column {
    ArmyNo,
    Rank,
    Name,
    Coy,
    Bn,
    Service,
    DateOfIndn,
    MedCat,
    Leave,
    Marital,
    Suggestion,
    Loans,
    Sim,
    SelfEvaluation,
    JcoEvaluation,
    ColumnCount
};

// The fifteen headings, in column order.
const QStringList& headers();

// The text of one cell of `soldier`'s row. The self-evaluation cell reads the score
// category rows `criteria` for a soldier left without a label (see
// Classification::selfEvaluationText).
QString cellText(const UsersModal& soldier, int column,
                 const QList<CriteriaListmodal>& criteria = {});

// The suggestion, empty for the stored text "null".
QString suggestionText(const UsersModal& soldier);
// The loans or SIM cell: the count followed by "." when there is one, a blank, then
// the text ("2. ghar ke liye", " ghar ke liye").
QString countedText(const QString& count, const QString& text);

// The two evaluation cells show a single line and the tap hint.
bool isEvaluation(int column);
// Text colour of an evaluation cell: "#FF9494" for "SEVERE STRESS", "#FF0000" for
// "EXTREMELY SEVERE STRESS", "#FFFFFF" for anything else (a joined label too).
QString evaluationColour(const QString& label);

// The pop-up of a tapped cell; nothing for a cell that does not react to a tap.
struct TapPopup {
    QString title;
    QString text;
};
std::optional<TapPopup> popupFor(const UsersModal& soldier, int column,
                                 const QList<CriteriaListmodal>& criteria = {});

// Whether the filter keeps `soldier`: his marital status is `marital` (every one for
// "ALL TYPE") and, with `notShape1Only`, his medical category is "MED CAT". Exact
// text comparisons.
bool keeps(const UsersModal& soldier, const QString& marital, bool notShape1Only);

}  // namespace DataPageRules
