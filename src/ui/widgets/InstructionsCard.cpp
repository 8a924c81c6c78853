#include "InstructionsCard.h"

#include <QFrame>
#include <QVBoxLayout>

#include "AppColors.h"
#include "TextStyles.h"

InstructionsCard::InstructionsCard(const QString& rules, QWidget* parent)
    : RoundedPanel(QColor(0, 30, 56, 190), 18, parent), m_contents(new QVBoxLayout(this)) {
    setBorder(AppColors::lightBlue, 1.0);
    // As wide as the rules read well, narrower on a small (scaled) screen.
    setMaximumWidth(kWidth);
    setMinimumWidth(kMinimumWidth);
    m_contents->setContentsMargins(kMargin, 30, kMargin, 30);
    m_contents->setSpacing(14);
    m_contents->addWidget(new Regular(
        QStringLiteral("PLEASE READ ALL INSTRUCTIONS CAREFULLY"),
        {.size = 16, .colour = QStringLiteral("#9FD3F5"), .centred = true, .weight = QFont::Bold},
        this));
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 120);"));
    m_contents->addWidget(divider);
    m_contents->addSpacing(4);
    m_text = new Regular(rules, {.size = 18, .weight = QFont::DemiBold}, this);
    m_text->setObjectName(QStringLiteral("instructions"));
    fitText(kWidth);
    m_contents->addWidget(m_text);
}

// The card is as high as its contents ask; the wrapped lines must all be counted.
void InstructionsCard::fitText(int cardWidth) {
    m_text->setMinimumHeight(m_text->heightForWidth(cardWidth - 2 * kMargin));
}

void InstructionsCard::resizeEvent(QResizeEvent* event) {
    RoundedPanel::resizeEvent(event);
    fitText(width());
}
