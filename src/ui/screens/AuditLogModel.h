#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "AuditLog.h"

// The rows of the audit log view: one page of entries, newest first, in the columns
// NO., MOMENT (UTC), ROLE, ACTION, TARGET and DETAIL. A cell cut short on screen
// gives its whole text as its hover hint.
class AuditLogModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Number, Moment, Role, Action, Target, Detail, ColumnCount };

    explicit AuditLogModel(QObject* parent = nullptr);

    void setEntries(const QList<AuditLog::Entry>& entries);
    const QList<AuditLog::Entry>& entries() const { return m_entries; }

    // "2025-03-01 14:05:09" for a stored moment; the stored text when it is none.
    static QString momentText(const QString& moment);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString text(const AuditLog::Entry& entry, int column) const;

    QList<AuditLog::Entry> m_entries;
};
