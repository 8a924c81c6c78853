// The query calculator: its cascade of choice lists and the filter chain that
// narrows all soldiers by battalion, company, rank, service and category.
#include <vector>

#include "Classification.h"
#include "CommonProvider.h"
#include "Distinct.h"
#include "Filters.h"
#include "Log.h"
#include "ReadAhead.h"

using Filters::Level;

void CommonProvider::relabelScores(const UserList& list) {
    const auto scores =
        Classification::classifyScores(Classification::ScoreVariant::AllUsers, list, criteriaList);
    Classification::applyScoreLabels(list, scores);
    for (const QString& text : scores.invalidNumbers) {
        qCWarning(lcDiag) << "Invalid double" << text;
    }
}

void CommonProvider::caldatareset() {
    selectedBnFilter = Filters::BnHeading;
    selectedCoyFilter = Filters::CoyHeading;
    selectedRankFilter = Filters::RankHeading;
    selectedServiceFilter = Filters::ServiceHeading;
    selectedCriteriaFilter = Filters::CriteriaHeading;
    notifyListeners();
}

void CommonProvider::startquerycalculator() {
    caldatareset();
    getcriteria();
    getalluser();
    // With every selection at its heading entry the cascade's set is every
    // soldier: the choices then match what is selected, whatever the chart
    // page left in the shared lists.
    getfilterbybn();
}

namespace {

// Which lists a cascade step rebuilds and resets: those after `changed`.
struct CascadeTarget {
    Level level;
    Text UsersModal::*field;
    QStringList CommonProvider::*options;
    QString CommonProvider::*selection;
    const QString& heading;
};

void runCascade(CommonProvider& p, Level changed) {
    const Filters::Selections selections{p.selectedBnFilter, p.selectedCoyFilter,
                                         p.selectedRankFilter, p.selectedServiceFilter};
    const UserList set = Filters::matching(p.allUsers, selections, changed);
    const CascadeTarget targets[] = {
        {Level::Company, &UsersModal::coy_sqn_bty, &CommonProvider::coyFilterOptions,
         &CommonProvider::selectedCoyFilter, Filters::CoyHeading},
        {Level::Rank, &UsersModal::rank, &CommonProvider::rankFilterOptions,
         &CommonProvider::selectedRankFilter, Filters::RankHeading},
        {Level::Service, &UsersModal::service, &CommonProvider::serviceFilterOptions,
         &CommonProvider::selectedServiceFilter, Filters::ServiceHeading},
    };
    // The lists after the one changed and the category choices, gathered in one pass
    // over the soldiers: with a formation loaded, each pass costs the time their
    // records take to come from memory.
    QList<const CascadeTarget*> rebuilt;
    for (const CascadeTarget& target : targets) {
        if (target.level > changed) {
            rebuilt.append(&target);
        }
    }
    std::vector<DistinctList> options(size_t(rebuilt.size()));
    Classification::ScoreClassifier categories(Classification::ScoreVariant::Dropdown,
                                               p.criteriaList);
    ReadAhead::forEach(
        set,
        [&](const UsersModal& ahead) {
            for (const CascadeTarget* target : std::as_const(rebuilt)) {
                ReadAhead::touch(ahead.*target->field);
            }
            ReadAhead::touch(ahead.score, ahead.ExamStatus);
        },
        [&](qsizetype i) {
            const UsersModal& soldier = *set[i];
            for (qsizetype t = 0; t < rebuilt.size(); ++t) {
                options[size_t(t)].add(soldier.*rebuilt[t]->field);
            }
            categories.count(soldier);
        });
    for (qsizetype t = 0; t < rebuilt.size(); ++t) {
        QStringList list = options[size_t(t)].take();
        list.prepend(rebuilt[t]->heading);
        p.*rebuilt[t]->options = list;
        p.*rebuilt[t]->selection = rebuilt[t]->heading;
    }
    // The soldiers' labels stay as their load made them: the choices are worked out
    // aside, so no screen ever shows a label of this other reckoning. With nobody to
    // offer, "CRITERIA" alone: the drop-down always has its heading.
    p.userCategoryList = categories.finish().categories;
    if (p.userCategoryList.isEmpty()) {
        p.userCategoryList.append(Filters::CriteriaHeading);
    }
    p.notifyListeners();
}

}  // namespace

void CommonProvider::getfilterbybn() {
    runCascade(*this, Level::Battalion);
}

void CommonProvider::getfilterbycoy() {
    runCascade(*this, Level::Company);
}

void CommonProvider::getfilterbyrank() {
    runCascade(*this, Level::Rank);
}

void CommonProvider::getfilterbyservice() {
    runCascade(*this, Level::Service);
}

bool CommonProvider::getbnfilter(bool chartMode) {
    isFilterLoading = true;
    notifyListeners();
    getfilterbn(chartMode);
    getrankfilter();
    getservicefilter();
    getcoybyfilter();
    getcriteriauserfilter();
    isFilterLoading = false;
    finaluserlistafterCal();
    notifyListeners();
    return true;
}

bool CommonProvider::getfilterbn(bool chartMode) {
    criteriaFilteredUsers = chartMode ? Filters::inBattalion(allUsers, chartBn)
                                      : Filters::keepEqual(allUsers, &UsersModal::bn,
                                                           selectedBnFilter, Filters::BnHeading);
    notifyListeners();
    return true;
}

bool CommonProvider::getrankfilter() {
    criteriaFilteredUsers = Filters::keepEqual(criteriaFilteredUsers, &UsersModal::rank,
                                               selectedRankFilter, Filters::RankHeading);
    notifyListeners();
    return true;
}

bool CommonProvider::getservicefilter() {
    criteriaFilteredUsers = Filters::keepEqual(criteriaFilteredUsers, &UsersModal::service,
                                               selectedServiceFilter, Filters::ServiceHeading);
    notifyListeners();
    return true;
}

bool CommonProvider::getcoybyfilter() {
    criteriaFilteredUsers = Filters::keepEqual(criteriaFilteredUsers, &UsersModal::coy_sqn_bty,
                                               selectedCoyFilter, Filters::CoyHeading);
    notifyListeners();
    return true;
}

bool CommonProvider::getcriteriauserfilter() {
    if (selectedCriteriaFilter != Filters::CriteriaHeading) {
        // The test reads the labels: make them those of the category rows and
        // review bands held now, not whatever an earlier load or screen left.
        relabelScores(criteriaFilteredUsers);
        jcoreviewvalue(criteriaFilteredUsers);
        criteriaFilteredUsers =
            Filters::keepCategory(criteriaFilteredUsers, selectedCriteriaFilter);
    }
    notifyListeners();
    return true;
}

void CommonProvider::finaluserlistafterCal() {
    pageIndex = 0;
    finalUserList = criteriaFilteredUsers;
    jcoreviewvalue(finalUserList);
    notifyListeners();
}
