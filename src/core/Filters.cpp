/*
 * Narrows a list of soldiers by exact comparison of their fields and gathers the choices a field
 * offers. matching chains keepEqual over the particulars in cascade order, each step working on
 * the result of the one before. keepCategory instead looks for a category among the dash-separated
 * parts of two labels. The input list is left unchanged, and results hold the same UserPtr
 * entries, so records are shared rather than copied.
 */
#include "Filters.h"

#include "Distinct.h"

namespace Filters {

UserList keepEqual(const UserList& users, Text UsersModal::*field, const QString& value,
                   const QString& heading) {
    if (value == heading) {
        return users;
    }
    UserList kept;
    for (const UserPtr& user : users) {
        if ((*user).*field == value) {
            kept.append(user);
        }
    }
    return kept;
}

UserList inBattalion(const UserList& users, const QString& bn) {
    UserList kept;
    for (const UserPtr& user : users) {
        if (user->bn == bn) {
            kept.append(user);
        }
    }
    return kept;
}

// Compares whole parts: "A-BC" has the parts "A" and "BC", not "B". An empty label has one empty
// part, and a category that itself contains a dash matches nothing.
bool hasPart(QStringView label, QStringView category) {
    qsizetype from = 0;
    while (true) {
        const qsizetype dash = label.indexOf(QLatin1Char('-'), from);
        const qsizetype end = dash < 0 ? label.size() : dash;
        if (label.sliced(from, end - from) == category) {
            return true;
        }
        if (dash < 0) {
            return false;
        }
        from = dash + 1;
    }
}

bool bearsCategory(const UsersModal& user, const QString& category) {
    return hasPart(user.scoreCategory.toString(), category) ||
           hasPart(user.jcoCategory.toString(), category);
}

UserList keepCategory(const UserList& users, const QString& category) {
    if (category == CriteriaHeading) {
        return users;
    }
    UserList kept;
    for (const UserPtr& user : users) {
        if (bearsCategory(*user, category)) {
            kept.append(user);
        }
    }
    return kept;
}

UserList matching(const UserList& users, const Selections& selections, Level upTo) {
    const struct {
        Level level;
        Text UsersModal::*field;
        const QString& value;
        const QString& heading;
    } steps[] = {
        {Level::Battalion, &UsersModal::bn, selections.bn, BnHeading},
        {Level::Company, &UsersModal::coy_sqn_bty, selections.coy, CoyHeading},
        {Level::Rank, &UsersModal::rank, selections.rank, RankHeading},
        {Level::Service, &UsersModal::service, selections.service, ServiceHeading},
    };
    UserList set = users;
    for (const auto& step : steps) {
        set = keepEqual(set, step.field, step.value, step.heading);
        // Checked after filtering, so the step `upTo` names still counts: Level::Rank applies
        // battalion, company and rank but not service.
        if (step.level == upTo) {
            break;
        }
    }
    return set;
}

QStringList choices(const UserList& users, Text UsersModal::*field, const QString& heading) {
    // Returning a reference picks DistinctList's Text overload without copying the field, so a
    // repeated text can be skipped before it is decoded.
    QStringList list =
        eachOnce(users, [field](const UserPtr& u) -> const Text& { return (*u).*field; });
    list.prepend(heading);
    return list;
}

}  // namespace Filters
