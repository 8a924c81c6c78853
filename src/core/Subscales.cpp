#include "Subscales.h"

#include <QHash>

#include "SeedData.h"

namespace Subscales {

namespace {

struct ScaleSpec {
    const char* name;
    std::array<int, kItemsPerScale> items;
    // Lowest sums of MILD, MODERATE, SEVERE and EXTREMELY SEVERE.
    std::array<int, 4> bandStarts;
};

const ScaleSpec& spec(Scale scale) {
    static const std::array<ScaleSpec, 3> specs{{
        {"DEPRESSION", {3, 5, 10, 13, 16, 17, 21, 24, 26, 31, 34, 37, 38, 42}, {10, 14, 21, 28}},
        {"ANXIETY", {2, 4, 7, 9, 15, 19, 20, 23, 25, 28, 30, 36, 40, 41}, {8, 10, 15, 20}},
        {"STRESS", {1, 6, 8, 11, 12, 14, 18, 22, 27, 29, 32, 33, 35, 39}, {15, 19, 26, 34}},
    }};
    return specs[static_cast<size_t>(scale)];
}

const QStringList& bandNames() {
    static const QStringList names{"NORMAL", "MILD", "MODERATE", "SEVERE", "EXTREMELY SEVERE"};
    return names;
}

// Seed question text to its item number less one.
const QHash<QString, int>& seedItems() {
    static const QHash<QString, int> items = [] {
        QHash<QString, int> map;
        const QList<QuestionsModal> seed = seedQuestions();
        for (int i = 0; i < seed.size(); ++i) {
            map.insert(seed[i].question, i);
        }
        return map;
    }();
    return items;
}

// 0 to 3 from a text of ASCII digits only; anything else gives nothing.
std::optional<int> itemAnswer(const std::optional<QString>& answer) {
    if (!answer || answer->isEmpty() || answer->size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : *answer) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > 3) {
        return std::nullopt;
    }
    return value;
}

// The five default category names, from the lowest stress to the highest.
const QStringList& defaultCategories() {
    static const QStringList names{"NORMAL STRESS", "MILD STRESS", "MODERATE STRESS",
                                   "SEVERE STRESS", "EXTREMELY SEVERE STRESS"};
    return names;
}

}  // namespace

QString name(Scale scale) {
    return QLatin1String(spec(scale).name);
}

const std::array<int, kItemsPerScale>& items(Scale scale) {
    return spec(scale).items;
}

QString band(Scale scale, int sum) {
    int step = 0;
    for (const int start : spec(scale).bandStarts) {
        if (sum >= start) {
            ++step;
        }
    }
    return bandNames().at(step);
}

std::optional<Result> fromAnswers(const QList<Questiondata>& answers) {
    std::array<std::optional<int>, kSeedItems> found;
    const QHash<QString, int>& seed = seedItems();
    for (const Questiondata& entry : answers) {
        if (!entry.question) {
            continue;
        }
        const auto it = seed.constFind(*entry.question);
        if (it == seed.cend()) {
            continue;
        }
        std::optional<int>& slot = found[static_cast<size_t>(*it)];
        const std::optional<int> answer = itemAnswer(entry.answer);
        if (slot || !answer) {
            return std::nullopt;
        }
        slot = answer;
    }
    Result result;
    for (const Scale scale : kScales) {
        int sum = 0;
        for (const int item : items(scale)) {
            const std::optional<int>& answer = found[static_cast<size_t>(item - 1)];
            if (!answer) {
                return std::nullopt;
            }
            sum += *answer;
        }
        result.values[static_cast<size_t>(scale)] = {sum, band(scale, sum)};
    }
    return result;
}

std::optional<Result> ofSoldier(const UsersModal& soldier) {
    if (soldier.ExamStatus != QLatin1String("1")) {
        return std::nullopt;
    }
    return fromAnswers(soldier.answerlist);
}

QStringList lines(const std::optional<Result>& result) {
    QStringList out;
    for (const Scale scale : kScales) {
        if (result) {
            const Value& value = (*result)[scale];
            out << QStringLiteral("%1 %2 %3").arg(name(scale)).arg(value.sum).arg(value.band);
        } else {
            out << name(scale) + QLatin1Char(' ') + None;
        }
    }
    return out;
}

QString disagreement(const UsersModal& soldier) {
    // "NO CATEGORY" and an empty cell are not among the five names either.
    const qsizetype self = defaultCategories().indexOf(soldier.scoreCategory);
    const qsizetype jco = defaultCategories().indexOf(soldier.jcoCategory);
    if (self < 0 || jco < 0 || qAbs(self - jco) < 2) {
        return {};
    }
    return Disagree;
}

const QStringList& headers() {
    static const QStringList list{
        "ARMY NO.",    "BN",           "SCORE",  "DEPRESSION",  "DEPRESSION BAND",
        "ANXIETY",     "ANXIETY BAND", "STRESS", "STRESS BAND", "SENIOR JCO EVALUATION",
        "DISAGREEMENT"};
    return list;
}

QStringList row(const UsersModal& soldier, const std::optional<Result>& result) {
    QStringList cells{soldier.army_no, soldier.bn, soldier.score};
    for (const Scale scale : kScales) {
        if (result) {
            cells << QString::number((*result)[scale].sum) << (*result)[scale].band;
        } else {
            cells << None << None;
        }
    }
    cells << soldier.jcoCategory << disagreement(soldier);
    return cells;
}

}  // namespace Subscales
