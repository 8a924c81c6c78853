/*
 * Starts the personnel export on a pool thread and keeps a busy pop-up and the provider's
 * isExporting flag up while it runs; the completion callback takes both down and reports success.
 */
#include "ExportPersonnel.h"

#include <QPointer>

#include "CommonProvider.h"
#include "Detached.h"
#include "Paths.h"
#include "widgets/BusyPopup.h"
#include "widgets/Notices.h"

void exportPersonnel(QWidget* screen, CommonProvider& provider) {
    // The list only decides whether to start: its rows are not passed on, as the run begins from
    // an empty state.
    if (provider.finalUserList.isEmpty()) {
        showWarning(QStringLiteral("NO DATA TO DOWNLOAD"), screen);
        return;
    }
    saveAllPersonnel(screen, provider, QStringLiteral("Data Saved Successfully"));
}

void saveAllPersonnel(QWidget* screen, CommonProvider& provider, const QString& success) {
    auto* busy = BusyPopup::open(screen, QStringLiteral("SAVING PERSONNEL DATA"));
    provider.isExporting = true;
    provider.notifyListeners();
    runDetached(
        screen, provider, {},
        [folder = Paths::downloadsDir()](CommonProvider& w) { return w.getCsvOfAllUsers(folder); },
        [screen, &provider, success,
         busy = QPointer<BusyPopup>(busy)](CommonProvider::DetachedRun run) {
            // The pointer is null if the pop-up was destroyed during the run.
            if (busy) {
                busy->closePopup();
            }
            provider.isExporting = false;
            // Copied first, because the run is moved away in the next statement.
            const bool ok = run.ok;
            provider.finishDetached(std::move(run), false);
            if (ok) {
                showsuccess(success, screen);
            }
        },
        true);  // the audit log records the export once the file is written
}
