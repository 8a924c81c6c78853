// The questionnaire screen: its page of questions, the add and edit form, deleting.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "Log.h"
#include "Schema.h"
#include "Utf8Text.h"

namespace {

// The nine form fields in column order, as an insert or an update stores them.
Assignments questionFields(const CommonProvider& p) {
    // The keys are column names of Questionnaire, and the texts go in as typed, with no check
    // here. updatequestionvalue and queaddbycsv both store this list, so a column added here
    // reaches both.
    return {{"question", p.questionCtrl.text()}, {"labela", p.labelACtrl.text()},
            {"labelb", p.labelBCtrl.text()},     {"labelc", p.labelCCtrl.text()},
            {"labeld", p.labelDCtrl.text()},     {"valuea", p.valueACtrl.text()},
            {"valueb", p.valueBCtrl.text()},     {"valuec", p.valueCCtrl.text()},
            {"valued", p.valueDCtrl.text()}};
}

// The stored text of question `id`, for the log entry of its deletion.
QString questionText(SQLite::Database& database, const QString& id) {
    SQLite::Statement query(database, "SELECT question FROM Questionnaire WHERE id = ?");
    // An id that is not a number converts to 0, and the query then looks for row 0.
    query.bind(1, static_cast<int64_t>(id.toLongLong()));
    // With no such row the text is empty, which does not stop the deletion.
    if (!query.executeStep()) {
        return {};
    }
    const SQLite::Column text = query.getColumn(0);
    return utf8Text(text.getText(), text.getBytes());
}

}  // namespace

// The offset reaches getdata through pageOffset, a member that getuserdata sets too, so it must be
// assigned before the read.
bool CommonProvider::getquestionsdata(int offset) {
    pageOffset = offset;
    isQuestionLoading = true;
    notifyListeners();
    const auto rows = getdata(true, Schema::Questionnaire);
    if (!rows) {
        isQuestionLoading = false;
        reportFailure(QStringLiteral("QUESTIONS NOT LOADED"));
        notifyListeners();
        return false;
    }
    QList<QuestionsModal> page;
    page.reserve(rows->size());
    for (const Row& row : *rows) {
        page.append(QuestionsModal::fromJson(row));
    }
    // Replaced only once every row is converted: after a failed read the previous page is still
    // there.
    questionPage = std::move(page);
    notifyListeners();
    isQuestionLoading = false;
    notifyListeners();
    return true;
}

bool CommonProvider::deletesinglequestion(const QString& id) {
    const bool deleted = inTransaction([&] {
        // Read before the delete, since afterwards the row that holds the text is gone.
        const QString text = questionText(*database, id);
        if (!deleteraw(id, Schema::Questionnaire)) {
            return false;
        }
        // The count belongs to the latest data change, so it is taken right after the delete. An
        // id that matches no row leaves no log entry, yet still counts as success.
        if (database->getChanges() > 0) {
            audit(AuditLog::Action::QuestionDeleted, QStringLiteral("question %1").arg(id), text);
        }
        return true;
    });
    if (!deleted) {
        reportFailure(QStringLiteral("QUESTION NOT DELETED"));
        return false;
    }
    getquestionsdata(0);
    emit successNotice(QStringLiteral("Question Delete Successfully"));
    return true;
}

bool CommonProvider::deleteallquestions() {
    isQuestionDeleting = true;
    notifyListeners();
    const bool ok = inTransaction([this] {
        if (!deletetable(Schema::Questionnaire)) {
            return false;
        }
        // The count is worked out before audit runs: 40 deleted rows give "40 questions". Unlike a
        // single deletion, this one is logged even when the table was already empty.
        audit(AuditLog::Action::QuestionnaireDeleted, QString(),
              QStringLiteral("%1 questions").arg(database->getChanges()));
        return true;
    });
    if (!ok) {
        isQuestionDeleting = false;
        reportFailure(QStringLiteral("QUESTIONNAIRE NOT DELETED"));
        notifyListeners();
        return false;
    }
    notifyListeners();
    // Emptied only after the transaction succeeded, so a failed deletion keeps the loaded
    // questions. The reload below then refreshes questionPage.
    allQuestions.clear();
    notifyListeners();
    getquestionsdata(0);
    isQuestionDeleting = false;
    notifyListeners();
    return true;
}

bool CommonProvider::updatequestionvalue(const QString& id) {
    isQuestionSaving = true;
    notifyListeners();
    const bool ok = inTransaction([&] {
        if (!updatequery(questionFields(*this), id, Schema::Questionnaire)) {
            return false;
        }
        // SQLite counts the rows matched, not the values that differ: saving an unchanged form
        // gives 1, and 0 means the id is absent.
        if (database->getChanges() == 0) {
            // Deleted meanwhile: nothing was stored, and saying so is the truth.
            setLastError(QStringLiteral("the question is no longer stored"));
            return false;
        }
        // The log entry holds the new wording from the form; the text it replaces is not read.
        audit(AuditLog::Action::QuestionEdited, QStringLiteral("question %1").arg(id),
              questionCtrl.text());
        return true;
    });
    if (!ok) {
        isQuestionSaving = false;
        reportFailure(QStringLiteral("QUESTION NOT UPDATED"));
        notifyListeners();
        return false;
    }
    getquestionsdata(0);
    isQuestionSaving = false;
    notifyListeners();
    return true;
}

// Covers the same nine fields as questionFields, so the two lists must change together. The result
// is true in every case.
bool CommonProvider::clearquefield() {
    for (TextField* field : {&questionCtrl, &labelACtrl, &labelBCtrl, &labelCCtrl, &labelDCtrl,
                             &valueACtrl, &valueBCtrl, &valueCCtrl, &valueDCtrl}) {
        field->clear();
    }
    notifyListeners();
    return true;
}

// Adds one question from the form fields. It neither clears them nor reloads questionPage, so a
// caller that wants either calls clearquefield or getquestionsdata itself.
bool CommonProvider::queaddbycsv() {
    const bool ok = inTransaction([&] {
        if (!insertdata(Schema::Questionnaire, questionFields(*this))) {
            return false;
        }
        // The new row's id is fetched while the arguments are built, before audit can insert
        // anything of its own.
        audit(AuditLog::Action::QuestionAdded,
              QStringLiteral("question %1").arg(database->getLastInsertRowid()),
              questionCtrl.text());
        return true;
    });
    if (!ok) {
        reportFailure(QStringLiteral("QUESTION NOT ADDED"));
    }
    return ok;
}

// An empty table gives 0, because count(*) yields a row even then; nullopt is kept for a failed
// read.
std::optional<qint64> CommonProvider::questioncount() {
    const auto rows = selectRows(QStringLiteral("SELECT count(*) AS n FROM Questionnaire"), {},
                                 QStringLiteral("counting the questions"));
    if (!rows || rows->isEmpty()) {
        reportFailure(QStringLiteral("QUESTIONNAIRE NOT READ"));
        return std::nullopt;
    }
    return rows->constFirst().value(QStringLiteral("n")).toLongLong();
}
