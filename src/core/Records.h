#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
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

// A `Users` row: one soldier with his examination results and his review.
struct UsersModal {
    // The fields are in the order the passes over a whole formation read them, so that
    // each pass touches as few of a record's cache lines as it can: the data page's
    // filter and review bands first, then the score categories, then the calculator's
    // and the chart's choices.
    std::optional<qint64> id;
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
    QList<Questiondata> answerlist;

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
