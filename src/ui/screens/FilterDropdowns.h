#pragma once

#include <QString>
#include <QStringList>

class CustomDropdown;
class QWidget;

// A drop-down with its caption above it, as the calculator and the chart page lay
// out their selections. The caption is the drop-down's label, blanks included.
QWidget* labelledDropdown(CustomDropdown* dropdown, int width, QWidget* parent);

// Shows a selection of the shared state and its choices in `dropdown`.
void showChoice(CustomDropdown* dropdown, const QStringList& options, const QString& value);
