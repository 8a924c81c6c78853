/*
 * Gives soldiers a category in two independent ways: from the exam score against category rows,
 * and from the review against bands. Both read the bounds once with readNumber and remember the
 * result for a text, so soldiers with equal texts share the work. For scores, examState first
 * sorts out soldiers without a result, and only the rest reach matchScore; ScoreClassifier is fed
 * soldier by soldier and finish comes last, to hand over what was gathered on the way. The
 * classifiers keep pointers into the caller's rows or bands, which must outlive them unchanged.
 * Numbers that cannot be read are collected instead of stopping the run.
 */
#include "Classification.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "Distinct.h"
#include "ReadAhead.h"

namespace Classification {

namespace {

// Takes ASCII digits only. Digits of other scripts must fail here, because readNumber later
// narrows each character to a char.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the run of digits starting at `from`.
qsizetype digitsFrom(QStringView text, qsizetype from) {
    qsizetype i = from;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i - from;
}

// Whether a well-formed unsigned decimal text that a double cannot hold is too
// large (rather than too small): the power of ten of its first significant digit.
bool isHuge(const std::string& ascii) {
    const size_t e = ascii.find_first_of("eE");
    const std::string mantissa = ascii.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        size_t k = e + 1;
        const bool negative = k < ascii.size() && ascii[k] == '-';
        if (k < ascii.size() && (ascii[k] == '-' || ascii[k] == '+')) {
            ++k;
        }
        // The cap keeps a very long exponent from overflowing; a value that size already settles
        // the answer for ordinary mantissas.
        for (; k < ascii.size() && exponent < 1'000'000'000; ++k) {
            exponent = exponent * 10 + (ascii[k] - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    const size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const size_t firstWhole = whole.find_first_not_of('0');
    // The place of the first significant digit, with the number seen as 0.d times a power of ten.
    // "1234e400" has position 4, and 400 + 4 is above zero, so huge; "0.001e-400" has position -2,
    // and -402 means too small.
    long long position = 0;
    if (firstWhole != std::string::npos) {
        position = static_cast<long long>(whole.size() - firstWhole);
    } else if (point != std::string::npos) {
        const size_t firstFraction = mantissa.find_first_not_of('0', point + 1);
        position = -static_cast<long long>(
            firstFraction == std::string::npos ? mantissa.size() : firstFraction - point - 1);
    }
    return exponent + position > 0;
}

bool isOneOf(const Text& text, std::initializer_list<QLatin1StringView> choices) {
    for (const QLatin1StringView choice : choices) {
        if (text == choice) {
            return true;
        }
    }
    return false;
}

// A category row with its bounds read once per run.
struct PreparedRow {
    // Points into the caller's list. A bound that is no number stays empty here and is reported
    // only when a match needs it.
    const CriteriaListmodal* row;
    std::optional<double> lower;
    std::optional<double> upper;
};

// The label of one soldier matched by score, and the row names it produced.
// No label: no row holds the score. An unreadable number goes into `invalid`
// and gives `ok` false: that soldier stays unlabelled, the others go on.
struct ScoreMatch {
    bool ok = true;
    std::optional<QString> label;
    QList<const QString*> names;  // names of the matching rows, each by itself
};

// Needs at least one row; callers deal with an empty list first. A row holds its lower bound but
// not its upper one: with A from 0 to 50 and B from 50 to 100, a score of 50 is B alone. Where
// rows overlap, the names are joined in row order: A from 0 to 60 and B from 50 to 100 give "A-B"
// for 55.
ScoreMatch matchScore(const QString& scoreText, const QList<PreparedRow>& rows,
                      DistinctList& invalid) {
    ScoreMatch match;
    const std::optional<double> score = readNumber(scoreText);
    if (!score) {
        invalid.add(scoreText);
        match.ok = false;
        return match;
    }
    const PreparedRow& last = rows.constLast();
    if (!last.upper) {
        invalid.add(last.row->secondvalue);
        match.ok = false;
        return match;
    }
    // The last row is open upwards: with an upper bound of 100, scores of 100 and more belong to
    // it. Last means last in the list, whatever its bounds are.
    if (*score >= *last.upper) {
        match.label = last.row->name;
        match.names.append(&last.row->name);
        return match;
    }
    for (const PreparedRow& row : rows) {
        // An unreadable bound ends the match even when an earlier row already held the score,
        // since the label could be incomplete. An unreadable upper bound matters only if the lower
        // one lets the score in.
        if (!row.lower) {
            invalid.add(row.row->firstvalue);
            match.ok = false;
            return match;
        }
        if (*row.lower > *score) {
            continue;
        }
        if (!row.upper) {
            invalid.add(row.row->secondvalue);
            match.ok = false;
            return match;
        }
        if (*score < *row.upper) {
            match.names.append(&row.row->name);
        }
    }
    if (match.names.size() == 1) {
        match.label = *match.names.constFirst();
    } else if (!match.names.isEmpty()) {
        // The dash is the separator at which ChartPoints::compute splits the label again.
        QString joined = *match.names.constFirst();
        for (qsizetype i = 1; i < match.names.size(); ++i) {
            joined += QLatin1Char('-');
            joined += *match.names[i];
        }
        match.label = joined;
    }
    return match;
}

}  // namespace

// The variants differ in what counts as missing. A score of "0" with status "0" is NotGiven on the
// data page and for all users, but Scored in the dropdown. An empty score with an empty status is
// NotGiven on the data page only; the other two call it Scored, and the empty text then fails as a
// number if there are rows.
ExamState examState(ScoreVariant variant, const UsersModal& user) {
    using L = QLatin1StringView;
    bool noScore = false;
    bool notGiven = false;
    switch (variant) {
        case ScoreVariant::DataPage:
            noScore = isOneOf(user.score, {L("null"), L("0"), L("")});
            notGiven = isOneOf(user.ExamStatus, {L("0"), L("")});
            break;
        case ScoreVariant::AllUsers:
            noScore = isOneOf(user.score, {L("null"), L("0"), L("")});
            notGiven = user.ExamStatus == L("0");
            break;
        case ScoreVariant::Dropdown:
            noScore = isOneOf(user.score, {L("null"), L("")});
            notGiven = user.ExamStatus == L("0");
            break;
    }
    // Both states need a missing score: a soldier with status "2" and a score of 45 is Scored.
    if (noScore && notGiven) {
        return ExamState::NotGiven;
    }
    if (noScore && user.ExamStatus == L("2")) {
        return ExamState::LeftMidway;
    }
    return ExamState::Scored;
}

// Accepts an optional sign, digits with an optional point, and an optional exponent, with spaces
// around them. ".5" and "5." are numbers; ".", "1e" and "1,5" are not and give no value.
std::optional<double> readNumber(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace()) {
        ++begin;
    }
    while (end > begin && text[end - 1].isSpace()) {
        --end;
    }
    const QStringView number = text.sliced(begin, end - begin);

    // Check the shape first: the converter below would also take "inf", "nan"
    // and hexadecimal forms, which are not stored numbers.
    qsizetype i = 0;
    bool negative = false;
    if (i < number.size() && (number[i] == QLatin1Char('+') || number[i] == QLatin1Char('-'))) {
        negative = number[i] == QLatin1Char('-');
        ++i;
    }
    // The sign stays out of the text for from_chars, which takes no leading plus; a minus is put
    // back at the end.
    const qsizetype mantissaStart = i;
    const qsizetype whole = digitsFrom(number, i);
    i += whole;
    qsizetype fraction = 0;
    if (i < number.size() && number[i] == QLatin1Char('.')) {
        ++i;
        fraction = digitsFrom(number, i);
        i += fraction;
    }
    if (whole == 0 && fraction == 0) {
        return std::nullopt;
    }
    if (i < number.size() && (number[i] == QLatin1Char('e') || number[i] == QLatin1Char('E'))) {
        ++i;
        if (i < number.size() && (number[i] == QLatin1Char('+') || number[i] == QLatin1Char('-'))) {
            ++i;
        }
        const qsizetype exponent = digitsFrom(number, i);
        if (exponent == 0) {
            return std::nullopt;
        }
        i += exponent;
    }
    if (i != number.size()) {
        return std::nullopt;
    }

    // Only ASCII is left; from_chars does not depend on the process locale.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(number.size() - mantissaStart));
    for (qsizetype k = mantissaStart; k < number.size(); ++k) {
        ascii.push_back(static_cast<char>(number[k].unicode()));
    }
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // For a number out of range, from_chars still reports the end of the text, so such a number
    // passes here and is settled below.
    if (ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as a decimal reader gives.
        value = isHuge(ascii) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign applies to the replacement values too: "-1e999" becomes minus infinity.
    return negative ? -value : value;
}

struct ScoreClassifier::State {
    // Keeps a reference to the list and pointers to its rows, so the caller's list must outlive
    // the classifier.
    State(ScoreVariant v, const QList<CriteriaListmodal>& r)
        : variant(v),
          rows(r),
          buildsCategories(v != ScoreVariant::DataPage),
          emptyRowsLabel(v == ScoreVariant::DataPage ? NoRowsLabel : QStringLiteral("")) {
        prepared.reserve(r.size());
        for (const CriteriaListmodal& row : r) {
            prepared.append({&row, readNumber(row.firstvalue), readNumber(row.secondvalue)});
        }
    }

    ScoreVariant variant;
    const QList<CriteriaListmodal>& rows;
    QList<PreparedRow> prepared;
    bool buildsCategories;
    // For variants other than the data page this is an empty text, not a missing label:
    // applyScoreLabels writes it over an old category, while a missing label leaves the old one.
    QString emptyRowsLabel;
    DistinctList invalid;
    DistinctList categories;
    // Keyed by the score text alone, which is enough because the rows stay the same for the
    // classifier's life.
    SameTextMemo<ScoreMatch> matches;
    bool offersEveryRow = false;
};

ScoreClassifier::ScoreClassifier(ScoreVariant variant, const QList<CriteriaListmodal>& rows)
    : m_state(std::make_unique<State>(variant, rows)) {}

ScoreClassifier::~ScoreClassifier() = default;

// Calls `take` exactly once per soldier, with either a text or an optional text, which is why
// callers pass a generic lambda. Categories and unreadable numbers are gathered as a side effect.
template <typename Take>
void ScoreClassifier::visit(const UsersModal& soldier, Take take) {
    State& s = *m_state;
    switch (examState(s.variant, soldier)) {
        case ExamState::NotGiven:
            take(ExamNotGiven);
            if (s.buildsCategories) {
                s.categories.add(ExamNotGiven);
            }
            return;
        case ExamState::LeftMidway:
            take(ExamLeftMidway);
            if (s.buildsCategories) {
                s.categories.add(ExamLeftMidway);
            }
            return;
        case ExamState::Scored:
            break;
    }
    // Also keeps matchScore from being called without rows.
    if (s.prepared.isEmpty()) {
        take(s.emptyRowsLabel);
        return;
    }
    const ScoreMatch& match = s.matches.get(
        soldier.score, [&] { return matchScore(soldier.score.toString(), s.prepared, s.invalid); });
    take(match.label);
    // A failed match adds no category. A score that lies in no row is not a failure and goes on.
    if (!match.ok || !s.buildsCategories) {
        return;
    }
    for (const QString* name : match.names) {
        s.categories.add(*name);
    }
    // One readable score is enough, even if no row holds it. The matched names were added before
    // this, so they are handed over ahead of the full row list.
    if (s.variant == ScoreVariant::Dropdown && !s.offersEveryRow) {
        // The query calculator offers every category once any soldier has a score.
        s.offersEveryRow = true;
        for (const CriteriaListmodal& row : s.rows) {
            s.categories.add(row.name);
        }
    }
}

std::optional<QString> ScoreClassifier::label(const UsersModal& soldier) {
    std::optional<QString> label;
    visit(soldier, [&](const auto& given) { label = given; });
    return label;
}

// For callers that need only the categories and unreadable numbers from finish, without keeping a
// label.
void ScoreClassifier::count(const UsersModal& soldier) {
    visit(soldier, [](const auto&) {});
}

// Call it after the last soldier. It leaves `labels` empty, which classifyScores fills itself; the
// data page gets no categories either.
ScoreLabels ScoreClassifier::finish() {
    ScoreLabels result;
    switch (m_state->variant) {
        case ScoreVariant::DataPage:
            break;
        case ScoreVariant::AllUsers:
            result.categories = m_state->categories.take();
            // The heading is there even when no soldier gave a category, unlike in the dropdown,
            // whose list then stays empty.
            result.categories.prepend(CriteriaHeading);
            break;
        case ScoreVariant::Dropdown:
            result.categories = m_state->categories.take();
            if (!result.categories.isEmpty() && result.categories.constFirst() != CriteriaHeading) {
                // Drops repeats, so a row that bears the heading's name is not offered a second
                // time.
                result.categories = eachOnce(QStringList{CriteriaHeading} + result.categories);
            }
            break;
    }
    result.invalidNumbers = m_state->invalid.take();
    return result;
}

ScoreLabels classifyScores(ScoreVariant variant, const UserList& users,
                           const QList<CriteriaListmodal>& rows) {
    ScoreClassifier classifier(variant, rows);
    QList<std::optional<QString>> labels;
    labels.reserve(users.size());
    // Labels are appended, so matching them to soldiers by index relies on the visits going in
    // list order.
    ReadAhead::forEach(
        users, [](const UsersModal& ahead) { ReadAhead::touch(ahead.score, ahead.ExamStatus); },
        [&](qsizetype i) { labels.append(classifier.label(*users[i])); });
    ScoreLabels result = classifier.finish();
    result.labels = std::move(labels);
    return result;
}

// Pairs by index, so `users` must be the list that was classified, in the same order. A soldier
// without a label keeps the category he had.
void applyScoreLabels(const UserList& users, const ScoreLabels& result) {
    SharedTexts labels;
    for (qsizetype i = 0; i < users.size() && i < result.labels.size(); ++i) {
        if (result.labels[i]) {
            users[i]->scoreCategory = labels.get(*result.labels[i]);
        }
    }
}

struct ReviewLabeller::Bands {
    struct Prepared {
        const JcoReviewCalculationModal* band;
        std::optional<double> lower;
        std::optional<double> upper;
    };
    QList<Prepared> prepared;
    DistinctList invalid;
    // A band as text and as the record's field: the soldiers it is written to share it.
    struct Labelled {
        std::optional<QString> label;
        Text field;
    };
    SameTextMemo<Labelled> memo;
    // One text per band, also when a review is worked out again.
    SharedTexts fields;

    Labelled labelled(const QString& text) {
        Labelled result{compute(text), Text()};
        if (result.label) {
            result.field = fields.get(*result.label);
        }
        return result;
    }

    // Bands include both bounds, and the last band that holds the review wins instead of names
    // being joined: with X from 0 to 50 and Y from 50 to 100, a review of 50 is Y.
    std::optional<QString> compute(const QString& text) {
        const std::optional<double> review = readNumber(text);
        if (!review) {
            invalid.add(text);
            return std::nullopt;
        }
        std::optional<QString> label;
        for (const Prepared& band : std::as_const(prepared)) {
            // Gives up the label found so far as well, because a later band could have replaced
            // it.
            if (!band.lower) {
                invalid.add(band.band->lower);
                return std::nullopt;
            }
            if (*band.lower > *review) {
                continue;
            }
            if (!band.upper) {
                invalid.add(band.band->upper);
                return std::nullopt;
            }
            if (*review <= *band.upper) {
                label = band.band->label;  // the walk goes on: a later band wins
            }
        }
        return label;
    }
};

ReviewLabeller::ReviewLabeller(const QList<JcoReviewCalculationModal>& bands)
    : m_bands(std::make_unique<Bands>()) {
    m_bands->prepared.reserve(bands.size());
    for (const JcoReviewCalculationModal& band : bands) {
        m_bands->prepared.append({&band, readNumber(band.lower), readNumber(band.upper)});
    }
}

ReviewLabeller::~ReviewLabeller() = default;

// The reference points into this labeller's memo; copy the label before the labeller goes away.
const std::optional<QString>& ReviewLabeller::bandOf(const Text& review) {
    return m_bands->memo.get(review, [&] { return m_bands->labelled(review.toString()); }).label;
}

// A review that cannot be read or lies in no band leaves the soldier's old category in place.
void ReviewLabeller::label(UsersModal& soldier) {
    const Bands::Labelled& band = m_bands->memo.get(
        soldier.jcoreview, [&] { return m_bands->labelled(soldier.jcoreview.toString()); });
    // Nearly every soldier keeps the very label he has; it is then not written again.
    if (band.label && soldier.jcoCategory.identity() != band.field.identity()) {
        soldier.jcoCategory = band.field;
    }
}

QStringList ReviewLabeller::takeInvalid() {
    return m_bands->invalid.take();
}

// Leaves the soldiers unchanged; applyReviewLabels writes the result to them. labelReviews does
// both in one pass.
ReviewLabels classifyReviews(const UserList& users, const QList<JcoReviewCalculationModal>& bands) {
    ReviewLabeller labeller(bands);
    ReviewLabels result;
    result.labels.reserve(users.size());
    for (const UserPtr& user : users) {
        result.labels.append(labeller.bandOf(user->jcoreview));
    }
    result.invalidNumbers = labeller.takeInvalid();
    return result;
}

QStringList labelReviews(const UserList& users, const QList<JcoReviewCalculationModal>& bands) {
    // One pass, with no label per soldier held on the side: the data page labels a
    // million soldiers again on every change of its filter.
    ReviewLabeller labeller(bands);
    ReadAhead::forEach(
        users,
        [](const UsersModal& ahead) { ReadAhead::touch(ahead.jcoreview, ahead.jcoCategory); },
        [&](qsizetype i) { labeller.label(*users[i]); });
    return labeller.takeInvalid();
}

void applyReviewLabels(const UserList& users, const ReviewLabels& result) {
    SharedTexts labels;
    for (qsizetype i = 0; i < users.size() && i < result.labels.size(); ++i) {
        if (result.labels[i]) {
            users[i]->jcoCategory = labels.get(*result.labels[i]);
        }
    }
}

// Explains an empty category where it can. With rows from 10 to 20 and 30 to 40, an unlabelled
// score of 25 gives NoCategory, while 35 gives an empty text, because a row does hold it. A stored
// category is returned as it is, as is the empty one of a soldier without a readable score.
QString selfEvaluationText(const UsersModal& user, const QList<CriteriaListmodal>& rows) {
    if (!user.scoreCategory.isEmpty() ||
        examState(ScoreVariant::DataPage, user) != ExamState::Scored ||
        !readNumber(user.score.toString()).has_value()) {
        return user.scoreCategory;
    }
    if (rows.isEmpty()) {
        return NoCategory;
    }
    // The bounds are read again on each call, unlike in ScoreClassifier, so the cost grows with
    // soldiers times rows when called over a list.
    QList<PreparedRow> prepared;
    prepared.reserve(rows.size());
    for (const CriteriaListmodal& row : rows) {
        prepared.append({&row, readNumber(row.firstvalue), readNumber(row.secondvalue)});
    }
    DistinctList invalid;
    const ScoreMatch match = matchScore(user.score, prepared, invalid);
    // A row bound that is no number leaves the soldier unlabelled, which says
    // nothing about where his score lies.
    return match.ok && !match.label ? NoCategory : QString();
}

}  // namespace Classification
