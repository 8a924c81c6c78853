/*
 * Stacks one left-aligned, single-line text per given string, in the order given; an empty list
 * leaves the widget empty.
 */
#include "SubscaleLines.h"

#include <QVBoxLayout>

#include "TextStyles.h"

SubscaleLines::SubscaleLines(const QStringList& lines, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SUBSCALES"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString& line : lines) {
        auto* text = new Semibold(line, {.size = 17, .maxLines = 1, .start = true}, this);
        // A line without a blank becomes the name whole.
        text->setObjectName(line.section(QLatin1Char(' '), 0, 0));
        column->addWidget(text);
    }
}
