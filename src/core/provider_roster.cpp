// The roster of the chosen battalion and its add/edit form.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "Distinct.h"
#include "Log.h"
#include "Schema.h"
#include "UsersReader.h"
#include "Utf8Text.h"

// Shows one page of the chosen battalion, at most ten soldiers from `offset` on: offset 20 gives
// the 21st to the 30th by id. Both reads must succeed before anything on show is replaced, so
// after a failure finalUserList and soldierCount still hold the former page, while pageOffset has
// already moved.
bool CommonProvider::getbnusers(int offset) {
    // bnusersgetfunction reads the offset from this field and not from an argument, so it has to
    // be set before the call.
    pageOffset = offset;
    // The page of the battalion (through the index on the battalion) and the count of
    // all soldiers: what the roster shows. The suggestion lists of the form are
    // gathered apart (getrostersuggestions), not on every page.
    const auto rows = bnusersgetfunction(true);
    // Stays empty when counting throws, and also when the rows failed and the count was not tried;
    // both cases end in the one failure branch below.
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

// Goes through the whole Users table in batches, asking for two columns and no answer lists. The
// values gather in local lists and reach the fields only after the last batch, so a read that
// breaks off leaves the former suggestions as they were.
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

// EXISTS yields one row holding 0 or 1, so the answer is in the value and not in the number of
// rows. The search covers every battalion. False also comes back when the read fails, with the
// error noted by then.
bool CommonProvider::armynoinuse(const QString& armyNo) {
    const auto rows =
        selectRows(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Users WHERE army_no = ?) AS used"),
                   {armyNo}, QStringLiteral("looking up army number %1").arg(armyNo));
    return rows && !rows->isEmpty() &&
           rows->first().value(QStringLiteral("used")).toLongLong() != 0;
}

// Paged, the inner ORDER BY decides which ids make up the page, and the outer one is needed as
// well because IN promises no order. Unpaged, the whole battalion is read and pageOffset plays no
// part.
std::optional<QList<Row>> CommonProvider::bnusersgetfunction(bool paged) {
    QString sql = QStringLiteral("SELECT * FROM Users WHERE bn = ? ORDER BY id");
    QVariantList params{addedbn};
    if (paged) {
        // The page's ids are found in the index on the battalion alone; only their ten
        // rows are read whole.
        sql = QStringLiteral(
            "SELECT * FROM Users WHERE id IN (SELECT id FROM Users WHERE bn = ? ORDER BY id "
            "LIMIT 10 OFFSET ?) ORDER BY id");
        // The order of the parameters is that of the placeholders: the battalion first, then the
        // offset.
        params << QVariant::fromValue<qint64>(pageOffset);
    }
    return selectRows(sql, params, QStringLiteral("reading the roster of %1").arg(addedbn));
}

// The army numbers are derived from allUsers only after a successful load, each number once; after
// a failure the former ones stay. Listeners are told in both cases.
bool CommonProvider::getallbnusers() {
    const bool ok = getuserwithoutlimit();
    if (ok) {
        existingArmyNos =
            eachOnce(allUsers, [](const UserPtr& u) -> const Text& { return u->army_no; });
    }
    notifyListeners();
    return ok;
}

// The row and its audit entry go in one transaction, and memory changes only after that has
// succeeded. The page is not read again, so a page of ten shows nine until the next load.
bool CommonProvider::deleteuser(const QString& id) {
    notifyListeners();
    const bool deleted = inTransaction([&] {
        // Asked before the delete, because afterwards there is no row left to tell the army number
        // and battalion for the audit entry.
        const auto [armyNo, bn] = soldierOf(id.toLongLong());
        // For SQLite a DELETE that matches no row is a success, so the changed rows are checked
        // too; returning false keeps the audit entry from being written.
        if (!deleteraw(id, Schema::Users) || !changedOneRow(QStringLiteral("soldier %1").arg(id))) {
            return false;
        }
        audit(AuditLog::Action::SoldierDeleted, armyNo, QStringLiteral("bn %1").arg(bn));
        return true;
    });
    if (!deleted) {
        reportFailure(QStringLiteral("USER NOT DELETED"));
        notifyListeners();
        return false;
    }
    // The id arrives as text, so the comparison is made as text; a record without an id matches
    // nothing and stays.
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
    // The battalion comes from addedbn, not from a field of the form. Insert, update and the audit
    // comparison all build on this list, so a column added here reaches all three.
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

// What an edit changes in the row `id`, for its audit log entry: the names of the
// particulars that change, with the old and the new army number or battalion (the
// soldier's identity); "no change" when none does. Nothing when the row is gone.
QString changedParticulars(SQLite::Database& database, qint64 id, const Assignments& changes) {
    QStringList names;
    for (const auto& change : changes) {
        names << change.first;
    }
    // Column names cannot be bound as parameters, so they are joined into the statement; they are
    // the fixed names from particulars(), not typed text. Their order makes result column i the
    // old value of changes[i], on which the loop below relies.
    SQLite::Statement query(database, QStringLiteral("SELECT %1 FROM Users WHERE id = ?")
                                          .arg(names.join(QStringLiteral(", ")))
                                          .toStdString());
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep()) {
        return {};
    }
    QStringList changed;
    for (int i = 0; i < changes.size(); ++i) {
        const SQLite::Column column = query.getColumn(i);
        // getText gives empty text for NULL, so a NULL column and an empty field count as equal
        // and are not listed as a change.
        const QString before = utf8Text(column.getText(), column.getBytes());
        const QString after = changes[i].second.toString();
        if (before == after) {
            continue;
        }
        const QString& name = changes[i].first;
        changed << (name == QLatin1String("army_no") || name == QLatin1String("bn")
                        ? QStringLiteral("%1 %2 -> %3").arg(name, before, after)
                        : name);
    }
    // A new rank together with army number 12 turned into 15 gives "changed rank, army_no 12 ->
    // 15".
    return changed.isEmpty() ? QStringLiteral("no change")
                             : QStringLiteral("changed ") + changed.join(QStringLiteral(", "));
}

}  // namespace

bool CommonProvider::insertrosteruser() {
    Assignments values = particulars(*this);
    // Set on insert alone and kept out of particulars(), since an edit would otherwise put the
    // exam status of an examined soldier back to "0".
    values.append(std::make_pair(QStringLiteral("ExamStatus"), QVariant(QStringLiteral("0"))));
    const bool ok = inTransaction([&] {
        if (!insertdata(Schema::Users, values)) {
            return false;
        }
        audit(AuditLog::Action::SoldierAdded, armyNoCtrl.text(),
              QStringLiteral("bn %1").arg(addedbn));
        return true;
    });
    if (!ok) {
        reportFailure(QStringLiteral("USER NOT ADDED"));
    }
    return ok;
}

bool CommonProvider::updateusers(const QString& id) {
    notifyListeners();
    // Only the particulars change; results, answers and reviews stay as they are.
    const Assignments changes = particulars(*this);
    const bool ok = inTransaction([&] {
        // Has to run before the update, while the row still holds the old values to compare with.
        const QString edited = changedParticulars(*database, id.toLongLong(), changes);
        if (!updatequery(changes, id, Schema::Users) ||
            !changedOneRow(QStringLiteral("soldier %1").arg(id))) {
            return false;
        }
        // Asked after the update, unlike in deleteuser, so the entry carries the new army number
        // and battalion; the old ones stand in `edited` if they changed.
        const auto [armyNo, bn] = soldierOf(id.toLongLong());
        audit(AuditLog::Action::SoldierEdited, armyNo, QStringLiteral("bn %1; %2").arg(bn, edited));
        return true;
    });
    qCDebug(lcDiag) << "updateusers" << id << (ok ? "done" : "failed");
    if (ok) {
        // Goes back to the first page of addedbn, whichever page was on show. The result returned
        // stays that of the update, even if this reload fails.
        getbnusers(0);
        notifyListeners();
    } else {
        reportFailure(QStringLiteral("USER NOT UPDATED"));
    }
    notifyListeners();
    return ok;
}

// The two choices go back to fixed values, as they are not text fields that could be emptied.
// addedbn is left alone, so the battalion stays chosen for the next soldier.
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
