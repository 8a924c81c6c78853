/*
 * Draws table cells straight onto the view's painter. paint fills the rounded box, adds the focus
 * ring, reads text, colour, alignment and line limit from the model's roles, has wrapped() split
 * the text, and lays the two marks on top. sizeHint adds the row gap and side padding that paint
 * takes off again, so the two must change together. helpEvent finds the marks through cellBox,
 * which works out paint's box in whole pixels.
 */
#include "DataCellDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include "AppColors.h"
#include "CellShape.h"
#include "DisagreementMark.h"
#include "History.h"
#include "Subscales.h"
#include "TextStyles.h"
#include "TrendMark.h"

namespace {

// The text cut to `maxLines` lines of `width`, the last one with an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, int width, int maxLines) {
    // QTextLayout breaks at a line separator, not at '\n'. The swap is one character for one, so
    // the positions the layout reports still fit source.mid below.
    QString source = text;
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(source, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        // The last allowed line takes all the text that is left, not just what fits, so elidedText
        // can tell that something is cut. With maxLines 2 this happens once `lines` holds one
        // entry; a limit of 0 never matches and leaves the text uncut.
        if (lines.size() == maxLines - 1) {
            QString rest = source.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(source.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

}  // namespace

DataCellDelegate::DataCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void DataCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int rows = index.model()->rowCount(index.parent());
    const int position = CellShape::positionOf(index.row(), rows);
    // Half the gap comes off each side: a gap of 2 takes 1 pixel left and right, which makes 2
    // between neighbours. The row gap comes off the bottom alone.
    const QRectF box = QRectF(option.rect).adjusted(m_gap / 2.0, 0, -m_gap / 2.0, -m_rowGap);
    painter->setPen(Qt::NoPen);
    QColor fill = AppColors::darkBlue;
    if (option.state & QStyle::State_MouseOver) {
        fill = fill.lighter(125);
    }
    painter->setBrush(fill);
    painter->drawPath(CellShape::path(box, position));
    if (option.state & QStyle::State_HasFocus) {
        // The ring a focused Datalistwidget shows.
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide is centred on its path, so with the inset of 2 the ring covers 1 to 3
        // pixels from the edge and stays inside the box.
        painter->setPen(QPen(AppColors::lightBlue.lighter(150), 2.0));
        painter->drawPath(CellShape::path(box.adjusted(2, 2, -2, -2), position));
        painter->setPen(Qt::NoPen);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QColor colour = AppColors::white;
    // The role may hold a QColor or a QBrush; a value of another type leaves the text white.
    if (foreground.typeId() == QMetaType::QColor) {
        colour = foreground.value<QColor>();
    } else if (foreground.typeId() == QMetaType::QBrush) {
        colour = foreground.value<QBrush>().color();
    }
    const QVariant alignmentData = index.data(Qt::TextAlignmentRole);
    // Only the horizontal part of the model's alignment counts; vertically, each line is centred
    // in its own strip.
    const Qt::Alignment horizontal =
        alignmentData.isValid() ? Qt::Alignment(alignmentData.toInt()) & Qt::AlignHorizontal_Mask
                                : Qt::Alignment(Qt::AlignHCenter);

    const QFont font = Semibold::makeFont(m_textSize);
    painter->setFont(font);
    painter->setPen(colour);
    const QRectF textBox = box.adjusted(m_padding, 2, -m_padding, -2);
    const QVariant ownLines = index.data(MaxLinesRole);
    const int maxLines = ownLines.isValid() ? ownLines.toInt() : m_maxLines;
    const QStringList lines = wrapped(text, font, qRound(textBox.width()), maxLines);
    const qreal lineHeight = QFontMetricsF(font).lineSpacing();
    // Centres the block of lines: two lines of 16 in a text box 41 high start 4.5 below its top.
    qreal y = textBox.top() + (textBox.height() - lineHeight * lines.size()) / 2.0;
    for (const QString& line : lines) {
        painter->drawText(QRectF(textBox.left(), y, textBox.width(), lineHeight),
                          int(horizontal | Qt::AlignVCenter), line);
        y += lineHeight;
    }
    // Painted after the text, so the marks lie over it. A cell with both roles set gets both.
    if (index.data(DisagreeRole).toBool()) {
        DisagreementMark::paint(*painter, box.toRect());
    }
    if (index.data(WorseRole).toBool()) {
        TrendMark::paint(*painter, box.toRect());
    }
    painter->restore();
}

// An odd pixel goes to the right: a gap of 3 takes 1 off the left and 2 off the right.
QRect DataCellDelegate::cellBox(const QStyleOptionViewItem& option) const {
    return option.rect.adjusted(m_gap / 2, 0, -(m_gap - m_gap / 2), -m_rowGap);
}

// Disagreement is tested first, so it wins where both marks' areas hold the cursor. Returning true
// keeps the base class from showing the model's own tip. Passing option.rect makes the tip vanish
// once the cursor leaves the cell.
bool DataCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The mark has a hint of its own; the rest of the cell keeps the model's.
    if (event && event->type() == QEvent::ToolTip && index.data(DisagreeRole).toBool() &&
        DisagreementMark::hitArea(cellBox(option)).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), Subscales::DisagreeHint, view->viewport(),
                           option.rect);
        return true;
    }
    if (event && event->type() == QEvent::ToolTip && index.data(WorseRole).toBool() &&
        TrendMark::hitArea(cellBox(option)).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), History::WorseHint, view->viewport(), option.rect);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// The base class's height is dropped for a fixed one: with a row gap of 1 a row asks for 46, and
// paint leaves the lowest pixel bare.
QSize DataCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    return {base.width() + 2 * m_padding, CellShape::kHeight + m_rowGap};
}
