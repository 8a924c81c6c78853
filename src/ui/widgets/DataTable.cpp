#include "DataTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "CellShape.h"
#include "DataCellDelegate.h"
#include "DataHeaderView.h"

DataTable makeDataTable(QAbstractItemModel* model, int cellGap, int rowGap, QWidget* parent) {
    DataTable table;
    QTableView* view = new QTableView(parent);
    table.view = view;
    view->setObjectName(QStringLiteral("table"));
    table.header = new DataHeaderView(view);
    table.header->setCellGap(cellGap);
    view->setHorizontalHeader(table.header);
    view->setModel(model);
    table.delegate = new DataCellDelegate(view);
    table.delegate->setCellGap(cellGap);
    table.delegate->setRowGap(rowGap);
    view->setItemDelegate(table.delegate);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(CellShape::kHeight + rowGap);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setShowGrid(false);
    view->setWordWrap(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalScrollBar()->setSingleStep(CellShape::kHeight / 2);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral(
        "QTableView { background: transparent; border: none; }"
        "QScrollBar:vertical { background: rgba(0, 0, 0, 60); width: 12px; margin: 0;"
        " border-radius: 6px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 120); min-height: 36px;"
        " border-radius: 5px; margin: 1px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(255, 255, 255, 170); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    return table;
}
