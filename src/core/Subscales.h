#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>

#include "Records.h"

// The depression, anxiety and stress subscales of the seed questionnaire, a
// published 42-item scale whose items fall into three groups of fourteen. They
// stand beside the total score and its category and never replace them. Pure
// functions: answer lists and records in, numbers and texts out.
namespace Subscales {

enum class Scale { Depression, Anxiety, Stress };
inline constexpr std::array<Scale, 3> kScales{Scale::Depression, Scale::Anxiety, Scale::Stress};
inline constexpr int kSeedItems = 42;
inline constexpr int kItemsPerScale = 14;

// What stands for a soldier without subscales.
inline const QString None = QStringLiteral("\u2014");
// The mark of a self-evaluation far from the senior JCO's rating.
inline const QString Disagree = QStringLiteral("DISAGREE");
inline const QString DisagreeHint = QStringLiteral("SELF AND JCO RATINGS DISAGREE");

// "DEPRESSION", "ANXIETY", "STRESS".
QString name(Scale scale);

// The seed item numbers (1 to 42, in seed order) that make up the scale.
const std::array<int, kItemsPerScale>& items(Scale scale);

// "NORMAL", "MILD", "MODERATE", "SEVERE" or "EXTREMELY SEVERE" for a sum of the
// scale (0 to 42).
QString band(Scale scale, int sum);

struct Value {
    int sum = 0;
    QString band;
};

// The three subscales, in the order of kScales.
struct Result {
    std::array<Value, 3> values;
    const Value& operator[](Scale scale) const { return values[static_cast<size_t>(scale)]; }
};

// The subscales of one answer list. An entry belongs to seed item k when its
// question text equals seed question k exactly; other entries are ignored. Nothing
// unless each of the 42 seed questions appears exactly once, answered with a whole
// number from 0 to 3: an edited, missing or repeated item gives no subscales rather
// than a guess.
std::optional<Result> fromAnswers(const QList<Questiondata>& answers);

// The same from an answer list as stored (JSON text in UTF-8). A list in the form
// this program writes is read straight from its bytes, which keeps a file of
// 100,000 soldiers quick; any other form is parsed in full.
std::optional<Result> fromStoredAnswers(std::string_view json);

// A soldier's subscales: only for a completed examination (ExamStatus "1"). While
// another examination is under way his earlier answers still stand in the row,
// but the score they belonged to has been wiped, so they give nothing.
std::optional<Result> ofSoldier(const UsersModal& soldier);

// "DEPRESSION 12 MILD", "ANXIETY 3 NORMAL", "STRESS 20 MODERATE"; without
// subscales "DEPRESSION —" and so on.
QStringList lines(const std::optional<Result>& result);

// "DISAGREE" when the self-evaluation's category and the senior JCO's band are
// both among the five default names "NORMAL STRESS" ... "EXTREMELY SEVERE STRESS"
// and lie two or more steps apart; else "". Reads the labels the classification
// has set on the record (scoreCategory, jcoCategory).
QString disagreement(const UsersModal& soldier);

// The columns of the subscales list and file.
const QStringList& headers();
// One soldier: army number, battalion, score, the three subscales each with its
// band ("—" for both without subscales), the senior JCO's band and the mark.
QStringList row(const UsersModal& soldier, const std::optional<Result>& result);

}  // namespace Subscales
