// The roster of the chosen battalion and its add/edit form.
#include "CommonProvider.h"
#include "Log.h"
#include "Schema.h"

bool CommonProvider::getbnusers(int offset) {
    pageOffset = offset;
    const bool all = getallbnusers();
    if (!all) {
        reportFailure(QStringLiteral("DATA NOT LOADED"));
    }
    const auto rows = bnusersgetfunction(true);
    if (!rows) {
        if (all) {
            reportFailure(QStringLiteral("DATA NOT LOADED"));
        }
        notifyListeners();
        return false;
    }
    UserList page;
    page.reserve(rows->size());
    for (const Row& row : *rows) {
        page.append(std::make_shared<UsersModal>(UsersModal::fromJson(row)));
    }
    finalUserList = page;
    qCDebug(lcDiag) << "roster page of" << addedbn << "at" << pageOffset << "->" << page.size();
    notifyListeners();
    return all;
}

std::optional<QList<Row>> CommonProvider::bnusersgetfunction(bool paged) {
    QString sql = QStringLiteral("SELECT * FROM Users WHERE bn = ? ORDER BY id");
    QVariantList params{addedbn};
    if (paged) {
        sql += QStringLiteral(" LIMIT 10 OFFSET ?");
        params << QVariant::fromValue<qint64>(pageOffset);
    }
    return selectRows(sql, params, QStringLiteral("reading the roster of %1").arg(addedbn));
}

bool CommonProvider::getallbnusers() {
    const bool ok = getuserwithoutlimit();
    notifyListeners();
    return ok;
}

bool CommonProvider::deleteuser(const QString& id) {
    notifyListeners();
    if (!deleteraw(id, Schema::Users)) {
        reportFailure(QStringLiteral("USER NOT DELETED"));
        notifyListeners();
        return false;
    }
    finalUserList.removeIf(
        [&](const UserPtr& u) { return u->id && QString::number(*u->id) == id; });
    notifyListeners();
    emit successNotice(QStringLiteral("User Delete Successfully"));
    notifyListeners();
    return true;
}

bool CommonProvider::insertrosteruser() {
    const bool ok = insertdata(Schema::Users, {{"rank", rankCtrl.text()},
                                               {"name", nameCtrl.text()},
                                               {"coy_sqn_bty", coyCtrl.text()},
                                               {"bn", addedbn},
                                               {"service", serviceCtrl.text()},
                                               {"dt_of_indn", dateOfIndnCtrl.text()},
                                               {"med_cat", medCatChoice},
                                               {"leave", leaveCtrl.text()},
                                               {"marital_staus", maritalStatusChoice},
                                               {"army_no", armyNoCtrl.text()},
                                               {"ExamStatus", "0"}});
    if (!ok) {
        reportFailure(QStringLiteral("USER NOT ADDED"));
    }
    return ok;
}

bool CommonProvider::updateusers(const QString& id) {
    notifyListeners();
    // Only the particulars change; results, answers and reviews stay as they are.
    const bool ok = updatequery({{"rank", rankCtrl.text()},
                                 {"name", nameCtrl.text()},
                                 {"coy_sqn_bty", coyCtrl.text()},
                                 {"bn", addedbn},
                                 {"service", serviceCtrl.text()},
                                 {"dt_of_indn", dateOfIndnCtrl.text()},
                                 {"med_cat", medCatChoice},
                                 {"leave", leaveCtrl.text()},
                                 {"marital_staus", maritalStatusChoice},
                                 {"army_no", armyNoCtrl.text()}},
                                id, Schema::Users);
    qCDebug(lcDiag) << "updateusers" << id << (ok ? "done" : "failed");
    if (ok) {
        getbnusers(0);
        notifyListeners();
    } else {
        reportFailure(QStringLiteral("USER NOT UPDATED"));
    }
    notifyListeners();
    return ok;
}

bool CommonProvider::clearfield() {
    rankCtrl.clear();
    nameCtrl.clear();
    armyNoCtrl.clear();
    coyCtrl.clear();
    dateOfIndnCtrl.clear();
    serviceCtrl.clear();
    leaveCtrl.clear();
    importExamStatusCtrl.clear();
    medCatChoice = QStringLiteral("MED CAT");
    maritalStatusChoice = QStringLiteral("MARRIED");
    notifyListeners();
    return true;
}
