/*
 * Builds the form for one soldier and stores it through CommonProvider, as a new entry or as a
 * change to an existing one. The entries write straight into the provider's text fields, and the
 * drop-downs into its choice members, so the form keeps no copy of the values. The constructor
 * creates the widgets, start() puts the opening values into the provider, and build() copies
 * lists, choices and progress flags back to the widgets. Later changes of the provider reach
 * build() through scheduleBuild(), which gathers them. submit() validates, stores, and closes the
 * pop-up only on success.
 */
#include "Dataaddpopup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "CommonProvider.h"
#include "RosterRules.h"
#include "widgets/AppColors.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DatePicker.h"
#include "widgets/IconButton.h"
#include "widgets/InputFilters.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/SearchField.h"
#include "widgets/TextStyles.h"

namespace {

// Three cells of 288 with two gaps of 24 between them make the form 912 pixels wide.
constexpr int kFieldWidth = 288;
constexpr int kFormColumns = 3;

// The message is captured by value, because the validator is called long after this function has
// returned.
FieldValidator requiredField(const QString& message) {
    return [message](const QString& text) { return RosterRules::required(text, message); };
}

// A caption above its field, both in one cell of the form's grid.
QWidget* cell(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(new Semibold(
        caption, {.size = 13, .colour = QStringLiteral("#B9DDF5"), .maxLines = 1, .start = true},
        box));
    column->addWidget(field);
    // Takes up the spare height, so that a field stays right under its caption when the row is
    // taller than the cell needs.
    column->addStretch(1);
    box->setFixedWidth(kFieldWidth);
    return box;
}

}  // namespace

// A null soldier means adding. m_soldier is not assigned again, so the mode stays the same as long
// as the form lives. The opening date is kept as the first date the picker proposes.
Dataaddpopup::Dataaddpopup(CommonProvider& provider, UserPtr soldier, QWidget* parent)
    : QWidget(parent),
      m_provider(provider),
      m_soldier(std::move(soldier)),
      m_opened(QDate::currentDate()) {
    setObjectName(QStringLiteral("Dataaddpopup"));
    CommonProvider& p = m_provider;

    // While the battalions load, the pop-up holds the progress indicator alone.
    m_pages = new QStackedLayout(this);
    auto* loading = new Loading(this, 44);
    loading->setObjectName(QStringLiteral("loading"));
    // The order of the two pages counts: build() picks them by number, 0 for the indicator and 1
    // for the form.
    m_pages->addWidget(loading);
    auto* page = new QWidget(this);
    m_pages->addWidget(page);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new Semibold(QStringLiteral("UPLOAD NEW DATA"),
                                     {.size = 22, .maxLines = 1, .start = true}, page),
                        1);
    titleRow->addWidget(new IconButton(
        QStringLiteral("close"), [this] { closePopup(); },
        {.size = 22, .tint = AppColors::white, .fallback = QStringLiteral("\u2715"), .hint = {}},
        page));
    column->addLayout(titleRow);
    auto* divider = new QWidget(page);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 110);"));
    column->addWidget(divider);

    auto* form = new QWidget(page);
    form->setObjectName(QStringLiteral("form"));
    column->addWidget(form);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);

    m_rank = new SearchField(
        &p.rankCtrl, QStringLiteral("RANK"), p.rankSuggestions,
        {.validator = requiredField(QStringLiteral("PLEASE ENTER RANK")), .messageLines = 1});
    m_rank->setObjectName(QStringLiteral("rankCtrl"));
    auto* name = new InputFormField(
        &p.nameCtrl, QStringLiteral("NAME"),
        {.validator = requiredField(QStringLiteral("PLEASE ENTER NAME")), .messageLines = 1});
    name->setObjectName(QStringLiteral("nameCtrl"));
    m_armyNo =
        new SearchField(&p.armyNoCtrl, QStringLiteral("ARMY NO"), p.existingArmyNos,
                        {.inputFormatter = {InputFilters::removeBlanks()},
                         .validator =
                             [this](const QString& text) {
                                 const std::optional<QString> message = RosterRules::armyNoMessage(
                                     text, isAddMode(), m_provider.existingArmyNos);
                                 // The list may still be on its way: the table itself is asked too.
                                 if (!message && isAddMode() && m_provider.armynoinuse(text)) {
                                     // Passing a list that holds just this number makes the rule
                                     // find a duplicate, so the user reads the same message as for
                                     // a hit in existingArmyNos.
                                     return RosterRules::armyNoMessage(text, true, {text});
                                 }
                                 return message;
                             },
                         .messageLines = 1});
    m_armyNo->setObjectName(QStringLiteral("armyNoCtrl"));
    auto* coy =
        new InputFormField(&p.coyCtrl, QStringLiteral("COY/SQN/BTY"),
                           {.validator = requiredField(QStringLiteral("PLEASE ENTER COY/SQN/BTY")),
                            .messageLines = 1});
    coy->setObjectName(QStringLiteral("coyCtrl"));
    // The soldier belongs to the battalion on show; another one cannot be chosen here.
    m_battalion = new CustomDropdown(p.addedbn, p.bnNames, {}, QStringLiteral("BN"));
    m_battalion->setEnabled(false);
    auto* service =
        new InputFormField(&p.serviceCtrl, QStringLiteral("SERVICE (YEARS)"),
                           {.inputFormatter = {InputFilters::digitsOnly()},
                            .maxLength = RosterRules::kServiceMaxDigits,
                            .validator = requiredField(QStringLiteral("PLEASE ENTER SERVICE")),
                            .messageLines = 1});
    service->setObjectName(QStringLiteral("serviceCtrl"));
    service->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Not open to typing: a tap opens the date picker, so a date chosen here has the format of
    // formatIndnDate().
    auto* date =
        new InputFormField(&p.dateOfIndnCtrl, QStringLiteral("DATE OF INDN"),
                           {.editable = false,
                            .validator = requiredField(QStringLiteral("PLEASE ENTER DATE OF INDN")),
                            .messageLines = 1});
    date->setObjectName(QStringLiteral("dateOfIndnCtrl"));
    connect(date, &InputFormField::tapped, this, &Dataaddpopup::pickDateOfIndn);
    // The choice goes to the provider first. Its notification then brings build() round, which
    // sets the drop-down from the stored value.
    m_medCat = new CustomDropdown(
        p.medCatChoice, p.medCatOptions,
        [this](const QString& choice) {
            m_provider.medCatChoice = choice;
            m_provider.notifyListeners();
        },
        QStringLiteral("MED CAT"));
    auto* leave = new InputFormField(
        &p.leaveCtrl, QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"),
        {.inputFormatter = {InputFilters::digitsOnly()},
         .validator = requiredField(QStringLiteral("PLEASE ENTER LEAVE AVAILED THIS YEAR(AL/CL)")),
         // Its message takes two lines at the form's width.
         .messageLines = 2});
    leave->setObjectName(QStringLiteral("leaveCtrl"));
    leave->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_marital = new CustomDropdown(
        p.maritalStatusChoice, p.maritalStatusOptions,
        [this](const QString& choice) {
            m_provider.maritalStatusChoice = choice;
            m_provider.notifyListeners();
        },
        QStringLiteral("MARRIED"));

    // Read left to right, then down: the fields in their order.
    const QList<std::pair<QString, QWidget*>> fields = {
        {QStringLiteral("RANK"), m_rank},
        {QStringLiteral("NAME"), name},
        {QStringLiteral("ARMY NO"), m_armyNo},
        {QStringLiteral("COY/SQN/BTY"), coy},
        {QStringLiteral("BN"), m_battalion},
        {QStringLiteral("SERVICE (YEARS)"), service},
        {QStringLiteral("DATE OF INDN"), date},
        {QStringLiteral("MED CAT"), m_medCat},
        {QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"), leave},
        {QStringLiteral("MARITAL STATUS"), m_marital},
    };
    // The drop-downs as tall as the entries beside them, and every row of the form as
    // tall as the tallest (an entry with room for its message), so the gaps are even.
    for (CustomDropdown* dropdown : {m_battalion, m_medCat, m_marital}) {
        dropdown->setFixedHeight(InputFormField::kBoxHeight);
    }
    int rowHeight = 0;
    for (int i = 0; i < fields.size(); ++i) {
        QWidget* box = cell(fields[i].first, fields[i].second, form);
        rowHeight = std::max(rowHeight, box->sizeHint().height());
        // Row and column follow from the position in the list: field 7, MED CAT, lands in row 7 /
        // 3 = 2 and column 7 % 3 = 1.
        grid->addWidget(box, i / kFormColumns, i % kFormColumns);
    }
    // The division rounds up so that a partly filled last row counts: 10 fields give (10 + 2) / 3
    // = 4 rows, the last with one field.
    for (int r = 0; r < (int(fields.size()) + kFormColumns - 1) / kFormColumns; ++r) {
        grid->setRowMinimumHeight(r, rowHeight);
    }

    auto* submitRow = new QHBoxLayout;
    submitRow->setContentsMargins(0, 8, 0, 4);
    m_submit = new MyButton(
        QStringLiteral("SUBMIT"), [this] { submit(); }, {.width = 200}, form);
    // Stands in for the button while a soldier is being stored; build() shows one of the two. It
    // is as wide as the button, so the row does not shift.
    m_inserting = new Loading(form);
    m_inserting->setFixedSize(200, 45);
    submitRow->addStretch(1);
    submitRow->addWidget(m_submit);
    submitRow->addWidget(m_inserting);
    submitRow->addStretch(1);
    // The first row below the fields: with 10 fields they take rows 0 to 3, and the button goes to
    // row 4 across all three columns.
    const int rows = int(fields.size() + kFormColumns - 1) / kFormColumns;
    grid->addLayout(submitRow, rows, 0, 1, kFormColumns);

    // Connected before start(), so that changes announced there are noticed. The direct build()
    // afterwards fills the widgets at once instead of waiting for the event loop.
    connect(&p, &CommonProvider::changed, this, &Dataaddpopup::scheduleBuild);
    start();
    build();
}

void Dataaddpopup::start() {
    CommonProvider& p = m_provider;
    p.getbnlist();
    // Keeps a leading "RANK" entry from being offered as a rank. The search field was given the
    // list before this removal, so build() has to hand it the shortened one.
    if (!p.rankSuggestions.isEmpty() && p.rankSuggestions.constFirst() == QLatin1String("RANK")) {
        p.rankSuggestions.removeFirst();
    }
    // Adding begins with cleared fields. The rest of the method is for editing and relies on
    // m_soldier being set.
    if (isAddMode()) {
        p.clearfield();
        return;
    }
    const UsersModal& s = *m_soldier;
    p.rankCtrl.setText(s.rank);
    p.nameCtrl.setText(s.name);
    p.armyNoCtrl.setText(s.army_no);
    p.coyCtrl.setText(s.coy_sqn_bty);
    p.serviceCtrl.setText(s.service);
    p.dateOfIndnCtrl.setText(s.dt_of_indn);
    p.leaveCtrl.setText(s.leave);
    p.medCatChoice = s.med_cat;
    p.maritalStatusChoice = s.marital_staus;
    // The battalion becomes that of the soldier edited; build() shows it in the locked drop-down
    // and submit() checks it.
    p.addedbn = s.bn;
    p.notifyListeners();
}

// Turns a burst of changes into one rebuild: after the first, the others return here until the
// event loop runs the timer. With this form as its context, the timer does nothing once the form
// is gone.
void Dataaddpopup::scheduleBuild() {
    if (m_buildPending) {
        return;
    }
    m_buildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before build(), so that a change announced while it runs can schedule another
        // pass.
        m_buildPending = false;
        build();
    });
}

void Dataaddpopup::build() {
    const CommonProvider& p = m_provider;
    m_pages->setCurrentIndex(p.isBnLoading ? 0 : 1);
    // Compares whether both lists share the same data, not their entries, which costs the same for
    // ten numbers as for 100,000. An equal list with its own data is simply handed over again.
    if (!m_rank->suggestions().isSharedWith(p.rankSuggestions)) {
        m_rank->setSuggestions(p.rankSuggestions);
    }
    if (!m_armyNo->suggestions().isSharedWith(p.existingArmyNos)) {
        m_armyNo->setSuggestions(p.existingArmyNos);
    }
    m_battalion->setOptions(p.bnNames);
    m_battalion->setValue(p.addedbn);
    m_medCat->setValue(p.medCatChoice);
    m_marital->setValue(p.maritalStatusChoice);
    m_submit->setVisible(!p.isInserting);
    m_inserting->setVisible(p.isInserting);
}

void Dataaddpopup::pickDateOfIndn() {
    // Opens at the date last picked in this form, otherwise at the day the form was opened. A date
    // stored with the soldier is not used as the start.
    const std::optional<QDate> picked =
        pickDate(this, m_lastPicked.value_or(m_opened), RosterRules::firstIndnDate(),
                 RosterRules::lastIndnDate());
    // Closing the picker without a choice, or choosing the same date again, leaves the text alone.
    // The first date picked is written in any case, as m_lastPicked is still empty.
    if (!picked || picked == m_lastPicked) {
        return;
    }
    m_lastPicked = picked;
    m_provider.dateOfIndnCtrl.setText(RosterRules::formatIndnDate(*picked));
}

void Dataaddpopup::submit() {
    CommonProvider& p = m_provider;
    // A second tap while a store is running is dropped before the fields are validated again.
    if (p.isInserting || !validateForm(this)) {
        return;
    }
    // The drop-down is given no validator, so validateForm() passing says nothing about the
    // battalion. The placeholder value is caught here.
    if (p.addedbn == RosterRules::NoBattalion) {
        showWarning(QStringLiteral("PLEASE SELECT BN"), this);
        return;
    }
    if (isAddMode()) {
        if (!p.insertrosteruser()) {
            return;  // the operation has said why; the form stays as typed
        }
        showsuccess(QStringLiteral("USER ADDED SUCCESSFULLY"), this);
        // Loads the roster from its first page before the pop-up closes. Closing comes last, after
        // the final use of the form's state.
        p.pageIndex = 0;
        p.getbnusers(0);
        closePopup();
        return;
    }
    // Reached only when editing, so m_soldier is set. His id is optional, and a missing one is
    // passed as an empty string.
    const QString id = m_soldier->id ? QString::number(*m_soldier->id) : QString();
    // When the update fails, the form stays open with what was typed and no success notice
    // appears.
    if (!p.updateusers(id)) {
        return;
    }
    showsuccess(QStringLiteral("USER UPDATED SUCCESSFULLY"), this);
    p.pageIndex = 0;
    p.notifyListeners();
    closePopup();
}

void Dataaddpopup::closePopup() {
    // Without an overlay around the form there is nothing to close, and the call has no effect.
    if (PopupOverlay* popup = topmostPopup(this)) {
        popup->close();
    }
}
