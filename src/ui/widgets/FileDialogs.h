#pragma once

#include <QString>

class QWidget;

// The file-open dialog for one file of any type, behind a seam: a test (or a script
// driving the program) says what the next dialog returns instead of clicking in it.
namespace FileDialogs {

// Asks the operator for one file; its full path, or an empty text when the dialog
// was cancelled.
QString openFile(QWidget* parent, const QString& title);

// The next openFile() returns `path` (empty: as if cancelled) without showing a
// dialog. One answer per call; without one, the real dialog shows.
void answerNextOpenFile(const QString& path);

// How many dialogs openFile() has been asked for so far (answered or shown).
int openFileRequests();

}  // namespace FileDialogs
