/*
 * Builds a panel with a caption above a value, of which only the value can change later. The value
 * is read back from the widget that shows it, so there is no second copy to keep in step.
 */
#include "questionshowwidget.h"

#include <QVBoxLayout>

#include "TextStyles.h"

questionshowwidget::questionshowwidget(const QString& label, const QString& value, QWidget* parent)
    : RoundedPanel(QColor(0, 30, 56, 200), 12, parent) {
    setBorder(QColor(38, 140, 202, 160), 1.0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 8, 18, 8);
    column->setSpacing(2);
    column->addWidget(new Regular(
        label,
        {.size = 12, .colour = QStringLiteral("#9FD3F5"), .maxLines = 1, .weight = QFont::Bold},
        this));
    m_value = new Semibold(value, {.size = 17, .maxLines = 1, .start = true}, this);
    // Set once here: setValue changes the text alone, so a lookup by this name keeps working.
    m_value->setObjectName(label);
    column->addWidget(m_value);
}

QString questionshowwidget::value() const {
    return m_value->text();
}

void questionshowwidget::setValue(const QString& value) {
    m_value->setText(value);
}
