/*
 * Small factory functions that give screens the same scroll area, divider and row icons. Each
 * returns a new widget under the given parent; with a null parent the caller has to place it or
 * delete it.
 */
#include "ScreenParts.h"

#include <QScrollArea>

#include "AppColors.h"
#include "IconButton.h"

namespace ScreenParts {

QScrollArea* transparentScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidget(content);
    // The content follows the viewport's width. If its minimum width is larger, the excess is cut
    // off, as the horizontal bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns this property on and would make the content paint
    // over the background.
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // The colour is partly transparent, 110 of 255, so the line takes on some of the background.
    line->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 110);"));
    return line;
}

IconButton* editIcon(std::function<void()> onTap, QWidget* parent) {
    return new IconButton(QStringLiteral("edit"), std::move(onTap),
                          {.size = 20,
                           .padding = 5,
                           .tint = AppColors::white,
                           .fallback = QStringLiteral("\u270E"),
                           .hint = QStringLiteral("EDIT")},
                          parent);
}

// Has the same size and padding as editIcon(), so the two line up side by side.
IconButton* deleteIcon(std::function<void()> onTap, QWidget* parent) {
    return new IconButton(QStringLiteral("delete"), std::move(onTap),
                          {.size = 20,
                           .padding = 5,
                           .tint = AppColors::red,
                           .fallback = QStringLiteral("\u2716"),
                           .hint = QStringLiteral("DELETE")},
                          parent);
}

}  // namespace ScreenParts
