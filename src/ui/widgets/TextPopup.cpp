/*
 * Assembles the content widget from top to bottom, then hands it to childpopup, whose overlay is
 * returned to the caller. The close button captures the content and uses it to find the pop-up to
 * close.
 */
#include "TextPopup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppColors.h"
#include "ChildPopup.h"
#include "IconButton.h"
#include "PopupOverlay.h"
#include "TextStyles.h"

PopupOverlay* showTextPopup(QWidget* context, const QString& title, const QString& text,
                            const QString& colour, const QString& textName, QWidget* below) {
    auto* content = new QWidget;
    content->setObjectName(title);
    content->setMinimumWidth(360);
    content->setMaximumWidth(560);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new Semibold(title, {.size = 22, .maxLines = 1, .start = true}), 1);
    titleRow->addWidget(new IconButton(
        QStringLiteral("close"), [content] { closeTopmostPopup(content); },
        {.size = 22, .tint = AppColors::white, .fallback = QStringLiteral("\u2715"), .hint = {}}));
    // The title and the close button have no parent until the row joins the content's layout here.
    column->addLayout(titleRow);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 110);"));
    column->addWidget(divider);
    auto* shown = new Semibold(text, {.size = 20, .colour = colour});
    shown->setObjectName(textName);
    column->addWidget(shown);
    if (below) {
        // The layout makes the content the parent of `below`, so it is destroyed with the content
        // and must not be reused afterwards.
        column->addWidget(below);
    }
    return childpopup(context, content);
}
