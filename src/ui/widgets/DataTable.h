#pragma once

class DataCellDelegate;
class DataHeaderView;
class QAbstractItemModel;
class QTableView;
class QWidget;

// A QTableView that draws its rows the way the data page does: the headings as
// DataWidget cells, each cell a dark blue box (DataCellDelegate) of CellShape's
// height with `cellGap` between neighbours and `rowGap` below each row, no grid, no
// selection, no editing, no horizontal scrolling, and a slim translucent scroll bar.
// Its objectName is "table". The screen sets the column widths and connects the taps.
struct DataTable {
    QTableView* view = nullptr;
    DataHeaderView* header = nullptr;
    DataCellDelegate* delegate = nullptr;
};

DataTable makeDataTable(QAbstractItemModel* model, int cellGap, int rowGap, QWidget* parent);
