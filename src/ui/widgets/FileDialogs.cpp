#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "Paths.h"

namespace FileDialogs {

namespace {

// Set: the answer of the next dialog; unset: show a real one.
std::optional<std::optional<QString>>& nextAnswer() {
    static std::optional<std::optional<QString>> answer;
    return answer;
}

}  // namespace

std::optional<QString> openFile(QWidget* context, const QString& title) {
    if (nextAnswer()) {
        const std::optional<QString> answer = *nextAnswer();
        nextAnswer().reset();
        return answer;
    }
    const QString start =
        QDir(Paths::downloadsDir()).exists() ? Paths::downloadsDir() : QDir::homePath();
    const QString path =
        QFileDialog::getOpenFileName(context, title, start, QStringLiteral("All files (*)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

void answerNextOpen(std::optional<QString> answer) {
    nextAnswer() = std::move(answer);
}

}  // namespace FileDialogs
