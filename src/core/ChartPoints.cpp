/*
 * Turns the evaluation labels already stored on the soldiers into the columns of a chart.
 * categoryList builds the choices, categoriesToDraw reduces them to the names to draw, and compute
 * counts the soldiers of one battalion under each name. Counting compares label texts only and
 * never looks at scores or bounds, so labels have to be up to date before compute runs. colourOf
 * and pointText then work on a single category or column.
 */
#include "ChartPoints.h"

#include <algorithm>
#include <vector>

#include "Classification.h"
#include "Distinct.h"

namespace ChartPoints {

QStringList categoryList(const QStringList& criteriaNames) {
    QStringList list{Filters::CriteriaHeading, Classification::ExamLeftMidway,
                     Classification::ExamNotGiven};
    list += criteriaNames;
    // A row named like a heading or an examination state must not draw twice.
    return eachOnce(list);
}

QStringList categoriesToDraw(const QStringList& categories, const QString& chosen) {
    if (chosen == Filters::CriteriaHeading) {
        return categories;
    }
    // The name is not checked against `categories`: one that no soldier carries still gets its
    // column.
    return {chosen};
}

QList<SalesData> compute(const UserList& users, const QString& bn, const Narrowing& narrowing,
                         const QStringList& categories) {
    QList<SalesData> points;
    if (users.isEmpty()) {
        return points;
    }
    // Columns in order; a category listed twice draws twice with the same counts.
    std::vector<int> columnOf;  // per entry of `categories`: its column, or -1
    QStringList drawn;
    for (const QString& category : categories) {
        if (category == Filters::CriteriaHeading) {
            columnOf.push_back(-1);
            continue;
        }
        // For CRITERIA, A, B, A this gives columnOf -1, 0, 1, 0 and drawn A, B: counting runs over
        // two columns, and the points come out as A, B, A.
        columnOf.push_back(static_cast<int>(drawn.indexOf(category)));
        if (columnOf.back() < 0) {
            columnOf.back() = static_cast<int>(drawn.size());
            drawn.append(category);
        }
    }
    std::vector<SalesData> counts(drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        counts[i].category = drawn[i];
    }
    // The column of a review band, and the columns a self-evaluation label counts in
    // (each once: a label naming a category twice, "A-A", still counts the soldier
    // once), worked out once for each label.
    SameTextMemo<qsizetype> jcoColumns;
    SameTextMemo<std::vector<qsizetype>> selfColumns;
    const auto columnsOf = [&](const Text& labelText) {
        std::vector<qsizetype> columns;
        // Holds the characters that the views below point into.
        const QString whole = labelText.toString();
        const QStringView label = whole;
        qsizetype from = 0;
        while (true) {
            const qsizetype dash = label.indexOf(QLatin1Char('-'), from);
            const qsizetype end = dash < 0 ? label.size() : dash;
            const QStringView part = label.sliced(from, end - from);
            for (qsizetype c = 0; c < drawn.size(); ++c) {
                if (drawn[c] == part &&
                    std::find(columns.begin(), columns.end(), c) == columns.end()) {
                    columns.push_back(c);
                }
            }
            // Tested after the part was compared, so the last part counts too: "A-B" with A, B and
            // C drawn gives columns 0 and 1, and a label without a dash is one part.
            if (dash < 0) {
                return columns;
            }
            from = dash + 1;
        }
    };

    for (qsizetype s = 0; s < users.size(); ++s) {
        const UsersModal& user = *users[s];
        if (user.bn != bn ||
            (narrowing.coy != Filters::CoyHeading && user.coy_sqn_bty != narrowing.coy) ||
            (narrowing.rank != Filters::RankHeading && user.rank != narrowing.rank) ||
            (narrowing.service != Filters::ServiceHeading && user.service != narrowing.service)) {
            continue;
        }
        // A review band that is not drawn gives -1, which equals no self-evaluation column below.
        const qsizetype jcoColumn = jcoColumns.get(
            user.jcoCategory, [&] { return drawn.indexOf(user.jcoCategory.toString()); });
        if (jcoColumn >= 0) {
            ++counts[jcoColumn].jcoCount;
        }
        for (const qsizetype c :
             selfColumns.get(user.scoreCategory, [&] { return columnsOf(user.scoreCategory); })) {
            ++counts[c].selfCount;
            // With self-evaluation "A-B" and review band B, A gets a self count and B gets one
            // count of each kind. A soldier adds at most one common count.
            if (c == jcoColumn) {
                ++counts[c].commonCount;
            }
        }
    }

    for (const int column : columnOf) {
        if (column >= 0) {
            points.append(counts[column]);
        }
    }
    return points;
}

QString colourOf(const QString& category, const QList<CriteriaListmodal>& rows) {
    if (!rows.isEmpty() && category == rows.constLast().name) {
        return LastRowColour;
    }
    // Reached only when the last row's name did not match, so a name shared by both rows takes the
    // last row's colour.
    if (rows.size() >= 2 && category == rows[rows.size() - 2].name) {
        return SecondLastRowColour;
    }
    return OtherColour;
}

QString pointText(const SalesData& point) {
    if (point.category == Classification::ExamLeftMidway ||
        point.category == Classification::ExamNotGiven) {
        return QStringLiteral("\n\nSELF EVALUATION-%1").arg(point.selfCount);
    }
    return QStringLiteral("SELF EVALUATION-%1\n\n JCO EVALUATION-%2\n\n COMMON EVALUATION-%3")
        .arg(point.selfCount)
        .arg(point.jcoCount)
        .arg(point.commonCount);
}

}  // namespace ChartPoints
