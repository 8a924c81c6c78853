/*
 * Draws a fixed-height bordered box in paintEvent and leaves the text to a Semibold child placed
 * by the layout, whose margins keep the text off the border.
 */
#include "DataWidget.h"

#include <QHBoxLayout>
#include <QPainter>

#include "AppColors.h"
#include "CellShape.h"
#include "TextStyles.h"

DataWidget::DataWidget(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(CellShape::kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only the AlignLeft bit makes the text start at the left; other alignments act through
    // setAlignment below.
    m_label = new Semibold(text, {.maxLines = 2, .start = bool(alignment & Qt::AlignLeft)});
    m_label->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    m_label->setWordsKeptWhole(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(m_label);
}

QString DataWidget::text() const {
    return m_label->text();
}

void DataWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::lightBlue, 1.0));
    painter.setBrush(AppColors::darkBlue);
    // A 1-wide pen is centred on its path, so the half-pixel inset puts the border on whole pixels
    // and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CellShape::kRadius,
                            CellShape::kRadius);
}
