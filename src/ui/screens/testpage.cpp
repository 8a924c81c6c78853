#include "testpage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "CommonProvider.h"
#include "ExamParts.h"
#include "Log.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "app/RespondentLock.h"
#include "widgets/AppColors.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/ChildPopup.h"
#include "widgets/CustomDropdown.h"
#include "widgets/InputfieldWithoutBorder.h"
#include "widgets/Loading.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedPanel.h"
#include "widgets/Successpopup.h"
#include "widgets/TextStyles.h"

using ExamRules::Page;

namespace {

const QString kLoansText = QStringLiteral("Aaj ki taarik mein, aapke kitne loans pending hai?");
const QString kSimText = QStringLiteral("Mere pass itne simcards apne istemal keliya rakha hu");
const QString kSuggestionText = QStringLiteral("ANY SUGGESTION?");
const QString kLetters[4] = {QStringLiteral("A."), QStringLiteral("B."), QStringLiteral("C."),
                             QStringLiteral("D.")};

const QString kListHint = QStringLiteral(
    "ENTER OR \u2193: OPEN THE LIST  \u00B7  \u2191 \u2193 ENTER: CHOOSE  \u00B7  ENTER: NEXT  "
    "\u00B7  SHIFT+ENTER: NEW LINE");

const QColor kPanel(0, 30, 56, 200);
const QColor kRow(0, 62, 105, 150);
const QColor kRowChosen(38, 140, 202, 110);
const QString kCaptionColour = QStringLiteral("#9FD3F5");

// The page's spacing; from a window lower than kRoomyHeight on, the tight one, so that a
// question with its four options fits the smallest window.
struct PageSpacing {
    int bodyTop;
    int bodySpacing;
    int bandMargin;
    int cardTop;
    int cardBottom;
    int cardSpacing;
    int optionTop;
    int optionHeight;
    int optionSpacing;
    int textSize;         // of the page's text
    int countSpacing;     // between the count list and its follow-up
    int followUpSpacing;  // between a follow-up's caption and its box
};
constexpr PageSpacing kRoomy{14, 12, 10, 22, 16, 14, 4, 54, 10, 20, 14, 10};
constexpr PageSpacing kTight{6, 6, 5, 12, 8, 8, 0, 42, 5, 18, 6, 4};
constexpr int kRoomyHeight = 800;
// Room at the bottom for the notice bar, so a warning never covers the buttons.
constexpr int kNoticeRoom = 56;
constexpr int kSideMargin = 70;
// In a wide window the page keeps to a comfortable width, centred, and in a tall one
// its card to a comfortable height, the rest of the room shared above and below.
constexpr int kContentMaxWidth = 1180;
constexpr int kCardMaxHeight = 540;
// An option row is as wide as its longest label needs, so the square stays near the
// text; at least this wide, so the four rows line up as a block.
constexpr int kOptionMinWidth = 560;

QString optionLabel(const QuestionsModal& q, int option) {
    const QString* labels[4] = {&q.labela, &q.labelb, &q.labelc, &q.labeld};
    return *labels[option];
}

QString optionWeight(const QuestionsModal& q, int option) {
    const QString* weights[4] = {&q.valuea, &q.valueb, &q.valuec, &q.valued};
    return *weights[option];
}

// The label before a count list; one width for both pages, so the lists line up.
QWidget* countLabel(const QString& text) {
    auto* label = new Semibold(text, {.size = 18, .maxLines = 1, .start = true});
    label->setFixedWidth(150);
    return label;
}

// 0..3 for A to D (or 1 to 4), else -1.
int optionForKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_D) {
        return key - Qt::Key_A;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_4) {
        return key - Qt::Key_1;
    }
    return -1;
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

testpage::testpage(AppRoutes& routes) : Screen(routes, QStringLiteral("testpage")) {
    setBackground(QStringLiteral("questionbg.png"), Fit::Cover);
    // Clicks on the page's background give the keyboard back to the page.
    setFocusPolicy(Qt::StrongFocus);

    m_screens = new QStackedLayout(this);
    m_loading = new Loading(this, 48);
    m_screens->addWidget(m_loading);

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* appbar = new CustomAppbar(routes, {}, m_content);
    // A click on the app bar must not leave the keyboard on one of its controls, where
    // Enter would work it instead of NEXT; Tab still reaches them.
    for (TapButton* control : appbar->findChildren<TapButton*>()) {
        control->setFocusPolicy(Qt::TabFocus);
    }
    column->addWidget(appbar);

    auto* body = new QVBoxLayout;
    m_body = body;
    body->addWidget(buildHeader());
    body->addWidget(new Semibold(QStringLiteral("QUESTIONNAIRE"), {.size = 26}, m_content));

    auto* card = new RoundedPanel(kPanel, 18, m_content);
    card->setBorder(QColor(38, 140, 202, 160), 1.0);
    auto* cardColumn = new QVBoxLayout(card);
    m_cardColumn = cardColumn;

    m_nodata = new Nodata(card);
    cardColumn->addWidget(m_nodata);

    m_pageArea = new QWidget(card);
    auto* pageColumn = new QVBoxLayout(m_pageArea);
    m_pageColumn = pageColumn;
    pageColumn->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(18);
    m_badge = new PageBadge(m_pageArea);
    titleRow->addWidget(m_badge, 0, Qt::AlignTop);
    m_pageText = new Semibold(QString(), {.size = 20, .maxLines = 4, .start = true}, m_pageArea);
    m_pageText->setObjectName(QStringLiteral("pageText"));
    titleRow->addWidget(m_pageText, 1, Qt::AlignVCenter);
    m_progress =
        new Semibold(QString(), {.size = 16, .colour = kCaptionColour, .maxLines = 1}, m_pageArea);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setMinimumWidth(90);
    m_progress->setAlignment(Qt::AlignRight | Qt::AlignTop);
    titleRow->addWidget(m_progress, 0, Qt::AlignTop | Qt::AlignRight);
    pageColumn->addLayout(titleRow);
    m_strip = new ProgressStrip(m_pageArea);
    pageColumn->addWidget(m_strip);

    // The four bodies in one column, only the page's own shown: unlike a stacked widget,
    // the column asks for the room of the body on show alone.
    m_bodies = new QWidget(m_pageArea);
    auto* bodies = new QVBoxLayout(m_bodies);
    bodies->setContentsMargins(0, 0, 0, 0);
    m_bodyPages = {buildQuestionBody(), buildLoansBody(), buildSimBody(), buildSuggestionBody()};
    for (QWidget* page : m_bodyPages) {
        bodies->addWidget(page);
        page->hide();
    }
    // When the window is too low for the page even with tight spacing (a long question
    // at the smallest window), the page's body scrolls rather than overlap.
    m_bodyScroll = new QScrollArea(m_pageArea);
    m_bodyScroll->setObjectName(QStringLiteral("pageBody"));
    m_bodyScroll->setWidget(m_bodies);
    m_bodyScroll->setWidgetResizable(true);
    m_bodyScroll->setFrameShape(QFrame::NoFrame);
    m_bodyScroll->setFocusPolicy(Qt::NoFocus);
    m_bodyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_bodyScroll->viewport()->setAutoFillBackground(false);
    m_bodies->setAutoFillBackground(false);
    pageColumn->addWidget(m_bodyScroll, 1);

    m_hint = new Regular(QString(),
                         {.size = 13, .colour = kCaptionColour, .maxLines = 1, .centred = true},
                         m_pageArea);
    m_hint->setObjectName(QStringLiteral("keyHint"));
    pageColumn->addWidget(m_hint);
    cardColumn->addWidget(m_pageArea, 1);
    m_card = card;
    body->addWidget(card, 1);

    m_buttonRow = new QWidget(m_content);
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The buttons do not take the keyboard on a click either: after BACK, Enter still
    // means NEXT.
    m_back = new Buttonwithgradient(
        QStringLiteral("BACK"), [this] { back(); }, {.width = 180}, m_buttonRow);
    m_next = new Buttonwithgradient(
        QStringLiteral("NEXT"), [this] { next(); }, {.width = 180}, m_buttonRow);
    m_finish = new Buttonwithgradient(
        QStringLiteral("FINISH"), [this] { finish(); }, {.width = 180}, m_buttonRow);
    m_submitting = new Loading(m_buttonRow, 32);
    m_submitting->setFixedSize(184, 49);
    for (TapButton* b : {m_back, m_next, m_finish}) {
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(this);
    }
    QSizePolicy keep = m_back->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keep);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    buttons->addWidget(m_submitting);
    body->addWidget(m_buttonRow);
    column->addLayout(body, 1);
    m_screens->addWidget(m_content);
    applySpacing();
    // What takes the keyboard in a body that scrolls is brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_bodies->isAncestorOf(now)) {
            m_bodyScroll->ensureWidgetVisible(now, 0, 0);
        }
    });

    watch(&provider());
    build();
}

QWidget* testpage::buildHeader() {
    auto* band = new RoundedPanel(kPanel, 12, m_content);
    band->setObjectName(QStringLiteral("header"));
    band->setBorder(QColor(38, 140, 202, 160), 1.0);
    auto* row = new QHBoxLayout(band);
    m_band = row;
    row->setSpacing(24);
    const QString captions[4] = {QStringLiteral("ARMY NO"), QStringLiteral("RANK"),
                                 QStringLiteral("NAME"), QStringLiteral("COY/SQN/BTY")};
    const int stretch[4] = {2, 2, 3, 2};
    for (int i = 0; i < 4; ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(new Regular(
            captions[i],
            {.size = 12, .colour = kCaptionColour, .maxLines = 1, .weight = QFont::Bold}, band));
        m_headerValues[i] =
            new Semibold(QString(), {.size = 17, .maxLines = 1, .start = true}, band);
        m_headerValues[i]->setObjectName(captions[i]);
        cell->addWidget(m_headerValues[i]);
        row->addLayout(cell, stretch[i]);
    }
    return band;
}

QWidget* testpage::buildQuestionBody() {
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    m_optionColumn = rows;
    for (int i = 0; i < 4; ++i) {
        auto* row = new RoundedPanel(kRow, 10, page);
        row->setObjectName(QStringLiteral("option %1").arg(kLetters[i]));
        row->setBorder(QColor(177, 177, 177, 110), 1.0);
        auto* line = new QHBoxLayout(row);
        line->setSpacing(14);
        auto* letter = new Semibold(kLetters[i], {.size = 18, .maxLines = 1}, row);
        letter->setFixedWidth(30);
        line->addWidget(letter);
        m_optionLabels[i] =
            new Regular(QString(), {.size = 16, .maxLines = 2, .weight = QFont::DemiBold}, row);
        line->addWidget(m_optionLabels[i], 1, Qt::AlignVCenter);
        m_squares[i] = new AnswerSquare(
            kLetters[i], [this, i] { choose(i); }, row);
        line->addWidget(m_squares[i]);
        m_optionRows[i] = row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    return page;
}

QWidget* testpage::textBox(InputfieldWithoutBorder*& box, TextField* field, const QString& name) {
    auto* frame = new RoundedPanel(AppColors::white, 10);
    frame->setBorder(AppColors::grey, 1.0);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(6, 4, 6, 4);
    box = new InputfieldWithoutBorder(field, QString(), frame);
    box->setObjectName(name);
    box->installEventFilter(this);
    inside->addWidget(box);
    return frame;
}

QWidget* testpage::buildCountBody(const CountPage& spec, CustomDropdown*& dropdown,
                                  QWidget*& followUp, InputfieldWithoutBorder*& box,
                                  QLayout* followUpCaption) {
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 4, 0, 0);
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(20);
    countRow->addWidget(countLabel(spec.caption));
    dropdown = new CustomDropdown(
        QString(), spec.options,
        [this, spec, &box](const QString& chosen) {
            provider().*spec.choice = chosen;
            provider().notifyListeners();
            build();
            if (spec.showsFollowUp(provider().*spec.choice)) {
                box->setFocus(Qt::OtherFocusReason);
            }
        },
        spec.word, true, page);
    dropdown->setFixedWidth(260);
    dropdown->installEventFilter(this);
    countRow->addWidget(dropdown);
    countRow->addStretch(1);
    rows->addLayout(countRow);

    followUp = new QWidget(page);
    auto* follow = new QVBoxLayout(followUp);
    follow->setContentsMargins(0, 0, 0, 0);
    follow->addLayout(followUpCaption);
    follow->addWidget(textBox(box, spec.field, spec.boxName));
    rows->addWidget(followUp);
    rows->addStretch(1);
    return page;
}

QWidget* testpage::buildLoansBody() {
    CommonProvider& p = provider();
    auto* caption = new QHBoxLayout;
    caption->addWidget(new Regular(QStringLiteral("Kya aap chuka pate ho yeh loan."),
                                   {.size = 17, .weight = QFont::Bold}));
    return buildCountBody(
        {QStringLiteral("No of Loans"), p.countOptionsFromZero, QStringLiteral("Number"),
         &CommonProvider::selectedLoanCount, &ExamRules::showsLoanAbout, &p.loanAboutCtrl,
         QStringLiteral("loanAboutCtrl")},
        m_loanCount, m_loanFollowUp, m_loanAbout, caption);
}

QWidget* testpage::buildSimBody() {
    CommonProvider& p = provider();
    auto* caption = new QHBoxLayout;
    caption->setSpacing(0);
    auto* purpose = new Semibold(QStringLiteral("Purpose "), {.size = 17, .maxLines = 1});
    purpose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    caption->addWidget(purpose);
    caption->addWidget(
        new Regular(QStringLiteral("  (Agar 1 se jyada hain toh kis kaam se upyog karte ho). "),
                    {.size = 16, .maxLines = 2}),
        1);
    return buildCountBody(
        {QStringLiteral("No of Sim card"), p.countOptionsFromOne, QStringLiteral("Sim Count"),
         &CommonProvider::selectedSimCount, &ExamRules::showsSimPurpose, &p.simPurposeCtrl,
         QStringLiteral("simPurposeCtrl")},
        m_simCount, m_simFollowUp, m_simPurpose, caption);
}

QWidget* testpage::buildSuggestionBody() {
    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 4, 0, 0);
    rows->addWidget(
        textBox(m_suggestion, &provider().suggestionCtrl, QStringLiteral("suggestionCtrl")));
    rows->addStretch(1);
    return page;
}

void testpage::applySpacing() {
    const bool tight = height() > 0 && height() < kRoomyHeight;
    if (tight == m_tight && m_spacingApplied) {
        return;
    }
    m_spacingApplied = true;
    m_tight = tight;
    const PageSpacing& s = tight ? kTight : kRoomy;
    m_body->setContentsMargins(kSideMargin, s.bodyTop, kSideMargin, kNoticeRoom);
    m_card->setMaximumHeight(tight ? QWIDGETSIZE_MAX : kCardMaxHeight);
    m_body->setSpacing(s.bodySpacing);
    m_band->setContentsMargins(24, s.bandMargin, 24, s.bandMargin);
    m_cardColumn->setContentsMargins(30, s.cardTop, 30, s.cardBottom);
    m_cardColumn->setSpacing(s.cardSpacing);
    m_pageColumn->setSpacing(s.cardSpacing);
    m_optionColumn->setContentsMargins(0, s.optionTop, 0, 0);
    m_optionColumn->setSpacing(s.optionSpacing);
    m_pageText->setFont(Semibold::makeFont(s.textSize));
    for (QWidget* followUp : {m_loanFollowUp, m_simFollowUp}) {
        followUp->parentWidget()->layout()->setSpacing(s.countSpacing);
        followUp->layout()->setSpacing(s.followUpSpacing);
    }
    // The square sets a row's height; the margins around it make up the rest, so that
    // the rows ask for no more room than they get.
    const int around = qMax(0, (s.optionHeight - AnswerSquare::kSide) / 2);
    for (QWidget* row : m_optionRows) {
        row->setMinimumHeight(s.optionHeight);
        row->layout()->setContentsMargins(18, around, 12, around);
    }
    placeContent();
}

void testpage::resizeEvent(QResizeEvent* event) {
    applySpacing();
    placeContent();
    Screen::resizeEvent(event);
}

void testpage::placeContent() {
    const QMargins m = m_body->contentsMargins();
    const int side = std::max(kSideMargin, (width() - kContentMaxWidth) / 2);
    // What a tall window has to spare once the card is at its largest goes above and
    // below, the page centred.
    const PageSpacing& s = m_tight ? kTight : kRoomy;
    int spare = 0;
    if (!m_tight) {
        const int others = m_body->sizeHint().height() - (m.top() + m.bottom()) -
                           std::min(m_card->sizeHint().height(), kCardMaxHeight);
        const int used =
            CustomAppbar::kBarHeight + s.bodyTop + kNoticeRoom + others + kCardMaxHeight;
        spare = std::max(0, (height() - used) / 2);
    }
    if (m.left() != side || m.top() != s.bodyTop + spare) {
        m_body->setContentsMargins(side, s.bodyTop + spare, side, kNoticeRoom + spare);
    }
}

void testpage::fitOptionRows() {
    int widest = 0;
    for (ElidedText* label : m_optionLabels) {
        widest = std::max(widest, QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }
    // The letter, the square and the room around them.
    const int chrome = 30 + AnswerSquare::kSide + 2 * 14 + 18 + 12 + 40;
    for (QWidget* row : m_optionRows) {
        row->setMaximumWidth(std::max(kOptionMinWidth, widest + chrome));
    }
}

void testpage::showBody(int index) {
    if (index == m_bodyIndex) {
        return;
    }
    // Show before hiding, so the keyboard never falls out of the page meanwhile.
    m_bodyPages[index]->show();
    if (m_bodyIndex >= 0) {
        m_bodyPages[m_bodyIndex]->hide();
    }
    m_bodyIndex = index;
    m_bodyScroll->verticalScrollBar()->setValue(0);
}

void testpage::initState() {
    CommonProvider& p = provider();
    m_ready = true;
    // From here until FINISH has stored the answers the soldier counts as having left
    // midway.
    p.updatestatus();
    p.getallques();
    p.isSubmittingTest = false;
    p.notifyListeners();
    p.suggestionCtrl.clear();
    p.simPurposeCtrl.clear();
    p.loanAboutCtrl.clear();
    p.selectedSimCount.reset();
    p.selectedLoanCount.reset();
    build();
    focusForPage();
}

Page testpage::page() const {
    return m_position.page(int(provider().allQuestions.size()));
}

int testpage::pageNumber() const {
    return m_position.pageNumber(int(provider().allQuestions.size()));
}

QString testpage::progressText() const {
    const int count = int(provider().allQuestions.size());
    return QStringLiteral("%1 / %2").arg(pageNumber()).arg(ExamRules::Position::pageCount(count));
}

void testpage::build() {
    const CommonProvider& p = provider();
    // Until this visit's questions are asked for, an earlier visit's answers stay hidden.
    if (!m_ready || p.isQuestionLoading) {
        m_screens->setCurrentWidget(m_loading);
        return;
    }
    m_screens->setCurrentWidget(m_content);

    const UsersModal none;
    const UsersModal& soldier = p.selecteduser ? *p.selecteduser : none;
    const QString values[4] = {soldier.army_no, soldier.rank, soldier.name, soldier.coy_sqn_bty};
    for (int i = 0; i < 4; ++i) {
        m_headerValues[i]->setText(values[i]);
    }

    const int count = int(p.allQuestions.size());
    const bool empty = count == 0;
    m_nodata->setVisible(empty);
    m_pageArea->setVisible(!empty);
    m_buttonRow->setVisible(!empty);
    if (empty) {
        return;
    }
    if (m_position.questionIndex > count) {
        m_position = {count, 0};
    }

    const Page current = page();
    m_badge->setNumber(pageNumber());
    m_progress->setText(progressText());
    m_strip->setProgress(pageNumber(), ExamRules::Position::pageCount(count));
    switch (current) {
        case Page::Question: {
            const QuestionsModal& q = p.allQuestions.at(m_position.questionIndex);
            m_pageText->setText(q.question);
            for (int i = 0; i < 4; ++i) {
                m_optionLabels[i]->setText(optionLabel(q, i));
                const bool chosen = !q.answer.isEmpty() && q.answer == optionWeight(q, i);
                m_squares[i]->setChosen(chosen);
                static_cast<RoundedPanel*>(m_optionRows[i])->setFill(chosen ? kRowChosen : kRow);
            }
            fitOptionRows();
            showBody(0);
            m_hint->setText(
                QStringLiteral("PRESS A, B, C OR D (OR 1 TO 4) TO CHOOSE  \u00B7  "
                               "ENTER: NEXT"));
            break;
        }
        case Page::Loans:
            m_pageText->setText(kLoansText);
            m_loanCount->setValue(p.selectedLoanCount.value_or(QString()));
            m_loanFollowUp->setVisible(ExamRules::showsLoanAbout(p.selectedLoanCount));
            showBody(1);
            m_hint->setText(kListHint);
            break;
        case Page::Sim:
            m_pageText->setText(kSimText);
            m_simCount->setValue(p.selectedSimCount.value_or(QString()));
            m_simFollowUp->setVisible(ExamRules::showsSimPurpose(p.selectedSimCount));
            showBody(2);
            m_hint->setText(kListHint);
            break;
        case Page::Suggestion:
            m_pageText->setText(kSuggestionText);
            showBody(3);
            m_hint->setText(QStringLiteral("ENTER: NEW LINE  \u00B7  CTRL+ENTER: FINISH"));
            break;
    }

    const bool submitting = p.isSubmittingTest;
    m_back->setVisible(m_position.showsBack());
    m_next->setVisible(!submitting && current != Page::Suggestion);
    m_finish->setVisible(!submitting && current == Page::Suggestion);
    m_submitting->setVisible(submitting);

    // A control that had the keyboard and has just been hidden leaves it nowhere.
    const QWidget* focus = QApplication::focusWidget();
    if (isShowing() && (!focus || !focus->isVisible() || (focus != this && !isAncestorOf(focus)))) {
        focusForPage();
    }
}

bool testpage::isShowing() const {
    return routes().current() == this && !topmostPopup(const_cast<testpage*>(this));
}

void testpage::focusForPage() {
    if (!isShowing() || provider().allQuestions.isEmpty()) {
        if (isShowing()) {
            setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    switch (page()) {
        case Page::Question:
            setFocus(Qt::OtherFocusReason);
            break;
        case Page::Loans:
            m_loanCount->setFocus(Qt::OtherFocusReason);
            break;
        case Page::Sim:
            m_simCount->setFocus(Qt::OtherFocusReason);
            break;
        case Page::Suggestion:
            m_suggestion->setFocus(Qt::OtherFocusReason);
            break;
    }
}

void testpage::pageChanged() {
    build();
    focusForPage();
}

void testpage::choose(int option) {
    CommonProvider& p = provider();
    if (page() != Page::Question || option < 0 || option > 3) {
        return;
    }
    QuestionsModal& q = p.allQuestions[m_position.questionIndex];
    q.answer = optionWeight(q, option);
    p.notifyListeners();
    build();
    m_bodyScroll->ensureWidgetVisible(m_optionRows[option], 0, 0);
}

void testpage::next() {
    CommonProvider& p = provider();
    const int count = int(p.allQuestions.size());
    qCDebug(lcDiag) << "NEXT on page" << pageNumber() << "of"
                    << ExamRules::Position::pageCount(count);
    if (count == 0) {
        return;
    }
    std::optional<QString> warning;
    switch (page()) {
        case Page::Question:
            warning = ExamRules::questionWarning(p.allQuestions.at(m_position.questionIndex));
            break;
        case Page::Loans:
            warning = ExamRules::loanWarning(p.selectedLoanCount, p.loanAboutCtrl.text());
            if (warning && p.selectedLoanCount) {
                m_loanAbout->setFocus(Qt::OtherFocusReason);
            }
            break;
        case Page::Sim:
            warning = ExamRules::simWarning(p.selectedSimCount, p.simPurposeCtrl.text());
            if (warning && p.selectedSimCount) {
                m_simPurpose->setFocus(Qt::OtherFocusReason);
            }
            break;
        case Page::Suggestion:
            return;
    }
    if (warning) {
        showWarning(*warning, this);
        return;
    }
    m_position.forward(count);
    pageChanged();
}

void testpage::back() {
    const int count = int(provider().allQuestions.size());
    qCDebug(lcDiag) << "BACK on page" << pageNumber() << "of"
                    << ExamRules::Position::pageCount(count);
    if (count == 0 || !m_position.showsBack()) {
        return;
    }
    m_position.back(count);
    pageChanged();
}

void testpage::finish() {
    CommonProvider& p = provider();
    qCDebug(lcDiag) << "FINISH, stage" << int(m_stage);
    // A second press while the answers are being stored, or after they were, must not
    // store them again: the suggestion is emptied after the first.
    if (p.isSubmittingTest || m_stage == Stage::Leaving || page() != Page::Suggestion) {
        return;
    }
    if (m_stage == Stage::Stored) {
        showStoredPopup();
        return;
    }
    if (!p.selecteduser || !p.selecteduser->id) {
        showWarning(QStringLiteral("EXAMINATION NOT SAVED: no soldier is selected"), this);
        return;
    }
    // A failed store has already shown its reason; the soldier stays on this page.
    if (!p.submintusertest(QString::number(*p.selecteduser->id))) {
        return;
    }
    m_stage = Stage::Stored;
    showStoredPopup();
}

void testpage::showStoredPopup() {
    if (m_storedPopup) {
        return;
    }
    m_storedPopup = childpopup(
        this, new Successpopup(QStringLiteral("EXAMINATION COMPLETE"), [this] { saveFile(); }));
    // The examination is stored, so its file must follow however the pop-up goes:
    // Escape or a tap beside it does what OKAY does.
    connect(m_storedPopup, &PopupOverlay::closed, this, [this] { saveFile(); });
}

void testpage::saveFile() {
    if (m_stage != Stage::Stored) {
        return;
    }
    m_stage = Stage::Leaving;
    if (m_storedPopup) {
        m_storedPopup->close();
    }
    // The soldier's row as now stored goes to a personnel file in Downloads. When that
    // fails the window shows why; the examination itself is stored, so the way on is
    // the same.
    if (!provider().exportexamineduser()) {
        leave();
        return;
    }
    // The soldier's file is saved: the operator may take over again.
    routes().respondentLock().release();
    PopupOverlay* saved = childpopup(
        this, new Successpopup(QStringLiteral("FILE SAVED SUCCESSFULLY"), [this] { leave(); }));
    // However the pop-up goes, the next soldier's turn comes.
    connect(saved, &PopupOverlay::closed, this, [this] { leave(); });
}

void testpage::leave() {
    if (m_left) {
        return;
    }
    m_left = true;
    closeAllPopups(this);
    routes().gotodashboard(2);
}

bool testpage::handleKey(QObject* watched, QKeyEvent* event) {
    const CommonProvider& p = provider();
    if (!m_ready || p.isQuestionLoading || p.allQuestions.isEmpty() || !isShowing()) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool inTextBox = qobject_cast<InputfieldWithoutBorder*>(watched) != nullptr;
    if (isEnter(event)) {
        if (modifiers == Qt::ControlModifier) {
            if (!event->isAutoRepeat()) {
                pressPrimary();
            }
            return true;
        }
        if (auto* box = qobject_cast<InputfieldWithoutBorder*>(watched)) {
            // The suggestion is free text: there Enter breaks the line. In the short
            // follow-up boxes Enter goes on, and Shift+Enter breaks the line.
            if (box == m_suggestion) {
                return false;
            }
            if (modifiers == Qt::ShiftModifier) {
                box->insertPlainText(QStringLiteral("\n"));
                return true;
            }
        }
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        if (auto* dropdown = qobject_cast<CustomDropdown*>(watched)) {
            // Enter opens a list that has no choice yet, and takes the highlighted entry.
            if (dropdown->isListOpen() || dropdown->value().isEmpty()) {
                return false;
            }
        } else if (watched != this && qobject_cast<TapButton*>(watched)) {
            return false;  // a button reached with Tab presses itself
        }
        // Holding Enter down must not race through the pages.
        if (!event->isAutoRepeat()) {
            pressPrimary();
        }
        return true;
    }
    if (page() == Page::Question && !inTextBox &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        const int option = optionForKey(event->key());
        if (option >= 0) {
            choose(option);
            return true;
        }
    }
    return false;
}

void testpage::pressPrimary() {
    if (page() == Page::Suggestion) {
        finish();
    } else {
        next();
    }
}

void testpage::keyPressEvent(QKeyEvent* event) {
    if (handleKey(this, event)) {
        event->accept();
        return;
    }
    Screen::keyPressEvent(event);
}

bool testpage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return Screen::eventFilter(watched, event);
}
