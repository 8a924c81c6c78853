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
    m_scaled = QPixmap();
    update();
}

void Screen::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(rect(), AppColors::darkBlue);
        return;
    }
    // The picture is scaled once per size of the screen: redrawing a part of the screen
    // (a list that changes) then copies pixels instead of scaling the picture again.
    const qreal ratio = devicePixelRatioF();
    if (m_scaled.isNull() || m_scaledFor != size() || m_scaled.devicePixelRatio() != ratio) {
        m_scaledFor = size();
        if (m_fit == Fit::Stretch) {
            m_scaled = m_background.scaled(size() * ratio, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
        } else {
            const QSize cover =
                m_background.size().scaled(size() * ratio, Qt::KeepAspectRatioByExpanding);
            const QPixmap whole =
                m_background.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QSize shown = size() * ratio;
            m_scaled = whole.copy(QRect(
                QPoint((cover.width() - shown.width()) / 2, (cover.height() - shown.height()) / 2),
                shown));
        }
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(QPoint(0, 0), m_scaled);
}
