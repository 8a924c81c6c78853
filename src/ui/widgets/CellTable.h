#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class Datalistwidget;
class DataWidget;
class QGridLayout;
class QScrollArea;

// One page of a list as a table: a row of headings (DataWidget) above a fixed number of
// rows of cells (Datalistwidget). Only the first rows in use are shown, each rounded by
// its position; when none is, "NO DATA FOUND" stands in their place. The rows scroll
// under the headings, which stay in view. The columns share the width by what they
// show (ColumnFit): every heading and value keeps its words whole, values stay on one
// line as far as the width allows, and the spare width goes by weight (the wide
// column, the name, twice the others'). In a narrow window the text is set smaller
// before any word would break. objectName "table".
class CellTable : public QWidget {
    Q_OBJECT
  public:
    // Makes the cells of row `row`, one per heading, in column order.
    using RowMaker = std::function<QList<Datalistwidget*>(int row)>;

    CellTable(const QStringList& headings, int wideColumn, int rows, const RowMaker& makeRow,
              QWidget* parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_headings.size()); }
    Datalistwidget* cellAt(int row, int column) const;
    DataWidget* headingAt(int column) const;
    // A width the column never goes below (a control in its cells needs it).
    void setColumnMinimumWidth(int column, int width);
    // The share of the spare width each column gets, in column order.
    void setColumnWeights(const QList<int>& weights);
    // Room at the left and right of every heading and cell, so the width goes to the text.
    void setCellInset(int inset);

    // Shows the first `count` rows.
    void showRows(int count);
    // The labels of the first texts.size() cells of row `row`.
    void setTexts(int row, const QStringList& texts);
    // Shares the width out again by what the rows show now; a screen calls it once it
    // has filled its rows (a change of size does it by itself).
    void fitColumns();

    // The rows' scroll area, below the headings.
    QScrollArea* rowsArea() const { return m_scroll; }
    QWidget* headingRow() const { return m_header; }
    // The size of the cells' text at the current width.
    int textSize() const { return m_textSize; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Sizes {
        int text;
        int heading;
    };
    void applySizes(const Sizes& sizes);

    QWidget* m_header;
    QGridLayout* m_headerGrid;
    QGridLayout* m_grid;
    QScrollArea* m_scroll;
    QList<DataWidget*> m_headings;
    QList<QList<Datalistwidget*>> m_rows;
    QWidget* m_nodata;
    QList<int> m_floors;
    QList<int> m_weights;
    int m_inset = 8;
    int m_textSize = 0;
    int m_shown = 0;
};
