#include "JcoInstructionPage.h"

#include <QFrame>
#include <QVBoxLayout>

#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "widgets/AppColors.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/RoundedPanel.h"
#include "widgets/TextStyles.h"

namespace {
constexpr int kCardWidth = 980;
constexpr int kCardMargin = 48;
}  // namespace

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

    auto* card = new RoundedPanel(QColor(0, 30, 56, 190), 18, this);
    card->setBorder(AppColors::lightBlue, 1.0);
    card->setFixedWidth(kCardWidth);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(kCardMargin, 30, kCardMargin, 34);
    inside->setSpacing(14);
    inside->addWidget(new Regular(
        QStringLiteral("PLEASE READ ALL INSTRUCTIONS CAREFULLY"),
        {.size = 16, .colour = QStringLiteral("#9FD3F5"), .centred = true, .weight = QFont::Bold},
        card));
    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 120);"));
    inside->addWidget(divider);
    inside->addSpacing(4);
    auto* text = new Regular(instructionText(), {.size = 18, .weight = QFont::DemiBold}, card);
    text->setObjectName(QStringLiteral("instructions"));
    // The card is as high as its contents ask; the wrapped lines must all be counted.
    text->setMinimumHeight(text->heightForWidth(kCardWidth - 2 * kCardMargin));
    inside->addWidget(text);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    column->addWidget(new Buttonwithgradient(
                          QStringLiteral("ACCEPT"), [this] { accept(); }, {.width = 200}, this),
                      0, Qt::AlignHCenter);
    column->addStretch(2);
}

void JcoInstructionPage::initState() {
    // Enter or Space presses ACCEPT at once.
    if (auto* button = findChild<QWidget*>(QStringLiteral("ACCEPT"))) {
        button->setFocus(Qt::OtherFocusReason);
    }
}

void JcoInstructionPage::accept() {
    AppRoutes& r = routes();
    if (r.current() != this) {
        return;
    }
    r.back();
    r.gotoQuestionnaireForJco();
}
