#pragma once

#include <QList>
#include <optional>

#include "AuditLog.h"
#include "app/Screen.h"

class AuditLogModel;
class CustomDropdown;
class DataCellDelegate;
class DataHeaderView;
class Loading;
class Nodata;
class Pager;
class QTableView;

// The administrator's reading of the audit log: ten entries a page, newest first,
// narrowed to one action if he likes, and a check of the whole hash chain that
// says what `brevane-cli audit --verify` says. Pages are found by indexed ranges of
// entry numbers and read, like the check, on a thread of their own through a
// read-only connection, so a log of a million entries never holds up the screen.
class AuditLogPage : public Screen {
    Q_OBJECT
  public:
    explicit AuditLogPage(AppRoutes& routes);

    // The heading entry of the action filter: every action.
    static inline const QString AllActions = QStringLiteral("ALL ACTIONS");

    QTableView* table() const { return m_table; }
    AuditLogModel* model() const { return m_model; }
    // True while a page is being read, and before the first one is.
    bool isLoading() const { return m_loading; }
    // True while the chain is being checked.
    bool isVerifying() const { return m_verifying; }
    int pageIndex() const { return m_pageIndex; }
    qint64 total() const { return m_total; }
    // The verdict of the last check, as shown ("" before the first).
    const QString& verdictText() const { return m_verdict; }

    void chooseAction(const QString& action);
    void previousPage();
    void nextPage();
    void verifyLog();
    // A tap on a row shows its whole entry.
    void showEntry(int row);

  protected:
    void initState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setUpTable();
    void load();
    void fitColumns();
    QString databasePath() const;

    AuditLogModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    DataHeaderView* m_header = nullptr;
    DataCellDelegate* m_delegate = nullptr;
    CustomDropdown* m_actions = nullptr;
    Loading* m_spinner = nullptr;
    Nodata* m_nodata = nullptr;
    Pager* m_pager = nullptr;

    QString m_action;  // empty: every action
    int m_pageIndex = 0;
    // The upper bound (exclusive) of the entry numbers of each page visited; the
    // first page has none.
    QList<std::optional<qint64>> m_bounds{std::nullopt};
    qint64 m_total = 0;
    bool m_loading = true;  // from the start until the first page is read
    int m_request = 0;      // a page read that was overtaken by another is dropped
    bool m_verifying = false;
    QString m_verdict;
};
