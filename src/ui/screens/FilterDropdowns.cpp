/*
 * Builds a captioned box around a drop-down, and refills a drop-down with its choices and current
 * value.
 */
#include "FilterDropdowns.h"

#include <QVBoxLayout>

#include "widgets/CustomDropdown.h"
#include "widgets/TextStyles.h"

QWidget* labelledDropdown(CustomDropdown* dropdown, int width, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(new Semibold(
        dropdown->label(),
        {.size = 13, .colour = QStringLiteral("#B9DDF5"), .maxLines = 1, .start = true}, box));
    // Adding it to the layout makes the box its parent, so it is deleted with the box.
    column->addWidget(dropdown);
    // A width of zero or less leaves the width to the surrounding layout.
    if (width > 0) {
        box->setFixedWidth(width);
    }
    return box;
}

void showChoice(CustomDropdown* dropdown, const QStringList& options, const QString& value) {
    // The choices go in first, so that the value is set against the new list and not the old one.
    dropdown->setOptions(options);
    dropdown->setValue(value);
}
