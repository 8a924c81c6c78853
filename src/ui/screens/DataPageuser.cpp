#include "DataPageuser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Providers.h"
#include "screens/Dataaddpopup.h"
#include "widgets/AppColors.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/CellShape.h"
#include "widgets/ChildPopup.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/DataWidget.h"
#include "widgets/Datalistwidget.h"
#include "widgets/IconButton.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextPopup.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kStatusColumn = 9;
constexpr int kActionColumn = 10;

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

// The stored texts of the first nine cells, in column order.
QStringList particulars(const UsersModal& u) {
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
    buttons->addWidget(new Buttonwithgradient(
        QStringLiteral("REMOVE ALL"), [this] { askRemoveAll(); },
        {.height = 42,
         .width = 150,
         .topColour = QStringLiteral("#FF5252"),
         .bottomColour = QStringLiteral("#7A1010")},
        this));
    body->addLayout(buttons);

    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("table"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < kColumns; ++c) {
        // Eleven columns share the width: headings in a smaller size, and the longest one
        // on three lines.
        auto* heading = new DataWidget(headers()[c]);
        const bool longest = c == 7;
        heading->label()->setFont(Semibold::makeFont(longest ? 11 : 12));
        heading->label()->setMaxLines(longest ? 3 : 2);
        grid->addWidget(heading, 0, c);
        grid->setColumnStretch(c, c == 2 ? 2 : 1);
    }
    for (int r = 0; r < RosterRules::kPageSize; ++r) {
        RowCells row;
        for (int c = 0; c < kStatusColumn; ++c) {
            row.cells << new Datalistwidget(CellShape::kMiddle, {.label = QString()});
        }
        row.cells << new Datalistwidget(CellShape::kMiddle,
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
        row.cells << new Datalistwidget(CellShape::kMiddle, {.child = actions, .iswedget = true});
        for (int c = 0; c < kColumns; ++c) {
            grid->addWidget(row.cells[c], r + 1, c);
        }
        m_rows << row;
    }
    m_nodata = new Nodata;
    m_nodata->setFixedHeight(90);
    grid->addWidget(m_nodata, 1, 0, 1, kColumns);
    grid->setRowStretch(RosterRules::kPageSize + 1, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(table);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    table->setAutoFillBackground(false);
    body->addWidget(scroll, 1);

    // The same height with or without its buttons, so the count line stays put.
    auto* pagerRow = new QWidget(this);
    pagerRow->setFixedHeight(40);
    auto* pager = new QHBoxLayout(pagerRow);
    pager->setContentsMargins(0, 0, 0, 0);
    pager->setSpacing(12);
    m_count = new Semibold(QString(), {.size = 16, .maxLines = 1, .start = true}, this);
    m_count->setObjectName(QStringLiteral("count"));
    pager->addWidget(m_count, 1);
    m_prev = new MyButton(
        QStringLiteral("Prev"), [this] { previousPage(); }, {.height = 40, .width = 110}, this);
    m_next = new MyButton(
        QStringLiteral("Next"), [this] { nextPage(); }, {.height = 40, .width = 110}, this);
    pager->addWidget(m_prev);
    pager->addWidget(m_next);
    body->addWidget(pagerRow);

    watch(&provider());
    build();
}

Datalistwidget* DataPageuser::cellAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns) {
        return nullptr;
    }
    return m_rows[row].cells[column];
}

void DataPageuser::initState() {
    CommonProvider& p = provider();
    p.pageIndex = 0;
    p.getbnusers(0);
}

void DataPageuser::build() {
    const CommonProvider& p = provider();
    m_title->setText(p.addedbn);

    // The page may still hold another battalion's soldiers until the roster's own load.
    m_shown.clear();
    for (const UserPtr& u : p.finalUserList) {
        if (u->bn == p.addedbn) {
            m_shown << u;
        }
    }
    const int count = int(std::min<qsizetype>(m_shown.size(), m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const RowCells& row = m_rows[r];
        const bool used = r < count;
        for (Datalistwidget* cell : row.cells) {
            cell->setVisible(used);
            if (used) {
                cell->setPosition(CellShape::positionOf(r, count));
            }
        }
        if (!used) {
            continue;
        }
        const UsersModal& u = *m_shown[r];
        const QStringList texts = particulars(u);
        for (int c = 0; c < texts.size(); ++c) {
            row.cells[c]->setLabel(texts[c]);
        }
        const RosterRules::ExamCell exam = RosterRules::examCell(u.ExamStatus);
        Datalistwidget* status = row.cells[kStatusColumn];
        status->setLabel(exam.text);
        status->setTextColour(exam.colour);
        status->setToolTip(exam.hint);
    }
    m_nodata->setVisible(count == 0);

    const int onPage = int(p.finalUserList.size());
    m_count->setText(RosterRules::countLine(p.pageIndex, onPage, int(p.allUsers.size())));
    m_prev->setVisible(RosterRules::showsPrev(p.pageIndex));
    m_next->setVisible(RosterRules::showsNext(onPage));
}

void DataPageuser::openAdd() {
    childpopup(this, new Dataaddpopup(provider()));
}

void DataPageuser::openEdit(int row) {
    if (row < m_shown.size()) {
        childpopup(this, new Dataaddpopup(provider(), m_shown[row]));
    }
}

void DataPageuser::askDelete(int row) {
    if (row >= m_shown.size()) {
        return;
    }
    const UserPtr soldier = m_shown[row];
    Util::confirmationpopwithAnimation(
        this, QStringLiteral("ARE YOU SURE TO DELETE THIS USER? "),
        [this, soldier](PopupOverlay& dialog) {
            dialog.close();
            CommonProvider& p = provider();
            p.deleteuser(soldier->id ? QString::number(*soldier->id) : QString());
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
    if (!exam.downloads) {
        showStatus(exam.text, exam.colour);
        return;
    }
    if (provider().exportuserResult(soldier->army_no, soldier->answerlist)) {
        showsuccess(QStringLiteral("DOWNLOADED"), this);
    }
}

void DataPageuser::showStatus(const QString& text, const QString& colour) {
    showTextPopup(this, QStringLiteral("STATUS"), text, colour, QStringLiteral("status"));
}

void DataPageuser::saveAll() {
    if (provider().getCsv(provider().allUsers)) {
        showsuccess(QStringLiteral("DATA SAVED SUCCESSFULLYD"), this);
    }
}

void DataPageuser::askRemoveAll() {
    Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO DELETE USERS? "),
                                       [this](PopupOverlay& dialog) {
                                           dialog.close();
                                           CommonProvider& p = provider();
                                           p.deletebnuser();
                                           p.getbnusers(0);
                                           p.pageIndex = 0;
                                           p.notifyListeners();
                                       });
}

void DataPageuser::previousPage() {
    CommonProvider& p = provider();
    p.pageIndex -= 1;
    p.getbnusers(p.pageIndex * RosterRules::kPageSize);
}

void DataPageuser::nextPage() {
    CommonProvider& p = provider();
    p.pageIndex += 1;
    p.getbnusers(p.pageIndex * RosterRules::kPageSize);
}
