// The questionnaire and criteria imports into a fresh database, on arbitrary
// file contents.
#include <SQLiteCpp/Statement.h>
#include <QSet>

#include "CommonProvider.h"
#include "CriteriaCsv.h"
#include "CriteriaRules.h"
#include "FreshDatabase.h"
#include "FuzzEntries.h"
#include "QuestionnaireCsv.h"
#include "Utf8Text.h"

namespace FuzzEntries {

namespace {

QString describe(const CommonProvider::ImportOutcome& outcome) {
    return QStringLiteral("ok %1, added %2, skipped %3 (%4)")
        .arg(outcome.ok)
        .arg(outcome.added)
        .arg(outcome.skipped)
        .arg(outcome.message.left(200));
}

QString text(const SQLite::Column& column) {
    return utf8Text(column.getText(), column.getBytes());
}

// The rows of `sql` (texts, id order) after the first `skip`, one list per row.
QList<QStringList> rowsAfter(CommonProvider& provider, const char* sql, qint64 skip) {
    QList<QStringList> rows;
    SQLite::Statement query(*provider.database, sql);
    for (qint64 row = 0; query.executeStep(); ++row) {
        if (row < skip) {
            continue;
        }
        QStringList cells;
        for (int i = 0; i < query.getColumnCount(); ++i) {
            cells << text(query.getColumn(i));
        }
        rows << cells;
    }
    return rows;
}

// What an import of the same file does a second time: it adds nothing.
QString secondImport(FreshDatabase& fresh, const CommonProvider::ImportOutcome& second,
                     qsizetype dataRows, qint64 stored, const char* countSql) {
    if (!second.ok || second.added != 0 || second.skipped != dataRows ||
        fresh.count(countSql) != stored) {
        return QStringLiteral("imported a second time: ") + describe(second);
    }
    return {};
}

}  // namespace

// Into a fresh database: a file the questionnaire reader refuses stores nothing;
// any other stores, after the seed questions and in file order, each question
// whose text (letter case ignored) was not stored before, as written, with its
// weights as the reader gives them, and skips the others. Again, it adds nothing.
QString questionnaireImport(QByteArrayView data) {
    FreshDatabase fresh;
    CommonProvider& provider = fresh.provider();
    constexpr const char* countSql = "SELECT count(*) FROM Questionnaire";
    const qint64 before = fresh.count(countSql);
    QSet<QString> known;
    for (const QuestionsModal& seed : provider.fixedQuestions) {
        known.insert(seed.question.toLower());
    }

    const QString path = sandboxFile(QStringLiteral("fuzz-BREVANE-QUESTIONNAIRE.csv"), data);
    const CommonProvider::ImportOutcome first = provider.pickFileforques(path);
    const QuestionnaireCsv::Parsed parsed = QuestionnaireCsv::parse(data);
    const qint64 stored = fresh.count(countSql);
    if (!parsed.ok) {
        if (first.ok || stored != before) {
            return QStringLiteral("a refused file gave ") + describe(first);
        }
        return {};
    }
    QList<QStringList> expected;
    for (const QuestionsModal& q : parsed.questions) {
        if (!known.contains(q.question.toLower())) {
            expected << QStringList{q.question, q.labela, q.labelb, q.labelc, q.labeld,
                                    q.valuea,   q.valueb, q.valuec, q.valued};
        }
    }
    if (!first.ok || first.added != expected.size() ||
        first.skipped != parsed.questions.size() - expected.size()) {
        return QStringLiteral("%1 questions, %2 new, but ")
                   .arg(parsed.questions.size())
                   .arg(expected.size()) +
               describe(first);
    }
    const QList<QStringList> added =
        rowsAfter(provider,
                  "SELECT question, labela, labelb, labelc, labeld, valuea, valueb, valuec, valued "
                  "FROM Questionnaire ORDER BY id",
                  before);
    if (added != expected) {
        return QStringLiteral("the questions stored differ from the file's");
    }
    if (provider.allQuestions.size() != stored) {
        return QStringLiteral("%1 questions loaded of %2")
            .arg(provider.allQuestions.size())
            .arg(stored);
    }
    return secondImport(fresh, provider.pickFileforques(path), parsed.questions.size(), stored,
                        countSql);
}

// The same for categories: names as written, the two values with two decimals,
// and the range's upper end where the last stored row ended.
QString criteriaImport(QByteArrayView data) {
    FreshDatabase fresh;
    CommonProvider& provider = fresh.provider();
    constexpr const char* countSql = "SELECT count(*) FROM Criteria";
    const qint64 before = fresh.count(countSql);
    QSet<QString> known;
    for (const CriteriaListmodal& seed : provider.fixedCriteria) {
        known.insert(seed.name.toLower());
    }
    const double upperBefore = provider.uppervalue;

    const QString path = sandboxFile(QStringLiteral("fuzz-BREVANE-CRITERIA.csv"), data);
    const CommonProvider::ImportOutcome first = provider.pickFileforCri(path);
    const CriteriaCsv::Parsed parsed = CriteriaCsv::parse(data);
    const qint64 stored = fresh.count(countSql);
    if (!parsed.ok) {
        if (first.ok || stored != before) {
            return QStringLiteral("a refused file gave ") + describe(first);
        }
        return {};
    }
    QList<QStringList> expected;
    double upper = upperBefore;
    for (const CriteriaCsv::Category& c : parsed.categories) {
        if (!known.contains(c.name.toLower())) {
            expected << QStringList{c.name, CriteriaRules::twoDecimals(c.lower),
                                    CriteriaRules::twoDecimals(c.upper)};
            upper = c.upper;
        }
    }
    if (!first.ok || first.added != expected.size() ||
        first.skipped != parsed.categories.size() - expected.size()) {
        return QStringLiteral("%1 categories, %2 new, but ")
                   .arg(parsed.categories.size())
                   .arg(expected.size()) +
               describe(first);
    }
    const QList<QStringList> added = rowsAfter(
        provider, "SELECT name, firstvalue, secondvalue FROM Criteria ORDER BY id", before);
    if (added != expected) {
        return QStringLiteral("the categories stored differ from the file's");
    }
    if (provider.uppervalue != upper || !provider.otherCategoryCtrl.text().isEmpty()) {
        return QStringLiteral("the range ends at %1, not %2").arg(provider.uppervalue).arg(upper);
    }
    if (provider.criteriaList.size() != stored) {
        return QStringLiteral("%1 categories loaded of %2")
            .arg(provider.criteriaList.size())
            .arg(stored);
    }
    return secondImport(fresh, provider.pickFileforCri(path), parsed.categories.size(), stored,
                        countSql);
}

}  // namespace FuzzEntries
