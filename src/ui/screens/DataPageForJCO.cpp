#include "DataPageForJCO.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "JcoReview.h"
#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/ExportPersonnel.h"
#include "app/PickFile.h"
#include "app/Providers.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/CellShape.h"
#include "widgets/CellTable.h"
#include "widgets/Datalistwidget.h"
#include "widgets/Notices.h"
#include "widgets/Pager.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kReviewMinimumWidth = 108;
// Cells keep little room at their sides, so that the width goes to the text.
constexpr int kCellInset = 4;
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

    m_table = new CellTable(headers(), kNameColumn, RosterRules::kPageSize,
                            [this](int r) { return makeRow(r); });
    // Room for the whole word on the button, also in the narrowest window.
    m_table->setColumnMinimumWidth(kReviewColumn, kReviewMinimumWidth);
    m_table->setCellInset(kCellInset);
    body->addWidget(m_table, 1);

    m_pager = new Pager([this] { previousPage(); }, [this] { nextPage(); }, this);
    body->addWidget(m_pager);

    watch(&provider());
    build();
}

QList<Datalistwidget*> DataPageForJCO::makeRow(int r) {
    QList<Datalistwidget*> cells;
    for (int c = 0; c < kReviewColumn; ++c) {
        cells << new Datalistwidget(CellShape::kMiddle, {.label = QString()});
    }
    // The review cell holds both looks and shows one: the button, or "DONE". A tap
    // anywhere on it opens the review, whichever it shows.
    auto* review = new QWidget;
    auto* reviewRow = new QHBoxLayout(review);
    reviewRow->setContentsMargins(0, 0, 0, 0);
    // The label "Evaluate", drawn in capitals.
    ReviewLooks looks;
    looks.evaluate = new Buttonwithgradient(
        QStringLiteral("EVALUATE"), [this, r] { openReview(r); }, {.height = 32}, review);
    looks.evaluate->setToolTip(QStringLiteral("EVALUATE"));
    reviewRow->addWidget(looks.evaluate);
    looks.done = new Semibold(QStringLiteral("DONE"),
                              {.size = 14, .colour = kDoneColour, .maxLines = 1}, review);
    looks.done->setObjectName(QStringLiteral("DONE"));
    reviewRow->addWidget(looks.done);
    m_reviewLooks << looks;
    cells << new Datalistwidget(
        CellShape::kMiddle,
        {.child = review, .iswedget = true, .onTap = [this, r] { openReview(r); }});
    return cells;
}

Datalistwidget* DataPageForJCO::cellAt(int row, int column) const {
    return m_table->cellAt(row, column);
}

TapButton* DataPageForJCO::evaluateButton(int row) const {
    return row >= 0 && row < m_reviewLooks.size() ? m_reviewLooks[row].evaluate : nullptr;
}

void DataPageForJCO::initState() {
    CommonProvider& p = provider();
    p.unfilteredView = true;
    p.pageIndex = 0;
    // Only the page of ten and the count of all soldiers are read: each a range or a
    // count on an index, quick at any size. Nothing here needs every soldier (EXPORT
    // reads them from the table while it writes).
    loadPage();
}

void DataPageForJCO::build() {
    const CommonProvider& p = provider();
    m_shown = p.finalUserList.mid(0, m_table->rowCount());
    m_table->showRows(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const UsersModal& u = *m_shown[r];
        m_table->setTexts(r, particulars(u));
        const bool awaits = JcoReview::awaitsReview(u.isjcoreview);
        m_reviewLooks[r].evaluate->setVisible(awaits);
        m_reviewLooks[r].done->setVisible(!awaits);
    }

    m_pager->setVisible(p.unfilteredView);
    const qint64 total = p.soldierCount >= 0 ? p.soldierCount : p.allUsers.size();
    m_pager->setPage(p.pageIndex, int(p.finalUserList.size()), int(total));
    m_table->fitColumns();
}

void DataPageForJCO::openReview(int row) {
    if (row < 0 || row >= m_shown.size()) {
        return;
    }
    provider().selecteduser = m_shown[row];
    routes().gotoJcoInstructionPage();
}

void DataPageForJCO::importPersonnel() {
    // Afterwards the first page and the count are read again.
    pickFile(this, provider(), [this] {
        provider().pageIndex = 0;
        loadPage();
    });
}

void DataPageForJCO::exportPersonnel() {
    ::exportPersonnel(this, provider());
}

void DataPageForJCO::loadPage() {
    CommonProvider& p = provider();
    if (p.getuserpage(p.pageIndex * RosterRules::kPageSize)) {
        p.getscorevalue();
    } else {
        showWarning(QStringLiteral("DATA NOT LOADED: ") + p.lastError(), this);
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
