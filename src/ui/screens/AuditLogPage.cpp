/*
 * Shows the audit log a page at a time and runs the check of its hash chain, both as background
 * work whose result comes back to the screen. Reads go through load, which takes its action, page
 * index and id bound from members that chooseAction, previousPage and nextPage set beforehand.
 * Paging goes by entry id, not by offset: nextPage notes the last id shown as the bound of the
 * following page, and previousPage reuses a bound noted earlier. load numbers its requests so that
 * a late result can't replace a newer one, while verifyLog keeps its own flag and shared counters.
 */
#include "AuditLogPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

#include "CommonProvider.h"
#include "Log.h"
#include "RosterRules.h"
#include "app/Background.h"
#include "app/CustomAppbar.h"
#include "screens/AuditLogModel.h"
#include "widgets/CellShape.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/DataHeaderView.h"
#include "widgets/DataTable.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/Pager.h"
#include "widgets/ProgressPopup.h"
#include "widgets/TextPopup.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kRowGap = 2;
constexpr int kCellGap = 2;
// How often the check's pop-up shows how far it got.
constexpr int kProgressMs = 100;

// The share of the width each column takes, in the order of AuditLogModel::Column.
constexpr int kShares[AuditLogModel::ColumnCount] = {2, 5, 3, 6, 8, 8};

}  // namespace

AuditLogPage::AuditLogPage(AppRoutes& routes) : Screen(routes, QStringLiteral("AuditLogPage")) {
    setBackground(QStringLiteral("databg.png"), Fit::Cover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {.backToDashboard = true}, this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 12);
    body->setSpacing(8);
    column->addLayout(body, 1);

    auto* title =
        new Semibold(QStringLiteral("AUDIT LOG"), {.size = 26, .maxLines = 1, .start = true}, this);
    title->setObjectName(QStringLiteral("AUDIT LOG"));
    body->addWidget(title);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    controls->addWidget(new Semibold(QStringLiteral("ACTION"), {.size = 15, .maxLines = 1}, this));
    // AllActions is no action of the log itself; chooseAction turns it into an empty filter.
    QStringList options{AllActions};
    options << AuditLog::actions();
    m_actions = new CustomDropdown(
        AllActions, options, [this](const QString& action) { chooseAction(action); },
        QStringLiteral("ACTION"), false, this);
    m_actions->setFixedWidth(300);
    controls->addWidget(m_actions);
    controls->addStretch(1);
    auto* verify = new MyButton(
        QStringLiteral("VERIFY"), [this] { verifyLog(); }, {.height = 42, .width = 150}, this);
    verify->setToolTip(QStringLiteral("CHECK THAT NO ENTRY WAS EDITED, REMOVED OR INSERTED"));
    controls->addWidget(verify);
    body->addLayout(controls);

    // The table has to exist before the two widgets below, since its viewport is their parent and
    // they lie over the rows.
    setUpTable();
    body->addWidget(m_table, 1);
    m_spinner = new Loading(m_table->viewport());
    m_spinner->hide();
    m_nodata = new Nodata(m_table->viewport());
    m_nodata->hide();

    m_pager = new Pager([this] { previousPage(); }, [this] { nextPage(); }, this);
    m_pager->setPage(0, 0, 0);
    body->addWidget(m_pager);
}

void AuditLogPage::setUpTable() {
    m_model = new AuditLogModel(this);
    const DataTable table = makeDataTable(m_model, kCellGap, kRowGap, this);
    m_table = table.view;
    m_header = table.header;
    m_delegate = table.delegate;
    m_table->viewport()->setCursor(Qt::PointingHandCursor);
    // Two filters are needed: key presses arrive at the table, but the size that the columns must
    // fill is that of its viewport.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& index) { showEntry(index.row()); });
}

void AuditLogPage::initState() {
    load();
}

// Gives an empty path when no database is open. load and verifyLog call it before they start their
// background work, so the worker gets a plain string and does not touch the provider.
QString AuditLogPage::databasePath() const {
    const CommonProvider& p = provider();
    return p.database ? QString::fromStdString(p.database->getFilename()) : QString();
}

// Reads the page m_pageIndex of m_action; the result shows when it comes, unless
// another read was started meanwhile.
void AuditLogPage::load() {
    const int request = ++m_request;
    m_loading = true;
    m_spinner->setGeometry(m_table->viewport()->rect());
    m_spinner->show();
    m_nodata->hide();
    const QString path = databasePath();
    const QString action = m_action;
    // The bound is exclusive, and nullopt means the newest entries; value() also gives nullopt for
    // an index beyond the list.
    const std::optional<qint64> bound = m_bounds.value(m_pageIndex);
    Background::run(
        this,
        [path, action, bound] {
            return AuditLog::readPage(path, action, bound, RosterRules::kPageSize);
        },
        [this, request](AuditLog::Page page) {
            // chooseAction may start a read while another is running. If request 3 returns after
            // request 4 was started, it is dropped here, and m_loading stays true until request 4
            // arrives.
            if (request != m_request) {
                return;
            }
            m_loading = false;
            m_spinner->hide();
            // A failed read is reported but not cut short: the total and entries it carries still
            // replace the old ones, so the table never shows rows of an earlier filter under the
            // new one.
            if (!page.error.isEmpty()) {
                qCWarning(lcDiag).noquote() << "audit log not read:" << page.error;
                showWarning(QStringLiteral("AUDIT LOG NOT LOADED: ") + page.error, this);
            }
            m_total = page.total;
            m_model->setEntries(page.entries);
            m_table->scrollToTop();
            // With ten entries a page and 25 in total, page index 1 gives 10 + 10 = 20 < 25, so
            // Next is offered; index 2 shows five and 25 < 25 fails. The total is capped only for
            // the pager's int, not for this comparison.
            const int shown = int(page.entries.size());
            m_nodata->setVisible(shown == 0);
            // Next only where older entries are left to show.
            m_pager->setPage(m_pageIndex, shown,
                             int(std::min<qint64>(m_total, std::numeric_limits<int>::max())),
                             qint64(m_pageIndex) * RosterRules::kPageSize + shown < m_total);
        });
}

// Unlike the paging methods this does not wait for a running read; load's request number settles
// which result counts. The bounds belong to one filter, so they are reset together with the page
// index.
void AuditLogPage::chooseAction(const QString& action) {
    m_actions->setValue(action);
    m_action = action == AllActions ? QString() : action;
    m_pageIndex = 0;
    m_bounds = {std::nullopt};
    load();
}

void AuditLogPage::previousPage() {
    if (m_pageIndex == 0 || m_loading) {
        return;
    }
    --m_pageIndex;
    load();
}

void AuditLogPage::nextPage() {
    const QList<AuditLog::Entry>& shown = m_model->entries();
    if (shown.isEmpty() || m_loading ||
        qint64(m_pageIndex) * RosterRules::kPageSize + shown.size() >= m_total) {
        return;  // nothing older than this page
    }
    // Newest first: the next page holds the entries numbered below the last one here.
    m_bounds.resize(m_pageIndex + 1);
    // Bounds beyond the current page are cut off first, so the new one lands at index m_pageIndex
    // + 1. Going from page 0, whose last id is 991, turns {none} into {none, 991}; coming back and
    // going on again replaces the 991 rather than adding a second bound.
    m_bounds.append(shown.constLast().id);
    ++m_pageIndex;
    load();
}

void AuditLogPage::verifyLog() {
    if (m_verifying) {
        return;
    }
    m_verifying = true;
    // Shared by the worker, which writes the counts, and the screen, which reads them and sets
    // cancel; hence the atomics. The shared_ptr keeps it alive for whichever of the lambdas lasts
    // longest.
    struct Progress {
        std::atomic<qint64> done{0};
        std::atomic<qint64> total{0};
        std::atomic_bool cancel{false};
    };
    const auto progress = std::make_shared<Progress>();
    QPointer<ProgressPopup> popup =
        ProgressPopup::open(this, QStringLiteral("VERIFYING AUDIT LOG"));
    if (popup) {
        popup->setLine(QStringLiteral("0 ENTRIES CHECKED"));
        // Cancelling only raises the flag. The run ends when its next progress call returns false,
        // and m_verifying stays true until the verdict has come back.
        connect(popup, &ProgressPopup::cancelled, this, [progress] { progress->cancel = true; });
    }
    auto* ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [popup, progress] {
        if (popup) {
            // The total is 0 until the worker first reports, so at least 1 is passed on as the
            // whole.
            popup->setProgress(progress->done, std::max<qint64>(progress->total, 1));
            popup->setLine(QStringLiteral("%1 ENTRIES CHECKED").arg(progress->done.load()));
        }
    });
    ticker->start(kProgressMs);
    const QString path = databasePath();
    Background::run(
        this,
        [path, progress] {
            return AuditLog::verifyFile(path, [progress](qint64 done, qint64 total) {
                progress->done = done;
                progress->total = total;
                return !progress->cancel.load();
            });
        },
        [this, popup, ticker](AuditLog::Verdict verdict) {
            // The timer goes first so that no tick follows the verdict. The pop-up may be gone
            // already, which the QPointer shows.
            ticker->deleteLater();
            if (popup) {
                popup->closePopup();
            }
            m_verifying = false;
            m_verdict = verdict.text();
            qCDebug(lcDiag).noquote() << "audit log checked:" << m_verdict;
            showTextPopup(this, QStringLiteral("AUDIT LOG CHECK"), m_verdict,
                          verdict.intact ? QStringLiteral("#4CAF50") : QStringLiteral("#FF5252"),
                          QStringLiteral("verdict"));
        });
}

void AuditLogPage::showEntry(int row) {
    const QList<AuditLog::Entry>& entries = m_model->entries();
    if (row < 0 || row >= entries.size()) {
        return;
    }
    const AuditLog::Entry& e = entries[row];
    // All values go in with one arg() call, so a "%1" inside a logged detail or target stays as
    // text and is not taken for a placeholder.
    const QString text =
        QStringLiteral("%1\n%2\nROLE: %3\nTARGET: %4\nDETAIL: %5\nHASH: %6")
            .arg(e.action, AuditLogModel::momentText(e.moment) + QStringLiteral(" UTC"), e.role,
                 e.target.isEmpty() ? QStringLiteral("-") : e.target,
                 e.detail.isEmpty() ? QStringLiteral("-") : e.detail, e.hash);
    showTextPopup(this, QStringLiteral("ENTRY %1").arg(e.id), text, QStringLiteral("#FFFFFF"),
                  QStringLiteral("entry"));
}

bool AuditLogPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        m_spinner->setGeometry(m_table->viewport()->rect());
        m_nodata->setGeometry(m_table->viewport()->rect().adjusted(0, 0, 0, -CellShape::kHeight));
        fitColumns();
    }
    // Space and both Enter keys open the current row as a click does; returning true keeps the
    // table from handling the key as well.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = m_table->currentIndex();
        if (current.isValid() &&
            (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            showEntry(current.row());
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

// Divides the viewport's width by kShares, which add up to 32. At 1000 pixels the first five
// columns get 62, 156, 93, 187 and 250; the last takes the remaining 252, so that rounding leaves
// no gap at the right edge.
void AuditLogPage::fitColumns() {
    const int width = m_table->viewport()->width();
    int shares = 0;
    for (int share : kShares) {
        shares += share;
    }
    int used = 0;
    for (int c = 0; c < AuditLogModel::ColumnCount; ++c) {
        const int w =
            c == AuditLogModel::ColumnCount - 1 ? width - used : width * kShares[c] / shares;
        m_table->setColumnWidth(c, w);
        used += w;
    }
    const int textSize = width >= 1400 ? 14 : width >= 1100 ? 13 : 12;
    m_delegate->setTextSize(textSize);
    m_delegate->setPadding(8);
    m_header->setHeadingFont(textSize >= 14 ? 12 : 11, 2, 6);
}
