// Adding battalions, and deleting one together with its soldiers.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "Log.h"
#include "Schema.h"
#include "Utf8Text.h"

namespace {

// The stored name of the battalion row `id` (the name shown when the row is gone).
QString battalionName(SQLite::Database& database, const QString& id) {
    SQLite::Statement query(database, "SELECT bnname FROM Bataliyan WHERE id = ?");
    // Text that is not a number becomes 0 here; if no row has that id, the text itself is returned
    // as the name.
    query.bind(1, static_cast<int64_t>(id.toLongLong()));
    if (!query.executeStep()) {
        return id;
    }
    const SQLite::Column name = query.getColumn(0);
    return utf8Text(name.getText(), name.getBytes());
}

}  // namespace

// Returns false for an empty field or a failed insert. A name that is already in bnList gives a
// warning but still returns true, and the form is cleared just as after an insert.
bool CommonProvider::addbn() {
    lastAddOk = false;
    notifyListeners();
    const QString name = bnNameCtrl.text();
    const QString strength = postedStrCtrl.text();
    if (name.isEmpty()) {
        emit warningNotice(QStringLiteral("PLEASE ENTER BN/REGT NAME"));
    } else if (strength.isEmpty()) {
        emit warningNotice(QStringLiteral("PLEASE ENTER POSTED STR"));
    } else {
        isBnSaving = true;
        notifyListeners();
        // Set ahead of the outcome; the failure branch below takes it back.
        lastAddOk = true;
        notifyListeners();
        // Exact comparison: another case or surrounding blanks make a new battalion.
        const bool known = std::any_of(bnList.cbegin(), bnList.cend(),
                                       [&](const BnModal& bn) { return bn.bnname == name; });
        qCDebug(lcDiag) << "addbn" << name << (known ? "exists already" : "is new");
        if (!known) {
            const bool added = inTransaction([&] {
                // The row and its log entry share one transaction, so a battalion is not kept
                // without the entry that records it.
                if (!insertdata(Schema::Bataliyan, {{"bnname", name}, {"postedstr", strength}})) {
                    return false;
                }
                audit(AuditLog::Action::BattalionAdded, name,
                      QStringLiteral("posted strength %1").arg(strength));
                return true;
            });
            if (added) {
                bnNameCtrl.clear();
                postedStrCtrl.clear();
                emit successNotice(QStringLiteral("BN ADDED SUCCESSFULLY"));
            } else {
                // What was typed stays, and so does the form.
                lastAddOk = false;
                reportFailure(QStringLiteral("BN NOT ADDED"));
            }
        } else {
            bnNameCtrl.clear();
            postedStrCtrl.clear();
            emit warningNotice(QStringLiteral("BN ADDED ALREADY "));
        }
    }
    // Runs on every path, refused input included, so the next duplicate test compares against a
    // fresh list.
    getbnlist();
    isBnSaving = false;
    notifyListeners();
    return lastAddOk;
}

// Deletes only the soldiers and reports its own failure. It is also called from inside the
// transaction of deleteselectedBnUser, so inTransaction has to accept being nested.
bool CommonProvider::deletebnuser() {
    // All of the battalion's soldiers go, or none, and the log says so.
    const bool ok = inTransaction([&] {
        if (!execute(QStringLiteral("DELETE FROM Users WHERE bn = ?"), {addedbn},
                     QStringLiteral("deleting the soldiers of %1").arg(addedbn))) {
            return false;
        }
        // The count is that of the latest completed write, so it must be taken before anything
        // else is written. Twelve deleted rows give "12 soldiers".
        audit(AuditLog::Action::BattalionSoldiersDeleted, addedbn,
              QStringLiteral("%1 soldiers").arg(database->getChanges()));
        return true;
    });
    qCDebug(lcDiag) << "deletebnuser" << addedbn << (ok ? "done" : "failed");
    if (!ok) {
        reportFailure(QStringLiteral("USERS NOT DELETED"));
    }
    notifyListeners();
    return ok;
}

// The loaded list allUsers decides the way: with no soldier of this battalion in it, only the
// battalion row is deleted, through deleteselectedBn. Otherwise soldiers and battalion go in one
// outer transaction. The lists in memory are changed only after that has succeeded.
bool CommonProvider::deleteselectedBnUser() {
    notifyListeners();
    // The look-up ignores letter case; the delete itself matches the name exactly.
    const QString wanted = addedbn.toUpper();
    const bool hasSoldiers = std::any_of(allUsers.cbegin(), allUsers.cend(), [&](const UserPtr& u) {
        return u->bn.toString().toUpper() == wanted;
    });
    qCDebug(lcDiag) << "deleteselectedBnUser" << addedbn << "soldiers loaded:" << hasSoldiers;
    if (!hasSoldiers) {
        return deleteselectedBn();
    }

    // The soldiers and the battalion go together, or neither does.
    bool soldiersGone = false;
    const bool deleted = inTransaction([&] {
        soldiersGone = deletebnuser();  // says itself why it failed
        if (!soldiersGone) {
            return false;
        }
        // The name is read before the delete; afterwards the row is gone and the log would get the
        // bare id.
        const QString name = battalionName(*database, selectedBnId);
        if (!deleteraw(selectedBnId, Schema::Bataliyan)) {
            return false;
        }
        audit(AuditLog::Action::BattalionDeleted, name);
        return true;
    });
    if (!deleted) {
        if (soldiersGone) {
            reportFailure(QStringLiteral("BN NOT DELETED"));
        }
        getbnlist();
        notifyListeners();
        return false;
    }
    // Must come before finishBnDeletion, which overwrites addedbn. The comparison is exact, like
    // that of the DELETE, so soldiers whose battalion differs in letter case stay in the list as
    // they do in the table.
    allUsers.removeIf([&](const UserPtr& u) { return u->bn == addedbn; });
    notifyListeners();
    getuserdata(0, true);
    getbnlist();
    finishBnDeletion();
    notifyListeners();
    return true;
}

bool CommonProvider::deleteselectedBn() {
    notifyListeners();
    const bool deleted = inTransaction([&] {
        const QString name = battalionName(*database, selectedBnId);
        // The test of the changed row stands directly after the delete, before the log entry is
        // written, because a later write would replace the count it depends on.
        if (!deleteraw(selectedBnId, Schema::Bataliyan) ||
            !changedOneRow(QStringLiteral("battalion %1").arg(addedbn))) {
            return false;
        }
        audit(AuditLog::Action::BattalionDeleted, name);
        return true;
    });
    if (!deleted) {
        reportFailure(QStringLiteral("BN NOT DELETED"));
        getbnlist();
        notifyListeners();
        return false;
    }
    finishBnDeletion();
    notifyListeners();
    return true;
}

// Shared end of both ways of deleting, to be called once the transaction has succeeded. The
// battalion is matched by selectedBnId in bnList but by addedbn in bnNames, so the selection may
// return to its placeholder only after both removals.
void CommonProvider::finishBnDeletion() {
    bnList.removeIf(
        [&](const BnModal& bn) { return bn.id && QString::number(*bn.id) == selectedBnId; });
    bnNames.removeAll(addedbn);
    notifyListeners();
    getbnlist();
    emit successNotice(QStringLiteral("BN DELETE SUCCESSFULLY "));
    addedbn = QStringLiteral("SELECT BN");
    notifyListeners();
}
