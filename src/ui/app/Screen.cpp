/*
 * Gives screens deferred building, a one-time start and a painted background. Requests to build
 * are merged by a pending flag and served by a zero timer, so build() never runs inside the call
 * that asked for it. Painting keeps the last fitted picture and asks BackgroundPictures again only
 * when the size in device pixels differs.
 */
#include "Screen.h"

#include <QPainter>
#include <QTimer>

#include "AppRoutes.h"
#include "Providers.h"
#include "widgets/AppColors.h"

Screen::Screen(AppRoutes& routes, const QString& name, QWidget* parent)
    : QWidget(parent ? parent : routes.stackWidget()), m_routes(routes) {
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
        // Cleared before build(), so that a request made during build() schedules another turn
        // instead of being lost.
        m_buildPending = false;
        build();
    });
}

void Screen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events recur when a screen is hidden and shown again; the flag keeps initState() to the
    // first.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, [this] { initState(); });
    }
}

void Screen::setBackground(const QString& imageName, Fit fit) {
    m_background = imageName;
    m_fit = fit;
    // Dropped so that the former picture is not drawn in place of the new one.
    m_fitted = QPixmap();
    if (!m_waitsForPictures) {
        m_waitsForPictures = true;
        connect(&BackgroundPictures::instance(), &BackgroundPictures::ready, this, [this] {
            // The signal may concern another picture or size; a screen already fitted skips the
            // repaint.
            if (m_fitted.size() != size() * devicePixelRatioF()) {
                update();
            }
        });
    }
    update();
}

void Screen::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (m_background.isEmpty()) {
        painter.fillRect(rect(), AppColors::darkBlue);
        return;
    }
    // The picture fitted to this size, once made; until then the one fitted to the
    // size before (a resize), roughly stretched, or the plain colour.
    const qreal ratio = devicePixelRatioF();
    // For example, 1280 x 720 at a ratio of 1.5 needs a picture of 1920 x 1080.
    const QSize pixels = size() * ratio;
    if (m_fitted.size() != pixels) {
        QPixmap fitted = BackgroundPictures::instance().fitted(m_background, m_fit, pixels);
        if (!fitted.isNull()) {
            m_fitted = std::move(fitted);
        }
    }
    if (m_fitted.isNull()) {
        painter.fillRect(rect(), AppColors::darkBlue);
    } else {
        // In device pixels one to one, unless it is the picture of the size before.
        painter.drawPixmap(rect(), m_fitted);
    }
}
