/*
 * Shows one battalion's soldiers a page at a time and passes taps on to the shared CommonProvider.
 * The constructor lays out the widgets, and build() refills the same rows from the provider's
 * state whenever it runs. It gathers the soldiers on show in m_shown, whose index is also the
 * table row. The controls of a row know just their row number and find the soldier there when
 * tapped. Paging and deleting set pageIndex and call getbnusers() with the offset of the first
 * soldier wanted, so index and offset have to agree.
 */
#include "DataPageuser.h"

#include "Disposal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Detached.h"
#include "app/ExportPersonnel.h"
#include "app/Providers.h"
#include "screens/Dataaddpopup.h"
#include "screens/ReportExport.h"
#include "widgets/AppColors.h"
#include "widgets/CellShape.h"
#include "widgets/CellTable.h"
#include "widgets/ChildPopup.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/Datalistwidget.h"
#include "widgets/IconButton.h"
#include "widgets/MyButton.h"
#include "widgets/Notices.h"
#include "widgets/Pager.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextPopup.h"
#include "widgets/TextStyles.h"

namespace {

// Positions in headers(), counted from 0. particulars() fills columns 0 to 8, so a heading added
// or moved there means changing these numbers and makeRow() as well.
constexpr int kNameColumn = 2;
constexpr int kStatusColumn = 9;
constexpr int kActionColumn = 10;

// Built on the first call and then shared. The eleven headings match the cells makeRow() delivers:
// nine texts, the status and the actions.
const QStringList& headers() {
    static const QStringList texts = {
        QStringLiteral("ARMY NO."),       QStringLiteral("RANK"),
        QStringLiteral("NAME"),           QStringLiteral("COY/ SQN/ BTY"),
        QStringLiteral("SERVICE"),        QStringLiteral("DATE OF INDN"),
        QStringLiteral("MED CAT"),        QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"),
        QStringLiteral("MARITAL STATUS"), QStringLiteral("SELF EVALUATION"),
        QStringLiteral("ACTION")};
    return texts;
}

// Cells keep little room at their sides, so that the width goes to the text.
constexpr int kCellInset = 4;
// The edit and delete controls of a row, side by side.
constexpr int kActionMinimumWidth = 76;

// The stored texts of the first nine cells, in column order.
QStringList particulars(const UsersModal& u) {
    // The order has to follow the first nine headings. Two values swapped here would still compile
    // and would show under each other's heading.
    return {u.army_no,    u.rank,    u.name,  u.coy_sqn_bty,  u.service,
            u.dt_of_indn, u.med_cat, u.leave, u.marital_staus};
}

}  // namespace

DataPageuser::DataPageuser(AppRoutes& routes) : Screen(routes, QStringLiteral("DataPageuser")) {
    setBackground(QStringLiteral("tablebg.png"), Fit::Cover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 12);
    body->setSpacing(10);
    column->addLayout(body, 1);

    m_title = new Semibold(QString(), {.size = 28, .maxLines = 1, .start = true}, this);
    m_title->setObjectName(QStringLiteral("title"));
    body->addWidget(m_title);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(new MyButton(
        QStringLiteral("ADD NEW"), [this] { openAdd(); }, {.height = 42, .width = 150}, this));
    buttons->addWidget(new MyButton(
        QStringLiteral("SAVE ALL"), [this] { saveAll(); }, {.height = 42, .width = 150}, this));
    buttons->addStretch(1);
    buttons->addWidget(new MyButton(
        QStringLiteral("REMOVE ALL"), [this] { askRemoveAll(); },
        {.height = 42, .width = 150, .danger = true}, this));
    body->addLayout(buttons);

    // The table asks makeRow() for the cells of a row. The widgets are kept from page to page;
    // build() changes their texts and how many rows show.
    m_table = new CellTable(headers(), kNameColumn, RosterRules::kPageSize,
                            [this](int r) { return makeRow(r); });
    m_table->setCellInset(kCellInset);
    m_table->setColumnMinimumWidth(kActionColumn, kActionMinimumWidth);
    body->addWidget(m_table, 1);

    m_pager = new Pager([this] { previousPage(); }, [this] { nextPage(); }, this);
    body->addWidget(m_pager);

    // build() uses the title, table and pager without checking them, so all three have to exist by
    // now.
    watch(&provider());
    build();
}

// The handlers capture the row number, not a soldier, because the same row shows someone else
// after paging. Each looks into m_shown at the moment of the tap.
QList<Datalistwidget*> DataPageuser::makeRow(int r) {
    QList<Datalistwidget*> cells;
    for (int c = 0; c < kStatusColumn; ++c) {
        cells << new Datalistwidget(CellShape::kMiddle, {.label = QString()});
    }
    // The label stays empty until build() writes the examination status into it.
    cells << new Datalistwidget(CellShape::kMiddle,
                                {.label = QString(), .onTap = [this, r] { tapStatus(r); }});
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(4);
    actionRow->addWidget(new IconButton(QStringLiteral("edit"), [this, r] { openEdit(r); },
                                        {.size = 20,
                                         .padding = 5,
                                         .tint = AppColors::white,
                                         .fallback = QStringLiteral("\u270E"),
                                         .hint = QStringLiteral("EDIT")}));
    actionRow->addWidget(new IconButton(QStringLiteral("delete"), [this, r] { askDelete(r); },
                                        {.size = 20,
                                         .padding = 5,
                                         .tint = AppColors::red,
                                         .fallback = QStringLiteral("\u2716"),
                                         .hint = QStringLiteral("DELETE")}));
    cells << new Datalistwidget(CellShape::kMiddle, {.child = actions, .iswedget = true});
    return cells;
}

Datalistwidget* DataPageuser::cellAt(int row, int column) const {
    return m_table->cellAt(row, column);
}

// Starts on the first page whatever page an earlier visit left in pageIndex. The argument of
// getbnusers() is an offset in soldiers, not a page number.
void DataPageuser::initState() {
    CommonProvider& p = provider();
    p.pageIndex = 0;
    p.getbnusers(0);
    // The form's suggestions (every rank and army number) are gathered on a thread of
    // their own; the roster does not wait for them.
    runDetached(
        this, p, {}, [](CommonProvider& w) { return w.getrostersuggestions(); },
        [this](CommonProvider::DetachedRun run) {
            CommonProvider& p = provider();
            // A failed run leaves the earlier suggestions as they were. A successful one has its
            // lists moved over, which avoids copying long ones.
            if (run.ok) {
                p.rankSuggestions = std::move(run.state.rankSuggestions);
                // A formation's army numbers take a moment to free: not here.
                disposeInBackground(std::exchange(p.existingArmyNos, QStringList()));
                // The exchange above left this list empty, so the assignment has nothing large to
                // free on this thread.
                p.existingArmyNos = std::move(run.state.existingArmyNos);
            }
            // The run is given away here, so its lists have to be taken out before this call.
            p.finishDetached(std::move(run), false);
        });
}

void DataPageuser::build() {
    const CommonProvider& p = provider();
    m_title->setText(p.addedbn);

    // The page may still hold another battalion's soldiers until the roster's own load.
    m_shown.clear();
    // Keeps the loaded order, leaving out soldiers of other battalions. Row r of the table is
    // m_shown[r] from here on.
    for (const UserPtr& u : p.finalUserList) {
        if (u->bn == p.addedbn) {
            m_shown << u;
        }
    }
    // Never more than the table has rows: 7 soldiers in a table of 10 rows give 7, and an empty
    // list gives 0, which shows no row.
    const int count = int(std::min<qsizetype>(m_shown.size(), m_table->rowCount()));
    m_table->showRows(count);
    for (int r = 0; r < count; ++r) {
        const UsersModal& u = *m_shown[r];
        m_table->setTexts(r, particulars(u));
        // tapStatus() asks the same rule, so the text in the cell and what a tap does come from
        // one decision.
        const RosterRules::ExamCell exam = RosterRules::examCell(u.ExamStatus);
        Datalistwidget* status = m_table->cellAt(r, kStatusColumn);
        status->setLabel(exam.text);
        status->setTextColour(exam.colour);
        status->setToolTip(exam.hint);
    }

    // A negative soldierCount means that no count is at hand, and the size of allUsers stands in.
    // Zero is a real count and is shown as such.
    const qint64 total = p.soldierCount >= 0 ? p.soldierCount : p.allUsers.size();
    m_pager->setPage(p.pageIndex, int(p.finalUserList.size()), int(total));
    m_table->fitColumns();
}

void DataPageuser::openAdd() {
    childpopup(this, new Dataaddpopup(provider()));
}

// A page can hold fewer soldiers than the table has rows, so a row past the end of m_shown is
// ignored. askDelete() and tapStatus() do the same.
void DataPageuser::openEdit(int row) {
    if (row < m_shown.size()) {
        childpopup(this, new Dataaddpopup(provider(), m_shown[row]));
    }
}

void DataPageuser::askDelete(int row) {
    if (row >= m_shown.size()) {
        return;
    }
    // Holds the soldier himself while the question is open. build() may refill m_shown meanwhile,
    // and the row number could then mean another one.
    const UserPtr soldier = m_shown[row];
    Util::confirmationpopwithAnimation(
        this, QStringLiteral("ARE YOU SURE TO DELETE THIS USER? "),
        [this, soldier](PopupOverlay& dialog) {
            dialog.close();
            CommonProvider& p = provider();
            // The id is optional; a soldier without one is passed on as an empty string.
            p.deleteuser(soldier->id ? QString::number(*soldier->id) : QString());
            // Back to the first page, since the current one may have lost its last soldier: with
            // ten a page, deleting the eleventh of 11 leaves the second page empty.
            p.pageIndex = 0;
            p.getbnusers(0);
        });
}

void DataPageuser::tapStatus(int row) {
    if (row >= m_shown.size()) {
        return;
    }
    const UserPtr soldier = m_shown[row];
    const RosterRules::ExamCell exam = RosterRules::examCell(soldier->ExamStatus);
    // Without a result to download, the tap just shows the status text in a pop-up, and nothing is
    // exported.
    if (!exam.downloads) {
        showStatus(exam.text, exam.colour);
        return;
    }
    // The answer file as before, and beside it the soldier's report.
    ReportExport::offer(
        this, provider(), soldier,
        {.title = QStringLiteral("STATUS"),
         .status = exam.text,
         .statusColour = exam.colour,
         .choices = {{QStringLiteral("DOWNLOAD RESULT"), [this, soldier] {
                          // The notice appears only when the export reports success.
                          if (provider().exportuserResult(soldier->army_no, soldier->answerlist)) {
                              showsuccess(QStringLiteral("DOWNLOADED"), this);
                          }
                      }}}});
}

void DataPageuser::showStatus(const QString& text, const QString& colour) {
    showTextPopup(this, QStringLiteral("STATUS"), text, colour, QStringLiteral("status"));
}

void DataPageuser::saveAll() {
    // Every soldier of every battalion, read from the table while the file is written.
    saveAllPersonnel(this, provider(), QStringLiteral("DATA SAVED SUCCESSFULLYD"));
}

void DataPageuser::askRemoveAll() {
    Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO DELETE USERS? "),
                                       [this](PopupOverlay& dialog) {
                                           dialog.close();
                                           CommonProvider& p = provider();
                                           // Takes no argument, unlike deleteuser(): what is
                                           // removed follows from the provider's state when the
                                           // user confirms.
                                           p.deletebnuser();
                                           p.getbnusers(0);
                                           p.pageIndex = 0;
                                           p.notifyListeners();
                                       });
}

// Needs a pageIndex of at least 1, which is not checked here. With ten a page, going back from
// index 2 gives index 1 and offset 10.
void DataPageuser::previousPage() {
    CommonProvider& p = provider();
    p.pageIndex -= 1;
    p.getbnusers(p.pageIndex * RosterRules::kPageSize);
}

// The counterpart of previousPage(): from index 0 it goes to index 1 and loads from offset 10 when
// a page holds ten.
void DataPageuser::nextPage() {
    CommonProvider& p = provider();
    p.pageIndex += 1;
    p.getbnusers(p.pageIndex * RosterRules::kPageSize);
}
