/*
 * Builds the confirmation card from top to bottom, opens it in a PopupOverlay and only then
 * connects its two buttons, since their handlers need the opened dialog. The overload whose action
 * takes the dialog does all the work; the one with a plain action wraps it and calls the first.
 * The caller's action is kept inside the handler of "YES".
 */
#include "ConfirmationDialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "AppColors.h"
#include "IconButton.h"
#include "MyButton.h"
#include "PopupOverlay.h"
#include "RoundedPanel.h"
#include "TextStyles.h"

namespace Util {

namespace {

constexpr int kCardWidth = 440;
constexpr qreal kCardRadius = 16;
constexpr int kStripHeight = 46;

}  // namespace

PopupOverlay* confirmationpopwithAnimation(QWidget* context, const QString& message,
                                           std::function<void(PopupOverlay& dialog)> action) {
    auto* card = new RoundedPanel(AppColors::white, kCardRadius);
    card->setObjectName(QStringLiteral("confirmation"));
    card->setFixedWidth(kCardWidth);

    // Uses the card's radius, so that its rounded corners can follow the card's.
    auto* strip = new RoundedPanel(AppColors::darkBlue, kCardRadius);
    strip->setRoundedEdges(true, false);
    strip->setFixedHeight(kStripHeight);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(12, 0, 8, 0);
    stripRow->addStretch();
    auto* closeButton = new IconButton(
        QStringLiteral("close"), {},
        {.size = 20, .tint = AppColors::white, .fallback = QStringLiteral("\u2715"), .hint = {}});
    stripRow->addWidget(closeButton);

    auto* title = new Semibold(QStringLiteral("CONFIRMATION ALERT !"),
                               {.size = 20, .colour = QStringLiteral("#003E69"), .maxLines = 2});
    title->setObjectName(QStringLiteral("CONFIRMATION ALERT !"));
    auto* text = new Regular(message, {.size = 16,
                                       .colour = QStringLiteral("#1F2A33"),
                                       .maxLines = 0,
                                       .centred = true,
                                       .weight = QFont::DemiBold});
    text->setObjectName(QStringLiteral("message"));
    auto* yes = new MyButton(QStringLiteral("YES"), {}, {.height = 42, .width = 140});

    auto* column = new QVBoxLayout(card);
    // No side margins here, so the strip spans the card from edge to edge. The body sets its own
    // 28 px on each side, leaving 440 - 56 = 384 for the title and message.
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addSpacing(20);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(28, 0, 28, 0);
    body->setSpacing(12);
    body->addWidget(title);
    body->addWidget(text);
    body->addSpacing(8);
    body->addWidget(yes, 0, Qt::AlignHCenter);
    column->addLayout(body);

    PopupOverlay* dialog = PopupOverlay::open(context, card,
                                              {.backdropAlpha = qRound(0.8 * 255),
                                               .growMs = kConfirmationGrowMs,
                                               .closeOnBackdropTap = false,
                                               .closeOnEscape = false});
    // The handlers hold a QPointer, which turns null once the dialog is destroyed; a tap after
    // that does nothing instead of using a dangling pointer.
    QPointer<PopupOverlay> guard(dialog);
    closeButton->setOnTap([guard] {
        if (guard) {
            guard->close();
        }
    });
    yes->setOnTap([guard, action = std::move(action)] {
        // Calling an empty std::function would throw, so without an action "YES" does nothing.
        if (guard && action) {
            action(*guard);
        }
    });
    return dialog;
}

PopupOverlay* confirmationpopwithAnimation(QWidget* context, const QString& message,
                                           std::function<void()> action) {
    return confirmationpopwithAnimation(
        context, message,
        std::function<void(PopupOverlay&)>([action = std::move(action)](PopupOverlay&) {
            // Has to be tested here as well: the wrapper itself is never empty, so the test in the
            // other overload passes even when the wrapped action is empty.
            if (action) {
                action();
            }
        }));
}

}  // namespace Util
