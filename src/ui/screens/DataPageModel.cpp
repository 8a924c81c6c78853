/*
 * Serves a list of soldier records to a table view, one row per record, working out each cell's
 * text, colour and hints when the view asks. Two marks on the self-evaluation column cost more to
 * find, so they are kept per row after the first request. Handing over a list, new or unchanged,
 * clears both sets of marks, which keeps them in step with the rows.
 */
#include "DataPageModel.h"

#include "DataPageRules.h"
#include "Subscales.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/HexColor.h"

using namespace DataPageRules;

DataPageModel::DataPageModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataPageModel::setSoldiers(const UserList& soldiers) {
    // The same buffer and length mean the same list, so a repaint is enough and the view is spared
    // a full reset.
    if (soldiers.constData() == m_soldiers.constData() && soldiers.size() == m_soldiers.size()) {
        // Labels written in place may have changed the marks too.
        markDisagreements();
        // With no rows the last index would be row -1, which is invalid.
        if (!m_soldiers.isEmpty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        }
        return;
    }
    beginResetModel();
    m_soldiers = soldiers;
    // The marks must match the new length before the reset ends, because the view may then ask for
    // any row.
    markDisagreements();
    endResetModel();
}

// In both arrays -1 means not yet known, 0 no and 1 yes.
void DataPageModel::markDisagreements() {
    // Worked out when a row is first painted: a filter of a million soldiers would
    // otherwise compare two million labels before the first row shows.
    m_worse.assign(size_t(m_soldiers.size()), -1);
    m_disagree.assign(size_t(m_soldiers.size()), -1);
}

int DataPageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_soldiers.size());
}

int DataPageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DataPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_soldiers.size()) {
        return {};
    }
    const UsersModal& soldier = *m_soldiers[index.row()];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return cellText(soldier, column, m_criteria);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            if (isEvaluation(column)) {
                const QString& label =
                    column == SelfEvaluation ? soldier.scoreCategory : soldier.jcoCategory;
                return QColor(HexColor(evaluationColour(label)));
            }
            return {};
        case Qt::ToolTipRole:
            return isEvaluation(column) ? QVariant(TapHint) : QVariant();
        case DataCellDelegate::DisagreeRole: {
            if (column != SelfEvaluation) {
                return false;
            }
            // A reference, so the answer is stored for the next paint: -1 becomes 0 when the
            // disagreement is empty, and later calls skip the comparison.
            signed char& disagree = m_disagree[size_t(index.row())];
            if (disagree < 0) {
                disagree = Subscales::disagreement(soldier).isEmpty() ? 0 : 1;
            }
            return disagree == 1;
        }
        case DataCellDelegate::WorseRole: {
            // Without a trend function nothing is stored, so the mark stays -1 and can still be
            // worked out once one is set.
            if (column != SelfEvaluation || !m_trend) {
                return false;
            }
            signed char& worse = m_worse[size_t(index.row())];
            if (worse < 0) {
                worse = m_trend(soldier) ? 1 : 0;
            }
            return worse == 1;
        }
        case DataCellDelegate::MaxLinesRole:
            return isEvaluation(column) ? QVariant(1) : QVariant();
        default:
            return {};
    }
}

QVariant DataPageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headings go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The hint lets a heading cut short in a narrow window be read whole.
        return headers()[section];
    }
    return {};
}
