#pragma once

class PopupOverlay;
class QWidget;

// The pop-up presenter: `element` centred on a dark blue panel with rounded corners
// over a black backdrop at 70 %; it grows and fades in over 500 ms; a tap on the
// backdrop or Escape closes it. Takes ownership of `element`. Close it from inside with
// the returned pop-up's close() or closeTopmostPopup(context).
PopupOverlay* childpopup(QWidget* context, QWidget* element);

// The same panel for work under way: it shows at once, and neither a tap on the
// backdrop nor Escape closes it; the work closes it when it ends.
PopupOverlay* childpopupUntilClosed(QWidget* context, QWidget* element);

inline constexpr int kChildPopupGrowMs = 500;
