#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class Datalistwidget;
class QGridLayout;

// One page of a list as a table: a row of headings (DataWidget) above a fixed number of
// rows of cells (Datalistwidget). Only the first rows in use are shown, each rounded by
// its position; when none is, "NO DATA FOUND" stands in their place. Many columns share
// the width: the headings are set smaller, the longest of them on three lines, and one
// column (the name) is twice as wide as the others. objectName "table".
class CellTable : public QWidget {
    Q_OBJECT
  public:
    // Makes the cells of row `row`, one per heading, in column order.
    using RowMaker = std::function<QList<Datalistwidget*>(int row)>;

    CellTable(const QStringList& headings, int wideColumn, int rows, const RowMaker& makeRow,
              QWidget* parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    Datalistwidget* cellAt(int row, int column) const;
    void setColumnMinimumWidth(int column, int width);
    // The share of the width each column gets, in column order (instead of the wide
    // column taking twice the others').
    void setColumnWeights(const QList<int>& weights);
    // Room at the left and right of every heading and cell, so the width goes to the text.
    void setCellInset(int inset);

    // Shows the first `count` rows.
    void showRows(int count);
    // The labels of the first texts.size() cells of row `row`.
    void setTexts(int row, const QStringList& texts);

  private:
    QGridLayout* m_grid;
    QList<QWidget*> m_headings;
    QList<QList<Datalistwidget*>> m_rows;
    QWidget* m_nodata;
};
