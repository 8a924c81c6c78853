#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "Paths.h"

namespace FileDialog {

namespace {

std::optional<std::optional<QString>>& nextAnswer() {
    static std::optional<std::optional<QString>> answer;
    return answer;
}

}  // namespace

std::optional<QString> openFile(QWidget* context, const QString& title) {
    if (auto& answer = nextAnswer(); answer) {
        const std::optional<QString> given = *answer;
        answer.reset();
        return given;
    }
    const QString start =
        QDir(Paths::downloadsDir()).exists() ? Paths::downloadsDir() : QDir::homePath();
    const QString chosen = QFileDialog::getOpenFileName(context, title, start);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(chosen).absoluteFilePath();
}

void answerNextOpen(std::optional<QString> answer) {
    nextAnswer() = std::move(answer);
}

}  // namespace FileDialog
