#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Notices: a bar across the bottom of the window of `context` with one line of white
// text. A notice raised while another is on show waits until that one has gone. A
// notice belongs to the screen `context` lies on, and goes when another screen comes
// on show (see NoticeBar); one raised with the window as `context` stays.

// A warning (red accent), shown for 2 seconds.
void showWarning(const QString& message, QWidget* context);
// A result (green), shown for 3 seconds.
void showsuccess(const QString& message, QWidget* context);
// A notice in `colour`, shown for `durationMs`.
void showSnackBar(const QColor& colour, QWidget* context, const QString& message,
                  int durationMs = 3000);

namespace NoticeTimes {
inline constexpr int warningMs = 2000;
inline constexpr int successMs = 3000;
}  // namespace NoticeTimes
