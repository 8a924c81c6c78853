#pragma once

#include <QString>

class QWidget;

// The looks every screen shares where Qt draws the control itself: scroll bars and
// Qt's own file dialog. One style sheet on the program's window covers every widget
// and pop-up inside it, so no list, form or dialog falls back to Qt's light defaults.
namespace AppStyle {

// The scroll bars' thickness: the same on every screen.
inline constexpr int kScrollBarWidth = 12;

// The style sheet of the program's window (the scroll bars).
QString windowSheet();
// The file dialog's own sheet on top of the window's: colours, fields, buttons, headings.
QString fileDialogSheet();

// Puts windowSheet() on `window`, keeping what the window's sheet held before.
void apply(QWidget* window);

}  // namespace AppStyle
