#include "DataPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "Classification.h"
#include "DataPageRules.h"
#include "History.h"
#include "Paths.h"
#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Detached.h"
#include "app/ExportPersonnel.h"
#include "app/PickFile.h"
#include "app/Providers.h"
#include "screens/Chartpage.h"
#include "screens/DataPageModel.h"
#include "screens/QueryCalculater.h"
#include "screens/ReportExport.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"
#include "widgets/BusyPopup.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/CellShape.h"
#include "widgets/ColumnFit.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/DataHeaderView.h"
#include "widgets/DataTable.h"
#include "widgets/IconButton.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedPanel.h"
#include "widgets/ScreeningHistoryList.h"
#include "widgets/SubscaleLines.h"
#include "widgets/TextPopup.h"
#include "widgets/TextStyles.h"

using namespace DataPageRules;

namespace {

constexpr int kRowGap = 2;  // the thin line between rows
constexpr int kCellGap = 2;
// The sizes of cell text and headings and the room beside them, from the roomiest down:
// the first at which every word fits is used.
struct Sizes {
    int text;
    int heading;
    int padding;
};
constexpr Sizes kSizes[] = {{14, 12, 4}, {13, 11, 4}, {12, 11, 4}, {11, 10, 3}, {10, 10, 2}};
// The share of the spare width: the name and the free texts take most of it.
constexpr int kWeights[DataPageRules::ColumnCount] = {1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 3, 2, 2, 1, 1};
// The rows measured for the widths: the page of ten whole, the start of a long list.
constexpr int kMeasuredRows = 60;
// Room for the rounding of measured text.
constexpr int kSlack = 2;
// No odd value (a very long word) makes its column wider than this before the others
// have their room.
constexpr int kLongestNeed = 170;
// The free texts take up to this much before the spare width goes by weight.
constexpr int kLongestFreeText = 300;
const QString kCriteria = QStringLiteral("CRITERIA");

bool reactsToTap(int column) {
    return column == ArmyNo || column == Suggestion || column == Loans || column == Sim ||
           isEvaluation(column);
}

QWidget* dataBar(QWidget* parent, DataPage* page) {
    auto* bar = new RoundedPanel(AppColors::darkBlue, 12, parent);
    bar->setObjectName(QStringLiteral("databar"));
    bar->setBorder(AppColors::grey);
    bar->setFixedHeight(42);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(new Semibold(QStringLiteral("DATA"), {.size = 16, .maxLines = 1}, bar));
    row->addSpacing(10);
    row->addWidget(new IconButton(
        QStringLiteral("download"), [page] { page->exportData(); },
        {.size = 22,
         .padding = 5,
         .tint = AppColors::white,
         .fallback = QStringLiteral("\u2193"),
         .hint = QStringLiteral("DOWNLOAD")},
        bar));
    row->addWidget(new IconButton(
        QStringLiteral("upload"), [page] { page->importData(); },
        {.size = 22,
         .padding = 5,
         .tint = AppColors::white,
         .fallback = QStringLiteral("\u2191"),
         .hint = QStringLiteral("UPLOAD")},
        bar));
    return bar;
}

// The state a run that replaces the soldiers starts from: the rest of `p`'s state, its
// lists of soldiers and their army numbers left out. The copy lets go of them first, so
// that the provider's lists are the last to hold them and are freed on the helper
// thread, not here.
PersonnelState startWithoutSoldiers(CommonProvider& p) {
    PersonnelState start = p.personnelState();
    start.finalUserList = start.userList = start.allUsers = UserList();
    start.graphUsers = start.criteriaFilteredUsers = UserList();
    start.existingArmyNos = QStringList();
    p.releaseSoldiers();
    return start;
}

}  // namespace

DataPage::DataPage(AppRoutes& routes) : Screen(routes, QStringLiteral("DataPage")) {
    setBackground(QStringLiteral("databg.png"), Fit::Cover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new CustomAppbar(routes, {.showUpdateQuestionnaire = true, .backToDashboard = true}, this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 12);
    body->setSpacing(8);
    column->addLayout(body, 1);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(18);
    auto* title =
        new Semibold(QStringLiteral("DATA"), {.size = 26, .maxLines = 1, .start = true}, this);
    title->setObjectName(QStringLiteral("DATA"));
    titleRow->addWidget(title, 0, Qt::AlignVCenter);
    // Which soldiers the list shows when it is not the page of all (the charts' battalion).
    m_shownLine = new Semibold(
        QString(), {.size = 15, .colour = QStringLiteral("#9FD3F5"), .maxLines = 1, .start = true},
        this);
    m_shownLine->setObjectName(QStringLiteral("shownLine"));
    m_shownLine->hide();
    titleRow->addWidget(m_shownLine, 1, Qt::AlignVCenter);
    body->addLayout(titleRow);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    controls->addWidget(new MyButton(
        QStringLiteral("QUERY CALCULATOR"), [this] { prepareQueryCalculator(); },
        {.height = 42, .width = 190}, this));
    controls->addWidget(dataBar(this, this));
    controls->addStretch(1);
    controls->addWidget(new MyButton(
        QStringLiteral("SAVE SUBSCALES"), [this] { saveSubscales(); }, {.height = 42, .width = 180},
        this));
    controls->addWidget(new MyButton(
        QStringLiteral("RESET FILTER"), [this] { resetFilter(); }, {.height = 42, .width = 150},
        this));
    controls->addWidget(new MyButton(
        QStringLiteral("DELETE ALL"), [this] { askDeleteAll(); },
        {.height = 42, .width = 150, .danger = true}, this));
    body->addLayout(controls);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(10);
    filters->addStretch(1);
    auto* maritalLabel =
        new Semibold(QStringLiteral("MARITAL STATUS"), {.size = 15, .maxLines = 1});
    filters->addWidget(maritalLabel);
    const CommonProvider& p = provider();
    m_marital = new CustomDropdown(
        p.maritalFilter, p.maritalFilterOptions,
        [this](const QString& status) { chooseMaritalStatus(status); },
        QStringLiteral("MARITAL STATUS"), false, this);
    m_marital->setFixedWidth(190);
    filters->addWidget(m_marital);
    filters->addSpacing(18);
    auto* medLabel = new Semibold(QStringLiteral("MED CATEGORY"), {.size = 15, .maxLines = 1});
    medLabel->setObjectName(QStringLiteral("MED CATEGORY"));
    medLabel->setToolTip(NotShape1Hint);
    filters->addWidget(medLabel);
    m_notShape1 = new QCheckBox(this);
    m_notShape1->setObjectName(QStringLiteral("notShape1Only"));
    m_notShape1->setToolTip(NotShape1Hint);
    m_notShape1->setCursor(Qt::PointingHandCursor);
    const QString checkStyle =
        QStringLiteral(
            "QCheckBox::indicator { width: 22px; height: 22px; border-radius: 5px;"
            " border: 2px solid #B1B1B1; background: rgba(255, 255, 255, 30); }"
            "QCheckBox::indicator:focus { border-color: #9FD3F5; }"
            "QCheckBox::indicator:checked { background: #268CCA; border-color: "
            "#9FD3F5; image: url(%1); }")
            .arg(Assets::iconPath(QStringLiteral("check")));
    m_notShape1->setStyleSheet(checkStyle);
    connect(m_notShape1, &QCheckBox::toggled, this, [this](bool on) { setNotShape1Only(on); });
    filters->addWidget(m_notShape1);
    filters->addSpacing(18);
    const QString dueHint = QStringLiteral(
                                "SOLDIERS NEVER SCREENED, OR LAST SCREENED %1 OR MORE "
                                "MONTHS AGO OR AT AN UNKNOWN DATE")
                                .arg(History::DefaultDueMonths);
    auto* dueLabel = new Semibold(QStringLiteral("DUE"), {.size = 15, .maxLines = 1});
    dueLabel->setObjectName(QStringLiteral("DUE"));
    dueLabel->setToolTip(dueHint);
    filters->addWidget(dueLabel);
    m_due = new QCheckBox(this);
    m_due->setObjectName(QStringLiteral("dueOnly"));
    m_due->setToolTip(dueHint);
    m_due->setCursor(Qt::PointingHandCursor);
    m_due->setStyleSheet(checkStyle);
    connect(m_due, &QCheckBox::toggled, this, [this](bool on) { setDueOnly(on); });
    filters->addWidget(m_due);
    body->addLayout(filters);

    setUpTable();
    body->addWidget(m_table, 1);

    // Shown over the rows' place: while the first load runs, and when nothing is listed.
    m_loading = new Loading(m_table->viewport());
    m_nodata = new Nodata(m_table->viewport());
    m_nodata->hide();

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    m_count = new Semibold(QString(), {.size = 16, .maxLines = 1, .start = true}, this);
    m_count->setObjectName(QStringLiteral("count"));
    bottom->addWidget(m_count);
    // The stretch is its own, so the buttons keep their place without the count line.
    bottom->addStretch(1);
    m_prev = new MyButton(
        QStringLiteral("Prev"), [this] { previousPage(); }, {.height = 40, .width = 110}, this);
    m_next = new MyButton(
        QStringLiteral("Next"), [this] { nextPage(); }, {.height = 40, .width = 110}, this);
    bottom->addWidget(m_prev);
    bottom->addWidget(m_next);
    bottom->addSpacing(24);
    bottom->addWidget(new MyButton(
        QStringLiteral("GRAPHICAL ANALYSIS"), [this] { prepareCharts(); },
        {.height = 42, .width = 210}, this));
    body->addLayout(bottom);

    watch(&provider());
    build();
}

// One table view for the page of ten and for a filter result of any size: the rows
// are painted by the delegate as table cells, with the headings above them.
void DataPage::setUpTable() {
    m_model = new DataPageModel(this);
    // The trend of the rows on show, read from their history as they are painted.
    m_model->setTrend([this](const UsersModal& soldier) {
        return provider().isworsening(soldier).value_or(false);
    });
    const DataTable table = makeDataTable(m_model, kCellGap, kRowGap, this);
    m_table = table.view;
    m_header = table.header;
    m_delegate = table.delegate;
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& index) { tapCell(index.row(), index.column()); });
    connect(m_table, &QTableView::entered, this, [this](const QModelIndex& index) {
        m_table->viewport()->setCursor(reactsToTap(index.column()) ? Qt::PointingHandCursor
                                                                   : Qt::ArrowCursor);
    });
}

void DataPage::initState() {
    CommonProvider& p = provider();
    p.unfilteredView = true;
    p.notShape1Only = false;
    p.maritalFilter = AllTypes;
    p.pageIndex = 0;
    loadAll(Load::Opening);
}

// Every soldier read and labelled on a thread of its own, while the rows' place shows
// the progress indicator and the window keeps answering; then the first page.
void DataPage::loadAll(Load load) {
    CommonProvider& p = provider();
    m_loaded = false;
    p.pageIndex = 0;
    // The lists go now: the new ones are read meanwhile, and a formation is never held
    // twice. The run starts from the rest of the state, as the loads on this thread do.
    PersonnelState start = startWithoutSoldiers(p);
    scheduleBuild();
    runDetached(
        this, p, std::move(start),
        [load](CommonProvider& w) {
            if (!w.getuserdata(0, true)) {
                return false;
            }
            w.getscorevalue();
            if (load == Load::Opening) {
                // The chart's choice lists filled (its filter result is replaced right
                // after); then the page shown unfiltered with its review bands.
                w.getgraph(true);
                w.getalluser();
            } else {
                w.jcoreviewvalue(w.userList);
            }
            w.pageIndex = 0;
            return true;
        },
        [this](CommonProvider::DetachedRun run) {
            CommonProvider& p = provider();
            const bool ok = run.ok;
            p.finishDetached(std::move(run), true);
            m_loaded = true;
            p.notifyListeners();
            if (!ok) {
                showWarning(QStringLiteral("DATA NOT LOADED: ") + p.lastError(), this);
            }
        });
}

void DataPage::build() {
    const CommonProvider& p = provider();
    m_model->setCriteria(p.criteriaList);
    m_model->setSoldiers(m_loaded ? p.finalUserList : UserList());
    m_loading->setVisible(!m_loaded);
    m_nodata->setVisible(m_loaded && p.finalUserList.isEmpty());

    m_marital->setOptions(p.maritalFilterOptions);
    m_marital->setValue(p.maritalFilter);
    {
        const QSignalBlocker quiet(m_notShape1);
        m_notShape1->setChecked(p.notShape1Only);
    }
    {
        const QSignalBlocker quiet(m_due);
        m_due->setChecked(p.dueOnly);
    }

    const int shown = int(p.finalUserList.size());
    const qint64 total = p.soldierCount >= 0 ? p.soldierCount : p.allUsers.size();
    m_count->setVisible(p.unfilteredView);
    m_count->setText(RosterRules::countLine(p.pageIndex, shown, int(total)));
    m_prev->setVisible(p.unfilteredView && RosterRules::showsPrev(p.pageIndex));
    m_next->setVisible(p.unfilteredView && RosterRules::showsNext(shown));
    fitColumns();
}

bool DataPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        m_loading->setGeometry(m_table->viewport()->rect());
        m_nodata->setGeometry(m_table->viewport()->rect().adjusted(0, 0, 0, -CellShape::kHeight));
        fitColumns();
    }
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = m_table->currentIndex();
        if (current.isValid() &&
            (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            tapCell(current.row(), current.column());
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

// Fifteen columns share the width by what they show (ColumnFit): headings and values
// keep their words whole, the evaluation labels and the short values stay on one line
// as far as the width allows, and the spare width goes to the name and the free texts.
// The narrower the window, the smaller the text, before any word would break.
void DataPage::fitColumns() {
    const int width = m_table->viewport()->width();
    if (width <= 0) {
        return;
    }
    // What the columns show: the first rows of the list, and for the evaluation columns
    // every label they can show.
    QList<QStringList> values(ColumnCount);
    const int sampled = std::min(m_model->rowCount(), kMeasuredRows);
    for (int r = 0; r < sampled; ++r) {
        for (int c = 0; c < ColumnCount; ++c) {
            values[c] << m_model->index(r, c).data(Qt::DisplayRole).toString();
        }
    }
    QStringList labels{QStringLiteral("EXAM NOT GIVEN"), QStringLiteral("EXAM LEFT IN MID WAY"),
                       QStringLiteral("PENDING")};
    for (const CriteriaListmodal& c : provider().criteriaList) {
        labels << c.name;
    }
    for (const JcoReviewCalculationModal& band : provider().jcoReviewBands) {
        labels << band.label;
    }
    const QStringList& headings = DataPageRules::headers();
    QList<QList<ColumnFit::Column>> sets;
    for (const Sizes& sizes : kSizes) {
        const QFont text = Semibold::makeFont(sizes.text);
        const QFont heading = Semibold::makeFont(sizes.heading);
        const int cellChrome = 2 * sizes.padding + kCellGap + kSlack;
        const int headingChrome = 2 * sizes.padding + kCellGap + kSlack;
        QList<ColumnFit::Column> fit;
        for (int c = 0; c < ColumnCount; ++c) {
            const bool evaluation = isEvaluation(c);
            const bool freeText = c == Suggestion || c == Loans || c == Sim;
            const QStringList& shown = evaluation ? labels : values[c];
            // Headings whole on at most three lines; the values on their two lines (the
            // evaluation labels, on one, and the free texts, which are cut, with their
            // words whole).
            const int headingNeed = ColumnFit::widthForLines(headings[c], heading, 3);
            const int valueNeed = evaluation || freeText ? ColumnFit::widestWord(shown, text)
                                                         : ColumnFit::widestTwoLines(shown, text);
            const int minimum = std::max(headingNeed + headingChrome,
                                         std::min(valueNeed, kLongestNeed) + cellChrome);
            // As the width allows: the evaluation labels whole first, then the other
            // values on one line and the headings on two, then the free texts whole on
            // their two lines.
            const int valueLine =
                freeText ? std::min(ColumnFit::widestTwoLines(shown, text), kLongestFreeText)
                         : ColumnFit::widestLine(shown, text);
            const int preferred =
                std::max(ColumnFit::widthForLines(headings[c], heading, 2) + headingChrome,
                         valueLine + cellChrome);
            fit.append({minimum, std::max(minimum, preferred), kWeights[c],
                        evaluation ? 0
                        : freeText ? 2
                                   : 1});
        }
        sets << fit;
    }
    // The largest text at which the evaluation labels read whole, else the largest at
    // which every word does.
    const qsizetype index = ColumnFit::firstFitting(sets, width, 0);
    const Sizes* chosen = &kSizes[index];
    const QList<ColumnFit::Column>& fit = sets[index];
    const QList<int> widths = ColumnFit::widths(fit, width);
    for (int c = 0; c < ColumnCount; ++c) {
        m_table->setColumnWidth(c, widths[c]);
    }
    if (chosen->text != m_textSize) {
        m_textSize = chosen->text;
        m_delegate->setTextSize(chosen->text);
        m_delegate->setPadding(chosen->padding);
        m_header->setHeadingFont(chosen->heading, 3, chosen->padding);
        m_table->viewport()->update();
    }
}

void DataPage::tapCell(int row, int column) {
    const UserList& soldiers = m_model->soldiers();
    if (row < 0 || row >= soldiers.size()) {
        return;
    }
    const UserPtr& soldier = soldiers[row];
    if (column == ArmyNo) {
        ReportExport::offer(this, provider(), soldier);
        return;
    }
    if (const auto popup = popupFor(*soldier, column, provider().criteriaList)) {
        // The self-evaluation's subscales below its category, read from the soldier's
        // row when tapped: the loaded records come without answers.
        QWidget* below = column == SelfEvaluation ? selfEvaluationDetails(*soldier) : nullptr;
        showTextPopup(this, popup->title, popup->text, QStringLiteral("#FFFFFF"),
                      QStringLiteral("text"), below);
    }
}

QWidget* DataPage::selfEvaluationDetails(const UsersModal& soldier) {
    auto* details = new QWidget;
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new SubscaleLines(provider().subscalelines(soldier)));
    // The history is read when asked for: the page's loads never read it.
    if (const auto history = provider().historyof(soldier.bn, soldier.army_no)) {
        const bool leftMidway = soldier.scoreCategory == Classification::ExamLeftMidway;
        column->addWidget(new ScreeningHistoryList(*history, leftMidway));
    } else {
        auto* failed =
            new Semibold(QStringLiteral("HISTORY NOT LOADED: ") + provider().lastError(),
                         {.size = 15, .colour = QStringLiteral("#FF5252"), .start = true});
        failed->setObjectName(QStringLiteral("HISTORY NOT LOADED"));
        column->addWidget(failed);
    }
    return details;
}

void DataPage::loadPage() {
    showListSource({});
    CommonProvider& p = provider();
    p.getuserpage(p.pageIndex * RosterRules::kPageSize);
    p.getscorevalue();
    m_table->scrollToTop();
}

void DataPage::previousPage() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    provider().pageIndex -= 1;
    loadPage();
}

void DataPage::nextPage() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    provider().pageIndex += 1;
    loadPage();
}

void DataPage::chooseMaritalStatus(const QString& status) {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    CommonProvider& p = provider();
    p.maritalFilter = status;
    showListSource({});
    p.merriageNcatFilter();
    m_table->scrollToTop();
}

void DataPage::setNotShape1Only(bool checked) {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    CommonProvider& p = provider();
    p.notShape1Only = checked;
    showListSource({});
    p.merriageNcatFilter();
    m_table->scrollToTop();
}

void DataPage::setDueOnly(bool checked) {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    CommonProvider& p = provider();
    if (checked && !p.loaddue()) {
        const QSignalBlocker quiet(m_due);
        m_due->setChecked(false);
        showWarning(QStringLiteral("DATA NOT LOADED: ") + p.lastError(), this);
        return;
    }
    p.dueOnly = checked;
    p.merriageNcatFilter();
    m_table->scrollToTop();
}

void DataPage::resetFilter() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    showListSource({});
    CommonProvider& p = provider();
    p.getalluser();
    p.unfilteredView = true;
    p.maritalFilter = AllTypes;
    p.notShape1Only = false;
    p.dueOnly = false;
    p.notifyListeners();
    m_table->scrollToTop();
}

void DataPage::askDeleteAll() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    if (provider().finalUserList.isEmpty()) {
        showWarning(QStringLiteral("NO DATA TO DELETE"), this);
        return;
    }
    Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO DELETE ALL DATA? "),
                                       [this](PopupOverlay& dialog) {
                                           dialog.close();
                                           showListSource({});
                                           deleteAll();
                                       });
}

// Every soldier and battalion deleted in one transaction on a connection of its own,
// then the first page (nothing) read there too; meanwhile a pop-up says the work is
// under way, and the rows' place shows nothing, so that nothing on this thread reads
// the database while it is written.
void DataPage::deleteAll() {
    CommonProvider& p = provider();
    auto* busy = BusyPopup::open(this, QStringLiteral("DELETING ALL DATA"));
    m_loaded = false;
    PersonnelState start = startWithoutSoldiers(p);
    scheduleBuild();
    runDetached(
        this, p, std::move(start), [](CommonProvider& w) { return w.deletealluser(); },
        [this, busy = QPointer<BusyPopup>(busy)](CommonProvider::DetachedRun run) {
            if (busy) {
                busy->closePopup();
            }
            CommonProvider& p = provider();
            p.finishDetached(std::move(run), true);
            m_loaded = true;
            p.notifyListeners();
        },
        true);
}

void DataPage::exportData() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    ::exportPersonnel(this, provider());
}

void DataPage::saveSubscales() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    CommonProvider& p = provider();
    if (p.allUsers.isEmpty()) {
        showWarning(QStringLiteral("NO DATA TO DOWNLOAD"), this);
        return;
    }
    // Every soldier, whatever the filter, labelled as the loaded soldiers are, read
    // from the table in one pass on a thread of its own; a failure says why.
    auto* busy = BusyPopup::open(this, QStringLiteral("SAVING SUBSCALES"));
    p.isExporting = true;
    p.notifyListeners();
    runDetached(
        this, p, {},
        [folder = Paths::downloadsDir()](CommonProvider& w) {
            return w.savesubscalesofall(folder);
        },
        [this, busy = QPointer<BusyPopup>(busy)](CommonProvider::DetachedRun run) {
            if (busy) {
                busy->closePopup();
            }
            CommonProvider& p = provider();
            p.isExporting = false;
            const bool ok = run.ok;
            p.finishDetached(std::move(run), false);
            if (ok) {
                showsuccess(QStringLiteral("SUBSCALES SAVED SUCCESSFULLY"), this);
            }
        },
        true);  // the audit log records the export once the file is written
}

void DataPage::importData() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    showListSource({});
    // The first page and every soldier are read again afterwards, as on opening but
    // without the chart's lists.
    // While the rows are stored the table shows nothing: nothing here reads the database
    // while another connection writes it.
    pickFile(
        this, provider(), [this] { loadAll(Load::AfterImport); },
        [this] {
            m_loaded = false;
            scheduleBuild();
        });
}

void DataPage::prepareQueryCalculator() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    CommonProvider& p = provider();
    if (p.userCategoryList.isEmpty() || p.userCategoryList.constFirst() != kCriteria) {
        p.userCategoryList.prepend(kCriteria);
    }
    openQueryCalculator();
}

void DataPage::openQueryCalculator() {
    showListSource({});
    QueryCalculater::open(provider(), this);
}

void DataPage::prepareCharts() {
    if (!m_loaded) {
        return;  // the load under way decides what there is
    }
    CommonProvider& p = provider();
    p.selectedCoyFilter = QStringLiteral("COY/SQN/BTY");
    p.selectedServiceFilter = QStringLiteral("SERVICE");
    p.selectedRankFilter = QStringLiteral("RANK");
    openCharts();
}

void DataPage::openCharts() {
    PopupOverlay* popup = Chartpage::open(provider(), this);
    // The list now holds the battalion drawn, narrowed as the chart was: say so.
    connect(popup, &PopupOverlay::closed, this, [this] {
        showListSource(QStringLiteral("SHOWING ") + Chartpage::selectionText(provider()) +
                       QStringLiteral("  (FROM GRAPHICAL ANALYSIS; RESET FILTER SHOWS ALL)"));
    });
}

void DataPage::showListSource(const QString& text) {
    m_shownLine->setText(text);
    m_shownLine->setToolTip(text);
    m_shownLine->setVisible(!text.isEmpty());
}
