#pragma once

#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

// The file-open dialog of the imports: one file of any type (no filter), starting
// in the Downloads folder where the program writes its files. It is Qt's own dialog,
// not the desktop's, drawn in the program's colours, in detail view with its columns
// as wide as what they show.
namespace FileDialog {

// Shows the dialog and waits for the operator: the chosen file's full path, or
// nothing when cancelled.
std::optional<QString> openFile(QWidget* context, const QString& title);

// The dialog openFile shows, made but not shown (for a look at it without waiting).
QFileDialog* makeOpenDialog(QWidget* context, const QString& title);

// For tests: the next openFile returns `answer` at once without showing anything.
void answerNextOpen(std::optional<QString> answer);

}  // namespace FileDialog
