// The personnel part of the shared state as one value, for loads that run on a
// thread of their own with a provider of their own.
#include <sqlite3.h>

#include "CommonProvider.h"
#include "Disposal.h"
#include "Log.h"

// Every field of PersonnelState, each a field of the same name of CommonProvider.
#define PERSONNEL_FIELDS(X)   \
    X(pageOffset)             \
    X(pageIndex)              \
    X(soldierCount)           \
    X(pageFromId)             \
    X(pageFromIndex)          \
    X(finalUserList)          \
    X(userList)               \
    X(allUsers)               \
    X(graphUsers)             \
    X(criteriaFilteredUsers)  \
    X(armyNoList)             \
    X(graphLabels)            \
    X(bnFilterOptions)        \
    X(chartBnOptions)         \
    X(rankFilterOptions)      \
    X(rankSuggestions)        \
    X(existingArmyNos)        \
    X(coyFilterOptions)       \
    X(serviceFilterOptions)   \
    X(userCategoryList)       \
    X(criteriaNames)          \
    X(bnNames)                \
    X(selectedBnFilter)       \
    X(chartBn)                \
    X(selectedCoyFilter)      \
    X(selectedRankFilter)     \
    X(selectedServiceFilter)  \
    X(selectedCriteriaFilter) \
    X(addedbn)                \
    X(maritalFilter)          \
    X(notShape1Only)          \
    X(unfilteredView)         \
    X(lowervalue)             \
    X(criteriaList)           \
    X(chartData)              \
    X(bnList)

// SQLite itself is asked which file the connection has open. The result is empty without a
// connection, and for an in-memory database, which has no file.
QString CommonProvider::databasePath() const {
    if (!database) {
        return {};
    }
    const char* file = sqlite3_db_filename(database->getHandle(), "main");
    return file ? QString::fromUtf8(file) : QString();
}

// If opening throws, the assignment has not happened and an earlier connection would still be in
// place; the reset drops it, so that later reads cannot go to the former file.
bool CommonProvider::openDatabaseReadOnly(const QString& path) {
    try {
        database = databaseFactory.openReadOnly(path);
        return true;
    } catch (const std::exception& e) {
        database.reset();
        return fail(QStringLiteral("opening %1 for reading").arg(path), e);
    }
}

// Copies the fields and leaves this provider as it is. The soldier lists hold shared pointers, so
// both sides then point to the same records, not to duplicates.
PersonnelState CommonProvider::personnelState() const {
    PersonnelState state;
// COPY_OUT(pageIndex) becomes state.pageIndex = pageIndex; and so on through the list. A field
// added to PERSONNEL_FIELDS is thereby handled here, in takePersonnelState and in
// adoptPersonnelState alike.
#define COPY_OUT(field) state.field = field;
    PERSONNEL_FIELDS(COPY_OUT)
#undef COPY_OUT
    return state;
}

// Moves instead of copying, which leaves this provider's lists in a moved-from state; it suits a
// provider that is finished, like the worker in runDetached.
PersonnelState CommonProvider::takePersonnelState() {
    PersonnelState state;
#define MOVE_OUT(field) state.field = std::move(field);
    PERSONNEL_FIELDS(MOVE_OUT)
#undef MOVE_OUT
    return state;
}

// Does not tell the listeners; finishDetached does so once the rest has been brought over as well.
void CommonProvider::adoptPersonnelState(PersonnelState&& state) {
    // What is replaced goes to the helper thread: freeing a formation takes a moment.
    releaseSoldiers();
#define MOVE_IN(field) field = std::move(state.field);
    PERSONNEL_FIELDS(MOVE_IN)
#undef MOVE_IN
}

// std::exchange leaves each field a proper empty list at once, while the old contents are handed
// on. Records that another pointer still holds live on.
void CommonProvider::releaseSoldiers() {
    for (UserList* list :
         {&finalUserList, &userList, &allUsers, &graphUsers, &criteriaFilteredUsers}) {
        disposeInBackground(std::exchange(*list, UserList()));
    }
    disposeInBackground(std::exchange(existingArmyNos, QStringList()));
}

// The work gets a provider and a connection of its own, and the body touches only its arguments
// and locals. Whatever the work produced comes back in DetachedRun, for finishDetached to apply to
// the provider on show.
CommonProvider::DetachedRun CommonProvider::runDetached(
    const QString& path, PersonnelState state, const std::function<bool(CommonProvider&)>& work,
    bool writes, const QString& role) {
    DetachedRun run;
    CommonProvider worker;
    worker.auditRole = role;
    // Notices are collected in the order they come, true marking a warning, and emitted later by
    // finishDetached. The worker is declared after `run` and so destroyed before it, which keeps
    // the captured reference valid.
    connect(&worker, &CommonProvider::warningNotice, &worker, [&run](const QString& text) {
        run.notices.append({true, text});
    });
    connect(&worker, &CommonProvider::successNotice, &worker, [&run](const QString& text) {
        run.notices.append({false, text});
    });
    worker.adoptPersonnelState(std::move(state));
    // When the database cannot be opened the work is skipped, but error and state are still handed
    // back below.
    if (writes ? worker.intdb(path) : worker.openDatabaseReadOnly(path)) {
        try {
            run.ok = work(worker);
        } catch (const std::exception& e) {
            worker.fail(QStringLiteral("reading"), e);
            run.ok = false;
        }
    }
    if (!run.ok) {
        run.error = worker.lastError();
    }
    run.state = worker.takePersonnelState();
    run.exportPath = worker.lastExportPath;
    return run;
}

// Without `adopt` the state is discarded, yet error, export path and notices are still brought
// over. Notices go last, so whoever reacts to one finds the fields already up to date.
void CommonProvider::finishDetached(DetachedRun&& run, bool adopt) {
    if (adopt) {
        adoptPersonnelState(std::move(run.state));
    }
    if (!run.ok) {
        setLastError(run.error);
    }
    if (!run.exportPath.isEmpty()) {
        lastExportPath = run.exportPath;
    }
    notifyListeners();
    for (const auto& [warning, text] : std::as_const(run.notices)) {
        if (warning) {
            emit warningNotice(text);
        } else {
            emit successNotice(text);
        }
    }
}
