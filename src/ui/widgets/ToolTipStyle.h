#pragma once

// Hover hints drawn in the program's own colours and letters (white Roboto on dark blue)
// rather than the platform's yellow. Applies to every window; the program's window calls
// it once when it is built, and calling it again changes nothing.
void applyToolTipStyle();
