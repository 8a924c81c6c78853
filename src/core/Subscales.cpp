/*
 * Turns the answers to the 42 seed questions into a sum and a band for each of three scales, and
 * formats them for display and export. Answers are matched to items by question text, collected in
 * a Found array and added up by sums(). A result exists only when every item has exactly one valid
 * answer; otherwise there is none, never a partial one. Stored JSON first goes through a quick
 * reader for the usual form, and any other form takes the general parser to the same rules.
 */
#include "Subscales.h"

#include <QHash>
#include <string>
#include <unordered_map>

#include "SeedData.h"

namespace Subscales {

namespace {

struct ScaleSpec {
    const char* name;
    std::array<int, kItemsPerScale> items;
    // Lowest sums of MILD, MODERATE, SEVERE and EXTREMELY SEVERE.
    std::array<int, 4> bandStarts;
};

// The row is picked by the numeric value of Scale, so the rows must stand in the order of that
// enum. The item numbers count from 1 in the order of the seed questions, and each of the 42
// belongs to exactly one scale. The band starts must rise from left to right.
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
    // Built once, at the first use, and shared by later calls.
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

char16_t unit(QChar c) {
    return c.unicode();
}
char16_t unit(char c) {
    // Going through unsigned char keeps a byte above 127 from turning negative where char is
    // signed.
    return static_cast<unsigned char>(c);
}

// 0 to 3 from a text of ASCII digits only; anything else gives nothing.
template <typename Text>
std::optional<int> itemAnswer(const Text& answer) {
    // The length limit keeps the value at 999 or less, so it cannot overflow. Leading zeros pass:
    // "002" gives 2, while "12" is refused by the range check below.
    if (answer.size() == 0 || answer.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const auto c : answer) {
        const char16_t code = unit(c);
        if (code < u'0' || code > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (code - u'0');
    }
    if (value > 3) {
        return std::nullopt;
    }
    return value;
}

// A missing answer is treated like an unreadable one. For an optional this overload is preferred
// to the template, which then handles the text inside.
std::optional<int> itemAnswer(const std::optional<QString>& answer) {
    return answer ? itemAnswer(*answer) : std::nullopt;
}

// The answers found for the 42 seed items, in seed order.
using Found = std::array<std::optional<int>, kSeedItems>;

std::optional<Result> sums(const Found& found) {
    Result result;
    for (const Scale scale : kScales) {
        int sum = 0;
        // Item numbers start at 1 and Found at 0, hence the item - 1. With 14 items of 0 to 3
        // each, a sum lies between 0 and 42.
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

// Seed question texts in UTF-8 to their item number less one. Written in a JSON
// string they stay as they are: none holds a quote, a backslash or a control
// character.
struct TextHash {
    using is_transparent = void;
    // Together with `is_transparent` this lets the map be searched with a string_view, without
    // building a std::string for each question.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using Utf8Items = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

const Utf8Items& seedItemsUtf8() {
    static const Utf8Items items = [] {
        Utf8Items map;
        const QList<QuestionsModal> seed = seedQuestions();
        for (int i = 0; i < seed.size(); ++i) {
            map.emplace(seed[i].question.toStdString(), i);
        }
        return map;
    }();
    return items;
}

// Reads an answer list in exactly the form encodeAnswerList writes it, with texts
// free of escapes: [{"id":1,"answer":"2","question":"..."},...]. Nothing when the
// text has any other form; otherwise what fromAnswers gives for it.
class WrittenForm {
  public:
    explicit WrittenForm(std::string_view json) : m_json(json) {}

    // The two levels of optional mean different things. An empty outer one says the text has
    // another form and must go to the general parser; an empty inner one says the form was right
    // but the answers give no result.
    std::optional<std::optional<Result>> read() {
        Found found;
        // An unusable answer does not end the reading, because the rest of the text must still
        // prove to have the expected form.
        bool usable = true;  // no seed item answered twice or with other than 0 to 3
        if (!take("[")) {
            return std::nullopt;
        }
        if (!take("]")) {
            for (;;) {
                std::string_view answer;
                std::string_view question;
                if (!take(R"({"id":)") || !id() || !take(R"(,"answer":)") || !text(answer) ||
                    !take(R"(,"question":)") || !text(question) || !take("}")) {
                    return std::nullopt;
                }
                const auto& seed = seedItemsUtf8();
                if (const auto it = seed.find(question); it != seed.end()) {
                    std::optional<int>& slot = found[static_cast<size_t>(it->second)];
                    const std::optional<int> value = itemAnswer(answer);
                    // `value` is tested for being present, so an answer of 0 counts as valid.
                    usable = usable && !slot && value;
                    slot = value;
                }
                if (take("]")) {
                    break;
                }
                if (!take(",")) {
                    return std::nullopt;
                }
            }
        }
        // Anything after the closing bracket, even a space, makes it another form.
        if (m_at != m_json.size()) {
            return std::nullopt;
        }
        return usable ? sums(found) : std::nullopt;
    }

  private:
    bool take(std::string_view literal) {
        // substr() shortens at the end of the text, so a cut-off text simply compares unequal. The
        // position moves only on a match.
        if (m_json.substr(m_at, literal.size()) != literal) {
            return false;
        }
        m_at += literal.size();
        return true;
    }

    bool id() {
        // The minus sign is optional, so the result is ignored. At least one digit must follow.
        take("-");
        const size_t start = m_at;
        while (m_at < m_json.size() && m_json[m_at] >= '0' && m_json[m_at] <= '9') {
            ++m_at;
        }
        return m_at > start;
    }

    // A string without escapes or control characters.
    bool text(std::string_view& out) {
        if (!take("\"")) {
            return false;
        }
        const size_t start = m_at;
        while (m_at < m_json.size() && m_json[m_at] != '"') {
            const auto c = static_cast<unsigned char>(m_json[m_at]);
            if (c == '\\' || c < 0x20) {
                return false;
            }
            ++m_at;
        }
        // The text ended before the closing quote.
        if (m_at == m_json.size()) {
            return false;
        }
        out = m_json.substr(start, m_at - start);
        ++m_at;
        return true;
    }

    std::string_view m_json;
    size_t m_at = 0;
};

// The five default category names, from the lowest stress to the highest.
const QStringList& defaultCategories() {
    // These must be spelled as in seedCriteria(). The order matters too, since disagreement()
    // measures the distance between positions.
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

// Counts the band starts that the sum has reached and uses the count as the index of the name. A
// DEPRESSION sum of 14 reaches 10 and 14, so step is 2 and the band is MODERATE; a sum of 9
// reaches none and is NORMAL.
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
    Found found;
    const QHash<QString, int>& seed = seedItems();
    for (const Questiondata& entry : answers) {
        // Entries without a question, or with one that is not a seed question, are passed over and
        // do not spoil the result. A seed question whose wording was changed falls here too, and
        // its item then stays open, so sums() gives nothing.
        if (!entry.question) {
            continue;
        }
        const auto it = seed.constFind(*entry.question);
        if (it == seed.cend()) {
            continue;
        }
        std::optional<int>& slot = found[static_cast<size_t>(*it)];
        const std::optional<int> answer = itemAnswer(entry.answer);
        // A second answer to the same item gives no result, even when both answers agree.
        if (slot || !answer) {
            return std::nullopt;
        }
        slot = answer;
    }
    return sums(found);
}

std::optional<Result> fromStoredAnswers(std::string_view json) {
    // Tests the outer optional only: a recognised text without a usable result returns here and is
    // not parsed again.
    if (auto written = WrittenForm(json).read()) {
        return *written;
    }
    return fromAnswers(
        parseAnswerList(QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size()))));
}

std::optional<Result> ofSoldier(const UsersModal& soldier) {
    // Answers count only while ExamStatus is "1"; for any other status they are not looked at.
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
            // Each scale keeps its line without a result, so the number of lines does not change.
            out << name(scale) + QLatin1Char(' ') + None;
        }
    }
    return out;
}

QString disagreement(const UsersModal& soldier) {
    // "NO CATEGORY" and an empty cell are not among the five names either.
    const qsizetype self = defaultCategories().indexOf(soldier.scoreCategory);
    const qsizetype jco = defaultCategories().indexOf(soldier.jcoCategory);
    // Neighbouring categories do not count as a disagreement: MILD against MODERATE is 1 apart and
    // gives an empty text, NORMAL against MODERATE is 2 apart and is reported. indexOf() gives -1
    // for a name not in the list, so such a soldier is left out.
    if (self < 0 || jco < 0 || qAbs(self - jco) < 2) {
        return {};
    }
    return Disagree;
}

// row() must fill these columns in the same order: three cells about the soldier, a sum and a band
// for each scale, then the last two.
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
            // Two placeholders stand in for the sum and the band, so that the later cells stay
            // under their headers.
            cells << None << None;
        }
    }
    cells << soldier.jcoCategory << disagreement(soldier);
    return cells;
}

}  // namespace Subscales
