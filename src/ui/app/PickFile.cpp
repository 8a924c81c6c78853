#include "PickFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <atomic>
#include <memory>

#include "CommonProvider.h"
#include "Log.h"
#include "widgets/AppColors.h"
#include "widgets/ChildPopup.h"
#include "widgets/FileDialog.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/ProgressPopup.h"
#include "widgets/Successpopup.h"

namespace {

using PersonnelImport::Outcome;
using Status = PersonnelImport::Outcome::Status;

// How long the screen may go without handling its events while rows are stored.
constexpr qint64 kEventsEveryMs = 30;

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
            showSnackBar(AppColors::success, screen, PersonnelImport::Uploading,
                         PersonnelImport::kUploadingMs);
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

bool pickFile(QWidget* screen, CommonProvider& provider, const std::function<void()>& reload) {
    // The screen may go while events are handled during the import (the notices
    // then go to the window that is active).
    const QPointer<QWidget> alive(screen);
    const std::optional<QString> path = FileDialog::openFile(screen, QStringLiteral("SELECT FILE"));

    std::atomic_bool cancel{false};
    QPointer<ProgressPopup> popup;
    bool popupOpened = false;  // once: a pop-up closed from elsewhere is not reopened
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto progress = [&](const PersonnelImport::Progress& at) {
        if (!popupOpened) {
            // The rows to come, judged from the bytes the rows so far took.
            const qint64 expected = at.bytes > 0 ? at.totalBytes * at.rows / at.bytes : 0;
            if (expected < kProgressPopupRows || at.bytes >= at.totalBytes) {
                return;
            }
            popupOpened = true;
            if (!alive) {
                return;
            }
            popup = ProgressPopup::open(alive, QStringLiteral("UPLOADING PERSONNEL DATA"));
            QObject::connect(popup, &ProgressPopup::cancelled, popup,
                             [&cancel] { cancel.store(true); });
            sinceEvents.invalidate();
        }
        if (!popup) {
            return;
        }
        popup->setProgress(at.bytes, at.totalBytes);
        const bool allRead = at.bytes >= at.totalBytes;
        popup->setLine(allRead ? QStringLiteral("%1 ROWS DONE, SAVING...").arg(at.rows)
                               : QStringLiteral("%1 ROWS DONE").arg(at.rows));
        if (allRead) {
            popup->setCancellable(false);
        }
        if (allRead || !sinceEvents.isValid() || sinceEvents.elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
    };

    const Outcome outcome = provider.pickFile(path, progress, &cancel, !reload);
    if (popup) {
        QObject::disconnect(popup, &ProgressPopup::cancelled, nullptr, nullptr);
        popup->closePopup();
    }
    qCDebug(lcDiag).noquote() << "pickFile:" << outcome.message;
    if (reload && alive) {
        reload();
    }
    showOutcome(alive, outcome);
    return true;
}
