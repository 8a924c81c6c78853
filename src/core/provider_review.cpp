// Storing the senior JCO's review of one soldier.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "History.h"
#include "Log.h"
#include "Schema.h"

namespace {

const QString kNotSaved = QStringLiteral("REVIEW NOT SAVED");

UserPtr firstWithId(const UserList& list, qint64 id) {
    for (const UserPtr& u : list) {
        if (u && u->id == id) {
            return u;
        }
    }
    return nullptr;
}

// The review score the soldier's row holds, "none" when he was not reviewed.
QString reviewBefore(SQLite::Database& database, qint64 id) {
    SQLite::Statement query(database, "SELECT isjcoreview, jcoreview FROM Users WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep() || QString::fromUtf8(query.getColumn(0).getText()) != "1") {
        return QStringLiteral("none");
    }
    return QString::fromUtf8(query.getColumn(1).getText());
}

}  // namespace

bool CommonProvider::storejcoreview(const QString& score, const QString& answers) {
    if (isJcoReviewSaving) {
        setLastError(QStringLiteral("a review is being stored"));
        return false;
    }
    if (!selecteduser || !selecteduser->id) {
        setLastError(QStringLiteral("no soldier is selected"));
        reportFailure(kNotSaved);
        return false;
    }
    isJcoReviewSaving = true;
    notifyListeners();

    const qint64 id = *selecteduser->id;
    // The row and its entry in the review history are stored together, or neither.
    const bool ok = inTransaction([&] {
        const QString before = reviewBefore(*database, id);
        if (!updatequery({{"isjcoreview", "1"}, {"jcoreview", score}, {"jcoanswervalue", answers}},
                         id, Schema::Users)) {
            return false;
        }
        // An update that matched no row stored nothing: that must not read as a success.
        if (database->getChanges() == 0) {
            setLastError(QStringLiteral("the soldier %1 is no longer in the database").arg(id));
            return false;
        }
        History::recordReview(*database, id, History::momentNow());
        const auto [armyNo, bn] = soldierOf(id);
        audit(AuditLog::Action::ReviewStored, armyNo,
              QStringLiteral("bn %1; review %2 -> %3").arg(bn, before, score));
        return true;
    });
    qCDebug(lcDiag) << "review of" << id << score << answers << (ok ? "stored" : "NOT stored");
    if (!ok) {
        isJcoReviewSaving = false;
        reportFailure(kNotSaved);
        notifyListeners();
        return false;
    }

    // The records change only once the row has: memory never shows a review that
    // the database does not hold.
    const UserPtr inAllUsers = firstWithId(allUsers, id);
    const UserPtr onPage = firstWithId(finalUserList, id);
    for (const UserPtr& record : {selecteduser, inAllUsers, onPage}) {
        if (record) {
            record->isjcoreview = QStringLiteral("1");
            record->jcoreview = score;
            record->jcoanswervalue = answers;
        }
    }
    if (!onPage) {
        // The page on show is read again (only it: the JCO list holds no more).
        qCDebug(lcDiag) << "reviewed soldier" << id << "not on the page on show; reading it again";
        if (getuserpage(pageIndex * 10)) {
            getscorevalue();
        }
    }
    isJcoReviewSaving = false;
    notifyListeners();
    return true;
}
