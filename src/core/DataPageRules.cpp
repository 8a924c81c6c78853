/*
 * Turns a soldier's record and a column number into what the personnel page shows. cellText and
 * popupFor switch over the Column values, and the same numbers index the list from headers(). Text
 * flows from the record through suggestionText or countedText into cellText, which popupFor reuses
 * for its longer texts; the self evaluation alone also needs the criteria rows, passed on to
 * Classification. Apart from the constant heading list no state is kept.
 */
#include "DataPageRules.h"

#include "Classification.h"

namespace DataPageRules {

// The position in this list is the Column value (Bn is 4, "Bn" the fifth text), so a change to the
// enum needs the same change here.
const QStringList& headers() {
    static const QStringList texts{QStringLiteral("ARMY NO."),
                                   QStringLiteral("RANK"),
                                   QStringLiteral("NAME"),
                                   QStringLiteral("COY/ SQN/ BTY"),
                                   QStringLiteral("Bn"),
                                   QStringLiteral("SERVICE"),
                                   QStringLiteral("DATE OF INDN"),
                                   QStringLiteral("MED CAT"),
                                   QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"),
                                   QStringLiteral("MARITAL STATUS"),
                                   QStringLiteral("SUGGESTIONS"),
                                   QStringLiteral("LOANS"),
                                   QStringLiteral("SIM CARD"),
                                   QStringLiteral("SELF EVALUATION"),
                                   QStringLiteral("SENIOR JCO EVALUATION")};
    return texts;
}

QString suggestionText(const UsersModal& soldier) {
    return soldier.suggestion == QLatin1String("null") ? QString() : soldier.suggestion.toString();
}

// The blank is added even without a count, so two empty parts give a single blank, not an empty
// text.
QString countedText(const QString& count, const QString& text) {
    QString out;
    if (!count.isEmpty()) {
        out = count + QLatin1Char('.');
    }
    return out + QLatin1Char(' ') + text;
}

QString cellText(const UsersModal& soldier, int column, const QList<CriteriaListmodal>& criteria) {
    switch (column) {
        case ArmyNo:
            return soldier.army_no;
        case Rank:
            return soldier.rank;
        case Name:
            return soldier.name;
        case Coy:
            return soldier.coy_sqn_bty;
        case Bn:
            return soldier.bn;
        case Service:
            return soldier.service;
        case DateOfIndn:
            return soldier.dt_of_indn;
        case MedCat:
            return soldier.med_cat;
        case Leave:
            return soldier.leave;
        case Marital:
            return soldier.marital_staus;
        case Suggestion:
            return suggestionText(soldier);
        case Loans:
            return countedText(soldier.loancount, soldier.loanstatus);
        case Sim:
            return countedText(soldier.simcount, soldier.simcardstatus);
        case SelfEvaluation:
            return Classification::selfEvaluationText(soldier, criteria);
        case JcoEvaluation:
            return soldier.jcoCategory;
        default:
            return {};
    }
}

bool isEvaluation(int column) {
    return column == SelfEvaluation || column == JcoEvaluation;
}

QString evaluationColour(const QString& label) {
    // Whole labels are compared because "EXTREMELY SEVERE STRESS" contains "SEVERE STRESS"; a
    // substring test here would give both the first colour.
    if (label == QLatin1String("SEVERE STRESS")) {
        return QStringLiteral("#FF9494");
    }
    if (label == QLatin1String("EXTREMELY SEVERE STRESS")) {
        return QStringLiteral("#FF0000");
    }
    return QStringLiteral("#FFFFFF");
}

std::optional<TapPopup> popupFor(const UsersModal& soldier, int column,
                                 const QList<CriteriaListmodal>& criteria) {
    switch (column) {
        case Suggestion:
            return TapPopup{QStringLiteral("SUGGESTION"), suggestionText(soldier)};
        case Loans:
            // The criteria can be left out here: cellText reads them for the self evaluation only.
            return TapPopup{QStringLiteral("LOAN"), cellText(soldier, Loans)};
        case Sim:
            return TapPopup{QStringLiteral("SIM"), cellText(soldier, Sim)};
        case SelfEvaluation: {
            // Each category of a joined label on a line of its own.
            QString text = cellText(soldier, SelfEvaluation, criteria);
            // Every hyphen is replaced: "A-B" becomes "A," with "B" on the next line.
            text.replace(QLatin1Char('-'), QStringLiteral(",\n"));
            return TapPopup{QStringLiteral("SELF EVALUATION"), text};
        }
        case JcoEvaluation:
            return TapPopup{QStringLiteral("SENIOR JCO EVALUATION"), soldier.jcoCategory};
        default:
            // No value means no pop-up at all, unlike a pop-up with an empty text, which a "null"
            // suggestion gives.
            return std::nullopt;
    }
}

bool keeps(const UsersModal& soldier, const QString& marital, bool notShape1Only) {
    return (marital == AllTypes || soldier.marital_staus == marital) &&
           (!notShape1Only || soldier.med_cat == NotShape1);
}

}  // namespace DataPageRules
