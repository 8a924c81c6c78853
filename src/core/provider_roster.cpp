// The roster of the chosen battalion and its add/edit form.
#include "CommonProvider.h"
#include "Distinct.h"
#include "Log.h"
#include "Schema.h"
#include "UsersReader.h"

bool CommonProvider::getbnusers(int offset) {
    pageOffset = offset;
    // The page of the battalion (through the index on the battalion) and the count of
    // all soldiers: what the roster shows. The suggestion lists of the form are
    // gathered apart (getrostersuggestions), not on every page.
    const auto rows = bnusersgetfunction(true);
    std::optional<qint64> count;
    if (rows) {
        try {
            count = countUsers(*database);
        } catch (const std::exception& e) {
            fail(QStringLiteral("counting Users"), e);
        }
    }
    if (!rows || !count) {
        reportFailure(QStringLiteral("DATA NOT LOADED"));
        notifyListeners();
        return false;
    }
    UserList page;
    page.reserve(rows->size());
    for (const Row& row : *rows) {
        page.append(std::make_shared<UsersModal>(UsersModal::fromJson(row)));
    }
    finalUserList = page;
    soldierCount = *count;
    qCDebug(lcDiag) << "roster page of" << addedbn << "at" << pageOffset << "->" << page.size()
                    << "of" << soldierCount;
    notifyListeners();
    return true;
}

bool CommonProvider::getrostersuggestions() {
    if (!requireDatabase()) {
        return false;
    }
    DistinctList ranks;
    DistinctList armyNos;
    try {
        readUsersInBatches(*database, AnswerLists::Skip,
                           {QStringLiteral("rank"), QStringLiteral("army_no")}, 4096,
                           [&](UserList& batch) {
                               for (const UserPtr& u : std::as_const(batch)) {
                                   ranks.add(u->rank);
                                   armyNos.add(u->army_no);
                               }
                               return true;
                           });
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading ranks and army numbers"), e);
        return false;
    }
    rankSuggestions = ranks.take();
    existingArmyNos = armyNos.take();
    notifyListeners();
    return true;
}

bool CommonProvider::armynoinuse(const QString& armyNo) {
    const auto rows =
        selectRows(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Users WHERE army_no = ?) AS used"),
                   {armyNo}, QStringLiteral("looking up army number %1").arg(armyNo));
    return rows && !rows->isEmpty() &&
           rows->first().value(QStringLiteral("used")).toLongLong() != 0;
}

std::optional<QList<Row>> CommonProvider::bnusersgetfunction(bool paged) {
    QString sql = QStringLiteral("SELECT * FROM Users WHERE bn = ? ORDER BY id");
    QVariantList params{addedbn};
    if (paged) {
        // The page's ids are found in the index on the battalion alone; only their ten
        // rows are read whole.
        sql = QStringLiteral(
            "SELECT * FROM Users WHERE id IN (SELECT id FROM Users WHERE bn = ? ORDER BY id "
            "LIMIT 10 OFFSET ?) ORDER BY id");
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
    if (!deleteraw(id, Schema::Users) || !changedOneRow(QStringLiteral("soldier %1").arg(id))) {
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

namespace {

// The particulars the roster form sets, in statement order.
Assignments particulars(const CommonProvider& p) {
    return {{"rank", p.rankCtrl.text()},
            {"name", p.nameCtrl.text()},
            {"coy_sqn_bty", p.coyCtrl.text()},
            {"bn", p.addedbn},
            {"service", p.serviceCtrl.text()},
            {"dt_of_indn", p.dateOfIndnCtrl.text()},
            {"med_cat", p.medCatChoice},
            {"leave", p.leaveCtrl.text()},
            {"marital_staus", p.maritalStatusChoice},
            {"army_no", p.armyNoCtrl.text()}};
}

}  // namespace

bool CommonProvider::insertrosteruser() {
    Assignments values = particulars(*this);
    values.append(std::make_pair(QStringLiteral("ExamStatus"), QVariant(QStringLiteral("0"))));
    const bool ok = insertdata(Schema::Users, values);
    if (!ok) {
        reportFailure(QStringLiteral("USER NOT ADDED"));
    }
    return ok;
}

bool CommonProvider::updateusers(const QString& id) {
    notifyListeners();
    // Only the particulars change; results, answers and reviews stay as they are.
    const bool ok = updatequery(particulars(*this), id, Schema::Users) &&
                    changedOneRow(QStringLiteral("soldier %1").arg(id));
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
