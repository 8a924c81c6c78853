/*
 * Shows a string model as a drop-down list placed against an anchor widget. open() moves the list
 * into its host, places it and starts watching the application's events; dismiss() undoes the
 * watching and hides it. A choice by mouse or Enter goes through dismiss() first, so listeners get
 * dismissed before picked. The highlight is the view's current index, shared by hovering, the keys
 * and setCurrentText.
 */
#include "ChoiceList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "AppColors.h"
#include "PopupOverlay.h"
#include "TextStyles.h"

namespace {

class ChoiceDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        const bool current = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, current ? AppColors::lightBlue : AppColors::darkBlue);
        const QFont font = Regular::makeFont(14, QFont::Bold);
        painter->setFont(font);
        painter->setPen(AppColors::white);
        // The insets take 24 px, so a row 200 px wide elides its text at 176.
        const QRect textBox = option.rect.adjusted(14, 0, -10, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, textBox.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {100, ChoiceList::kRowHeight};
    }
};

}  // namespace

ChoiceList::ChoiceList(QWidget* anchor)
    : QListView(anchor), m_anchor(anchor), m_model(new QStringListModel(this)) {
    setObjectName(QStringLiteral("choices"));
    // An explicit hide keeps the list from appearing along with its parent when that is shown.
    hide();
    setModel(m_model);
    setItemDelegate(new ChoiceDelegate(this));
    setUniformItemSizes(true);
    // A click on a row must not take the focus from the field: CustomDropdown closes its list on
    // losing focus, which would come before the click is complete.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entered signal, which moves the highlight under the pointer, is sent only with mouse
    // tracking on.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // The scroll bar is the window's (AppStyle).
    setStyleSheet(QStringLiteral("QListView { background: %1; border: 1px solid %2; outline: 0; }")
                      .arg(AppColors::darkBlue.name(), AppColors::grey.name()));
    connect(this, &QListView::entered, this,
            [this](const QModelIndex& index) { setCurrentIndex(index); });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Read before dismiss(), whose listeners may change the items and leave the index stale.
        const QString text = index.data(Qt::DisplayRole).toString();
        dismiss();
        emit picked(text);
    });
}

void ChoiceList::setItems(const QStringList& items) {
    // Replacing the strings resets the model and drops the highlight, so setCurrentText has to
    // come after this. An open list is placed again because its height follows the row count.
    m_model->setStringList(items);
    if (isOpen()) {
        place();
    }
}

QStringList ChoiceList::items() const {
    return m_model->stringList();
}

qsizetype ChoiceList::count() const {
    return m_model->rowCount();
}

QString ChoiceList::currentText() const {
    return currentIndex().isValid() ? currentIndex().data(Qt::DisplayRole).toString() : QString();
}

// Highlights the first exact match. A text that is not among the items clears the highlight and
// shows the top of the list.
void ChoiceList::setCurrentText(const QString& text) {
    const int row = int(m_model->stringList().indexOf(text));
    if (row >= 0) {
        setCurrentIndex(m_model->index(row));
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    } else {
        setCurrentIndex(QModelIndex());
        scrollToTop();
    }
}

QWidget* ChoiceList::host() const {
    // Inside a pop-up the list must belong to that pop-up, or the pop-up's guard
    // would keep input away from it.
    for (QWidget* w = m_anchor ? m_anchor->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<PopupOverlay*>(w)) {
            return w;
        }
    }
    return m_anchor ? m_anchor->window() : nullptr;
}

void ChoiceList::open() {
    QWidget* target = host();
    if (!target) {
        return;
    }
    // Must come before place(), which works in the parent's coordinates. Changing the parent also
    // hides a widget, hence show() afterwards.
    if (parentWidget() != target) {
        setParent(target);
    }
    place();
    show();
    raise();
    if (!m_watchingApp) {
        qApp->installEventFilter(this);
        target->installEventFilter(this);
        m_watchingApp = true;
    }
}

// Can be called repeatedly: a closed list sends no signal. The list is hidden before dismissed
// goes out, so a listener asking isOpen() already gets false.
void ChoiceList::dismiss() {
    if (m_watchingApp) {
        qApp->removeEventFilter(this);
        if (parentWidget()) {
            parentWidget()->removeEventFilter(this);
        }
        m_watchingApp = false;
    }
    if (isVisible()) {
        hide();
        emit dismissed();
    }
}

void ChoiceList::place() {
    QWidget* target = parentWidget();
    if (!m_anchor || !target) {
        return;
    }
    const QRect anchorBox(m_anchor->mapTo(target, QPoint(0, 0)), m_anchor->size());
    // An empty list still takes the height of one row.
    int rows = int(qMin<qsizetype>(qMax<qsizetype>(count(), 1), kVisibleRows));
    if (m_floor && target->isAncestorOf(m_floor)) {
        const int floorTop = m_floor->mapTo(target, QPoint(0, 0)).y();
        // With the anchor's bottom at 139 and the floor's top at 300, room is 300 - 6 - 141 = 153.
        // That holds (153 - 2) / 36 = 4 rows, a height of 146; the 2 px are the border's top and
        // bottom lines. At least one row is kept.
        const int room = floorTop - kFloorGap - (anchorBox.bottom() + 2);
        rows = qBound(1, qMin(rows, (room - 2) / kRowHeight), kVisibleRows);
        setGeometry(anchorBox.left(), anchorBox.bottom() + 2, anchorBox.width(),
                    rows * kRowHeight + 2);
        return;
    }
    int height = rows * kRowHeight + 2;
    const int below = target->height() - anchorBox.bottom() - 4;
    const int above = anchorBox.top() - 4;
    int top = anchorBox.bottom() + 2;
    // Goes above only if the list does not fit below and there is more space above. In a host 600
    // high with the anchor at 500 to 539, below is 57 and above 496, so seven rows (254 px) start
    // at 500 - 2 - 254 = 244. Otherwise the list stays below, cut to the space there but not under
    // one row.
    if (height > below && above > below) {
        height = qMin(height, above);
        top = anchorBox.top() - 2 - height;
    } else {
        height = qMin(height, qMax(below, kRowHeight + 2));
    }
    setGeometry(anchorBox.left(), top, anchorBox.width(), height);
}

void ChoiceList::moveHighlight(int steps) {
    const int rows = int(count());
    if (rows == 0) {
        return;
    }
    // With no highlight the start lies just outside the list, so Down lands on the first row and
    // Up on the last. Steps past an end stop there rather than wrap, which lets Home and End
    // simply move by the whole count.
    const int from = currentIndex().isValid() ? currentIndex().row() : (steps > 0 ? -1 : rows);
    const int to = qBound(0, from + steps, rows - 1);
    setCurrentIndex(m_model->index(to));
    scrollTo(currentIndex());
}

bool ChoiceList::handleKey(QKeyEvent* event) {
    if (!isOpen()) {
        return false;
    }
    switch (event->key()) {
        case Qt::Key_Down:
            moveHighlight(1);
            return true;
        case Qt::Key_Up:
            moveHighlight(-1);
            return true;
        case Qt::Key_PageDown:
            moveHighlight(kVisibleRows);
            return true;
        case Qt::Key_PageUp:
            moveHighlight(-kVisibleRows);
            return true;
        case Qt::Key_Home:
            moveHighlight(-int(count()));
            return true;
        case Qt::Key_End:
            moveHighlight(int(count()));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid()) {
                const QString text = currentText();
                dismiss();
                emit picked(text);
                return true;
            }
            // Enter without a highlight is left to the field, and the list stays open.
            return false;
        case Qt::Key_Escape:
            dismiss();
            return true;
        default:
            return false;
    }
}

bool ChoiceList::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    // A wheel turned elsewhere may scroll the anchor away from the list.
    const bool wheel = event->type() == QEvent::Wheel;
    if ((press || wheel) && isOpen()) {
        auto* target = qobject_cast<QWidget*>(watched);
        const bool onList = target && (target == this || isAncestorOf(target));
        // A press on the anchor is left to the anchor. If it closed the list here, CustomDropdown
        // would find it closed in its own press handler and open it again.
        const bool onAnchor =
            target && m_anchor && (target == m_anchor || m_anchor->isAncestorOf(target));
        if (target && !onList && !onAnchor) {
            dismiss();
        }
    } else if (watched == parentWidget() && event->type() == QEvent::Resize && isOpen()) {
        place();
    }
    // The press that closes the list is not swallowed here, so it can still act on the widget it
    // hit.
    return QListView::eventFilter(watched, event);
}
