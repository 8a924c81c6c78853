#include "ExportPersonnel.h"

#include "CommonProvider.h"
#include "widgets/Notices.h"

void exportPersonnel(QWidget* screen, CommonProvider& provider) {
    if (provider.finalUserList.isEmpty()) {
        showWarning(QStringLiteral("NO DATA TO DOWNLOAD"), screen);
        return;
    }
    if (provider.getCsv(provider.allUsers)) {
        showsuccess(QStringLiteral("Data Saved Successfully"), screen);
    }
}
