#pragma once

#include <QStyledItemDelegate>

// Paints the cells of a QTableView the way Datalistwidget looks: dark blue, 45 high,
// white bold Roboto text in up to two lines, the first row's cells rounded at the top
// and the last row's at the bottom. The text colour comes from Qt::ForegroundRole when
// the model gives one, the alignment from Qt::TextAlignmentRole (else centred), the
// hover hint from Qt::ToolTipRole (the view shows it), the number of lines from
// MaxLinesRole when the model gives one. Long lists stay cheap: nothing is created
// per row.
class DataCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // A cell's own limit of lines (an int), where it differs from setMaxLines().
    static constexpr int MaxLinesRole = Qt::UserRole + 100;
    // True for a self-evaluation cell far from the senior JCO's rating: the cell
    // carries DisagreementMark, whose hover hint says so.
    static constexpr int DisagreeRole = Qt::UserRole + 101;
    // True for a self-evaluation cell whose latest completed examination lies two or
    // more steps worse than the one before: the cell carries TrendMark.
    static constexpr int WorseRole = Qt::UserRole + 102;

    explicit DataCellDelegate(QObject* parent = nullptr);

    // Gap left between neighbouring cells, so each reads as its own box.
    void setCellGap(int gap) { m_gap = gap; }
    // Gap left below each row, a thin line between rows.
    void setRowGap(int gap) { m_rowGap = gap; }
    void setMaxLines(int lines) { m_maxLines = lines; }
    // Text size and the room kept on each side of it, smaller for many narrow columns.
    void setTextSize(int size) { m_textSize = size; }
    void setPadding(int padding) { m_padding = padding; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  private:
    QRect cellBox(const QStyleOptionViewItem& option) const;

    int m_gap = 2;
    int m_rowGap = 0;
    int m_maxLines = 2;
    int m_textSize = 14;
    int m_padding = 8;
};
