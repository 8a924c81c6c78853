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
    const std::optional<QString> path = FileDialog::openFile(screen, QStringLiteral("SELECT FILE"));

    std::atomic_bool cancel{false};
    QPointer<ProgressPopup> popup;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto progress = [&](const PersonnelImport::Progress& at) {
        if (!popup) {
            // The rows to come, judged from the bytes the rows so far took.
            const qint64 expected = at.bytes > 0 ? at.totalBytes * at.rows / at.bytes : 0;
            if (expected < kProgressPopupRows || at.bytes >= at.totalBytes) {
                return;
            }
            popup = ProgressPopup::open(screen, QStringLiteral("UPLOADING PERSONNEL DATA"));
            QObject::connect(popup, &ProgressPopup::cancelled, popup,
                             [&cancel] { cancel.store(true); });
            sinceEvents.invalidate();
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

    const Outcome outcome = provider.pickFile(path, progress, &cancel);
    if (popup) {
        popup->closePopup();
    }
    qCDebug(lcDiag).noquote() << "pickFile:" << outcome.message;
    showOutcome(screen, outcome);
    return true;
}
