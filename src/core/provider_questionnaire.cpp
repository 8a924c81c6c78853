// The questionnaire screen: its page of questions, the add and edit form, deleting.
#include "CommonProvider.h"
#include "Log.h"
#include "Schema.h"

namespace {

// The nine form fields in column order, as an insert or an update stores them.
Assignments questionFields(const CommonProvider& p) {
    return {{"question", p.questionCtrl.text()}, {"labela", p.labelACtrl.text()},
            {"labelb", p.labelBCtrl.text()},     {"labelc", p.labelCCtrl.text()},
            {"labeld", p.labelDCtrl.text()},     {"valuea", p.valueACtrl.text()},
            {"valueb", p.valueBCtrl.text()},     {"valuec", p.valueCCtrl.text()},
            {"valued", p.valueDCtrl.text()}};
}

}  // namespace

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
    questionPage = std::move(page);
    notifyListeners();
    isQuestionLoading = false;
    notifyListeners();
    return true;
}

bool CommonProvider::deletesinglequestion(const QString& id) {
    if (!deleteraw(id, Schema::Questionnaire)) {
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
    const bool ok = inTransaction([this] { return deletetable(Schema::Questionnaire); });
    if (!ok) {
        isQuestionDeleting = false;
        reportFailure(QStringLiteral("QUESTIONNAIRE NOT DELETED"));
        notifyListeners();
        return false;
    }
    notifyListeners();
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
    bool ok = updatequery(questionFields(*this), id, Schema::Questionnaire);
    if (ok && database->getChanges() == 0) {
        // Deleted meanwhile: nothing was stored, and saying so is the truth.
        setLastError(QStringLiteral("the question is no longer stored"));
        ok = false;
    }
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

bool CommonProvider::clearquefield() {
    for (TextField* field : {&questionCtrl, &labelACtrl, &labelBCtrl, &labelCCtrl, &labelDCtrl,
                             &valueACtrl, &valueBCtrl, &valueCCtrl, &valueDCtrl}) {
        field->clear();
    }
    notifyListeners();
    return true;
}

bool CommonProvider::queaddbycsv() {
    const bool ok = insertdata(Schema::Questionnaire, questionFields(*this));
    if (!ok) {
        reportFailure(QStringLiteral("QUESTION NOT ADDED"));
    }
    return ok;
}

std::optional<qint64> CommonProvider::questioncount() {
    const auto rows = selectRows(QStringLiteral("SELECT count(*) AS n FROM Questionnaire"), {},
                                 QStringLiteral("counting the questions"));
    if (!rows || rows->isEmpty()) {
        reportFailure(QStringLiteral("QUESTIONNAIRE NOT READ"));
        return std::nullopt;
    }
    return rows->constFirst().value(QStringLiteral("n")).toLongLong();
}
