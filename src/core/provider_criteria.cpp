// The criteria screen: the range being defined, adding and deleting categories.
#include "CommonProvider.h"
#include "CriteriaRules.h"
#include "Log.h"
#include "Schema.h"

void CommonProvider::set_lowervalue(double value) {
    lowervalue = value;
    notifyListeners();
}

void CommonProvider::set_uppervalue(double value) {
    uppervalue = value;
    notifyListeners();
}

void CommonProvider::set_lastminvalue(double value) {
    lastminvalue = value;
    notifyListeners();
}

bool CommonProvider::addcrteria() {
    lastAddOk = false;
    notifyListeners();
    const QString name =
        CriteriaRules::categoryName(severityChoice, majorCategoryChoice, otherCategoryCtrl.text());
    const bool ok =
        insertdata(Schema::Criteria, {{"name", name},
                                      {"firstvalue", CriteriaRules::twoDecimals(lowervalue)},
                                      {"secondvalue", CriteriaRules::twoDecimals(uppervalue)}});
    if (!ok) {
        reportFailure(QStringLiteral("CRITERIA NOT ADDED"));
        notifyListeners();
        return false;
    }
    qCDebug(lcDiag) << "category added:" << name << lowervalue << uppervalue;
    lastAddOk = true;
    emit successNotice(QStringLiteral("CRITERIA ADDED"));
    notifyListeners();
    return lastAddOk;
}

void CommonProvider::updaterange() {
    otherCategoryCtrl.clear();
    lowervalue = lastminvalue;
    uppervalue = 100.0;
    notifyListeners();
}

bool CommonProvider::deletecriteriatable() {
    const bool ok = inTransaction([this] { return deletetable(Schema::Criteria); });
    if (!ok) {
        reportFailure(QStringLiteral("CRITERIA NOT DELETED"));
        notifyListeners();
        return false;
    }
    getcriteria();
    notifyListeners();
    emit successNotice(QStringLiteral("Criteria Delete Successfully"));
    return true;
}

bool CommonProvider::criaddbycsv() {
    const bool ok =
        insertdata(Schema::Criteria, {{"name", otherCategoryCtrl.text()},
                                      {"firstvalue", CriteriaRules::twoDecimals(lowervalue)},
                                      {"secondvalue", CriteriaRules::twoDecimals(uppervalue)}});
    if (!ok) {
        reportFailure(QStringLiteral("CRITERIA NOT ADDED"));
        return false;
    }
    otherCategoryCtrl.clear();
    return true;
}
