/*
 * Lays out headings and a fixed pool of row cells in two separate grids, and keeps their columns
 * aligned by giving both the same fixed widths. The cells are made once in the constructor;
 * afterwards a screen calls showRows() and setTexts(), then fitColumns() to measure what is now
 * visible. fitColumns() measures the columns at every text size, picks one size, and sets fonts,
 * widths and the heading height. It also runs by itself when the viewport is resized or the scroll
 * bar comes or goes.
 */
#include "CellTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "CellShape.h"
#include "ClearScrollArea.h"
#include "ColumnFit.h"
#include "DataWidget.h"
#include "Datalistwidget.h"
#include "Nodata.h"
#include "TextStyles.h"

namespace {

constexpr int kSpacing = 3;
constexpr int kHeadingLines = 3;
// The preferred width of a heading: whole on two lines.
constexpr int kHeadingPreferredLines = 2;
// Text and heading sizes, from the roomiest down; the first at which every word fits.
constexpr struct {
    int text;
    int heading;
} kSizes[] = {{14, 12}, {13, 11}, {12, 11}, {11, 10}};
// Room for the rounding of measured text.
constexpr int kSlack = 2;
// No odd value (a very long word) makes its column wider than this before the others
// have their room.
constexpr int kLongestNeed = 170;

}  // namespace

CellTable::CellTable(const QStringList& headings, int wideColumn, int rows, const RowMaker& makeRow,
                     QWidget* parent)
    : QWidget(parent), m_nodata(new Nodata) {
    setObjectName(QStringLiteral("table"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("headings"));
    // The headings' widths follow the table's; they never hold the table wider.
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_headerGrid = new QGridLayout(m_header);
    m_headerGrid->setContentsMargins(0, 0, 0, 0);
    m_headerGrid->setHorizontalSpacing(kSpacing);
    for (int c = 0; c < headings.size(); ++c) {
        auto* heading = new DataWidget(headings[c]);
        heading->label()->setMaxLines(kHeadingLines);
        heading->setToolTip(headings[c]);  // in case a narrow window still cuts it
        m_headerGrid->addWidget(heading, 0, c);
        m_headings << heading;
        m_floors << 0;
        m_weights << (c == wideColumn ? 2 : 1);
    }
    // What the columns leave, at the right.
    m_headerGrid->setColumnStretch(int(headings.size()), 1);
    column->addWidget(m_header);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("rows"));
    m_grid = new QGridLayout(body);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(2);
    for (int r = 0; r < rows; ++r) {
        // The maker runs once per row, here; later pages reuse these cells with new texts.
        const QList<Datalistwidget*> cells = makeRow(r);
        for (int c = 0; c < cells.size(); ++c) {
            m_grid->addWidget(cells[c], r, c);
        }
        m_rows << cells;
    }
    m_nodata->setFixedHeight(90);
    // It shares grid row 0 with the first cells, and showRows() decides which of the two is
    // visible.
    m_grid->addWidget(m_nodata, 0, 0, 1, int(headings.size()));
    // This empty row after the last one takes the spare height, so a few rows stay packed at the
    // top instead of spreading out.
    m_grid->setRowStretch(rows, 1);
    m_grid->setColumnStretch(int(headings.size()), 1);
    m_scroll = new ClearScrollArea(body, this);
    m_scroll->setObjectName(QStringLiteral("rowsArea"));
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->verticalScrollBar()->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    // Comes last because it sets fonts on headings and cells that must already exist. m_textSize
    // starts at 0, so this first call isn't skipped.
    applySizes({kSizes[0].text, kSizes[0].heading});
}

Datalistwidget* CellTable::cellAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size()) {
        return nullptr;
    }
    return m_rows[row][column];
}

DataWidget* CellTable::headingAt(int column) const {
    return column >= 0 && column < m_headings.size() ? m_headings[column] : nullptr;
}

void CellTable::setColumnMinimumWidth(int column, int width) {
    if (column >= 0 && column < m_floors.size()) {
        m_floors[column] = width;
        fitColumns();
    }
}

void CellTable::setColumnWeights(const QList<int>& weights) {
    // A shorter list leaves the remaining columns' weights as they were, and surplus entries are
    // ignored.
    for (int c = 0; c < weights.size() && c < m_weights.size(); ++c) {
        m_weights[c] = weights[c];
    }
    fitColumns();
}

void CellTable::setCellInset(int inset) {
    // fitColumns() counts this inset twice per column, so it has to match the side margins set on
    // the layouts below; if they differed, text would be cut or room wasted.
    m_inset = inset;
    QList<QWidget*> all(m_headings.begin(), m_headings.end());
    for (const QList<Datalistwidget*>& row : m_rows) {
        all.append({row.begin(), row.end()});
    }
    for (QWidget* widget : all) {
        if (QLayout* layout = widget->layout()) {
            const QMargins m = layout->contentsMargins();
            layout->setContentsMargins(inset, m.top(), inset, m.bottom());
        }
    }
    fitColumns();
}

void CellTable::showRows(int count) {
    // Asking for more rows than were made shows them all, and a negative count shows none.
    count = std::clamp(count, 0, rowCount());
    m_shown = count;
    for (int r = 0; r < m_rows.size(); ++r) {
        const bool used = r < count;
        for (Datalistwidget* cell : m_rows[r]) {
            cell->setVisible(used);
            if (used) {
                // The place depends on the count as well as the row: row 2 is the last of 3 but a
                // middle one of 5. That is why the shown cells are set again on each call.
                cell->setPosition(CellShape::positionOf(r, count));
            }
        }
    }
    m_nodata->setVisible(count == 0);
}

void CellTable::setTexts(int row, const QStringList& texts) {
    for (int c = 0; c < texts.size(); ++c) {
        // Texts beyond the last cell, or for a row that doesn't exist, are dropped because
        // cellAt() returns null for them.
        if (Datalistwidget* cell = cellAt(row, c)) {
            cell->setLabel(texts[c]);
        }
    }
}

void CellTable::applySizes(const Sizes& sizes) {
    // Comparing the text size alone is enough because each entry of kSizes has a different one.
    // Two entries that shared it would leave the headings at the wrong size.
    if (sizes.text == m_textSize) {
        return;
    }
    m_textSize = sizes.text;
    for (DataWidget* heading : std::as_const(m_headings)) {
        heading->label()->setFont(Semibold::makeFont(sizes.heading));
    }
    for (const QList<Datalistwidget*>& row : std::as_const(m_rows)) {
        for (Datalistwidget* cell : row) {
            if (cell->label()) {
                cell->label()->setFont(Semibold::makeFont(sizes.text));
            }
        }
    }
}

void CellTable::fitColumns() {
    const int columns = columnCount();
    // The gaps between columns can't be given to them: 5 columns in a viewport of 800 share 800 -
    // 4 * 3 = 788. Before the first layout the result may be zero or less, and then nothing is
    // changed.
    const int available = m_scroll->viewport()->width() - kSpacing * (columns - 1);
    if (columns == 0 || available <= 0) {
        return;
    }
    // The texts each column shows now, the headings apart.
    QList<QStringList> values(columns);
    // Rows past m_shown still hold the texts of an earlier page and must not widen a column.
    for (int r = 0; r < m_shown; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (Datalistwidget* cell = cellAt(r, c); cell && cell->label()) {
                values[c] << cell->text();
            }
        }
    }
    // With the default inset of 8 this adds 2 * 8 + 2 = 18 to each measured text width.
    const int chrome = 2 * m_inset + kSlack;
    QList<QList<ColumnFit::Column>> sets;
    for (const auto& sizes : kSizes) {
        const QFont text = Semibold::makeFont(sizes.text);
        const QFont heading = Semibold::makeFont(sizes.heading);
        QList<ColumnFit::Column> fit;
        for (int c = 0; c < columns; ++c) {
            // Headings whole on at most three lines, values on their two lines; as far as
            // the width goes, headings on two lines and values on one.
            const QString title = m_headings[c]->text();
            // If the heading needs 60 and a long value 220, the value is capped at 170 and the
            // minimum becomes 170 + 18 = 188. The cap applies to values, not to the heading, and
            // not to the preferred width below.
            const int minimum =
                std::max(ColumnFit::widthForLines(title, heading, kHeadingLines),
                         std::min(ColumnFit::widestTwoLines(values[c], text), kLongestNeed)) +
                chrome;
            const int preferred =
                std::max(ColumnFit::widthForLines(title, heading, kHeadingPreferredLines),
                         ColumnFit::widestLine(values[c], text)) +
                chrome;
            // A floor is compared with the full column width, inset included, and raises both
            // figures.
            fit.append(
                {std::max(minimum, m_floors[c]), std::max(preferred, m_floors[c]), m_weights[c]});
        }
        sets << fit;
    }
    // The largest text at which the values read on one line and the headings on two,
    // else the largest at which every word is whole.
    const qsizetype index = ColumnFit::firstFitting(sets, available, 1);
    // `sets` has one entry per kSizes entry in the same order, so one index serves both. The fonts
    // must be set before the heading lines are counted further down, since linesFor() is asked of
    // the labels themselves.
    applySizes({kSizes[index].text, kSizes[index].heading});
    const QList<ColumnFit::Column>& fit = sets[index];
    const QList<int> widths = ColumnFit::widths(fit, available);
    for (int c = 0; c < columns; ++c) {
        m_headings[c]->setFixedWidth(widths[c]);
        // Hidden rows get the width too, so they already line up when a later showRows() brings
        // them back.
        for (const QList<Datalistwidget*>& row : std::as_const(m_rows)) {
            // A row may have fewer cells than there are headings.
            if (c < row.size()) {
                row[c]->setFixedWidth(widths[c]);
            }
        }
    }
    // The heading row as tall as its longest heading's lines.
    if (!m_headings.isEmpty()) {
        int lines = 1;
        for (int c = 0; c < columns; ++c) {
            DataWidget* heading = m_headings[c];
            const QMargins m = heading->layout()->contentsMargins();
            const int textWidth = widths[c] - m.left() - m.right();
            lines = std::max(lines, int(heading->label()->linesFor(textWidth).size()));
        }
        // Three lines of 15 give 3 * 15 + 8 = 53, while one line gives 23 and is raised to the 45
        // of an ordinary cell. All headings get the same height.
        const int height =
            std::max(CellShape::kHeight,
                     QFontMetrics(m_headings[0]->label()->font()).lineSpacing() * lines + 8);
        for (DataWidget* heading : std::as_const(m_headings)) {
            heading->setFixedHeight(height);
        }
    }
    // The headings stand over the rows, not over the rows' scroll bar.
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    m_headerGrid->setContentsMargins(0, 0, bar->isVisible() ? bar->width() : 0, 0);
}

bool CellTable::eventFilter(QObject* watched, QEvent* event) {
    const bool viewportResized = watched == m_scroll->viewport() && event->type() == QEvent::Resize;
    // The bar is watched as well as the viewport because the heading row's right margin depends on
    // whether the bar is visible.
    const bool barShownOrHidden = watched == m_scroll->verticalScrollBar() &&
                                  (event->type() == QEvent::Show || event->type() == QEvent::Hide);
    if (viewportResized || barShownOrHidden) {
        fitColumns();
    }
    // The event is passed on as usual, so the scroll area still handles its own resizing.
    return QWidget::eventFilter(watched, event);
}
