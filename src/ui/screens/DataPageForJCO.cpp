#include "DataPageForJCO.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "JcoReview.h"
#include "Log.h"
#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/Providers.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/CellShape.h"
#include "widgets/DataWidget.h"
#include "widgets/Datalistwidget.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kLongestHeading = 8;
constexpr int kReviewMinimumWidth = 108;
const QString kDoneColour = QStringLiteral("#FFE500");

const QStringList& headers() {
    static const QStringList texts = {
        QStringLiteral("ARMY NO."),
        QStringLiteral("RANK"),
        QStringLiteral("NAME"),
        QStringLiteral("COY/ SQN/ BTY"),
        QStringLiteral("BN"),
        QStringLiteral("SERVICE"),
        QStringLiteral("DATE OF INDN"),
        QStringLiteral("MED CAT"),
        QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"),
        QStringLiteral("MARITAL STATUS"),
        QStringLiteral("REVIEW"),
    };
    return texts;
}

// The stored texts of the first ten cells, in column order.
QStringList particulars(const UsersModal& u) {
    return {u.army_no, u.rank,       u.name,    u.coy_sqn_bty, u.bn,
            u.service, u.dt_of_indn, u.med_cat, u.leave,       u.marital_staus};
}

}  // namespace

DataPageForJCO::DataPageForJCO(AppRoutes& routes)
    : Screen(routes, QStringLiteral("DataPageForJCO")) {
    setBackground(QStringLiteral("databg.png"), Fit::Cover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {.hideBack = true, .backToDashboard = true}, this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 12);
    body->setSpacing(10);
    column->addLayout(body, 1);

    auto* title =
        new Semibold(QStringLiteral("DATA"), {.size = 28, .maxLines = 1, .start = true}, this);
    title->setObjectName(QStringLiteral("DATA"));
    body->addWidget(title);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(new Buttonwithgradient(
        QStringLiteral("IMPORT"), [this] { importPersonnel(); }, {.height = 42, .width = 150},
        this));
    buttons->addWidget(new Buttonwithgradient(
        QStringLiteral("EXPORT"), [this] { exportPersonnel(); }, {.height = 42, .width = 150},
        this));
    buttons->addStretch(1);
    body->addLayout(buttons);

    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("table"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < kColumns; ++c) {
        // Eleven columns share the width: headings in a smaller size, the longest on
        // three lines.
        auto* heading = new DataWidget(headers()[c]);
        const bool longest = c == kLongestHeading;
        heading->label()->setFont(Semibold::makeFont(longest ? 11 : 12));
        heading->label()->setMaxLines(longest ? 3 : 2);
        if (longest) {
            heading->setToolTip(headers()[c]);  // cut short in a narrow window
        }
        grid->addWidget(heading, 0, c);
        grid->setColumnStretch(c, c == kNameColumn ? 2 : 1);
    }
    for (int r = 0; r < RosterRules::kPageSize; ++r) {
        RowCells row;
        for (int c = 0; c < kReviewColumn; ++c) {
            row.cells << new Datalistwidget(CellShape::kMiddle, {.label = QString()});
            // Narrow margins: eleven columns must show a word whole in a narrow window.
            row.cells.last()->layout()->setContentsMargins(4, 2, 4, 2);
        }
        // The review cell holds both looks and shows one: the button, or "DONE". A tap
        // anywhere on it opens the review, whichever it shows.
        auto* review = new QWidget;
        auto* reviewRow = new QHBoxLayout(review);
        reviewRow->setContentsMargins(0, 0, 0, 0);
        // The label "Evaluate", drawn in capitals.
        row.evaluate = new Buttonwithgradient(
            QStringLiteral("EVALUATE"), [this, r] { openReview(r); }, {.height = 32}, review);
        row.evaluate->setToolTip(QStringLiteral("EVALUATE"));
        reviewRow->addWidget(row.evaluate);
        row.done = new Semibold(QStringLiteral("DONE"),
                                {.size = 14, .colour = kDoneColour, .maxLines = 1}, review);
        row.done->setObjectName(QStringLiteral("DONE"));
        reviewRow->addWidget(row.done);
        auto* reviewCell = new Datalistwidget(
            CellShape::kMiddle,
            {.child = review, .iswedget = true, .onTap = [this, r] { openReview(r); }});
        reviewCell->layout()->setContentsMargins(4, 2, 4, 2);
        row.cells << reviewCell;
        for (int c = 0; c < kColumns; ++c) {
            grid->addWidget(row.cells[c], r + 1, c);
        }
        m_rows << row;
    }
    m_nodata = new Nodata;
    m_nodata->setFixedHeight(90);
    grid->addWidget(m_nodata, 1, 0, 1, kColumns);
    grid->setRowStretch(RosterRules::kPageSize + 1, 1);
    // Room for the whole word on the button, also in the narrowest window.
    grid->setColumnMinimumWidth(kReviewColumn, kReviewMinimumWidth);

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
    m_footer = new QWidget(this);
    m_footer->setFixedHeight(40);
    auto* pager = new QHBoxLayout(m_footer);
    pager->setContentsMargins(0, 0, 0, 0);
    pager->setSpacing(12);
    m_count = new Semibold(QString(), {.size = 16, .maxLines = 1, .start = true}, m_footer);
    m_count->setObjectName(QStringLiteral("count"));
    pager->addWidget(m_count, 1);
    m_prev = new MyButton(
        QStringLiteral("Prev"), [this] { previousPage(); }, {.height = 40, .width = 110}, m_footer);
    m_next = new MyButton(
        QStringLiteral("Next"), [this] { nextPage(); }, {.height = 40, .width = 110}, m_footer);
    pager->addWidget(m_prev);
    pager->addWidget(m_next);
    body->addWidget(m_footer);

    watch(&provider());
    build();
}

Datalistwidget* DataPageForJCO::cellAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns) {
        return nullptr;
    }
    return m_rows[row].cells[column];
}

TapButton* DataPageForJCO::evaluateButton(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row].evaluate : nullptr;
}

void DataPageForJCO::initState() {
    CommonProvider& p = provider();
    p.unfilteredView = true;
    const bool loaded = p.getuserdata(0, true);
    p.pageIndex = 0;
    if (!loaded) {
        return;
    }
    p.getscorevalue();
    p.getalluser();
    p.jcoreviewvalue(p.finalUserList);
}

void DataPageForJCO::build() {
    const CommonProvider& p = provider();
    m_shown = p.finalUserList.mid(0, m_rows.size());
    const int count = int(m_shown.size());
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
        const bool awaits = JcoReview::awaitsReview(u.isjcoreview);
        row.evaluate->setVisible(awaits);
        row.done->setVisible(!awaits);
    }
    m_nodata->setVisible(p.finalUserList.isEmpty());

    m_footer->setVisible(p.unfilteredView);
    const int onPage = int(p.finalUserList.size());
    m_count->setText(RosterRules::countLine(p.pageIndex, onPage, int(p.allUsers.size())));
    // A paging button that hides while it has the keyboard hands it to the other one,
    // not to whatever control comes next (LOGOUT).
    const bool pagerHadFocus = m_prev->hasFocus() || m_next->hasFocus();
    m_prev->setVisible(RosterRules::showsPrev(p.pageIndex));
    m_next->setVisible(RosterRules::showsNext(onPage));
    if (pagerHadFocus && !m_prev->hasFocus() && !m_next->hasFocus()) {
        (m_prev->isVisible() ? m_prev : m_next)->setFocus(Qt::OtherFocusReason);
    }
}

void DataPageForJCO::openReview(int row) {
    if (row < 0 || row >= m_shown.size()) {
        return;
    }
    provider().selecteduser = m_shown[row];
    routes().gotoJcoInstructionPage();
}

void DataPageForJCO::importPersonnel() {
    // The personnel import (file choice, checks, reloading) is connected here.
    qCDebug(lcDiag) << "personnel import asked for on the JCO list";
}

void DataPageForJCO::exportPersonnel() {
    CommonProvider& p = provider();
    if (p.finalUserList.isEmpty()) {
        showWarning(QStringLiteral("NO DATA TO DOWNLOAD"), this);
        return;
    }
    // Every soldier, not only the page on show. A failure is reported by getCsv.
    if (p.getCsv(p.allUsers)) {
        showsuccess(QStringLiteral("Data Saved Successfully"), this);
    }
}

void DataPageForJCO::loadPage() {
    CommonProvider& p = provider();
    if (p.getuserdata(p.pageIndex * RosterRules::kPageSize, true)) {
        p.getscorevalue();
    }
}

void DataPageForJCO::previousPage() {
    provider().pageIndex -= 1;
    loadPage();
}

void DataPageForJCO::nextPage() {
    provider().pageIndex += 1;
    loadPage();
}
