/*
 * Hands out queued answers first in, first out, and opens Qt's file dialog only when the queue is
 * empty; queue and request count last as long as the process.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QList>

namespace FileDialogs {

namespace {

QList<QString>& answers() {
    static QList<QString> queued;
    return queued;
}

int& requests() {
    static int count = 0;
    return count;
}

}  // namespace

QString openFile(QWidget* parent, const QString& title) {
    ++requests();
    if (!answers().isEmpty()) {
        return answers().takeFirst();
    }
    return QFileDialog::getOpenFileName(parent, title);
}

void answerNextOpenFile(const QString& path) {
    answers().append(path);
}

int openFileRequests() {
    return requests();
}

}  // namespace FileDialogs
