// The category chart of one battalion: its choice lists and its columns.
#include "ChartPoints.h"
#include "CommonProvider.h"
#include "Distinct.h"
#include "Filters.h"
#include "Log.h"
#include "Schema.h"
#include "UsersReader.h"

namespace {

// Each `field` of `users` once, with `heading` in front unless the list is empty
// or already begins with it.
QStringList headedChoices(const UserList& users, Text UsersModal::*field, const QString& heading) {
    QStringList list =
        eachOnce(users, [field](const UserPtr& u) -> const Text& { return (*u).*field; });
    if (!list.isEmpty() && list.constFirst() != heading) {
        list.prepend(heading);
    }
    return list;
}

}  // namespace

bool CommonProvider::getgraph(bool fullReload) {
    isGraphLoading = true;
    graphUsers = Filters::inBattalion(allUsers, chartBn);

    if (fullReload) {
        coyFilterOptions = headedChoices(graphUsers, &UsersModal::coy_sqn_bty, Filters::CoyHeading);
        rankFilterOptions = headedChoices(graphUsers, &UsersModal::rank, Filters::RankHeading);
        serviceFilterOptions =
            headedChoices(graphUsers, &UsersModal::service, Filters::ServiceHeading);
        const QStringList categories = ChartPoints::categoryList(criteriaNames);
        userCategoryList = categories;
        graphLabels = categories;
        selectedCriteriaFilter = Filters::CriteriaHeading;
        notifyListeners();
    }
    notifyListeners();
    chartData.clear();

    // The rank choices follow the company, the service choices the company and the
    // rank; a selection no longer offered goes back to its heading entry.
    const UserList ofCoy = Filters::keepEqual(graphUsers, &UsersModal::coy_sqn_bty,
                                              selectedCoyFilter, Filters::CoyHeading);
    rankFilterOptions = headedChoices(ofCoy, &UsersModal::rank, Filters::RankHeading);
    if (!rankFilterOptions.contains(selectedRankFilter)) {
        selectedRankFilter = Filters::RankHeading;
    }
    const UserList ofRank =
        Filters::keepEqual(ofCoy, &UsersModal::rank, selectedRankFilter, Filters::RankHeading);
    serviceFilterOptions = headedChoices(ofRank, &UsersModal::service, Filters::ServiceHeading);
    if (!serviceFilterOptions.contains(selectedServiceFilter)) {
        selectedServiceFilter = Filters::ServiceHeading;
    }

    const QStringList categories =
        ChartPoints::categoriesToDraw(graphLabels, selectedCriteriaFilter);
    // The columns and the colours read the same category rows.
    relabelScores(graphUsers);
    jcoreviewvalue(graphUsers);
    chartData = ChartPoints::compute(allUsers, chartBn,
                                     {selectedCoyFilter, selectedRankFilter, selectedServiceFilter},
                                     categories);
    qCDebug(lcDiag) << "getgraph:" << chartBn << graphUsers.size() << "soldiers,"
                    << chartData.size() << "columns";
    notifyListeners();

    // The data page shows, after the chart, the soldiers the chart's selections pick.
    getbnfilter(true);

    isGraphLoading = false;
    notifyListeners();
    return true;
}

bool CommonProvider::startchart() {
    selectedCoyFilter = Filters::CoyHeading;
    selectedRankFilter = Filters::RankHeading;
    selectedServiceFilter = Filters::ServiceHeading;
    isGraphLoading = true;
    notifyListeners();
    if (!getuserwithoutlimit()) {
        isGraphLoading = false;
        reportFailure(QStringLiteral("CHART NOT LOADED"));
        notifyListeners();
        return false;
    }
    getgraph(true);
    jcoreviewvalue(allUsers);
    return true;
}

bool CommonProvider::loadchart(bool fullReload) {
    if (!requireDatabase()) {
        return false;
    }
    const auto rows = getdata(false, Schema::Criteria);
    if (!rows) {
        reportFailure(QStringLiteral("CHART NOT LOADED"));
        return false;
    }
    QList<CriteriaListmodal> categories;
    QStringList names;
    for (const Row& row : *rows) {
        categories.append(CriteriaListmodal::fromJson(row));
        names.append(categories.constLast().name);
    }
    criteriaList = std::move(categories);
    criteriaNames = std::move(names);

    UserList soldiers;
    try {
        readBattalionInBatches(*database, chartBn, {}, 4096, [&](UserList& batch) {
            soldiers.append(batch);
            return true;
        });
        if (soldiers.isEmpty() && anyUsers(*database)) {
            // A battalion with nobody in it still has its columns, of height 0, as
            // when every soldier is held: one of another battalion stands for them.
            auto elsewhere = std::make_shared<UsersModal>();
            elsewhere->bn = chartBn + QLatin1Char('-');
            soldiers.append(elsewhere);
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading the soldiers of %1").arg(chartBn), e);
        reportFailure(QStringLiteral("CHART NOT LOADED"));
        return false;
    }
    qCDebug(lcDiag) << "loadchart:" << chartBn << soldiers.size() << "soldiers read";
    // Here the battalion stands for every soldier: the chart and its filter read no other.
    allUsers = std::move(soldiers);
    return getgraph(fullReload);
}
