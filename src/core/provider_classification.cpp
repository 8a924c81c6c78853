// Labels of loaded soldiers: score categories from the `Criteria` rows and bands
// of the senior JCO review.
#include "Classification.h"
#include "CommonProvider.h"
#include "Log.h"
#include "Schema.h"

using namespace Classification;

namespace {

// A number that cannot be read leaves its soldier unlabelled; the console says why.
void reportInvalidNumbers(const QStringList& texts) {
    for (const QString& text : texts) {
        qCWarning(lcDiag) << "Invalid double" << text;
    }
}

}  // namespace

// Rereads the categories into criteriaList and criteriaNames. lowervalue and chartData are reset
// before the read, so they are lost even when it fails, while the two lists then keep their
// earlier content.
bool CommonProvider::getcriteria() {
    lowervalue = 0.0;
    notifyListeners();
    chartData.clear();
    isCriteriaLoading = true;
    notifyListeners();

    const auto rows = getdata(false, Schema::Criteria);
    if (!rows) {
        isCriteriaLoading = false;
        notifyListeners();
        return false;
    }
    QList<CriteriaListmodal> loaded;
    QStringList names;
    loaded.reserve(rows->size());
    names.reserve(rows->size());
    for (const Row& row : *rows) {
        loaded.append(CriteriaListmodal::fromJson(row));
        names.append(loaded.constLast().name);
    }
    // Both lists are built aside and replaced together, so the same index means the same row in
    // each.
    criteriaList = std::move(loaded);
    criteriaNames = std::move(names);
    notifyListeners();

    isCriteriaLoading = false;
    notifyListeners();
    return true;
}

// Rereads the categories first, with the side effects of getcriteria on the chart and the range.
// The two variants below use criteriaList as it was last loaded.
bool CommonProvider::getscorevalue() {
    if (!getcriteria()) {
        return false;
    }
    const ScoreLabels result = classifyScores(ScoreVariant::DataPage, userList, criteriaList);
    applyScoreLabels(userList, result);
    reportInvalidNumbers(result.invalidNumbers);
    notifyListeners();
    return true;
}

bool CommonProvider::getscorevalue2() {
    const ScoreLabels result = classifyScores(ScoreVariant::AllUsers, allUsers, criteriaList);
    applyScoreLabels(allUsers, result);
    userCategoryList = result.categories;
    reportInvalidNumbers(result.invalidNumbers);
    notifyListeners();
    return true;
}

// The list is const but holds shared pointers: the labels are written to the soldiers themselves
// and show in every other list that shares them.
bool CommonProvider::getscorevalue_for_dropdown(const UserList& list) {
    const ScoreLabels result = classifyScores(ScoreVariant::Dropdown, list, criteriaList);
    applyScoreLabels(list, result);
    userCategoryList = result.categories;
    reportInvalidNumbers(result.invalidNumbers);
    notifyListeners();
    return true;
}

bool CommonProvider::jcoreviewvalue(const UserList& list) {
    // labelReviews labels the soldiers in place and hands back the texts it could not read as
    // numbers. Those are only logged; the result is true all the same.
    reportInvalidNumbers(labelReviews(list, jcoReviewBands));
    notifyListeners();
    return true;
}
