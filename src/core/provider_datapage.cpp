// The personnel data page: paging through the loaded soldiers, its filter, and the
// deletion of all personnel data.
#include "CommonProvider.h"
#include "DataPageRules.h"
#include "Log.h"
#include "PageRecords.h"
#include "Schema.h"

bool CommonProvider::getuserpage(int offset) {
    pageOffset = std::max(0, offset);
    const UserList page = pageRecords(allUsers, pageOffset, 10);
    qCDebug(lcDiag) << "getuserpage at" << pageOffset << "->" << page.size() << "soldiers";
    userList = page;
    finalUserList = page;
    armyNoList = armyNumbersIn(page, addedbn);
    jcoreviewvalue(userList);
    notifyListeners();
    return true;
}

bool CommonProvider::merriageNcatFilter() {
    unfilteredView = false;
    notifyListeners();
    finalUserList = DataPageRules::personnelFilter(allUsers, maritalFilter, notShape1Only);
    if (dueOnly) {
        finalUserList.removeIf(
            [&](const UserPtr& soldier) { return !soldier->id || !dueIds.contains(*soldier->id); });
    }
    qCDebug(lcDiag) << "merriageNcatFilter" << maritalFilter << notShape1Only << dueOnly << "->"
                    << finalUserList.size() << "soldiers";
    jcoreviewvalue(finalUserList);
    notifyListeners();
    return true;
}

bool CommonProvider::deletealluser() {
    notifyListeners();
    const bool deleted = inTransaction([&] {
        // The soldiers' screening history goes with them.
        return execute(QStringLiteral("DELETE FROM ExamHistory"), {},
                       QStringLiteral("deleting the examination history")) &&
               execute(QStringLiteral("DELETE FROM ReviewHistory"), {},
                       QStringLiteral("deleting the review history")) &&
               deletetable(Schema::Users) && deletetable(Schema::Bataliyan);
    });
    qCDebug(lcDiag) << "deletealluser" << (deleted ? "done" : "failed");
    if (!deleted) {
        reportFailure(QStringLiteral("DATA NOT DELETED"));
        notifyListeners();
        return false;
    }
    // The first page of what is left (nothing), counted from the first page.
    pageIndex = 0;
    getuserdata(0, true);
    notifyListeners();
    emit successNotice(QStringLiteral("Users Delete Successfully"));
    notifyListeners();
    return true;
}
