#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "Records.h"

// The rows of the personnel data page: one row per soldier of the list on show, the
// fifteen columns of the page. Cells are worked out when the view asks for them, so a
// list of 100,000 soldiers costs what the visible rows cost. The evaluation cells
// carry their colour (Qt::ForegroundRole), the tap hint (Qt::ToolTipRole) and a
// single line (DataCellDelegate::MaxLinesRole); a self-evaluation cell far from the
// senior JCO's rating carries DataCellDelegate::DisagreeRole.
class DataPageModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataPageModel(QObject* parent = nullptr);

    // Shows `soldiers`. The same list again only redraws its cells (labels written in
    // place show); another list replaces the rows.
    void setSoldiers(const UserList& soldiers);
    const UserList& soldiers() const { return m_soldiers; }
    // The score category rows the self-evaluation cells are read against.
    void setCriteria(const QList<CriteriaListmodal>& criteria) { m_criteria = criteria; }
    // Tells whether a soldier's latest completed examination lies two or more steps
    // worse than the one before (DataCellDelegate::WorseRole). Asked only for rows the
    // view shows, once per row until the list or the labels change: it reads history.
    void setTrend(std::function<bool(const UsersModal&)> worse) { m_trend = std::move(worse); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    // Forgets which rows' self-evaluation lies far from the senior JCO's and which
    // soldiers screened worse: both are worked out again when a row is painted.
    void markDisagreements();

    UserList m_soldiers;
    QList<CriteriaListmodal> m_criteria;
    mutable std::vector<signed char> m_disagree;  // -1 not asked yet, else 0 or 1
    std::function<bool(const UsersModal&)> m_trend;
    mutable std::vector<signed char> m_worse;  // -1 not asked yet, else 0 or 1
};
