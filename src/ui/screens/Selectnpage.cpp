/*
 * Shows a card for choosing, adding and deleting battalions, and leads on to the dashboard once
 * one is chosen. The choice, the list of names and the loading and saving flags live in the shared
 * provider, and build() turns them into what the widgets show. The handlers change that state and
 * notify its listeners, or schedule a rebuild when the page's own flag for the add form is
 * involved. initState() clears the choice, and proceed() refuses to go on until choose() has set
 * one.
 */
#include "Selectnpage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Providers.h"
#include "widgets/AppColors.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/CustomDropdown.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedPanel.h"
#include "widgets/TextStyles.h"

namespace {

// Also the indent of the row with ADD BN: 210 plus the spacing of 12 puts its first button at 222,
// under the left edge of the dropdown. Changing the spacing of either row breaks that line-up.
constexpr int kLabelWidth = 210;
constexpr int kCardWidth = 640;

Semibold* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new Semibold(text, {.size = 15, .maxLines = 2, .start = true}, parent);
    label->setFixedWidth(kLabelWidth);
    return label;
}

}  // namespace

Selectnpage::Selectnpage(AppRoutes& routes) : Screen(routes, QStringLiteral("Selectnpage")) {
    setBackground(QStringLiteral("startexambg.png"), Fit::Cover);
    CommonProvider& p = provider();

    // The order of adding fixes the indexes build() relies on: the loading page is 0 and the
    // content is 1.
    m_pages = new QStackedLayout(this);
    auto* loading = new Loading(this, 48);
    loading->setObjectName(QStringLiteral("loading"));
    m_pages->addWidget(loading);

    auto* content = new QWidget(this);
    m_pages->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {.hideBack = true}, content));
    column->addStretch(2);

    auto* card = new RoundedPanel(QColor(0, 34, 60, 215), 18, content);
    card->setObjectName(QStringLiteral("card"));
    card->setBorder(QColor(38, 140, 202, 150), 1.0);
    card->setFixedWidth(kCardWidth);
    auto* body = new QVBoxLayout(card);
    body->setContentsMargins(36, 30, 36, 32);
    body->setSpacing(18);

    auto* chooseRow = new QHBoxLayout;
    chooseRow->setSpacing(12);
    chooseRow->addWidget(fieldLabel(QStringLiteral("SELECT BN"), card));
    // The dropdown starts from the provider's current choice and names; build() refreshes both
    // later, since the list can change while the page is open.
    m_battalion = new CustomDropdown(
        p.addedbn, p.bnNames, [this](const QString& entry) { choose(entry); }, QStringLiteral("BN"),
        false, card);
    chooseRow->addWidget(m_battalion, 1);
    body->addLayout(chooseRow);

    auto* manageRow = new QHBoxLayout;
    manageRow->setSpacing(12);
    manageRow->addSpacing(kLabelWidth + 12);
    manageRow->addWidget(new MyButton(
        QStringLiteral("ADD BN"), [this] { showAddForm(); }, {.width = 150}, card));
    m_deleteBn = new MyButton(
        QStringLiteral("DELETE BN"), [this] { askDelete(); }, {.width = 150, .danger = true}, card);
    manageRow->addWidget(m_deleteBn);
    manageRow->addStretch(1);
    body->addLayout(manageRow);

    m_addForm = new QWidget(card);
    m_addForm->setObjectName(QStringLiteral("addform"));
    auto* form = new QGridLayout(m_addForm);
    form->setContentsMargins(0, 8, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(14);
    // Both fields are bound to the provider's own text objects, so submit() passes nothing to
    // addbn().
    auto* name = new InputFormField(&p.bnNameCtrl, QStringLiteral("BN/REGT NAME"), {}, m_addForm);
    name->setObjectName(QStringLiteral("bnNameCtrl"));
    auto* strength =
        new InputFormField(&p.postedStrCtrl, QStringLiteral("POSTED STR"), {}, m_addForm);
    strength->setObjectName(QStringLiteral("postedStrCtrl"));
    form->addWidget(fieldLabel(QStringLiteral("ENTER BN/REGT NAME"), m_addForm), 0, 0);
    form->addWidget(name, 0, 1);
    form->addWidget(fieldLabel(QStringLiteral("POSTED STR"), m_addForm), 1, 0);
    form->addWidget(strength, 1, 1);
    auto* submitRow = new QHBoxLayout;
    m_submit = new MyButton(
        QStringLiteral("SUBMIT"), [this] { submit(); }, {.width = 150}, m_addForm);
    // Given a fixed size in the same row as SUBMIT, because build() shows exactly one of the two,
    // depending on whether a save is running.
    m_saving = new Loading(m_addForm);
    m_saving->setFixedSize(150, 45);
    submitRow->addWidget(m_submit);
    submitRow->addWidget(m_saving);
    submitRow->addStretch(1);
    form->addLayout(submitRow, 2, 1);
    body->addWidget(m_addForm);

    auto* divider = new QWidget(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 90);"));
    body->addWidget(divider);
    body->addWidget(new MyButton(
        QStringLiteral("Proceed"), [this] { proceed(); }, {.height = 48}, card));

    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(3);

    // Comes last: build() uses the widget pointers without checking them, and they are null until
    // the code above has set them.
    watch(&p);
    build();
}

// The choice is reset on the provider, where an earlier visit may have left a battalion, and the
// listeners are told afterwards so that they see the cleared value.
void Selectnpage::initState() {
    CommonProvider& p = provider();
    p.getbnlist();
    p.addedbn = RosterRules::NoBattalion;
    p.notifyListeners();
}

// Derives everything shown from the provider and m_addFormShown, so it can run any number of
// times. The names go into the dropdown before the value, so that the value is set against the
// current list. DELETE BN is hidden while no battalion is chosen, as there would be nothing to
// delete.
void Selectnpage::build() {
    const CommonProvider& p = provider();
    m_pages->setCurrentIndex(p.isBnLoading ? 0 : 1);
    m_battalion->setOptions(p.bnNames);
    m_battalion->setValue(p.addedbn);
    m_deleteBn->setVisible(p.addedbn != RosterRules::NoBattalion);
    m_addForm->setVisible(m_addFormShown);
    m_submit->setVisible(!p.isBnSaving);
    m_saving->setVisible(p.isBnSaving);
}

// Stores the name and looks up the id that goes with it. The first battalion of that name wins: an
// id of 7 becomes the text "7", and a battalion without an id gives an empty text. The "no
// battalion" entry skips the lookup, and the listeners are told in either case.
void Selectnpage::choose(const QString& entry) {
    CommonProvider& p = provider();
    p.addedbn = entry;
    if (entry != RosterRules::NoBattalion) {
        for (const BnModal& bn : p.bnList) {
            if (bn.bnname == entry) {
                p.selectedBnId = bn.id ? QString::number(*bn.id) : QString();
                break;
            }
        }
    }
    p.notifyListeners();
}

// The flag belongs to the page and not to the provider, so no listener would hear of it; the
// rebuild is asked for here.
void Selectnpage::showAddForm() {
    m_addFormShown = true;
    scheduleBuild();
}

// The form is hidden only when addbn() returns true; otherwise it stays open for another try. The
// rebuild is scheduled both ways.
void Selectnpage::submit() {
    if (provider().addbn()) {
        m_addFormShown = false;
    }
    scheduleBuild();
}

void Selectnpage::askDelete() {
    Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO DELETE BN?"),
                                       [this](PopupOverlay& dialog) {
                                           // The dialog arrives as a reference, which would dangle
                                           // if the dialog were destroyed during the work below;
                                           // the QPointer turns null instead and the close is
                                           // skipped.
                                           QPointer<PopupOverlay> confirmation(&dialog);
                                           CommonProvider& p = provider();
                                           // The name is read when the operator confirms, not when
                                           // the question is opened.
                                           p.bnNames.removeAll(p.addedbn);
                                           p.deleteselectedBnUser();
                                           // Closed once the work is done, whatever it gave: a
                                           // failure has said why.
                                           if (confirmation) {
                                               confirmation->close();
                                           }
                                       });
}

void Selectnpage::proceed() {
    if (provider().addedbn == RosterRules::NoBattalion) {
        showWarning(QStringLiteral("PLEASE SELECT BN "), this);
        return;
    }
    routes().gotodashboard(2);
}
