/*
 * Draws the disagreement triangle in two ways that share one shape and one position. Item
 * delegates call paint with a cell rectangle, while cell widgets get a child widget through
 * attach. That child watches its parent's resize events and moves itself, so callers need not
 * place it again.
 */
#include "DisagreementMark.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "AppColors.h"
#include "Subscales.h"

namespace DisagreementMark {

namespace {

void paintTriangle(QPainter& painter, const QRectF& box) {
    QPainterPath corner;
    corner.moveTo(box.topLeft());
    corner.lineTo(box.topRight());
    corner.lineTo(box.bottomRight());
    corner.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An item view's painter can come with another opacity or composition mode.
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(AppColors::warning);
    painter.setPen(QPen(AppColors::white, 1));
    painter.drawPath(corner);
    painter.restore();
}

// The mark as a child of a cell widget: it keeps to the cell's top right corner.
class MarkWidget : public QWidget {
  public:
    // The filter reports only later resizes, so the first position is set here.
    explicit MarkWidget(QWidget* cell) : QWidget(cell) {
        setObjectName(Subscales::Disagree);
        setToolTip(Subscales::DisagreeHint);
        cell->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            place();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintTriangle(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

  private:
    void place() {
        setGeometry(area(parentWidget()->rect()));
        raise();
    }
};

}  // namespace

QRect area(const QRect& cell) {
    // QRect::right() is left + width - 1. A cell 100 wide at 0 gives x = 99 - 14 - 1 = 84, so the
    // mark covers 84 to 97 and leaves two pixels free, as at the top.
    return QRect(cell.right() - kSize - 1, cell.top() + 2, kSize, kSize);
}

QRect hitArea(const QRect& cell) {
    return area(cell).adjusted(-6, -2, 2, 6);
}

void paint(QPainter& painter, const QRect& cell) {
    paintTriangle(painter, area(cell));
}

void attach(QWidget* cell, bool shown) {
    // Found by object name, so a repeated call adds no second mark; direct children only, so a
    // mark on a nested cell does not count.
    QWidget* existing = cell->findChild<QWidget*>(Subscales::Disagree, Qt::FindDirectChildrenOnly);
    if (shown && !existing) {
        (new MarkWidget(cell))->show();
    } else if (!shown && existing) {
        delete existing;
    }
}

}  // namespace DisagreementMark
