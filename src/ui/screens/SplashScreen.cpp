/*
 * Draws the title while the database is brought up to date and opened, then passes on to the login
 * or to the setting of passwords. The steps form a chain: a worker thread updates the file, its
 * end triggers openDatabase() on the interface thread, and success there starts the delay before
 * the next screen. A failed start goes to the replaceable handler and ends the chain, so no other
 * screen opens.
 */
#include "SplashScreen.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <memory>

#include "Bootstrap.h"
#include "Log.h"
#include "Passwords.h"
#include "Paths.h"
#include "app/AppRoutes.h"
#include "app/Providers.h"
#include "widgets/Assets.h"
#include "widgets/TextStyles.h"

namespace {

// exec() blocks until the message is dismissed; only then is the event loop told to end with
// status 1.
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
    // A database of an earlier version is brought up to date first, on a thread of its
    // own: with a formation's history to copy that takes seconds, and the window
    // keeps answering meanwhile.
    const QString path = Paths::databaseFile();
    auto refusal = std::make_shared<QString>();
    QThread* worker = QThread::create([path, refusal] { *refusal = bringFileUpToDate(path); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this screen as the context, the call is queued to the interface thread, where widgets
    // may be touched, and is dropped if the screen has been destroyed.
    connect(worker, &QThread::finished, this, [this] { openDatabase(); });
    // Said on the screen only when it takes a while.
    QTimer::singleShot(300, this, [this, worker = QPointer<QThread>(worker)] {
        // The worker deletes itself once finished, so it may be gone by now. An update done in 200
        // ms never shows the message; one that takes two seconds shows it from about 300 ms on.
        if (worker && worker->isRunning()) {
            m_updating = true;
            update();
        }
    });
    // Started after the connections are made, so even an immediate finish is noticed.
    worker->start();
}

void SplashScreen::openDatabase() {
    m_updating = false;
    update();
    const DatabaseStart start = startDatabase(provider());
    if (!start.ok) {
        qCWarning(lcDiag) << "database start failed:" << start.path << start.error;
        if (onDatabaseFailure) {
            onDatabaseFailure(start.path, start.error);
        }
        return;
    }
    // Counted from the moment the database is open, so a slow opening does not shorten it.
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
    // The title keeps its proportions within 60% of the width and a third of the height. In a
    // window of 1000 by 600 the box is 600 by 200, so a 1200 by 300 image is drawn at 600 by 150,
    // with its corner at (200, 225).
    const QSize size = m_title.size().scaled(width() * 6 / 10, height() / 3, Qt::KeepAspectRatio);
    const QRect title(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawPixmap(title, m_title);
    if (m_updating) {
        QFont font = Semibold::makeFont(18);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, title.bottom() + 24, width(), 40), Qt::AlignCenter,
                         QStringLiteral("UPDATING THE DATABASE, PLEASE WAIT"));
    }
}
