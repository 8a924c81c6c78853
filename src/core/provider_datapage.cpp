// The personnel data page: paging through the loaded soldiers, its filter, and the
// deletion of all personnel data.
#include <limits>

#include "Classification.h"
#include "CommonProvider.h"
#include "DataPageRules.h"
#include "Log.h"
#include "PageRecords.h"
#include "ReadAhead.h"
#include "RosterRules.h"
#include "Schema.h"
#include "UsersReader.h"

bool CommonProvider::getuserpage(int offset) {
    if (!requireDatabase()) {
        return false;
    }
    offset = std::max(0, offset);
    const int target = offset / RosterRules::kPageSize;
    const bool onPageBoundary = offset % RosterRules::kPageSize == 0;
    constexpr qint64 kFirst = std::numeric_limits<qint64>::min();
    UserList page;
    qint64 from = kFirst;
    qint64 count = 0;
    try {
        // The page is found from where the page on show begins, with a range on the id:
        // the same few rows are read on page 1 and on page 100,000.
        if (offset == 0) {
            page = readUsersPage(*database, PageStart::AtOrAfter, from, RosterRules::kPageSize);
        } else if (!onPageBoundary || pageFromIndex < 0 || std::abs(target - pageFromIndex) > 1) {
            // No page to start from: the first row of the page found by its position.
            const auto start =
                selectRows(QStringLiteral("SELECT id FROM Users ORDER BY id LIMIT 1 OFFSET ?"),
                           {QVariant::fromValue<qint64>(offset)}, QStringLiteral("paging"));
            if (!start) {
                return false;
            }
            from = start->isEmpty() ? std::numeric_limits<qint64>::max()
                                    : start->first().value(QStringLiteral("id")).toLongLong();
            page = readUsersPage(*database, PageStart::AtOrAfter, from, RosterRules::kPageSize);
        } else if (target == pageFromIndex) {
            from = pageFromId;
            page = readUsersPage(*database, PageStart::AtOrAfter, from, RosterRules::kPageSize);
        } else if (target == pageFromIndex + 1) {
            from = !userList.isEmpty() && userList.constLast()->id ? *userList.constLast()->id + 1
                                                                   : pageFromId;
            page = readUsersPage(*database, PageStart::AtOrAfter, from, RosterRules::kPageSize);
        } else {
            // Every soldier before the page on show lies below where it begins.
            page = readUsersPage(*database, PageStart::Before, pageFromId, RosterRules::kPageSize);
            from = page.isEmpty() || !page.constFirst()->id ? pageFromId : *page.constFirst()->id;
        }
        count = countUsers(*database);
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading a page of Users"), e);
        notifyListeners();
        return false;
    }
    qCDebug(lcDiag) << "getuserpage at" << offset << "->" << page.size() << "soldiers of" << count;
    pageOffset = offset;
    pageFromIndex = onPageBoundary ? target : -1;
    pageFromId = from;
    soldierCount = count;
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
    // The soldiers of every battalion the filter keeps, in their order, and the review
    // bands of those soldiers, in one pass over the records: the window waits for it,
    // with a whole formation loaded.
    Classification::ReviewLabeller labeller(jcoReviewBands);
    const bool everyone = maritalFilter == DataPageRules::AllTypes && !notShape1Only && !dueOnly;
    UserList kept;
    if (!everyone) {
        kept.reserve(allUsers.size());
    }
    ReadAhead::forEach(
        allUsers,
        [](const UsersModal& ahead) {
            ReadAhead::touch(ahead.marital_staus, ahead.med_cat, ahead.jcoreview,
                             ahead.jcoCategory);
        },
        [&](qsizetype i) {
            const UserPtr& soldier = allUsers[i];
            if (everyone || (DataPageRules::keeps(*soldier, maritalFilter, notShape1Only) &&
                             (!dueOnly || (soldier->id && dueIds.contains(*soldier->id))))) {
                labeller.label(*soldier);
                if (!everyone) {
                    kept.append(soldier);
                }
            }
        });
    finalUserList = everyone ? allUsers : std::move(kept);
    qCDebug(lcDiag) << "merriageNcatFilter" << maritalFilter << notShape1Only << dueOnly << "->"
                    << finalUserList.size() << "soldiers";
    for (const QString& text : labeller.takeInvalid()) {
        qCWarning(lcDiag) << "Invalid double" << text;  // as jcoreviewvalue says it
    }
    notifyListeners();
    return true;
}

bool CommonProvider::deletealluser() {
    notifyListeners();
    const bool deleted = inTransaction([&] {
        // The soldiers' screening history goes with them; the audit log stays.
        if (!execute(QStringLiteral("DELETE FROM ExamHistory"), {},
                     QStringLiteral("deleting the examination history")) ||
            !execute(QStringLiteral("DELETE FROM ReviewHistory"), {},
                     QStringLiteral("deleting the review history")) ||
            !deletetable(Schema::Users)) {
            return false;
        }
        const qint64 soldiers = database->getChanges();
        if (!deletetable(Schema::Bataliyan)) {
            return false;
        }
        audit(
            AuditLog::Action::DeleteAll, QString(),
            QStringLiteral("%1 soldiers, %2 battalions").arg(soldiers).arg(database->getChanges()));
        return true;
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
