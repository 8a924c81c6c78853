#pragma once

#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <memory>

class DataWidget;

// The heading row of a QTableView drawn as a row of DataWidget header cells: each
// section is a DataWidget painted in place, with a small gap between neighbours, so
// a model/view table has the same headings as a table of widgets. The texts come
// from the model's headerData.
class DataHeaderView : public QHeaderView {
    Q_OBJECT
  public:
    explicit DataHeaderView(QWidget* parent = nullptr);
    ~DataHeaderView() override;

    // Headings in a smaller size, on more lines, with less room at their sides, for
    // many narrow columns.
    void setHeadingFont(int size, int maxLines, int padding = 8);
    void setCellGap(int gap) { m_gap = gap; }
    // The lines heading `logicalIndex` is drawn in at its section's width (the last one
    // ends with an ellipsis when the heading is cut).
    QStringList linesOf(int logicalIndex) const;

    QSize sizeHint() const override;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    // Drawn once per section; a window of its own that is never shown.
    std::unique_ptr<DataWidget> m_cell;
    // Each heading as drawn, by text and size: a heading is drawn once per width.
    mutable QHash<QString, QPixmap> m_drawn;
    int m_gap = 2;
    int m_height;
};
