/*
 * Builds a column of title, spinner and progress line, and has open() place it in an overlay. The
 * overlay is remembered so that closePopup() can end it later.
 */
#include "BusyPopup.h"

#include <QVBoxLayout>

#include "ChildPopup.h"
#include "Loading.h"
#include "PopupOverlay.h"
#include "TextStyles.h"

BusyPopup::BusyPopup(const QString& title)
    : m_line(new Regular(QString(), {.size = 16, .centred = true})) {
    setObjectName(QStringLiteral("BusyPopup"));
    auto* heading = new Semibold(title, {.size = 22, .maxLines = 0});
    heading->setObjectName(QStringLiteral("title"));
    heading->setMinimumWidth(420);
    m_line->setObjectName(QStringLiteral("rowsDone"));

    // The layout belongs to this widget from the start, so addWidget() also gives the parentless
    // labels their owner.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(18);
    column->addWidget(heading);
    column->addWidget(new Loading(this, 44), 0, Qt::AlignHCenter);
    column->addWidget(m_line);
}

BusyPopup* BusyPopup::open(QWidget* context, const QString& title) {
    auto* content = new BusyPopup(title);
    content->m_popup = childpopupUntilClosed(context, content);
    return content;
}

void BusyPopup::setLine(const QString& text) {
    m_line->setText(text);
}

QString BusyPopup::line() const {
    return m_line->text();
}

void BusyPopup::closePopup() {
    // The QPointer turns null once the overlay is deleted, so a late or repeated call does
    // nothing.
    if (m_popup) {
        m_popup->close();
    }
}
