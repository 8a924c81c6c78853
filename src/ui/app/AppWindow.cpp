#include "AppWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AppRoutes.h"
#include "CustomAppbar.h"
#include "Providers.h"
#include "RespondentLock.h"
#include "Screen.h"
#include "widgets/AppColors.h"
#include "widgets/NoticeBar.h"
#include "widgets/Notices.h"
#include "widgets/ToolTipStyle.h"

AppWindow::AppWindow(Providers& providers, Delays delays, QWidget* parent)
    : QWidget(parent), m_stack(new QStackedWidget(this)) {
    setWindowTitle(QStringLiteral("Brevane Support System"));
    setObjectName(QStringLiteral("AppWindow"));
    setMinimumSize(1024, 640);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlue);
    setPalette(palette);
    setAutoFillBackground(true);
    applyToolTipStyle();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_routes = new AppRoutes(providers, m_stack, delays, this);

    // The notices of the state objects belong to the screen on show, whose action
    // raised them.
    connect(&providers.commonProvider, &CommonProvider::warningNotice, this,
            [this](const QString& message) { showWarning(message, noticeContext()); });
    connect(&providers.commonProvider, &CommonProvider::successNotice, this,
            [this](const QString& message) { showsuccess(message, noticeContext()); });
    connect(&providers.authprovider, &Authprovider::warningNotice, this,
            [this](const QString& message) { showWarning(message, noticeContext()); });
    connect(m_routes, &AppRoutes::stackChanged, this,
            [this] { NoticeBar::of(this)->screenChanged(m_routes->current()); });
}

QWidget* AppWindow::noticeContext() {
    if (QWidget* screen = m_routes->current()) {
        return screen;
    }
    return this;
}

void AppWindow::keyPressEvent(QKeyEvent* event) {
    RespondentLock& lock = m_routes->respondentLock();
    if (event->key() == Qt::Key_Escape && lock.isLocked()) {
        event->accept();
        Screen* screen = m_routes->current();
        if (auto* bar = screen ? screen->findChild<CustomAppbar*>() : nullptr) {
            bar->goBack();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppWindow::closeEvent(QCloseEvent* event) {
    RespondentLock& lock = m_routes->respondentLock();
    if (!lock.isLocked() || m_closeLetThrough) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    lock.guard(this, [this] {
        m_closeLetThrough = true;
        close();
    });
}
