/*
 * Builds the record types from rows keyed by column name and converts answer lists between their
 * stored JSON text and Questiondata. The helpers at the top settle how absent values are treated:
 * textOr() replaces them with a default, while the optional readers keep them distinguishable from
 * empty text. Loading a soldier runs from UsersModal::fromJson() to parseAnswerList() and on to
 * Questiondata::fromJson(), which reads JSON objects with the same helpers as database rows.
 * encodeAnswerList() is the way back and keeps a fixed text form.
 */
#include "Records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "Log.h"

namespace {

// A missing key and a NULL value both give the default; anything else is taken as it is.
QString textOr(const QVariantMap& row, const char* key, const QString& fallback = QString()) {
    const auto it = row.constFind(QLatin1String(key));
    if (it == row.cend() || it->isNull() || !it->isValid()) {
        return fallback;
    }
    return it->toString();
}

// Unlike textOr(), this keeps "no value" apart from an empty text. encodeAnswerList() needs the
// difference, as it writes null for the first and "" for the second.
std::optional<QString> optionalText(const QVariantMap& row, const char* key) {
    const auto it = row.constFind(QLatin1String(key));
    if (it == row.cend() || it->isNull() || !it->isValid()) {
        return std::nullopt;
    }
    return it->toString();
}

std::optional<qint64> optionalId(const QVariantMap& row) {
    const auto it = row.constFind(QStringLiteral("id"));
    if (it == row.cend() || it->isNull() || !it->isValid()) {
        return std::nullopt;
    }
    // A value that cannot be read as a whole number counts as no id, rather than the 0 that
    // toLongLong() returns on failure. Numeric text such as "7" is accepted as 7.
    bool ok = false;
    const qint64 id = it->toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return id;
}

// Appends the text as a quoted JSON string. Quotes, backslashes and control characters have to be
// escaped, or the stored list could not be parsed again.
void appendJsonString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\b':
                out += QLatin1String("\\b");
                break;
            case '\f':
                out += QLatin1String("\\f");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (c.unicode() < 0x20) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

Questiondata Questiondata::fromJson(const QVariantMap& json) {
    Questiondata q;
    q.id = optionalId(json);
    q.question = optionalText(json, "question");
    q.answer = optionalText(json, "answer");
    return q;
}

// Columns the query did not select are treated like NULL ones, so a partial row still gives a
// usable record. The computed labels jcoCategory and scoreCategory are not read here and keep
// their initial values.
UsersModal UsersModal::fromJson(const Row& row) {
    UsersModal u;
    u.id = optionalId(row);
    u.rank = textOr(row, "rank");
    u.name = textOr(row, "name");
    u.coy_sqn_bty = textOr(row, "coy_sqn_bty");
    u.bn = textOr(row, "bn");
    u.service = textOr(row, "service");
    u.dt_of_indn = textOr(row, "dt_of_indn");
    u.med_cat = textOr(row, "med_cat");
    u.leave = textOr(row, "leave");
    u.marital_staus = textOr(row, "marital_staus");
    u.army_no = textOr(row, "army_no");
    u.score = textOr(row, "score");
    u.ExamStatus = textOr(row, "ExamStatus");
    u.suggestion = textOr(row, "suggestion");
    u.jcoreview = textOr(row, "jcoreview", QStringLiteral("-1"));
    // textOr() replaces only missing and NULL values, so an empty stored text needs this second
    // step to end as "-1" too. isjcoreview below has no such step: an empty text there stays
    // empty.
    if (u.jcoreview.isEmpty()) {
        u.jcoreview = QStringLiteral("-1");
    }
    u.jcoanswervalue = textOr(row, "jcoanswervalue");
    u.isjcoreview = textOr(row, "isjcoreview", QStringLiteral("0"));
    u.simcount = textOr(row, "simcount");
    u.loancount = textOr(row, "loancount");
    u.simcardstatus = textOr(row, "simcardstatus");
    u.loanstatus = textOr(row, "loanstatus");
    // A row without this column, or with NULL in it, leaves the list empty and skips the JSON
    // parsing.
    if (const auto answers = optionalText(row, "answerlist")) {
        u.answerlist = parseAnswerList(*answers);
    }
    return u;
}

QuestionsModal QuestionsModal::fromJson(const Row& row) {
    QuestionsModal q;
    q.id = optionalId(row);
    q.question = textOr(row, "question");
    q.labela = textOr(row, "labela");
    q.labelb = textOr(row, "labelb");
    q.labelc = textOr(row, "labelc");
    q.labeld = textOr(row, "labeld");
    q.valuea = textOr(row, "valuea");
    q.valueb = textOr(row, "valueb");
    q.valuec = textOr(row, "valuec");
    q.valued = textOr(row, "valued");
    return q;
}

CriteriaListmodal CriteriaListmodal::fromJson(const Row& row) {
    CriteriaListmodal c;
    c.id = optionalId(row);
    c.name = textOr(row, "name");
    c.firstvalue = textOr(row, "firstvalue");
    c.secondvalue = textOr(row, "secondvalue");
    return c;
}

BnModal BnModal::fromJson(const Row& row) {
    BnModal b;
    b.id = optionalId(row);
    b.bnname = textOr(row, "bnname");
    b.postedstr = textOr(row, "postedstr");
    return b;
}

QList<Questiondata> parseAnswerList(const QString& json) {
    // Empty text is not valid JSON; returning early treats it as "no answers" without logging a
    // warning.
    if (json.isEmpty()) {
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Valid JSON is not enough: "{}" parses without error but is refused because its top level is
    // an object.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCWarning(lcDiag) << "answerlist is not a JSON array, read as empty:" << json.left(80);
        return {};
    }
    QList<Questiondata> answers;
    const QJsonArray array = doc.array();
    answers.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject()) {
            qCWarning(lcDiag) << "answerlist holds something other than objects, read as empty:"
                              << json.left(80);
            // One wrong element discards the whole list, including answers already read:
            // [{"id":1},5] gives no answers, not one.
            return {};
        }
        // A JSON null becomes a null QVariant, so it reads back as an unset optional, the same as
        // a missing key. This undoes the nulls that encodeAnswerList() writes.
        answers.append(Questiondata::fromJson(value.toObject().toVariantMap()));
    }
    return answers;
}

// Builds the text by hand because QJsonObject would sort the keys, putting answer before id. An
// element with id 7, answer "A" and no question gives {"id":7,"answer":"A","question":null}; an
// empty list gives [].
QString encodeAnswerList(const QList<Questiondata>& answers) {
    QString out;
    out += QLatin1Char('[');
    bool first = true;
    for (const Questiondata& a : answers) {
        if (!first) {
            out += QLatin1Char(',');
        }
        first = false;
        out += QLatin1String("{\"id\":");
        out += a.id ? QString::number(*a.id) : QStringLiteral("null");
        out += QLatin1String(",\"answer\":");
        if (a.answer) {
            appendJsonString(out, *a.answer);
        } else {
            out += QLatin1String("null");
        }
        out += QLatin1String(",\"question\":");
        if (a.question) {
            appendJsonString(out, *a.question);
        } else {
            out += QLatin1String("null");
        }
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

// AnswerList::list() returns a reference even when it holds no list, so the empty one must outlive
// the call. All such records share this constant object.
const QList<Questiondata>& AnswerList::empty() {
    static const QList<Questiondata> none;
    return none;
}
