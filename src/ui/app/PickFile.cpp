#include "PickFile.h"

#include <QFileInfo>
#include <QPointer>
#include <atomic>
#include <memory>

#include "Background.h"
#include "CommonProvider.h"
#include "Log.h"
#include "widgets/AppColors.h"
#include "widgets/ChildPopup.h"
#include "widgets/FileDialog.h"
#include "widgets/NoticeBar.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/ProgressPopup.h"
#include "widgets/Successpopup.h"

namespace {

using PersonnelImport::Outcome;
using Status = PersonnelImport::Outcome::Status;

// The fewest bytes a row of the personnel file takes (twenty cells and their commas).
constexpr qint64 kSmallestRowBytes = 40;

QString countsText(const PersonnelImport::Counts& counts) {
    return QStringLiteral("ADDED %1, UPDATED %2, SKIPPED %3")
        .arg(counts.added)
        .arg(counts.updated)
        .arg(counts.skipped);
}

void showOutcome(QWidget* screen, const Outcome& outcome) {
    switch (outcome.status) {
        case Status::NoFile:
            return;
        case Status::Imported: {
            if (!screen) {
                return;
            }
            // OKAY closes the pop-up it sits in.
            auto shown = std::make_shared<QPointer<PopupOverlay>>();
            auto* result = new Successpopup(countsText(outcome.counts), [shown] {
                if (*shown) {
                    (*shown)->close();
                }
            });
            *shown = childpopup(screen, result);
            return;
        }
        default:
            showWarning(outcome.message, screen);
    }
}

}  // namespace

bool pickFile(QWidget* screen, CommonProvider& provider) {
    return pickFile(screen, provider, {});
}

bool pickFile(QWidget* screen, CommonProvider& provider, const std::function<void()>& reload,
              const std::function<void()>& starting) {
    // The screen may go while the import runs (the notices then go to the window that
    // is active).
    const QPointer<QWidget> alive(screen);
    const std::optional<QString> path = FileDialog::openFile(screen, QStringLiteral("SELECT FILE"));
    if (!path) {
        qCDebug(lcDiag) << "pickFile: no file chosen";
        provider.afterimport(Outcome{}, !reload);
        if (reload) {
            reload();
        }
        return true;
    }
    if (starting) {
        starting();
    }

    // The rows are read and stored on a connection of their own on a thread of their
    // own; the window keeps answering. A file big enough for a few thousand rows shows
    // the progress pop-up at once, with CANCEL (which stores nothing); each report of
    // the import reaches it in order.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    QPointer<ProgressPopup> popup;
    if (alive && QFileInfo(*path).size() >= kProgressPopupRows * kSmallestRowBytes) {
        popup = ProgressPopup::open(alive, QStringLiteral("UPLOADING PERSONNEL DATA"));
        popup->setLine(QStringLiteral("0 ROWS DONE"));
        QObject::connect(popup, &ProgressPopup::cancelled, popup,
                         [cancel] { cancel->store(true); });
    }
    // Reports go to the pop-up through the event queue of this thread, in order. The
    // green notice says that the rows are being stored from the first report on, and
    // goes when they are.
    auto* reports = new QObject(&provider);
    auto uploading = std::make_shared<bool>(false);
    const auto progress = [reports, popup, alive, uploading](const PersonnelImport::Progress& at) {
        QMetaObject::invokeMethod(
            reports,
            [popup, alive, uploading, at] {
                if (!*uploading && alive) {
                    *uploading = true;
                    showSnackBar(AppColors::success, alive, PersonnelImport::Uploading,
                                 PersonnelImport::kUploadingMs);
                }
                if (!popup) {
                    return;
                }
                const bool allRead = at.bytes >= at.totalBytes;
                popup->setProgress(at.bytes, at.totalBytes);
                popup->setLine(allRead ? QStringLiteral("%1 ROWS DONE, SAVING...").arg(at.rows)
                                       : QStringLiteral("%1 ROWS DONE").arg(at.rows));
                if (allRead) {
                    popup->setCancellable(false);
                }
            },
            Qt::QueuedConnection);
    };
    Background::run(
        &provider,
        [file = provider.databasePath(), role = provider.auditRole, path = *path, progress,
         cancel] {
            CommonProvider worker;
            worker.auditRole = role;  // the log names the operator who uploads
            if (!worker.intdb(file)) {
                Outcome failed;
                failed.status = Status::Failed;
                failed.message = QStringLiteral("NOTHING IMPORTED: ") + worker.lastError();
                return failed;
            }
            return worker.importPersonnel(path, progress, cancel.get());
        },
        [alive, &provider, reload, popup, reports, uploading](Outcome outcome) {
            reports->deleteLater();
            if (*uploading && alive) {
                NoticeBar::of(alive)->withdraw(PersonnelImport::Uploading);
            }
            if (popup) {
                QObject::disconnect(popup, &ProgressPopup::cancelled, nullptr, nullptr);
                popup->closePopup();
            }
            qCDebug(lcDiag).noquote() << "pickFile:" << outcome.message;
            provider.afterimport(outcome, !reload);
            if (reload && alive) {
                reload();
            }
            showOutcome(alive, outcome);
        });
    return true;
}
