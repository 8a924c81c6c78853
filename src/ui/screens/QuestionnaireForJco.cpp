/*
 * Rates the selected soldier on a fixed list of questions and stores the result. The ratings live
 * in m_questions; drop-downs write to it through choose(), a stored review is loaded into it by
 * setvalue(), and build() copies it back to the widgets together with the soldier's details.
 * finish() turns the ratings into a score and an answers text, and submitJcoReview() stores both
 * and leaves the screen. The question list has to exist before the cards are built, because cards
 * and questions are matched by index.
 */
#include "QuestionnaireForJco.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "Log.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/ClearScrollArea.h"
#include "widgets/CustomDropdown.h"
#include "widgets/Notices.h"
#include "widgets/RoundedPanel.h"
#include "widgets/TextStyles.h"
#include "widgets/questionshowwidget.h"

namespace {

constexpr int kContentWidth = 1180;
const QString kDetailIndent = QStringLiteral("        ");  // eight blanks

// The question line: rank, name and question, each after one blank.
QString questionLine(const UsersModal* soldier, const JCOQuestionModal& q) {
    // Without a soldier both parts are empty, and the line becomes two blanks followed by the
    // question.
    const QString rank = soldier ? soldier->rank.toString() : QString();
    const QString name = soldier ? soldier->name.toString() : QString();
    return rank + QLatin1Char(' ') + name + QLatin1Char(' ') + q.question;
}

}  // namespace

QuestionnaireForJco::QuestionnaireForJco(AppRoutes& routes)
    : Screen(routes, QStringLiteral("QuestionnaireForJco")),
      m_questions(JcoReview::freshQuestions()) {
    setBackground(QStringLiteral("questionbg.png"), Fit::Cover);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, this));

    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(32, 16, 32, 16);
    auto* inner = new QWidget(content);
    // Past this width the column stops growing, and the layout leaves the remaining space evenly
    // on both sides.
    inner->setMaximumWidth(kContentWidth);
    centring->addWidget(inner);
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);

    auto* band = new QHBoxLayout;
    band->setSpacing(14);
    const QString captions[4] = {QStringLiteral("ARMY NO"), QStringLiteral("RANK"),
                                 QStringLiteral("NAME"), QStringLiteral("COY/SQN/BTY")};
    // The shares add up to 9, so the name gets about a third of the band and the other three
    // fields about two ninths each.
    const int stretch[4] = {2, 2, 3, 2};
    for (int i = 0; i < 4; ++i) {
        m_header[i] = new questionshowwidget(captions[i], {}, inner);
        band->addWidget(m_header[i], stretch[i]);
    }
    rows->addLayout(band);

    auto* title = new Semibold(QStringLiteral("PEER IMPRESSION EVALUATION"), {.size = 26}, inner);
    title->setObjectName(QStringLiteral("PEER IMPRESSION EVALUATION"));
    rows->addSpacing(6);
    rows->addWidget(title);
    rows->addSpacing(6);
    // Has to finish before build() runs, since each call appends the label and the drop-down that
    // build() reads at the same index.
    for (int i = 0; i < m_questions.size(); ++i) {
        rows->addWidget(buildQuestion(i, inner));
    }
    rows->addStretch(1);

    column->addWidget(new ClearScrollArea(content, this), 1);

    // FINISH stays at the lower right corner, in a footer of its own below the
    // scrolling column: the cards never pass under it.
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(32, 10, 40, 16);
    footerRow->addStretch(1);
    m_finish = new Buttonwithgradient(
        QStringLiteral("FINISH"), [this] { finish(); }, {.width = 180}, footer);
    footerRow->addWidget(m_finish);
    column->addWidget(footer);

    watch(&provider());
    build();
}

// Besides returning the card, this appends to m_lines and m_dropdowns. Calling it out of order or
// twice for one index would tie ratings to the wrong question.
QWidget* QuestionnaireForJco::buildQuestion(int index, QWidget* parent) {
    const JCOQuestionModal& q = m_questions[index];
    auto* card = new RoundedPanel(QColor(0, 30, 56, 190), 14, parent);
    card->setObjectName(QStringLiteral("card%1").arg(index + 1));
    card->setBorder(QColor(38, 140, 202, 160), 1.0);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(24, 16, 24, 16);
    rows->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    const QString number = QString::number(index + 1);
    auto* numberLabel =
        new Semibold(number + QStringLiteral(". "), {.size = 18, .maxLines = 1}, card);
    numberLabel->setObjectName(QStringLiteral("number") + number);
    top->addWidget(numberLabel, 0, Qt::AlignTop);
    auto* line = new Semibold(QString(), {.size = 18, .maxLines = 3, .start = true}, card);
    line->setObjectName(QStringLiteral("question") + number);
    top->addWidget(line, 1);
    rows->addLayout(top);
    m_lines << line;

    auto* detail = new Regular(kDetailIndent + q.detail,
                               {.size = 15, .colour = QStringLiteral("#D6ECFA")}, card);
    detail->setObjectName(QStringLiteral("detail") + number);
    detail->setHangingIndent(true);
    rows->addWidget(detail);

    // The handler captures the index and not the reference q, which would dangle if the list moved
    // its elements.
    auto* dropdown = new CustomDropdown(
        q.value, q.options, [this, index](const QString& value) { choose(index, value); },
        QStringLiteral("RATING"), false, card);
    dropdown->setObjectName(QStringLiteral("value") + number);
    dropdown->setFixedWidth(170);
    rows->addWidget(dropdown, 0, Qt::AlignLeft);
    m_dropdowns << dropdown;
    return card;
}

QStringList QuestionnaireForJco::values() const {
    QStringList out;
    for (const JCOQuestionModal& q : m_questions) {
        out << q.value;
    }
    return out;
}

// An index out of range is ignored. build() also updates the drop-down, so a rating set from code
// appears just like one picked by hand.
void QuestionnaireForJco::choose(int index, const QString& value) {
    if (index < 0 || index >= m_questions.size()) {
        return;
    }
    m_questions[index].value = value;
    build();
}

// A soldier without stored answers keeps the ratings that the fresh questions came with.
void QuestionnaireForJco::initState() {
    const UserPtr& soldier = provider().selecteduser;
    if (soldier && !soldier->jcoanswervalue.isEmpty()) {
        setvalue();
    }
}

void QuestionnaireForJco::setvalue() {
    const UserPtr& soldier = provider().selecteduser;
    if (!soldier) {
        return;
    }
    // Restoring is all or nothing: a stored text that does not yield a full set changes no rating,
    // so old and default values are not mixed.
    const std::optional<QStringList> ratings = JcoReview::restoredRatings(soldier->jcoanswervalue);
    if (!ratings) {
        qCDebug(lcDiag) << "stored ratings" << soldier->jcoanswervalue
                        << "are not six; all start at 1";
        return;
    }
    // Reads one rating for each question, so the restored list must be at least as long as
    // m_questions.
    for (int i = 0; i < m_questions.size(); ++i) {
        m_questions[i].value = ratings->at(i);
    }
    build();
}

// With no soldier selected the header fields are emptied and the questions stay usable. The rank
// and name are part of each question line, so those lines are set again whenever the selection may
// have changed.
void QuestionnaireForJco::build() {
    const UsersModal* soldier = provider().selecteduser.get();
    const QString values[4] = {soldier ? soldier->army_no.toString() : QString(),
                               soldier ? soldier->rank.toString() : QString(),
                               soldier ? soldier->name.toString() : QString(),
                               soldier ? soldier->coy_sqn_bty.toString() : QString()};
    for (int i = 0; i < 4; ++i) {
        m_header[i]->setValue(values[i]);
    }
    for (int i = 0; i < m_questions.size(); ++i) {
        m_lines[i]->setText(questionLine(soldier, m_questions[i]));
        m_dropdowns[i]->setValue(m_questions[i].value);
    }
}

void QuestionnaireForJco::finish() {
    if (m_done) {
        return;
    }
    const QStringList ratings = values();
    // The score is set before the call below because submitJcoReview() takes it from the member
    // and receives only the answers as an argument.
    m_score = JcoReview::reviewScoreText(JcoReview::ratingTotal(ratings));
    submitJcoReview(JcoReview::answersText(ratings));
}

// The flag is tested first, so after a successful submission the provider is not asked to store
// again. A failed store leaves the flag unset, and FINISH can be pressed once more.
void QuestionnaireForJco::submitJcoReview(const QString& answers) {
    if (m_done || !provider().storejcoreview(m_score, answers)) {
        return;
    }
    // Set before the notice and the navigation, so that a FINISH arriving in between finds the
    // review already stored.
    m_done = true;
    showsuccess(QStringLiteral("REVIEW SUBMITED SUCCESSFULLY"), this);
    // Goes back only while this screen is the one on show; otherwise the call would leave some
    // other screen.
    if (routes().current() == this) {
        routes().back();
    }
}
