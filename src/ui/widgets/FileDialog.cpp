#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QTreeView>

#include "AppColors.h"
#include "AppStyle.h"
#include "Paths.h"

namespace FileDialog {

namespace {

std::optional<std::optional<QString>>& nextAnswer() {
    static std::optional<std::optional<QString>> answer;
    return answer;
}

// The list of files: the name takes the room the other columns leave, and size,
// type and date are as wide as their longest entry.
void fitColumns(QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        return;
    }
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(60);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

}  // namespace

QFileDialog* makeOpenDialog(QWidget* context, const QString& title) {
    const QString start =
        QDir(Paths::downloadsDir()).exists() ? Paths::downloadsDir() : QDir::homePath();
    auto* dialog = new QFileDialog(context, title, start);
    dialog->setObjectName(QStringLiteral("fileDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setStyleSheet(AppStyle::fileDialogSheet());
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, AppColors::darkBlue);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    fitColumns(dialog);
    // The places at the left wide enough for their names.
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        splitter->setSizes({200, 700});
    }
    // A comfortable size that still fits the program's window.
    QSize size(920, 580);
    if (context && context->window()) {
        size = size.boundedTo(context->window()->size() - QSize(40, 40));
    }
    dialog->resize(size);
    return dialog;
}

std::optional<QString> openFile(QWidget* context, const QString& title) {
    if (auto& answer = nextAnswer(); answer) {
        const std::optional<QString> given = *answer;
        answer.reset();
        return given;
    }
    // The screen, and the dialog with it, may go while the dialog waits.
    const QPointer<QFileDialog> dialog = makeOpenDialog(context, title);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) {
        return std::nullopt;
    }
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    const QString path = accepted && !files.isEmpty() ? files.constFirst() : QString();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(path).absoluteFilePath();
}

void answerNextOpen(std::optional<QString> answer) {
    nextAnswer() = std::move(answer);
}

}  // namespace FileDialog
