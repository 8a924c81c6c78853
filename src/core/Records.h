#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <limits>
#include <memory>
#include <optional>

#include "Text.h"

// One table row as read from the database: column name to value. A NULL column
// is an invalid (null) QVariant; `id` is a qint64, every other column text.
using Row = QVariantMap;

// One element of a soldier's stored answer list.
struct Questiondata {
    std::optional<qint64> id;
    std::optional<QString> question;
    std::optional<QString> answer;

    static Questiondata fromJson(const QVariantMap& json);
};

// A soldier's id: a std::optional<qint64> in 8 bytes (no row has the smallest
// 64-bit number as its id; SQLite never gives one out).
class SoldierId {
  public:
    constexpr SoldierId() noexcept = default;
    constexpr SoldierId(std::nullopt_t) noexcept {}         // NOLINT: implicit
    constexpr SoldierId(qint64 id) noexcept : m_id(id) {}   // NOLINT: implicit
    constexpr SoldierId(std::optional<qint64> id) noexcept  // NOLINT: implicit
        : m_id(id.value_or(kNone)) {}
    constexpr operator std::optional<qint64>() const noexcept {  // NOLINT: implicit
        return has_value() ? std::optional<qint64>(m_id) : std::nullopt;
    }

    constexpr bool has_value() const noexcept { return m_id != kNone; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    constexpr qint64 operator*() const noexcept { return m_id; }
    qint64 value() const { return has_value() ? m_id : throw std::bad_optional_access(); }
    constexpr qint64 value_or(qint64 other) const noexcept { return has_value() ? m_id : other; }
    constexpr void reset() noexcept { m_id = kNone; }

    friend constexpr bool operator==(SoldierId a, SoldierId b) noexcept { return a.m_id == b.m_id; }
    friend constexpr bool operator==(SoldierId a, qint64 b) noexcept {
        return a.has_value() && a.m_id == b;
    }
    friend constexpr bool operator==(SoldierId a, const std::optional<qint64>& b) noexcept {
        return a == SoldierId(b);
    }

  private:
    static constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    qint64 m_id = kNone;
};

// The answers of a soldier's last completed examination: a QList in 8 bytes, for the
// many records (every soldier of a bulk list) that hold none.
class AnswerList {
  public:
    AnswerList() noexcept = default;
    AnswerList(QList<Questiondata> answers) { *this = std::move(answers); }  // NOLINT: implicit
    AnswerList(const AnswerList& other)
        : m_answers(other.m_answers ? std::make_unique<QList<Questiondata>>(*other.m_answers)
                                    : nullptr) {}
    AnswerList(AnswerList&&) noexcept = default;
    AnswerList& operator=(const AnswerList& other) {
        if (this != &other) {
            *this = other.list();
        }
        return *this;
    }
    AnswerList& operator=(AnswerList&&) noexcept = default;
    AnswerList& operator=(QList<Questiondata> answers) {
        if (answers.isEmpty()) {
            m_answers.reset();
        } else {
            m_answers = std::make_unique<QList<Questiondata>>(std::move(answers));
        }
        return *this;
    }
    ~AnswerList() = default;

    const QList<Questiondata>& list() const { return m_answers ? *m_answers : empty(); }
    operator const QList<Questiondata>&() const { return list(); }  // NOLINT: implicit

    bool isEmpty() const { return !m_answers || m_answers->isEmpty(); }
    qsizetype size() const { return list().size(); }
    void clear() { m_answers.reset(); }
    QList<Questiondata>::const_iterator begin() const { return list().begin(); }
    QList<Questiondata>::const_iterator end() const { return list().end(); }
    const Questiondata& operator[](qsizetype i) const { return list()[i]; }

  private:
    static const QList<Questiondata>& empty();
    std::unique_ptr<QList<Questiondata>> m_answers;
};

// A `Users` row: one soldier with his examination results and his review.
struct UsersModal {
    // The fields are in the order the passes over a whole formation read them, so that
    // each pass touches as few of a record's cache lines as it can: the data page's
    // filter and review bands first, then the score categories, then the calculator's
    // and the chart's choices.
    SoldierId id;
    Text marital_staus;
    Text med_cat;
    Text jcoreview = Text::ascii("-1");
    Text jcoCategory = Text::ascii("PENDING");  // computed label, never stored
    Text score;
    Text ExamStatus;
    Text scoreCategory;  // computed label, never stored
    Text bn;
    Text coy_sqn_bty;
    Text rank;
    Text service;
    Text isjcoreview = Text::ascii("0");
    Text army_no;
    Text name;
    Text dt_of_indn;
    Text leave;
    Text suggestion;
    Text jcoanswervalue;
    Text simcount;
    Text loancount;
    Text simcardstatus;
    Text loanstatus;
    // The answers of the last completed examination. Lists of all soldiers loaded in
    // bulk (allUsers, the loaders' pages) leave it empty; see readUsers.
    AnswerList answerlist;

    static UsersModal fromJson(const Row& row);
};

// Loaded soldiers are shared: the page on show and the list it came from refer to
// the same records, so a label written through one is seen through the other.
using UserPtr = std::shared_ptr<UsersModal>;
using UserList = QList<UserPtr>;

// A `Questionnaire` row, plus the weight of the option chosen during an examination.
struct QuestionsModal {
    std::optional<qint64> id;
    QString question;
    QString labela;
    QString labelb;
    QString labelc;
    QString labeld;
    QString valuea;
    QString valueb;
    QString valuec;
    QString valued;
    QString answer;  // not stored in the table

    static QuestionsModal fromJson(const Row& row);
};

// A `Criteria` row: one score category with its lower and upper bound.
struct CriteriaListmodal {
    std::optional<qint64> id;
    QString name;
    QString firstvalue;
    QString secondvalue;

    static CriteriaListmodal fromJson(const Row& row);
};

// A `Bataliyan` row.
struct BnModal {
    std::optional<qint64> id;
    QString bnname;
    QString postedstr;

    static BnModal fromJson(const Row& row);
};

// One band of the senior JCO review score.
struct JcoReviewCalculationModal {
    QString lower;
    QString upper;
    QString label;
};

// One column group of the category chart.
struct SalesData {
    QString category;
    int selfCount = 0;
    int jcoCount = 0;
    int commonCount = 0;
};

// Parses a stored answer list. Anything but a JSON array of objects gives an empty
// list (and a console line): one damaged row must not hide the others.
QList<Questiondata> parseAnswerList(const QString& json);

// Encodes an answer list as stored: no blanks, keys id, answer, question in this
// order, characters outside ASCII written as themselves.
QString encodeAnswerList(const QList<Questiondata>& answers);
