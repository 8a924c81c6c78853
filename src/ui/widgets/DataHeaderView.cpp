/*
 * Paints table headings by rendering one hidden DataWidget into pixmaps and copying those into the
 * sections. That widget is shared working state: linesOf and paintSection both set its text, so
 * each sets what it needs before using it. setHeadingFont changes the widget's look and must drop
 * the stored pixmaps with it.
 */
#include "DataHeaderView.h"

#include <QLayout>
#include <QPainter>

#include "CellShape.h"
#include "DataWidget.h"
#include "TextStyles.h"

DataHeaderView::DataHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      m_cell(std::make_unique<DataWidget>(QString(), Qt::AlignCenter)),
      m_height(CellShape::kHeight) {
    m_cell->setAttribute(Qt::WA_DontShowOnScreen);
    m_cell->setAttribute(Qt::WA_TranslucentBackground);
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // The table's background shows between the heading boxes.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QHeaderView { background: transparent; border: none; }"));
}

// Defined here because unique_ptr needs the full DataWidget type to delete it, and the header only
// declares the name.
DataHeaderView::~DataHeaderView() = default;

void DataHeaderView::setHeadingFont(int size, int maxLines, int padding) {
    m_cell->layout()->setContentsMargins(padding, 2, padding, 2);
    m_cell->label()->setFont(Semibold::makeFont(size));
    m_cell->label()->setMaxLines(maxLines);
    // The cache key holds text, size and pixel ratio but not font or margins, so old drawings
    // would still match.
    m_drawn.clear();
    const int lineHeight = QFontMetrics(Semibold::makeFont(size)).lineSpacing();
    // Three lines of 14 need 42 + 10 = 52, more than the usual 45; one line keeps 45.
    m_height = std::max<int>(CellShape::kHeight, lineHeight * maxLines + 10);
    updateGeometry();
    viewport()->update();
}

QSize DataHeaderView::sizeHint() const {
    return {QHeaderView::sizeHint().width(), m_height};
}

QStringList DataHeaderView::linesOf(int logicalIndex) const {
    if (!model()) {
        return {};
    }
    // Must match the width paintSection gives the cell: a section of 100 with a gap of 2 and
    // margins of 8 leaves 82 for text.
    const int width = sectionSize(logicalIndex) - m_gap;
    m_cell->label()->setText(model()->headerData(logicalIndex, orientation()).toString());
    const QMargins margins = m_cell->layout()->contentsMargins();
    return m_cell->label()->linesFor(width - margins.left() - margins.right());
}

void DataHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || !model()) {
        return;
    }
    const QRect box = rect.adjusted(m_gap / 2, 0, -(m_gap - m_gap / 2), 0);
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    const qreal ratio = devicePixelRatioF();
    const QString key =
        QStringLiteral("%1|%2x%3@%4").arg(text).arg(box.width()).arg(box.height()).arg(ratio);
    auto cached = m_drawn.constFind(key);
    if (cached == m_drawn.cend()) {
        m_cell->label()->setText(text);
        m_cell->setFixedSize(box.size());
        // The pixmap is sized in device pixels: a box of 98 by 45 at ratio 2 needs 196 by 90 to
        // stay sharp.
        QPixmap drawn(box.size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        // DrawChildren without the window background leaves the pixmap transparent outside the
        // rounded corners.
        m_cell->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        cached = m_drawn.insert(key, drawn);
    }
    painter->drawPixmap(box.topLeft(), *cached);
}
