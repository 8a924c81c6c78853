#include "AppWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "AppRoutes.h"
#include "CustomAppbar.h"
#include "Providers.h"
#include "RespondentLock.h"
#include "Screen.h"
#include "widgets/AppColors.h"
#include "widgets/AppStyle.h"
#include "widgets/NoticeBar.h"
#include "widgets/Notices.h"
#include "widgets/ToolTipStyle.h"

namespace {

// The stack of screens asks for the room of the screen on show, not of the largest
// screen beneath it: the window scrolls only when the screen on show does not fit.
class ScreenStack : public QStackedWidget {
  public:
    explicit ScreenStack(QWidget* parent) : QStackedWidget(parent) {
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
    }

    QSize minimumSizeHint() const override {
        const QWidget* shown = currentWidget();
        return shown ? shown->minimumSizeHint().expandedTo(shown->minimumSize()) : QSize();
    }
};

}  // namespace

AppWindow::AppWindow(Providers& providers, Delays delays, QWidget* parent)
    : QWidget(parent), m_stack(new ScreenStack(this)) {
    setWindowTitle(QStringLiteral("Brevane Support System"));
    setObjectName(QStringLiteral("AppWindow"));
    fitMinimumToScreen();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlue);
    setPalette(palette);
    setAutoFillBackground(true);
    applyToolTipStyle();
    AppStyle::apply(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The screens scroll as a whole only when the window is smaller than they can be.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("screenScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from control to control, not to it
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_stack);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
    // Another screen on show: the window scrolls for it alone, from its top.
    connect(m_stack, &QStackedWidget::currentChanged, scroll, [scroll] {
        QTimer::singleShot(0, scroll, [scroll] {
            scroll->setWidgetResizable(true);  // measures the screen on show again
            scroll->verticalScrollBar()->setValue(0);
            scroll->horizontalScrollBar()->setValue(0);
        });
    });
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

void AppWindow::fitMinimumToScreen() {
    const QScreen* shown = screen();
    const QSize room = shown ? shown->availableGeometry().size() : kDesignedMinimum;
    setMinimumSize(kDesignedMinimum.boundedTo(room));
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_followsScreen && windowHandle()) {
        m_followsScreen = true;
        // Another screen, or the same one with another resolution or scale.
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* now) {
            fitMinimumToScreen();
            if (now) {
                connect(now, &QScreen::availableGeometryChanged, this,
                        &AppWindow::fitMinimumToScreen, Qt::UniqueConnection);
            }
        });
        if (QScreen* now = windowHandle()->screen()) {
            connect(now, &QScreen::availableGeometryChanged, this, &AppWindow::fitMinimumToScreen,
                    Qt::UniqueConnection);
        }
    }
    fitMinimumToScreen();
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
