#include "Screen.h"

#include <QPainter>
#include <QTimer>

#include "AppRoutes.h"
#include "Providers.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"

Screen::Screen(AppRoutes& routes, const QString& name, QWidget* parent)
    : QWidget(parent), m_routes(routes) {
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground, true);
}

Providers& Screen::providers() const {
    return m_routes.providers();
}

CommonProvider& Screen::provider() const {
    return m_routes.providers().commonProvider;
}

void Screen::scheduleBuild() {
    if (m_buildPending) {
        return;
    }
    m_buildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_buildPending = false;
        build();
    });
}

void Screen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, [this] { initState(); });
    }
}

void Screen::setBackground(const QString& imageName, Fit fit) {
    m_background = QPixmap(Assets::imagePath(imageName));
    m_fit = fit;
    update();
}

void Screen::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(rect(), AppColors::darkBlue);
        return;
    }
    if (m_fit == Fit::Stretch) {
        painter.drawPixmap(rect(), m_background);
        return;
    }
    const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                       scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_background);
}
