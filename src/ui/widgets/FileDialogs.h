#pragma once

#include <QString>
#include <optional>

class QWidget;

// The file-open dialog of the imports, with a seam for tests and scripts: they say
// what the next dialog answers instead of clicking in a dialog.
namespace FileDialogs {

// Lets the operator choose one file of any type, starting in Downloads. The chosen
// file's full path, or nothing when cancelled.
std::optional<QString> openFile(QWidget* context, const QString& title);

// For tests: the next openFile returns `answer` at once (nothing: cancelled) without
// showing a dialog.
void answerNextOpen(std::optional<QString> answer);

}  // namespace FileDialogs
