/*
 * Shows the instructions with a consent box, and opens the examination only when the conditions
 * for it hold. The constructor builds the card, initState() puts the keyboard focus on the box,
 * and both the button and the Enter key end in proceed(). There the consent is tested first, then
 * the number of questions, and only then does the route change. A failed test leaves the operator
 * on this page with the tick unchanged.
 */
#include "InstructionPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "Log.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "widgets/Assets.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/InstructionsCard.h"
#include "widgets/Notices.h"
#include "widgets/TextStyles.h"

// The lines are joined once, on the first call, and kept in a static, so the returned reference
// stays valid while the program runs.
const QString& InstructionPage::instructionText() {
    static const QString text =
        QStringList{
            QStringLiteral(
                "1. Sabhi prashno ke vichar karke, kisi bhi dabavv ya jaldi ke bina samdhan de."),
            QStringLiteral("2. Sabhi prashno ka uttar dena zaroori hai."),
            QStringLiteral("3. Prashno ka jawab dene mein samay ki koi pabandi nahi hai."),
            QStringLiteral("4. Har prashan ke char(4) vikalpon me se sahi vikalp ko chunne."),
            QStringLiteral(
                "5. Agar kisi prashn mein vikalpon ki jagah, TEXT BOX diya gaya hai to uska "
                "uttar subjectively keyboard se type karke de. "),
        }
            .join(QLatin1Char('\n'));
    return text;
}

const QString& InstructionPage::consentText() {
    static const QString text =
        QStringLiteral("MAIN SEHMAT HOON KI MAINE SABHI INSTRUCTIONS KO PADHA HAI.");
    return text;
}

InstructionPage::InstructionPage(AppRoutes& routes)
    : Screen(routes, QStringLiteral("InstructionPage")) {
    setBackground(QStringLiteral("questionbg.png"), Fit::Cover);
    // The page can take the focus itself, so Enter still reaches keyPressEvent() after a click on
    // an empty part of it.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, this));
    column->addStretch(1);

    auto* card = new InstructionsCard(instructionText(), this);
    auto* inside = card->contents();
    // Index 0 puts the heading above what the card has already laid out; the later items are
    // appended below.
    inside->insertWidget(0, new Semibold(QStringLiteral("INSTRUCTIONS"), {.size = 30}, card));
    inside->addSpacing(10);

    m_consent = new QCheckBox(consentText(), card);
    m_consent->setObjectName(consentText());
    m_consent->setCursor(Qt::PointingHandCursor);
    m_consent->setFont(Semibold::makeFont(16));
    // A styled indicator no longer gets the platform's own check mark, so the checked state names
    // an image. The path of the icon replaces %1.
    m_consent->setStyleSheet(
        QStringLiteral("QCheckBox { color: white; spacing: 14px; }"
                       "QCheckBox::indicator { width: 24px; height: 24px; border-radius: 5px;"
                       " border: 2px solid #B1B1B1; background: rgba(255, 255, 255, 30); }"
                       "QCheckBox::indicator:focus { border-color: #9FD3F5; }"
                       "QCheckBox::indicator:checked { background: #268CCA; border-color: "
                       "#9FD3F5; image: url(%1); }")
            .arg(Assets::iconPath(QStringLiteral("check"))));
    inside->addWidget(m_consent, 0, Qt::AlignLeft);
    inside->addSpacing(8);

    auto* proceedButton = new Buttonwithgradient(
        QStringLiteral("PROCEED"), [this] { proceed(); }, {.width = 200}, card);
    inside->addWidget(proceedButton, 0, Qt::AlignHCenter);

    column->addWidget(card, 0, Qt::AlignHCenter);
    // With a stretch of 1 above and 2 below, the card sits above the middle: 300 spare pixels are
    // split into 100 and 200.
    column->addStretch(2);
}

void InstructionPage::initState() {
    // With the focus here, Space ticks the box without the mouse.
    m_consent->setFocus(Qt::OtherFocusReason);
}

void InstructionPage::proceed() {
    // Consent comes first, so the questions are not counted for an operator who has not ticked the
    // box.
    if (!m_consent->isChecked()) {
        showWarning(QStringLiteral("FOR GO FURTHER PLEASE CHECK BOX"), this);
        return;
    }
    // The examination page marks the soldier as having left midway as it opens; with no
    // question to answer that would only wipe his earlier result.
    const std::optional<qint64> questions = provider().questioncount();
    // An empty optional means the count could not be had, which is kept apart from a count of
    // zero: that case has its own message below.
    if (!questions) {
        return;  // the warning has said why
    }
    if (*questions == 0) {
        showWarning(QStringLiteral("QUESTIONNAIRE IS EMPTY"), this);
        return;
    }
    routes().gototestpage();
}

// Auto-repeats are left out, so holding Enter down calls proceed() once and does not raise one
// warning after another. Other keys go to the base class.
void InstructionPage::keyPressEvent(QKeyEvent* event) {
    // Enter on the tick box (or anywhere else that does not use it) proceeds.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        proceed();
        return;
    }
    Screen::keyPressEvent(event);
}
