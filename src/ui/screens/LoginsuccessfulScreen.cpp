/*
 * Confirms the login for a moment, then opens the first screen for the operator's role.
 * initState() empties the shared login entries and starts a single timer, and openFirstScreen()
 * reads the role when that timer fires. The panel with the check mark is a free function, so that
 * other pages can build the same one with their own message.
 */
#include "LoginsuccessfulScreen.h"

#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppRoutes.h"
#include "app/BluePanel.h"
#include "app/Providers.h"
#include "widgets/Assets.h"
#include "widgets/TextStyles.h"

namespace {

QLabel* titlePicture(QWidget* parent) {
    auto* title = new QLabel(parent);
    title->setObjectName(QStringLiteral("Logintext.png"));
    const QPixmap pixmap(Assets::imagePath(QStringLiteral("Logintext.png")));
    // If the picture is missing, the label stays empty and the rest of the page is laid out as
    // usual.
    if (!pixmap.isNull()) {
        title->setPixmap(pixmap.scaledToWidth(560, Qt::SmoothTransformation));
    }
    title->setAlignment(Qt::AlignCenter);
    return title;
}

}  // namespace

QWidget* makeVerifiedPanel(const QString& message, QWidget* parent) {
    auto* panel = new BluePanel(parent);
    panel->setFixedWidth(460);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(40, 32, 40, 32);
    column->setSpacing(22);
    auto* square = new QLabel(panel);
    square->setObjectName(QStringLiteral("verify.gif"));
    square->setFixedSize(150, 150);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: white; border-radius: 12px;"));
    // The label is the movie's parent, so the animation lives exactly as long as the square that
    // shows it.
    auto* movie = new QMovie(Assets::imagePath(QStringLiteral("verify.gif")), {}, square);
    // An unreadable animation leaves a plain white square, and the message still appears below it.
    if (movie->isValid()) {
        movie->setScaledSize(QSize(130, 130));
        square->setMovie(movie);
        movie->start();
    }
    column->addWidget(square, 0, Qt::AlignHCenter);
    column->addWidget(new Semibold(message, {.size = 26}, panel));
    return panel;
}

LoginsuccessfulScreen::LoginsuccessfulScreen(AppRoutes& routes)
    : Screen(routes, QStringLiteral("LoginsuccessfulScreen")) {
    setBackground(QStringLiteral("loginbgg.png"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(30);
    column->addStretch(1);
    column->addWidget(titlePicture(this));
    column->addWidget(makeVerifiedPanel(QStringLiteral("LOGIN \n SUCCESSFUL"), this), 0,
                      Qt::AlignHCenter);
    column->addStretch(1);
}

void LoginsuccessfulScreen::initState() {
    Authprovider& auth = providers().authprovider;
    // The credentials sit in the shared provider and would outlast this screen, so they are
    // emptied as soon as it opens, before the wait begins.
    auth.passwordCtrl.clear();
    auth.usernameCtrl.clear();
    // With this screen as context, the timer does nothing if the screen is deleted first.
    QTimer::singleShot(routes().delays().loginSuccessMs, this, [this] { openFirstScreen(); });
}

void LoginsuccessfulScreen::openFirstScreen() {
    // The flag makes the move happen once at most for each screen object.
    if (m_done) {
        return;
    }
    m_done = true;
    const QString& role = providers().usertype;
    // The comparison is exact and case-sensitive. A role other than these two, an empty one
    // included, ends in the last branch.
    if (role == QLatin1String("admin")) {
        routes().gotodashboard(1);
    } else if (role == QLatin1String("jco")) {
        routes().gotoDataPageForJCO();
    } else {
        routes().gotoSelectnpage();
    }
}
