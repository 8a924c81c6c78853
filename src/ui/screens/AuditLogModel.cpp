/*
 * Presents a list of audit entries as a read-only table for a Qt view. setEntries() replaces the
 * whole list inside a model reset, after which the view asks for counts, headings and cells again.
 * Both the shown text and the hover hint come from text(), so they cannot differ.
 */
#include "AuditLogModel.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// The order must follow the Column enum, since headerData() indexes this list by section.
const QStringList& headings() {
    static const QStringList list{"NO.", "MOMENT (UTC)", "ROLE", "ACTION", "TARGET", "DETAIL"};
    return list;
}

}  // namespace

AuditLogModel::AuditLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void AuditLogModel::setEntries(const QList<AuditLog::Entry>& entries) {
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

// The moment is converted to UTC and loses its milliseconds: "2025-03-01T16:05:09.250+02:00"
// becomes "2025-03-01 14:05:09". A text without an offset is read as local time.
QString AuditLogModel::momentText(const QString& moment) {
    const QDateTime when = QDateTime::fromString(moment, Qt::ISODateWithMs);
    if (!when.isValid()) {
        return moment;
    }
    return when.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

int AuditLogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int AuditLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString AuditLogModel::text(const AuditLog::Entry& entry, int column) const {
    switch (column) {
        case Number:
            return QString::number(entry.id);
        case Moment:
            return momentText(entry.moment);
        case Role:
            return entry.role;
        case Action:
            return entry.action;
        case Target:
            return entry.target;
        case Detail:
            return entry.detail;
        default:
            return {};
    }
}

QVariant AuditLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const AuditLog::Entry& entry = m_entries[index.row()];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return text(entry, column);
        case Qt::ToolTipRole:
            // Only the two free-text columns give a hint; an empty QVariant means no tooltip.
            return column == Target || column == Detail ? QVariant(text(entry, column))
                                                        : QVariant();
        case Qt::TextAlignmentRole:
            // Cast to int so that both branches have one type that QVariant stores directly.
            return column == Target || column == Detail ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                        : int(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant AuditLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        // The base class numbers vertical sections from 1, so row 0 is headed 1 whatever its
        // entry's id.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return headings()[section];
    }
    return {};
}
