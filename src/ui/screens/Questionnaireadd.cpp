/*
 * Serves as the form for both adding a question and editing one, depending on whether a question
 * was passed in. The entries are bound to text fields owned by the provider, so start() clears or
 * fills those before use, and the provider's save operations need no text passed to them. submit()
 * validates, saves, requests the lists again from the first page and closes the pop-up; a failed
 * save leaves the form open. Change signals from the provider are gathered into one redraw, which
 * swaps the button and the progress indicator.
 */
#include "Questionnaireadd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "QuestionnaireCsv.h"
#include "RosterRules.h"
#include "widgets/AppColors.h"
#include "widgets/IconButton.h"
#include "widgets/InputFilters.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/ScreenParts.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kLabelWidth = 380;
constexpr int kWeightWidth = 190;

// The validator keeps its own copy of the message, since it is called long after the constructor
// has returned.
FieldValidator requiredField(const QString& message) {
    return [message](const QString& text) { return RosterRules::required(text, message); };
}

InputFormField* field(TextField* text, const QString& hint, const QString& name,
                      InputFormFieldOptions options, QWidget* parent) {
    auto* entry = new InputFormField(text, hint, std::move(options), parent);
    entry->setObjectName(name);
    return entry;
}

Semibold* caption(const QString& text, QWidget* parent) {
    return new Semibold(
        text, {.size = 13, .colour = QStringLiteral("#B9DDF5"), .maxLines = 1, .start = true},
        parent);
}

}  // namespace

Questionnaireadd::Questionnaireadd(CommonProvider& provider, std::optional<QuestionsModal> question,
                                   QWidget* parent)
    : QWidget(parent), m_provider(provider), m_question(std::move(question)) {
    setObjectName(QStringLiteral("Questionnaireadd"));
    CommonProvider& p = m_provider;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(
        new Semibold(QStringLiteral("UPLOAD NEW DATA"), {.size = 22, .maxLines = 1, .start = true}),
        1);
    titleRow->addWidget(new IconButton(
        QStringLiteral("close"), [this] { closePopup(); },
        {.size = 22, .tint = AppColors::white, .fallback = QStringLiteral("\u2715"), .hint = {}}));
    column->addLayout(titleRow);
    column->addWidget(ScreenParts::divider());

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("form"));
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(8);
    grid->addWidget(
        field(&p.questionCtrl, QStringLiteral("Question"), QStringLiteral("questionCtrl"),
              {.validator = requiredField(QStringLiteral("PLEASE Enter Question"))}, form),
        0, 0, 1, 2);
    grid->addWidget(caption(QStringLiteral("OPTION NAME"), form), 1, 0);
    grid->addWidget(caption(QStringLiteral("OPTION WEIGHTAGE"), form), 1, 1);

    // Pairs each label with its weight. The order sets the rows of the grid, and the letter
    // supplies the hints and object names.
    const QList<std::tuple<QString, TextField*, TextField*>> options = {
        {QStringLiteral("a"), &p.labelACtrl, &p.valueACtrl},
        {QStringLiteral("b"), &p.labelBCtrl, &p.valueBCtrl},
        {QStringLiteral("c"), &p.labelCCtrl, &p.valueCCtrl},
        {QStringLiteral("d"), &p.labelDCtrl, &p.valueDCtrl},
    };
    // Rows 0 and 1 hold the question and the captions, so options start at row 2. For i = 2 the
    // letter is c: the entries are named labelCCtrl and valueCCtrl and stand in row 4.
    for (int i = 0; i < options.size(); ++i) {
        const auto& [letter, label, weight] = options[i];
        const QString upper = letter.toUpper();
        auto* labelEntry = field(
            label, QStringLiteral("Label ") + letter, QStringLiteral("label%1Ctrl").arg(upper),
            {.validator = requiredField(QStringLiteral("PLEASE Enter label"))}, form);
        labelEntry->setFixedWidth(kLabelWidth);
        // A weight is limited while typing to digits and to the length the questionnaire file
        // allows; the validator then only has to reject an empty entry.
        auto* weightEntry = field(
            weight, QStringLiteral("Value ") + letter, QStringLiteral("value%1Ctrl").arg(upper),
            {.inputFormatter = {InputFilters::digitsOnly()},
             .maxLength = QuestionnaireCsv::kMaxWeightDigits,
             .validator = requiredField(QStringLiteral("PLEASE Enter Value"))},
            form);
        // Only a hint for on-screen keyboards. The formatter above is what keeps other characters
        // out.
        weightEntry->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        weightEntry->setFixedWidth(kWeightWidth);
        grid->addWidget(labelEntry, 2 + i, 0, Qt::AlignTop);
        grid->addWidget(weightEntry, 2 + i, 1, Qt::AlignTop);
    }
    column->addWidget(form);

    auto* submitRow = new QHBoxLayout;
    submitRow->setContentsMargins(0, 6, 0, 4);
    m_submit = new MyButton(QStringLiteral("Submit"), [this] { submit(); }, {.width = 200});
    m_saving = new Loading;
    m_saving->setFixedSize(200, 45);
    submitRow->addStretch(1);
    submitRow->addWidget(m_submit);
    submitRow->addWidget(m_saving);
    submitRow->addStretch(1);
    column->addLayout(submitRow);

    // Connected before start(), whose changes to the provider may signal. Such a signal only
    // schedules a redraw, and the direct build() sets the first state at once.
    connect(&p, &CommonProvider::changed, this, &Questionnaireadd::scheduleBuild);
    start();
    build();
}

// The provider's fields outlive the form, so without this step a new opening would show the text
// left by the last one. When isAddMode() is false, m_question must hold a value.
void Questionnaireadd::start() {
    CommonProvider& p = m_provider;
    if (isAddMode()) {
        p.clearquefield();
        return;
    }
    const QuestionsModal& q = *m_question;
    p.questionCtrl.setText(q.question);
    p.labelACtrl.setText(q.labela);
    p.labelBCtrl.setText(q.labelb);
    p.labelCCtrl.setText(q.labelc);
    p.labelDCtrl.setText(q.labeld);
    p.valueACtrl.setText(q.valuea);
    p.valueBCtrl.setText(q.valueb);
    p.valueCCtrl.setText(q.valuec);
    p.valueDCtrl.setText(q.valued);
    p.notifyListeners();
}

void Questionnaireadd::scheduleBuild() {
    if (m_buildPending) {
        return;
    }
    m_buildPending = true;
    // A delay of 0 runs the redraw on the next pass of the event loop, so several signals in a row
    // cost one build(). Passing this as context drops the call if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before build(), so that a change signalled during the redraw schedules another
        // one and is not lost.
        m_buildPending = false;
        build();
    });
}

void Questionnaireadd::build() {
    m_submit->setVisible(!m_provider.isQuestionSaving);
    m_saving->setVisible(m_provider.isQuestionSaving);
}

// The saving flag is checked first, which keeps a second submission from starting while one is
// under way.
void Questionnaireadd::submit() {
    CommonProvider& p = m_provider;
    if (p.isQuestionSaving || !validateForm(this)) {
        return;
    }
    if (isAddMode()) {
        if (!p.queaddbycsv()) {
            return;  // the operation has said why; the form stays as typed
        }
        showsuccess(QStringLiteral("Question Added Successfully"), this);
    } else {
        // A question without an id passes an empty string. Only the id is handed over; the edited
        // texts are already in the provider's fields.
        const QString id = m_question->id ? QString::number(*m_question->id) : QString();
        if (!p.updatequestionvalue(id)) {
            return;
        }
        showsuccess(QStringLiteral("Question Updated Successfully"), this);
    }
    // Reached only after a successful save. The index is reset to match offset 0 requested below;
    // otherwise the row numbers would be those of another page.
    p.pageIndex = 0;
    p.getallques();
    p.getquestionsdata(0);
    closePopup();
}

// Does nothing when the form is not inside a pop-up.
void Questionnaireadd::closePopup() {
    if (PopupOverlay* popup = topmostPopup(this)) {
        popup->close();
    }
}
