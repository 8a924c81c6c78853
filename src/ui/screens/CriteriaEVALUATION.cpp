/*
 * Lays out the screen where score categories are defined, listed, deleted, imported and exported,
 * and keeps it in step with the shared CommonProvider. The constructor creates the fixed widgets;
 * afterwards build() copies the provider's state into them, and rebuildList() remakes the rows
 * when their content has changed. Control runs the other way through the handlers: drop-downs,
 * slider and buttons write to the provider or call it, and the display follows from its state, not
 * from the handler. Both kinds of deletion ask for confirmation first. The categories themselves
 * stay in the provider; the screen keeps a text signature of those last listed.
 */
#include "CriteriaEVALUATION.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "CommonProvider.h"
#include "CriteriaRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "widgets/AppColors.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/CustomDropdown.h"
#include "widgets/FileDialog.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RangeSlider.h"
#include "widgets/RoundedPanel.h"
#include "widgets/ScreenParts.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kButtonHeight = 42;
constexpr int kChoiceWidth = 230;
constexpr int kSideMargin = 24;
// In a wide window the screen keeps to a comfortable width, centred.
constexpr int kContentMaxWidth = 1480;

// Returns the framed box and hands its column back through `inside`, so that the caller appends
// its content below the heading and the divider. `inside` is written without a check and must
// point to a real variable.
RoundedPanel* panel(const QString& heading, QWidget* parent, QVBoxLayout** inside) {
    auto* box = new RoundedPanel(QColor(0, 30, 56, 190), 16, parent);
    box->setBorder(QColor(38, 140, 202, 150), 1.0);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(22, 16, 22, 18);
    column->setSpacing(12);
    column->addWidget(new Semibold(heading, {.size = 18, .maxLines = 1, .start = true}, box));
    column->addWidget(ScreenParts::divider(box));
    *inside = column;
    return box;
}

// What the list of categories shows, as one text: it is rebuilt only when this changes.
QString listSignature(const QList<CriteriaListmodal>& categories) {
    // Each of the first three fields ends with U+001F and each category with U+001E, so that text
    // moving from one field to the next still changes the result: name "AB" with first value "1"
    // differs from name "A" with "B1". A category without an id counts as -1.
    QString text;
    for (const CriteriaListmodal& c : categories) {
        text += QString::number(c.id.value_or(-1)) + QChar(0x1f) + c.name + QChar(0x1f) +
                c.firstvalue + QChar(0x1f) + c.secondvalue + QChar(0x1e);
    }
    return text;
}

}  // namespace

CriteriaEVALUATION::CriteriaEVALUATION(AppRoutes& routes)
    : Screen(routes, QStringLiteral("CriteriaEVALUATION")) {
    setBackground(QStringLiteral("criteriabg.png"), Fit::Cover);
    CommonProvider& p = provider();

    // The order of adding matters: build() fetches the loading page as widget(0), so the indicator
    // has to go in before the content.
    m_pages = new QStackedLayout(this);
    auto* loading = new Loading(this, 48);
    loading->setObjectName(QStringLiteral("loading"));
    m_pages->addWidget(loading);
    m_content = new QWidget(this);
    m_pages->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, m_content));
    auto* body = new QVBoxLayout;
    // Kept because resizeEvent() changes the side margins of this layout later; the app bar above
    // it stays outside and spans the full width.
    m_body = body;
    body->setContentsMargins(kSideMargin, 12, kSideMargin, 14);
    body->setSpacing(12);
    column->addLayout(body, 1);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* title = new Semibold(QStringLiteral("CRITERIA EVALUATION"),
                               {.size = 28, .maxLines = 1, .start = true}, m_content);
    title->setObjectName(QStringLiteral("title"));
    top->addWidget(title, 1);
    top->addWidget(new MyButton(
        QStringLiteral("IMPORT CRITERIA"), [this] { importFile(); }, {.height = kButtonHeight},
        m_content));
    top->addWidget(new MyButton(
        QStringLiteral("REMOVE ALL"), [this] { askRemoveAll(); },
        {.height = kButtonHeight, .width = 150, .danger = true}, m_content));
    body->addLayout(top);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(18);
    body->addLayout(panels, 1);

    // Left: the category being defined.
    QVBoxLayout* define = nullptr;
    auto* left = panel(QStringLiteral("DEFINE CATEGORY"), m_content, &define);
    left->setObjectName(QStringLiteral("DEFINE CATEGORY"));
    auto* choices = new QHBoxLayout;
    choices->setSpacing(24);
    auto* choiceColumn = new QVBoxLayout;
    choiceColumn->setSpacing(12);
    m_severity = new CustomDropdown(
        p.severityChoice, p.severityOptions,
        [this](const QString& choice) {
            provider().severityChoice = choice;
            provider().notifyListeners();
        },
        QStringLiteral("Major Cat"), false, left);
    m_severity->setFixedWidth(kChoiceWidth);
    // The kind chosen here also decides whether the field for a typed name shows: the handler only
    // stores the choice, and build() compares it with CriteriaRules::Other.
    m_kind = new CustomDropdown(
        p.majorCategoryChoice, p.majorCategoryOptions,
        [this](const QString& choice) {
            provider().majorCategoryChoice = choice;
            provider().notifyListeners();
        },
        QStringLiteral("Sub cat"), false, left);
    m_kind->setFixedWidth(kChoiceWidth);
    // The field is given the address of the provider's own otherCategoryCtrl, the same object
    // initState() clears, so no handler here has to carry the typed name across.
    auto* other = new InputFormField(&p.otherCategoryCtrl, QStringLiteral("OTHER"), {}, left);
    other->setObjectName(QStringLiteral("otherCategoryCtrl"));
    other->setFixedWidth(kChoiceWidth);
    m_other = other;
    choiceColumn->addWidget(m_severity);
    choiceColumn->addWidget(m_kind);
    choiceColumn->addWidget(m_other);
    auto* note = new QHBoxLayout;
    note->setSpacing(0);
    note->addWidget(
        new Semibold(QStringLiteral("NOTE:  "),
                     {.size = 13, .colour = QStringLiteral("#FF5252"), .maxLines = 1}, left),
        0, Qt::AlignTop);
    note->addWidget(
        new Semibold(QStringLiteral("TO ENTER MANUAL CATEGORY\nPLEASE SELECT OTHER OPTION"),
                     {.size = 13, .maxLines = 2, .start = true}, left),
        1, Qt::AlignTop);
    choiceColumn->addLayout(note);
    choiceColumn->addStretch(1);
    choices->addLayout(choiceColumn);

    auto* rangeColumn = new QVBoxLayout;
    rangeColumn->setContentsMargins(0, 8, 0, 0);
    m_range = new RangeSlider(left);
    rangeColumn->addWidget(m_range);
    rangeColumn->addStretch(1);
    choices->addLayout(rangeColumn, 1);
    define->addLayout(choices, 1);

    auto* steps = new QHBoxLayout;
    steps->setSpacing(14);
    steps->addStretch(1);
    steps->addWidget(new MyButton(
        QStringLiteral("NEXT"), [this] { addCategory(); }, {.height = kButtonHeight, .width = 140},
        left));
    steps->addWidget(new MyButton(
        QStringLiteral("FINISH"), [this] { addCategory(); },
        {.height = kButtonHeight, .width = 140}, left));
    define->addLayout(steps);
    // The definition takes the height it needs; the list beside it the whole height.
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(left);
    leftColumn->addStretch(1);
    panels->addLayout(leftColumn, 3);

    // Right: the categories defined.
    QVBoxLayout* listed = nullptr;
    auto* right = panel(QStringLiteral("CATEGORIES DEFINED"), m_content, &listed);
    right->setObjectName(QStringLiteral("CATEGORIES DEFINED"));
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("categories"));
    m_listRows = new QVBoxLayout(m_list);
    m_listRows->setContentsMargins(0, 0, 6, 0);
    m_listRows->setSpacing(0);
    // This stretch has to stay the last item. rebuildList() inserts row i at index i, in front of
    // it, which keeps a short list at the top of the panel.
    m_listRows->addStretch(1);
    m_scroll = ScreenParts::transparentScroll(m_list, right);
    listed->addWidget(m_scroll, 1);
    m_nodata = new Nodata(right);
    // The scroll area and the "no data" widget have the same stretch, and rebuildList() shows
    // exactly one of them, so either fills the whole space under the heading.
    listed->addWidget(m_nodata, 1);
    panels->addWidget(right, 2);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    bottom->addStretch(1);
    // Inside the constructor the plain name `routes` means the parameter, which this lambda does
    // not capture; `this->` reaches the screen's accessor instead.
    bottom->addWidget(new MyButton(
        QStringLiteral("UPDATE"), [this] { this->routes().gotosuccesspage(); },
        {.height = kButtonHeight, .width = 160}, m_content));
    m_save = new MyButton(
        QStringLiteral("SAVE AS JSON"), [this] { exportFile(); },
        {.height = kButtonHeight, .width = 160}, m_content);
    m_saving = new Loading(m_content);
    // Same size as the save button it stands in for, so the bottom row does not shift when build()
    // swaps the two.
    m_saving->setFixedSize(160, kButtonHeight);
    bottom->addWidget(m_save);
    bottom->addWidget(m_saving);
    body->addLayout(bottom);

    // Lower first, then the start of the next category, then the upper end.
    connect(m_range, &RangeSlider::valuesChanged, this, [this](double lower, double upper) {
        CommonProvider& state = provider();
        state.set_lowervalue(lower);
        // The next category starts where this one ends: with the handles at 20 and 40, the lower
        // value becomes 20 and both lastminvalue and the upper value become 40.
        state.set_lastminvalue(upper);
        state.set_uppervalue(upper);
    });

    watch(&p);
    // The first fill of the widgets. build() uses the member pointers without checking them, so it
    // has to come after they are all created.
    build();
}

void CriteriaEVALUATION::resizeEvent(QResizeEvent* event) {
    // Half of the width beyond 1480 goes to each side, but never less than 24. A window 1900 wide
    // gets margins of 210; at 1500 the half would be 10, so 24 is used.
    const int side = std::max(kSideMargin, (width() - kContentMaxWidth) / 2);
    const QMargins m = m_body->contentsMargins();
    if (m.left() != side) {
        m_body->setContentsMargins(side, m.top(), side, m.bottom());
    }
    Screen::resizeEvent(event);
}

// Finds the rows by object name among the direct children of the list. Rows being discarded have
// lost that name in rebuildList(), so they are not returned while they wait for deletion.
QList<QWidget*> CriteriaEVALUATION::categoryRows() const {
    return m_list->findChildren<QWidget*>(QStringLiteral("category"), Qt::FindDirectChildrenOnly);
}

// Reads the stored categories, empties the typed name and puts the upper end at 100. That value is
// assigned straight to the field, so the notification comes last, when all the changes are in
// place. The lower end is not set here.
void CriteriaEVALUATION::initState() {
    CommonProvider& p = provider();
    p.getcriteria();
    p.otherCategoryCtrl.clear();
    p.uppervalue = 100.0;
    p.notifyListeners();
}

void CriteriaEVALUATION::build() {
    const CommonProvider& p = provider();
    m_pages->setCurrentWidget(p.isCriteriaLoading ? m_pages->widget(0) : m_content);
    m_severity->setValue(p.severityChoice);
    m_kind->setValue(p.majorCategoryChoice);
    m_other->setVisible(p.majorCategoryChoice == CriteriaRules::Other);
    m_range->setValues(p.lowervalue, p.uppervalue);
    m_save->setVisible(!p.isExporting);
    m_saving->setVisible(p.isExporting);
    rebuildList();
}

void CriteriaEVALUATION::rebuildList() {
    const QList<CriteriaListmodal>& categories = provider().criteriaList;
    const QString signature = listSignature(categories);
    // Set before the early return below, because the signature of an empty list equals the initial
    // empty m_listShown: on a first build without categories the function stops there, and the "no
    // data" widget must already be showing.
    m_nodata->setVisible(categories.isEmpty());
    m_scroll->setVisible(!categories.isEmpty());
    if (signature == m_listShown) {
        return;
    }
    m_listShown = signature;
    for (QWidget* row : categoryRows()) {
        // Later: the row's own delete button may be what is running now.
        row->setObjectName(QString());
        // A hidden widget takes no room in the layout, so old rows still waiting for deletion
        // leave no gap below the new ones.
        row->hide();
        row->deleteLater();
    }
    for (int i = 0; i < categories.size(); ++i) {
        const CriteriaListmodal& c = categories[i];
        auto* row = new QWidget(m_list);
        row->setObjectName(QStringLiteral("category"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(10);
        // The number shown is the position in the list, counted from 1, and not the stored id;
        // after a deletion the rows that follow move up by one.
        auto* name = new Semibold(QString::number(i + 1) + QStringLiteral(". ") + c.name,
                                  {.size = 15, .maxLines = 2, .start = true}, row);
        name->setObjectName(QStringLiteral("name"));
        name->setToolTip(c.name);
        line->addWidget(name, 1);
        auto* range =
            new Semibold(c.firstvalue + QStringLiteral(" - ") + c.secondvalue,
                         {.size = 15, .colour = QStringLiteral("#9FD3F5"), .maxLines = 1}, row);
        range->setObjectName(QStringLiteral("range"));
        range->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        line->addWidget(range);
        // The button remembers the position, not the id. This stays valid because the ids are part
        // of the signature: when a category goes or the order changes, the rows are made again
        // with new positions.
        line->addWidget(ScreenParts::deleteIcon([this, i] { askDelete(i); }, row));
        // A thin line separates the rows, so the last one has none. The selector names the row
        // itself, which keeps the border off the labels and the button inside it.
        if (i + 1 < categories.size()) {
            row->setStyleSheet(QStringLiteral(
                "QWidget#category { border-bottom: 1px solid rgba(177, 177, 177, 90); }"));
            row->setAttribute(Qt::WA_StyledBackground);
        }
        m_listRows->insertWidget(i, row);
    }
}

// When addcrteria() returns true, the list is read again before updaterange() runs for the next
// category. When it returns false, neither call is made.
void CriteriaEVALUATION::addCategory() {
    CommonProvider& p = provider();
    if (p.addcrteria()) {
        p.getcriteria();
        p.updaterange();
    }
}

void CriteriaEVALUATION::askDelete(int index) {
    if (index >= provider().criteriaList.size()) {
        return;
    }
    // The id is taken now and carried into the dialog's handler: the list may have changed by the
    // time the user confirms, and the position could then mean another category.
    const std::optional<qint64> id = provider().criteriaList[index].id;
    Util::confirmationpopwithAnimation(
        this, QStringLiteral("ARE YOU SURE TO DELETE THIS CATEGORY?"),
        [this, id](PopupOverlay& dialog) {
            dialog.close();
            CommonProvider& p = provider();
            if (!p.deletecriteria(id ? QString::number(*id) : QString())) {
                showWarning(QStringLiteral("CRITERIA NOT DELETED: ") + p.lastError(), this);
                return;
            }
            p.getcriteria();
        });
}

// The handler makes no reading call of its own after the deletion, unlike askDelete(); the rows on
// show change once criteriaList has changed and build() runs.
void CriteriaEVALUATION::askRemoveAll() {
    Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO DELETE CRITERIA? "),
                                       [this](PopupOverlay& dialog) {
                                           dialog.close();
                                           provider().deletecriteriatable();
                                       });
}

void CriteriaEVALUATION::importFile() {
    provider().notifyListeners();
    // The result is empty when the dialog yields no file, and then nothing is imported.
    const std::optional<QString> path =
        FileDialog::openFile(this, QStringLiteral("IMPORT CRITERIA"));
    if (path) {
        provider().pickFileforCri(*path);
    }
}

// Only hands the work to the provider. The exchange of button and progress indicator is not done
// here but in build(), which follows isExporting.
void CriteriaEVALUATION::exportFile() {
    provider().exportcsv();
}
