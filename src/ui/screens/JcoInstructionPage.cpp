/*
 * Shows the rating rules and, on ACCEPT, swaps itself for the rating form. The constructor lays
 * everything out, initState() gives the button the focus, and accept() makes the exchange in two
 * route calls whose order matters.
 */
#include "JcoInstructionPage.h"

#include <QVBoxLayout>

#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/InstructionsCard.h"
#include "widgets/TextStyles.h"

// The text is built on the first call and then shared; callers get a reference to the one static
// string.
const QString& JcoInstructionPage::instructionText() {
    // Two blanks stand before "jawab dena hoga".
    static const QString text =
        QStringList{
            QStringLiteral("1. Har ek Jawan ko maapdand (parameters) ke anusaar 1 se 10 ke scale "
                           "(1 - Sabse Kam aur 10 - Sabse zyada) mein rate karna hoga."),
            QStringLiteral("2. Har sawal ke neeche diya gaya drop down box se 1-10 ka number "
                           "select karna hoga."),
            QStringLiteral("3. Jawab dete waqt uss jawan se koi bhai bandhi na karte hue, "
                           "Imandaari se sahi  jawab dena hoga."),
        }
            .join(QLatin1Char('\n'));
    return text;
}

JcoInstructionPage::JcoInstructionPage(AppRoutes& routes)
    : Screen(routes, QStringLiteral("JcoInstructionPage")) {
    setBackground(QStringLiteral("questionbg.png"), Fit::Cover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, this));
    column->addStretch(1);

    auto* heading = new Semibold(QStringLiteral("GENERAL INSTRUCTIONS"), {.size = 30}, this);
    heading->setObjectName(QStringLiteral("GENERAL INSTRUCTIONS"));
    column->addWidget(heading);
    column->addSpacing(18);

    auto* card = new InstructionsCard(instructionText(), this);
    // These margins replace the card's own: the sides keep the common kMargin, while top and
    // bottom get 30 and 34.
    card->contents()->setContentsMargins(InstructionsCard::kMargin, 30, InstructionsCard::kMargin,
                                         34);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    column->addWidget(new Buttonwithgradient(
                          QStringLiteral("ACCEPT"), [this] { accept(); }, {.width = 200}, this),
                      0, Qt::AlignHCenter);
    column->addStretch(2);
}

// The button is not kept in a member, so it is found by its object name. If no child bears that
// name, the focus stays where it was.
void JcoInstructionPage::initState() {
    // Enter or Space presses ACCEPT at once.
    if (auto* button = findChild<QWidget*>(QStringLiteral("ACCEPT"))) {
        button->setFocus(Qt::OtherFocusReason);
    }
}

void JcoInstructionPage::accept() {
    AppRoutes& r = routes();
    // Acts only while this screen is the current one. A second press after the exchange would
    // otherwise take the form itself off again.
    if (r.current() != this) {
        return;
    }
    // This screen has to go before the form opens; in the opposite order, back() would remove the
    // form. The reference taken above lets both calls run without asking this screen for its
    // routes again.
    r.back();
    r.gotoQuestionnaireForJco();
}
