#include "ChildPopup.h"

#include <QVBoxLayout>

#include "AppColors.h"
#include "PopupOverlay.h"
#include "RoundedPanel.h"

namespace {

QWidget* panelAround(QWidget* element) {
    auto* panel = new RoundedPanel(AppColors::darkBlue, 16);
    panel->setObjectName(QStringLiteral("childpopup"));
    panel->setBorder(AppColors::grey.darker(140), 1.0);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(element, 0, Qt::AlignCenter);
    return panel;
}

}  // namespace

PopupOverlay* childpopup(QWidget* context, QWidget* element) {
    return PopupOverlay::open(context, panelAround(element),
                              {.backdropAlpha = qRound(0.7 * 255),
                               .growMs = kChildPopupGrowMs,
                               .closeOnBackdropTap = true,
                               .closeOnEscape = true});
}

PopupOverlay* childpopupUntilClosed(QWidget* context, QWidget* element) {
    return PopupOverlay::open(context, panelAround(element),
                              {.backdropAlpha = qRound(0.7 * 255),
                               .growMs = 0,
                               .closeOnBackdropTap = false,
                               .closeOnEscape = false});
}
