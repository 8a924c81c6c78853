/*
 * Stacks the app bar, the title image, a confirmation panel and one button in a centred column,
 * and the button leads back to the data page.
 */
#include "Successpage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "LoginsuccessfulScreen.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "widgets/Assets.h"
#include "widgets/MyButton.h"

Successpage::Successpage(AppRoutes& routes) : Screen(routes, QStringLiteral("Successpage")) {
    setBackground(QStringLiteral("criteriabg.png"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 30);
    column->setSpacing(24);
    column->addWidget(new CustomAppbar(routes, {}, this));
    column->addStretch(1);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("Logintext.png"));
    const QPixmap pixmap(Assets::imagePath(QStringLiteral("Logintext.png")));
    // If the image cannot be loaded the label stays empty and the rest of the page still works;
    // otherwise the height follows from the width of 480.
    if (!pixmap.isNull()) {
        title->setPixmap(pixmap.scaledToWidth(480, Qt::SmoothTransformation));
    }
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(makeVerifiedPanel(QStringLiteral("UPDATED\nSUCCESSFULLY"), this), 0,
                      Qt::AlignHCenter);
    // The action keeps a reference to `routes`, which therefore has to outlive this page.
    column->addWidget(
        new MyButton(
            QStringLiteral("OKAY"), [&routes] { routes.gotodatapage(); }, {.width = 200}, this),
        0, Qt::AlignHCenter);
    column->addStretch(1);
}
