#include "ChildPopup.h"

#include <QVBoxLayout>

#include "AppColors.h"
#include "PopupOverlay.h"
#include "RoundedPanel.h"

PopupOverlay* childpopup(QWidget* context, QWidget* element) {
    auto* panel = new RoundedPanel(AppColors::darkBlue, 16);
    panel->setObjectName(QStringLiteral("childpopup"));
    panel->setBorder(AppColors::grey.darker(140), 1.0);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(element, 0, Qt::AlignCenter);
    return PopupOverlay::open(context, panel,
                              {.backdropAlpha = qRound(0.7 * 255),
                               .growMs = kChildPopupGrowMs,
                               .closeOnBackdropTap = true,
                               .closeOnEscape = true});
}
