/*
 * Builds one row of two hidden entries for each password that is missing, and stores them all on
 * one button. The constructor fixes which pairs are asked for, and the later steps go by that
 * flag, so the set does not change while the screen is open. The entries write straight into the
 * text objects of m_pairs, which save() reads. save() first checks every asked pair, then stores
 * them, then empties the texts and moves on to the login screen.
 */
#include "SetPasswordsScreen.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "Passwords.h"
#include "app/AppRoutes.h"
#include "app/BluePanel.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/InputFormField.h"
#include "widgets/Notices.h"
#include "widgets/TextStyles.h"

namespace {
// The room an entry takes around its text: the white box's margins and the cursor.
constexpr int kEntryChrome = 40;
}  // namespace

SetPasswordsScreen::SetPasswordsScreen(AppRoutes& routes)
    : Screen(routes, QStringLiteral("SetPasswordsScreen")) {
    // Each name must be one Passwords::fromName() knows, because its result is dereferenced
    // unchecked here and in save(). The names also become the labels, the object names of the
    // entries and part of the warnings, and there must be four to fill m_pairs.
    const QStringList roles{"user", "admin", "jco", "questionnaire"};
    const QList<Passwords::Secret> missing = Passwords::missing();
    QStringList missingNames;
    for (int i = 0; i < 4; ++i) {
        m_pairs[i].role = roles[i];
        m_pairs[i].asked = missing.contains(*Passwords::fromName(roles[i]));
        if (m_pairs[i].asked) {
            missingNames << roles[i].toUpper();
        }
    }
    setBackground(QStringLiteral("loginbgg.png"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 30, 40, 30);
    outer->addStretch(1);
    auto* panel = new BluePanel(this);
    panel->setObjectName(QStringLiteral("passwordsPanel"));
    panel->setMaximumWidth(980);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(36, 28, 36, 28);
    column->setSpacing(14);
    column->addWidget(new Semibold(QStringLiteral("SET PASSWORDS"), {.size = 28}, panel));
    // Only the passwords still missing are asked for; those already set stay.
    const QString explanation =
        missing.size() == 4
            ? QStringLiteral(
                  "THIS INSTALLATION HAS NO PASSWORDS YET. CHOOSE ONE FOR EACH LOGIN AND ONE FOR "
                  "UPDATING THE QUESTIONNAIRE, AND TYPE EACH TWICE.")
            : QStringLiteral(
                  "THIS INSTALLATION HAS NO PASSWORD YET FOR: %1. CHOOSE ONE FOR "
                  "EACH, AND TYPE EACH TWICE. THE OTHER PASSWORDS STAY AS THEY ARE.")
                  .arg(missingNames.join(QStringLiteral(", ")));
    auto* explanationLabel = new Regular(explanation, {.size = 14, .centred = true}, panel);
    explanationLabel->setObjectName(QStringLiteral("explanation"));
    column->addWidget(explanationLabel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    grid->addWidget(new Semibold(QStringLiteral("PASSWORD"), {.size = 14}, panel), 0, 1);
    grid->addWidget(new Semibold(QStringLiteral("TYPE IT AGAIN"), {.size = 14}, panel), 0, 2);
    // Row 0 holds the column headings. The counter moves on only for pairs that are asked, so
    // skipped roles leave no gap.
    int row = 1;
    // By reference, because the entries are given the addresses of `first` and `again`. A copy
    // would leave them pointing at a local that ends with each round.
    for (Pair& pair : m_pairs) {
        if (!pair.asked) {
            continue;
        }
        const QString upper = pair.role.toUpper();
        auto* label = new Semibold(upper, {.size = 16, .start = true}, panel);
        label->setObjectName(QStringLiteral("role"));
        // One word: never broken over two lines, however narrow the window.
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(upper) + 2);
        grid->addWidget(label, row, 0);
        auto* first = new InputFormField(&pair.first, upper + QStringLiteral(" PASSWORD"),
                                         {.obscureText = true}, panel);
        first->setObjectName(pair.role + QStringLiteral("Password"));
        auto* again = new InputFormField(&pair.again, upper + QStringLiteral(" PASSWORD AGAIN"),
                                         {.obscureText = true}, panel);
        again->setObjectName(pair.role + QStringLiteral("PasswordAgain"));
        // Room for the whole hint in each entry.
        for (InputFormField* entry : {first, again}) {
            QLineEdit* edit = entry->lineEdit();
            // Measured with the entry's own font: a hint 200 pixels wide gives a minimum of 240.
            entry->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) +
                                   kEntryChrome);
        }
        // Only the first row shown sets this, whichever role it is, so initState() has the topmost
        // entry to focus.
        if (!m_firstField) {
            m_firstField = first;
        }
        grid->addWidget(first, row, 1);
        grid->addWidget(again, row, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addWidget(new Buttonwithgradient(
        QStringLiteral("SAVE PASSWORDS"), [this] { save(); }, {.height = 48}, panel));

    // The panel gets ten parts of the width against one on each side, until its maximum of 980
    // leaves the rest to the margins.
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(panel, 10);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);
}

// The pointer stays null when no password was missing at construction, hence the check.
void SetPasswordsScreen::initState() {
    if (m_firstField) {
        m_firstField->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

// Stops at the first problem and warns about that one alone, in the order of the rows. Within a
// row an empty entry is reported before a mismatch, and a mismatch before a refusal by the
// password rules, so the rules see only text that was typed the same twice.
void SetPasswordsScreen::save() {
    for (const Pair& pair : m_pairs) {
        if (!pair.asked) {
            continue;
        }
        if (pair.first.isEmpty() || pair.again.isEmpty()) {
            showWarning(
                QStringLiteral("PLEASE ENTER THE %1 PASSWORD TWICE").arg(pair.role.toUpper()),
                this);
            return;
        }
        if (pair.first.text() != pair.again.text()) {
            showWarning(
                QStringLiteral("THE TWO %1 PASSWORDS DO NOT MATCH").arg(pair.role.toUpper()), this);
            return;
        }
        // Checked for all before any is stored, so a refusal stores none.
        if (const auto why = Passwords::refusal(pair.first.text())) {
            showWarning(QStringLiteral("THE %1 PASSWORD IS NOT ACCEPTED: %2")
                            .arg(pair.role.toUpper(), why->toUpper()),
                        this);
            return;
        }
    }
    // Passwords are stored one by one and a failure ends the loop: if the second of three fails,
    // the first stays stored and the third is not tried. The entries keep their text then, so SAVE
    // PASSWORDS can be pressed again.
    for (Pair& pair : m_pairs) {
        if (!pair.asked) {
            continue;
        }
        QString error;
        if (!provider().setpassword(*Passwords::fromName(pair.role), pair.first.text(), &error)) {
            showWarning(QStringLiteral("PASSWORDS NOT SAVED: ") + error, this);
            return;
        }
    }
    // Reached only when every asked password is stored; emptying the texts keeps the plain
    // passwords from staying in this screen's fields.
    for (Pair& pair : m_pairs) {
        pair.first.clear();
        pair.again.clear();
    }
    // Shown on the window and not on this screen, unlike the warnings, because the next line
    // leaves the screen.
    showsuccess(QStringLiteral("PASSWORDS SAVED"), window());
    routes().gotologin();
}
