#include "CellTable.h"

#include <QGridLayout>
#include <algorithm>

#include "CellShape.h"
#include "DataWidget.h"
#include "Datalistwidget.h"
#include "Nodata.h"
#include "TextStyles.h"

CellTable::CellTable(const QStringList& headings, int wideColumn, int rows, const RowMaker& makeRow,
                     QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_nodata(new Nodata) {
    setObjectName(QStringLiteral("table"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(3);
    m_grid->setVerticalSpacing(2);
    const auto longest =
        std::max_element(headings.begin(), headings.end(),
                         [](const QString& a, const QString& b) { return a.size() < b.size(); });
    for (int c = 0; c < headings.size(); ++c) {
        auto* heading = new DataWidget(headings[c]);
        const bool isLongest = headings.begin() + c == longest;
        heading->label()->setFont(Semibold::makeFont(isLongest ? 11 : 12));
        heading->label()->setMaxLines(isLongest ? 3 : 2);
        if (isLongest) {
            heading->setToolTip(headings[c]);  // cut short in a narrow window
        }
        m_grid->addWidget(heading, 0, c);
        m_headings << heading;
        m_grid->setColumnStretch(c, c == wideColumn ? 2 : 1);
    }
    for (int r = 0; r < rows; ++r) {
        const QList<Datalistwidget*> cells = makeRow(r);
        for (int c = 0; c < cells.size(); ++c) {
            m_grid->addWidget(cells[c], r + 1, c);
        }
        m_rows << cells;
    }
    m_nodata->setFixedHeight(90);
    m_grid->addWidget(m_nodata, 1, 0, 1, int(headings.size()));
    m_grid->setRowStretch(rows + 1, 1);
}

Datalistwidget* CellTable::cellAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size()) {
        return nullptr;
    }
    return m_rows[row][column];
}

void CellTable::setColumnMinimumWidth(int column, int width) {
    m_grid->setColumnMinimumWidth(column, width);
}

void CellTable::setColumnWeights(const QList<int>& weights) {
    for (int c = 0; c < weights.size(); ++c) {
        m_grid->setColumnStretch(c, weights[c]);
    }
}

void CellTable::setCellInset(int inset) {
    QList<QWidget*> all = m_headings;
    for (const QList<Datalistwidget*>& row : m_rows) {
        all.append({row.begin(), row.end()});
    }
    for (QWidget* widget : all) {
        if (QLayout* layout = widget->layout()) {
            const QMargins m = layout->contentsMargins();
            layout->setContentsMargins(inset, m.top(), inset, m.bottom());
        }
    }
}

void CellTable::showRows(int count) {
    count = std::clamp(count, 0, rowCount());
    for (int r = 0; r < m_rows.size(); ++r) {
        const bool used = r < count;
        for (Datalistwidget* cell : m_rows[r]) {
            cell->setVisible(used);
            if (used) {
                cell->setPosition(CellShape::positionOf(r, count));
            }
        }
    }
    m_nodata->setVisible(count == 0);
}

void CellTable::setTexts(int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c) {
        if (Datalistwidget* cell = cellAt(row, c)) {
            cell->setLabel(texts[c]);
        }
    }
}
