/*
 * Lays out an app bar, the screen's own name and a COMING SOON line, all in the constructor and
 * with no state of its own.
 */
#include "PlaceholderScreen.h"

#include <QVBoxLayout>

#include "app/CustomAppbar.h"
#include "widgets/TextStyles.h"

PlaceholderScreen::PlaceholderScreen(AppRoutes& routes, const QString& name,
                                     const QString& background)
    : Screen(routes, name) {
    setBackground(background);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CustomAppbar(routes, {}, this));
    layout->addStretch(1);
    // The name passed to Screen also serves as the visible heading, kept to one line.
    layout->addWidget(new Semibold(name, {.size = 32, .maxLines = 1}, this));
    layout->addWidget(
        new Regular(QStringLiteral("COMING SOON"), {.size = 18, .centred = true}, this));
    layout->addStretch(2);
}
