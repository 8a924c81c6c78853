// Finding the soldier to examine, and storing his examination.
#include "CommonProvider.h"
#include "Distinct.h"
#include "History.h"
#include "Log.h"
#include "Schema.h"

// Takes a soldier from a typed army number to a stored examination. He is found either in
// finalUserList or by a query on Users, and both ways leave him in selecteduser. updatestatus then
// marks his row with ExamStatus 2 and score 0, and submintusertest later replaces these with
// status 1 and the total of the question weights. Both writes share a transaction with their audit
// entry. The typed number and addedbn, the chosen battalion, steer the lookups and the export.
bool CommonProvider::getselecteduser() {
    const QString typed = enterarynoctr.text();
    qCDebug(lcDiag) << "army number typed:" << typed;
    // An empty list leaves selecteduser as it was and tells no listener, whereas a list without a
    // match sets it to null.
    if (finalUserList.isEmpty()) {
        return true;
    }
    // Army numbers are not unique across battalions (an edit or an import can repeat
    // one): the soldier of the chosen battalion comes first, so the examination is
    // never stored on a namesake elsewhere. Without one, the first match is shown.
    UserPtr found;
    for (const UserPtr& soldier : std::as_const(finalUserList)) {
        if (soldier->army_no != typed) {
            continue;
        }
        // With matches in battalions B, A and A and addedbn A, the soldier of B is held first,
        // then the first of A replaces him and ends the search.
        if (soldier->bn == addedbn) {
            found = soldier;
            break;
        }
        if (!found) {
            found = soldier;
        }
    }
    selecteduser = found;
    notifyListeners();
    return true;
}

bool CommonProvider::getarmynolist() {
    const auto rows =
        selectRows(QStringLiteral("SELECT army_no FROM Users WHERE bn = ? ORDER BY id"), {addedbn},
                   QStringLiteral("reading the army numbers of %1").arg(addedbn));
    if (!rows) {
        return false;
    }
    DistinctList armyNos;
    for (const Row& row : *rows) {
        armyNos.add(row.value(QStringLiteral("army_no")).toString());
    }
    armyNoList = armyNos.take();
    qCDebug(lcDiag) << "army numbers of" << addedbn << ":" << armyNoList.size();
    notifyListeners();
    return true;
}

bool CommonProvider::lookupselecteduser() {
    const QString typed = enterarynoctr.text();
    qCDebug(lcDiag) << "army number typed:" << typed;
    // The comparison bn = ? gives 1 for the chosen battalion and 0 for another, so DESC puts its
    // soldiers first; among equals the lowest id wins.
    const auto rows = selectRows(
        QStringLiteral(
            "SELECT id, rank, name, coy_sqn_bty, bn, service, dt_of_indn, med_cat, leave, "
            "marital_staus, army_no, score, ExamStatus, suggestion, jcoreview, "
            "jcoanswervalue, isjcoreview, simcount, loancount, simcardstatus, "
            "loanstatus FROM Users WHERE army_no = ? ORDER BY bn = ? DESC, id LIMIT 1"),
        {typed, addedbn}, QStringLiteral("looking up army number %1").arg(typed));
    if (!rows) {
        return false;
    }
    selecteduser = rows->isEmpty()
                       ? nullptr
                       : std::make_shared<UsersModal>(UsersModal::fromJson(rows->first()));
    notifyListeners();
    return true;
}

bool CommonProvider::updatestatus() {
    if (!selecteduser || !selecteduser->id) {
        setLastError(QStringLiteral("no soldier is selected"));
        return false;
    }
    // From now until a finished submission the soldier counts as having left midway.
    const qint64 id = *selecteduser->id;
    const bool ok = inTransaction([&] {
        // An UPDATE that matches no row is no error in SQL, so without the row check a deleted
        // soldier would still get an ExamStarted entry.
        if (!updatequery({{"ExamStatus", "2"}, {"score", "0"}}, id, Schema::Users) ||
            !changedOneRow(QStringLiteral("soldier %1").arg(id))) {
            return false;
        }
        const auto [armyNo, bn] = soldierOf(id);
        audit(AuditLog::Action::ExamStarted, armyNo, QStringLiteral("bn %1").arg(bn));
        return true;
    });
    if (!ok) {
        reportFailure(QStringLiteral("EXAMINATION NOT STARTED"));
    }
    return ok;
}

// Adds up the answers as whole-number weights: "2", " 3 " and "2.5" give 5. Pass null for answers
// when just the total is wanted.
qint64 examinationScore(const QList<QuestionsModal>& questions, QList<Questiondata>* answers) {
    qint64 score = 0;
    for (const QuestionsModal& q : questions) {
        if (answers) {
            // Kept before the weight is read, so an answer that counts as 0 is still in the stored
            // list.
            answers->append({q.id, q.question, q.answer});
        }
        bool whole = false;
        const qint64 weight = q.answer.trimmed().toLongLong(&whole);
        if (whole) {
            score += weight;
        } else {
            qCWarning(lcDiag) << "weight" << q.answer << "of question" << q.id.value_or(-1)
                              << "is not a whole number; it counts as 0";
        }
    }
    return score;
}

bool CommonProvider::submintusertest(const QString& id) {
    // Turns away a second submission begun while the first is running, for instance from a
    // listener called by a notification below.
    if (isSubmittingTest) {
        setLastError(QStringLiteral("the examination is being stored"));
        return false;
    }
    isSubmittingTest = true;
    notifyListeners();

    QList<Questiondata> answers;
    const qint64 score = examinationScore(allQuestions, &answers);
    qCDebug(lcDiag) << "examination score:" << score;
    notifyListeners();

    // The row and its entry in the screening history are stored together, or neither.
    const bool ok = inTransaction([&] {
        const bool updated = updatequery({{"suggestion", suggestionCtrl.text()},
                                          {"score", QString::number(score)},
                                          {"ExamStatus", "1"},
                                          {"answerlist", encodeAnswerList(answers)},
                                          {"simcardstatus", simPurposeCtrl.text()},
                                          {"loanstatus", loanAboutCtrl.text()},
                                          {"simcount", selectedSimCount.value_or(QString())},
                                          {"loancount", selectedLoanCount.value_or(QString())}},
                                         id, Schema::Users);
        // An update that matched no row stored nothing: that must not read as a success.
        if (!updated || !changedOneRow(QStringLiteral("soldier %1").arg(id))) {
            return false;
        }
        // The call gets the id and the moment but no score, so it follows the update that puts the
        // score in the row.
        History::recordExam(*database, id.toLongLong(), History::momentNow());
        const auto [armyNo, bn] = soldierOf(id.toLongLong());
        audit(AuditLog::Action::ExamStored, armyNo,
              QStringLiteral("bn %1; score %2").arg(bn).arg(score));
        return true;
    });
    qCDebug(lcDiag) << "examination of" << id << (ok ? "stored" : "NOT stored");
    if (ok) {
        // Cleared on success alone: after a failure the typed suggestion is still there for
        // another try.
        suggestionCtrl.clear();
        notifyListeners();
    } else {
        reportFailure(QStringLiteral("EXAMINATION NOT SAVED"));
    }
    isSubmittingTest = false;
    notifyListeners();
    return ok;
}

// Reads from the database, not from selecteduser, so the file holds what is stored now. Soldiers
// of the battalion who share the number all go in, by id, and no match still calls getCsv with an
// empty list.
bool CommonProvider::exportexamineduser() {
    const auto rows =
        selectRows(QStringLiteral("SELECT * FROM Users WHERE bn = ? AND army_no = ? ORDER BY id"),
                   {addedbn, enterarynoctr.text()}, QStringLiteral("reading the examined soldier"));
    if (!rows) {
        reportFailure(QStringLiteral("FILE NOT SAVED"));
        return false;
    }
    UserList soldiers;
    for (const Row& row : *rows) {
        soldiers.append(std::make_shared<UsersModal>(UsersModal::fromJson(row)));
    }
    return getCsv(soldiers);
}
