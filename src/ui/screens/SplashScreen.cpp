#include "SplashScreen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include "Bootstrap.h"
#include "Log.h"
#include "Passwords.h"
#include "app/AppRoutes.h"
#include "app/Providers.h"
#include "widgets/Assets.h"

namespace {

void showFailureAndQuit(const QString& path, const QString& reason) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Brevane Support System"),
                    QStringLiteral("THE DATABASE CANNOT BE OPENED"), QMessageBox::Ok);
    box.setInformativeText(
        QStringLiteral("File: %1\n\nReason: %2\n\nThe program will close. Nothing "
                       "was changed in the file.")
            .arg(path, reason));
    box.exec();
    QCoreApplication::exit(1);
}

}  // namespace

std::function<void(const QString&, const QString&)> SplashScreen::onDatabaseFailure =
    showFailureAndQuit;

SplashScreen::SplashScreen(AppRoutes& routes)
    : Screen(routes, QStringLiteral("SplashScreen")),
      m_title(Assets::imagePath(QStringLiteral("Logintext.png"))) {
    setBackground(QStringLiteral("loginbgg.png"), Fit::Cover);
    // No controls, and it ignores input.
    setFocusPolicy(Qt::NoFocus);
}

void SplashScreen::initState() {
    starttimer();
}

void SplashScreen::starttimer() {
    const DatabaseStart start = startDatabase(provider());
    if (!start.ok) {
        qCWarning(lcDiag) << "database start failed:" << start.path << start.error;
        if (onDatabaseFailure) {
            onDatabaseFailure(start.path, start.error);
        }
        return;
    }
    QTimer::singleShot(routes().delays().splashMs, this, [this] {
        // A role without a password could never log in.
        if (Passwords::allRolePasswordsSet()) {
            routes().gotologin();
        } else {
            routes().gotoSetPasswords();
        }
    });
}

void SplashScreen::paintEvent(QPaintEvent* event) {
    Screen::paintEvent(event);
    if (m_title.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = m_title.size().scaled(width() * 6 / 10, height() / 3, Qt::KeepAspectRatio);
    painter.drawPixmap(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_title);
}
