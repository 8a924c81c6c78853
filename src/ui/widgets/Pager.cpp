/*
 * Lays out a count line and two buttons in one row and updates them page by page. The click
 * handlers go straight to the buttons, so the pager holds no page number: its owner must call
 * setPage after each move.
 */
#include "Pager.h"

#include <QHBoxLayout>

#include "MyButton.h"
#include "RosterRules.h"
#include "TextStyles.h"

Pager::Pager(std::function<void()> onPrev, std::function<void()> onNext, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_count = new Semibold(QString(), {.size = 16, .maxLines = 1, .start = true}, this);
    m_count->setObjectName(QStringLiteral("count"));
    // The stretch gives the spare width to the count line, which holds the buttons at the right.
    row->addWidget(m_count, 1);
    m_prev =
        new MyButton(QStringLiteral("Prev"), std::move(onPrev), {.height = 40, .width = 110}, this);
    m_next =
        new MyButton(QStringLiteral("Next"), std::move(onNext), {.height = 40, .width = 110}, this);
    row->addWidget(m_prev);
    row->addWidget(m_next);
}

void Pager::setPage(int pageIndex, int rowsOnPage, int allRows, bool moreAfter) {
    m_count->setText(RosterRules::countLine(pageIndex, rowsOnPage, allRows));
    // A button that hides while it has the keyboard hands it to the other one, not to
    // whatever control comes next on the screen.
    const bool hadFocus = m_prev->hasFocus() || m_next->hasFocus();
    m_prev->setVisible(RosterRules::showsPrev(pageIndex));
    m_next->setVisible(RosterRules::showsNext(rowsOnPage) && moreAfter);
    // hadFocus was read before the visibility changed, because a widget loses the focus as it
    // hides.
    if (hadFocus && !m_prev->hasFocus() && !m_next->hasFocus()) {
        (m_prev->isVisible() ? m_prev : m_next)->setFocus(Qt::OtherFocusReason);
    }
}
