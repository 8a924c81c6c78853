// Loading battalions, personnel and questions into the shared state, with the
// choice lists the screens derive from them.
#include <limits>
#include <utility>

#include "CommonProvider.h"
#include "Disposal.h"
#include "Distinct.h"
#include "Log.h"
#include "PageRecords.h"
#include "RosterRules.h"
#include "Schema.h"
#include "UsersReader.h"

namespace {

const QString kSelectBn = QStringLiteral("SELECT BN");
const QString kCriteria = QStringLiteral("CRITERIA");

}  // namespace

bool CommonProvider::getbnlist() {
    isBnLoading = true;
    bnNames.clear();
    notifyListeners();

    const auto rows = getdata(false, Schema::Bataliyan);
    if (!rows) {
        isBnLoading = false;
        notifyListeners();
        return false;
    }
    QList<BnModal> loaded;
    loaded.reserve(rows->size());
    DistinctList names;
    for (const Row& row : *rows) {
        loaded.append(BnModal::fromJson(row));
        names.add(loaded.constLast().bnname);
    }
    const bool hasHeading = names.contains(kSelectBn);
    bnList = std::move(loaded);
    bnNames = names.take();
    if (!hasHeading) {
        bnNames.prepend(kSelectBn);
    }
    notifyListeners();

    isBnLoading = false;
    notifyListeners();
    return true;
}

bool CommonProvider::getuserwithoutlimit() {
    notifyListeners();
    if (!requireDatabase()) {
        notifyListeners();
        return false;
    }
    // The previous load's records go first, freed on the helper thread before the
    // reading starts, so that a formation is never held twice at once.
    disposeInBackground(std::exchange(allUsers, UserList()));
    // The army numbers are gathered only for the roster's form (getallbnusers,
    // getrostersuggestions): a formation's worth of texts that no other screen shows.
    disposeInBackground(std::exchange(existingArmyNos, QStringList()));
    waitForDisposal();
    try {
        allUsers = readUsers(*database, AnswerLists::Skip);
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading Users"), e);
        notifyListeners();
        return false;
    }
    qCDebug(lcDiag) << "getuserwithoutlimit:" << allUsers.size() << "soldiers";
    soldierCount = allUsers.size();
    notifyListeners();

    chartData.clear();
    rankSuggestions = eachOnce(allUsers, [](const UserPtr& u) -> const Text& { return u->rank; });

    // Label against the category rows as they are stored now, whatever an earlier
    // screen left in criteriaList.
    const auto rows = getdata(false, Schema::Criteria);
    if (!rows) {
        notifyListeners();
        return false;
    }
    QList<CriteriaListmodal> categories;
    QStringList names;
    categories.reserve(rows->size());
    names.reserve(rows->size());
    for (const Row& row : *rows) {
        categories.append(CriteriaListmodal::fromJson(row));
        names.append(categories.constLast().name);
    }
    criteriaList = std::move(categories);
    criteriaNames = std::move(names);

    // Labelling with the drop-down variant first and then with this one leaves
    // exactly what this one alone leaves: the second run labels every soldier the
    // first run labels (the first matches by score only soldiers the second matches
    // by the same score), and it replaces the category choices. One run suffices.
    getscorevalue2();
    notifyListeners();
    return true;
}

void CommonProvider::notePageStart(bool paged, int offset, const UserList& page) {
    const bool onBoundary = paged && offset % RosterRules::kPageSize == 0;
    pageFromIndex = onBoundary ? offset / RosterRules::kPageSize : -1;
    if (!page.isEmpty() && page.constFirst()->id) {
        pageFromId = *page.constFirst()->id;
    } else if (offset > 0 && !allUsers.isEmpty() && allUsers.constLast()->id) {
        pageFromId = *allUsers.constLast()->id + 1;
    } else {
        pageFromId = std::numeric_limits<qint64>::min();
    }
}

bool CommonProvider::getuserdata(int offset, bool paged) {
    pageOffset = offset;
    isUserLoading = true;
    finalUserList = UserList();
    // The previous page may be every soldier (the army-number screen): it goes before
    // the reading too.
    disposeInBackground(std::exchange(userList, UserList()));
    armyNoList.clear();
    userCategoryList.clear();
    const auto failed = [this] {
        isUserLoading = false;
        notifyListeners();
        return false;
    };

    if (!getuserwithoutlimit()) {
        return failed();
    }
    if (!getbnlist()) {
        return failed();
    }
    notifyListeners();

    // The page comes from the rows just read, as records of its own: one read of
    // the table serves both, and the page always agrees with allUsers.
    const UserList page = pageRecords(allUsers, pageOffset, paged ? 10 : -1);
    qCDebug(lcDiag) << "getuserdata:" << (paged ? "page at" : "all from") << pageOffset << "->"
                    << page.size() << "soldiers";
    userList = page;
    finalUserList = page;
    soldierCount = allUsers.size();
    notePageStart(paged, pageOffset, page);
    notifyListeners();

    armyNoList = armyNumbersIn(page, addedbn);

    {
        // One pass for the three lists: the walk over 100,000 records costs more than
        // the look-ups.
        DistinctList battalions;
        DistinctList companies;
        DistinctList services;
        for (const UserPtr& u : std::as_const(allUsers)) {
            battalions.add(u->bn);
            companies.add(u->coy_sqn_bty);
            services.add(u->service);
        }
        bnFilterOptions = battalions.take();
        coyFilterOptions = companies.take();
        serviceFilterOptions = services.take();
    }
    chartBnOptions = bnFilterOptions;
    rankFilterOptions = rankSuggestions;  // each rank of allUsers once, as just built

    userCategoryList = eachOnce(userCategoryList);
    if (userCategoryList.isEmpty() || userCategoryList.constFirst() != kCriteria) {
        userCategoryList.prepend(kCriteria);
    }
    notifyListeners();

    bnFilterOptions.prepend(QStringLiteral("Bn"));
    coyFilterOptions.prepend(QStringLiteral("COY/SQN/BTY"));
    rankFilterOptions.prepend(QStringLiteral("RANK"));
    serviceFilterOptions.prepend(QStringLiteral("SERVICE"));

    if (!allUsers.isEmpty()) {
        chartBn = chartBnOptions.constFirst();
    }

    jcoreviewvalue(userList);
    notifyListeners();

    isUserLoading = false;
    notifyListeners();
    return true;
}

void CommonProvider::getalluser() {
    finalUserList = userList;
    jcoreviewvalue(finalUserList);
    notifyListeners();
}

bool CommonProvider::getallques() {
    isQuestionLoading = true;
    notifyListeners();

    const auto rows = getdata(false, Schema::Questionnaire);
    if (!rows) {
        isQuestionLoading = false;
        notifyListeners();
        return false;
    }
    QList<QuestionsModal> loaded;
    loaded.reserve(rows->size());
    for (const Row& row : *rows) {
        loaded.append(QuestionsModal::fromJson(row));
    }
    allQuestions = std::move(loaded);
    notifyListeners();

    isQuestionLoading = false;
    notifyListeners();
    return true;
}
