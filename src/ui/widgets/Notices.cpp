#include "Notices.h"

#include <QApplication>
#include <QStackedWidget>
#include <QWidget>

#include "AppColors.h"
#include "Log.h"
#include "NoticeBar.h"

namespace {

// The full-window screen `context` lies on (a page of the window's stack), or nullptr
// when it lies on none (the window itself, a pop-up of the window).
QWidget* screenOf(QWidget* context) {
    QWidget* screen = nullptr;
    for (QWidget* w = context; w; w = w->parentWidget()) {
        if (qobject_cast<QStackedWidget*>(w->parentWidget())) {
            screen = w;
        }
    }
    return screen;
}

}  // namespace

void showSnackBar(const QColor& colour, QWidget* context, const QString& message, int durationMs) {
    if (!context) {
        context = QApplication::activeWindow();
    }
    if (!context) {
        qCDebug(lcDiag) << "notice without a window:" << message;
        return;
    }
    NoticeBar::of(context)->enqueue(colour, message, durationMs, screenOf(context));
}

void showWarning(const QString& message, QWidget* context) {
    showSnackBar(AppColors::warning, context, message, NoticeTimes::warningMs);
}

void showsuccess(const QString& message, QWidget* context) {
    showSnackBar(AppColors::success, context, message, NoticeTimes::successMs);
}
