#include "Notices.h"

#include <QApplication>
#include <QWidget>

#include "AppColors.h"
#include "Log.h"
#include "NoticeBar.h"

void showSnackBar(const QColor& colour, QWidget* context, const QString& message, int durationMs) {
    if (!context) {
        context = QApplication::activeWindow();
    }
    if (!context) {
        qCDebug(lcDiag) << "notice without a window:" << message;
        return;
    }
    NoticeBar::of(context)->enqueue(colour, message, durationMs);
}

void showWarning(const QString& message, QWidget* context) {
    showSnackBar(AppColors::warning, context, message, NoticeTimes::warningMs);
}

void showsuccess(const QString& message, QWidget* context) {
    showSnackBar(AppColors::success, context, message, NoticeTimes::successMs);
}
