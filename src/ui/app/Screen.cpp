#include "Screen.h"

#include <QTimer>

#include "AppRoutes.h"
#include "Providers.h"

Screen::Screen(AppRoutes& routes, const QString& name, QWidget* parent)
    : QWidget(parent), m_routes(routes) {
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground, true);
}

Providers& Screen::providers() const { return m_routes.providers(); }

CommonProvider& Screen::provider() const { return m_routes.providers().commonProvider; }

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
