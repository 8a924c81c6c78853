#pragma once

#include <QString>
#include <functional>

class PopupOverlay;
class QWidget;

namespace Util {

// The modal confirmation dialog: a white card over a black backdrop at 80 % that a tap
// does not dismiss (nor does Escape); it grows and fades in over 350 ms. A dark blue
// strip with a close symbol ("close") tops the title "CONFIRMATION ALERT !", the message
// and the button "YES". The close symbol only closes the dialog. "YES" runs `action`
// and leaves the dialog open (it can be pressed again): the action closes it, at once
// or when its work is done, with dialog->close() or closeTopmostPopup(context).
PopupOverlay* confirmationpopwithAnimation(QWidget* context, const QString& message,
                                           std::function<void()> action);
// The same, handing the dialog to the action so that it can close exactly this one.
PopupOverlay* confirmationpopwithAnimation(QWidget* context, const QString& message,
                                           std::function<void(PopupOverlay& dialog)> action);

inline constexpr int kConfirmationGrowMs = 350;

}  // namespace Util
