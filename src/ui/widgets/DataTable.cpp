/*
 * Builds a QTableView with its heading row and cell delegate and hands back pointers to all three.
 * Header and delegate are children of the view and go with it; setModel leaves the model's
 * ownership with the caller. Both gaps have to agree across header, delegate and row height.
 */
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
    // The row height includes the gap that the delegate leaves unpainted: 45 and a gap of 1 give
    // 46.
    view->verticalHeader()->setDefaultSectionSize(CellShape::kHeight + rowGap);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setShowGrid(false);
    view->setWordWrap(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With per-pixel scrolling the step counts in pixels, so 22 is about half a row.
    view->verticalScrollBar()->setSingleStep(CellShape::kHeight / 2);
    // Hover tracking lets the delegate receive State_MouseOver and lighten the cell under the
    // cursor.
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    // The scroll bar is the window's (AppStyle).
    view->setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"));
    return table;
}
