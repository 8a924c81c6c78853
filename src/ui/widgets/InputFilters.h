#pragma once

#include <QList>
#include <QString>
#include <functional>

// An input filter turns what the operator typed or pasted into what the entry keeps.
// Filters run in order on every edit; text set by the program is not filtered.
using InputFilter = std::function<QString(const QString&)>;

namespace InputFilters {

// Drops every blank (spaces, tabs, line breaks), typed or pasted.
InputFilter removeBlanks();
// Keeps only the digits 0-9.
InputFilter digitsOnly();

QString apply(const QList<InputFilter>& filters, const QString& text);

}  // namespace InputFilters
