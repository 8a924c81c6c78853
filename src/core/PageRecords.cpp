/*
 * Cuts one page out of a soldier list as fresh copies with reset category labels, and gathers the
 * distinct army numbers of one battalion; neither writes to the list it is given.
 */
#include "PageRecords.h"

#include "Distinct.h"
#include "RecordArena.h"

UserList pageRecords(const UserList& users, qsizetype offset, qsizetype limit) {
    UserList copies;
    offset = std::max<qsizetype>(0, offset);
    if (offset >= users.size()) {
        return copies;
    }
    // With 25 users, offset 20 and limit 10 this is min(25, 30) = 25, so the last page holds 5
    // copies.
    const qsizetype end = limit < 0 ? users.size() : std::min(users.size(), offset + limit);
    copies.reserve(end - offset);
    const UsersModal unlabelled;
    RecordArena records;
    for (qsizetype i = offset; i < end; ++i) {
        UserPtr copy = records.copy(*users[i]);
        copy->scoreCategory = unlabelled.scoreCategory;
        copy->jcoCategory = unlabelled.jcoCategory;
        copies.append(std::move(copy));
    }
    return copies;
}

QStringList armyNumbersIn(const UserList& soldiers, const QString& bn) {
    DistinctList armyNos;
    for (const UserPtr& u : soldiers) {
        if (u->bn == bn) {
            armyNos.add(u->army_no);
        }
    }
    return armyNos.take();
}
