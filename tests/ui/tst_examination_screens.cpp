// The operator's road from the army number to the stored examination, driven through
// the real screens; the soldier's answers are given with the keyboard.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "AppFonts.h"
#include "Schema.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "screens/ExamParts.h"
#include "screens/testpage.h"
#include "widgets/ChoiceList.h"
#include "widgets/CustomDropdown.h"
#include "widgets/InputfieldWithoutBorder.h"
#include "widgets/Loading.h"
#include "widgets/NoticeBar.h"
#include "widgets/PopupOverlay.h"
#include "widgets/SearchField.h"
#include "widgets/Successpopup.h"
#include "widgets/TextStyles.h"

namespace {

// The battalion the operator works for. Road gives it to two soldiers and to provider().addedbn,
// so a soldier with another bn, such as 14400001, is known to the database but refused by PROCEED.
const QString kBn = QStringLiteral("5 RAJ RIF");

// A battalion with two soldiers, a soldier of another battalion, the operator's
// dashboard, and the army-number screen on top of it.
struct Road {
    // The window, routes, provider and temporary home live in the harness. Each test builds its
    // own Road, so rows and answers are set up afresh for each one.
    UiHarness h;

    // questions < 0 keeps the 42 seed questions; otherwise only the first ones stay.
    explicit Road(int questions = -1) {
        CommonProvider& p = h.provider();
        p.insertdata(Schema::Bataliyan, {{"bnname", kBn}, {"postedstr", "800"}});
        // This has to stay the first Users row: column() reads id = 1 and the failed-store test
        // deletes id = 1. ExamStatus "1" and score "40" stand for an earlier result, so a test can
        // see whether opening an examination overwrote it ("2" and "0") or left it alone.
        p.insertdata(Schema::Users, {{"army_no", "15512345A"},
                                     {"rank", "NK"},
                                     {"name", "RAM SINGH"},
                                     {"coy_sqn_bty", "A COY"},
                                     {"bn", kBn},
                                     {"ExamStatus", "1"},
                                     {"score", "40"}});
        p.insertdata(Schema::Users, {{"army_no", "15598765K"}, {"name", "MOHAN LAL"}, {"bn", kBn}});
        p.insertdata(Schema::Users,
                     {{"army_no", "14400001"}, {"name", "OTHER MAN"}, {"bn", "7 JAT"}});
        if (questions >= 0) {
            // Relies on the question ids counting up from 1: Road(2) keeps ids 1 and 2, Road(0)
            // keeps none.
            exec(p, QStringLiteral("DELETE FROM Questionnaire WHERE id > %1").arg(questions));
        }
        // The user type and battalion are set before the first screen opens, so the dashboard and
        // the army-number screen start with them in place.
        h.providers.usertype = QStringLiteral("user");
        p.addedbn = kBn;
        // QApplication::focusWidget() is null while no window of the application is active, and
        // press() and type() send their keys to that widget.
        QApplication::setActiveWindow(&h.window);
        h.routes().gotodashboard(2);
        // The dashboard goes first so that BACK on the army-number screen has somewhere to lead;
        // armyNumber() checks this.
        h.routes().gotoEnterNumber();
        h.waitForScreen(QStringLiteral("EnterNumber"));
        UiHarness::settle();
    }

    CommonProvider& provider() { return h.provider(); }
    QString notice() { return NoticeBar::of(&h.window)->text(); }
    // Reads straight from the database, not from the provider's memory, so a match proves that the
    // value was stored. The name is put into the SQL as it stands and must be a real column of
    // Users.
    QString column(const QString& name) {
        return scalar(provider(), QStringLiteral("SELECT %1 FROM Users WHERE id = 1").arg(name));
    }
    // Null whenever another screen is on top, because qobject_cast fails then. Call it after the
    // testpage has opened.
    testpage* exam() { return qobject_cast<testpage*>(h.current()); }
    // False both for a hidden widget and for one that does not exist, so a negated check does not
    // tell the two apart.
    bool visible(const QString& name) {
        auto* w = h.find<QWidget*>(name);
        return w && w->isVisible();
    }
    // Empty when no pop-up is open, and also when the topmost one holds no Successpopup. Comparing
    // with an empty string therefore checks that no such message is showing.
    QString popupMessage() {
        PopupOverlay* popup = topmostPopup(&h.window);
        auto* content = popup ? popup->findChild<Successpopup*>() : nullptr;
        return content ? content->message() : QString();
    }
};

// What a person does at the keyboard: the key goes to whatever has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The focus is looked up anew for each key, since the key before may have moved it to another
    // field or screen. If nothing has the focus, QVERIFY2 marks the test as failed and leaves this
    // helper, not the calling test.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard");
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    UiHarness::settle();
}

void type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard");
    // The whole text goes to the widget that had the focus at the start. Text meant for two fields
    // needs two calls, with the key that moves the focus between them.
    QTest::keyClicks(focus, text);
    UiHarness::settle();
}

// Army number, Enter; the tick, Enter: the examination of RAM SINGH is open.
void openExamination(Road& road) {
    // Expects a new Road, with the entry holding the focus, and at least one question; with an
    // empty questionnaire the instructions stay open and the wait for testpage fails.
    type(QStringLiteral("15512345A"));
    press(Qt::Key_Return);
    QVERIFY(road.h.waitForScreen(QStringLiteral("InstructionPage")));
    UiHarness::settle();
    // Space reaches the tick box because it has the focus once the instructions have settled.
    // Enter is then handled from the same box, with no move to PROCEED.
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    QVERIFY(road.h.waitForScreen(QStringLiteral("testpage")));
    UiHarness::settle();
    QVERIFY(road.exam());
}

// True when no part of `w` is cut off by the edge of one of its ancestors (the window,
// a card, the scrolling view of a page).
bool unclipped(QWidget* w) {
    // The rectangle of w is translated into each ancestor's coordinates in turn, up to the window,
    // which has no parent. A row 40 high at y 580 in a view 600 high ends at 620, so it is cut and
    // the answer is false. A row scrolled out of view fails the same way.
    for (QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        if (!a->rect().contains(QRect(w->mapTo(a, QPoint()), w->size()))) {
            return false;
        }
    }
    return true;
}

// On a question page: the option's key, then Enter.
void answerAndGoOn(int letterKey) {
    // Enter moves on only from an answered page, so the letter has to come first. Digits work too:
    // Key_3 picks the third option, C.
    press(letterKey);
    press(Qt::Key_Return);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() once before
// them. A slot whose name ends in _data supplies the rows for the slot of the same name, which
// then runs once for each row.
class TestExaminationScreens : public QObject {
    Q_OBJECT

  private slots:
    // Fonts are loaded before any screen is built because the layout tests depend on how wide the
    // text is.
    void initTestCase() { loadAppFonts(); }
    void armyNumber_data();
    void armyNumber();
    void armyNumberListKeepsClearOfTheButtons_data();
    void armyNumberListKeepsClearOfTheButtons();
    void instructionsNeedTheTick();
    void wholeExaminationWithTheKeyboard();
    void backAndForth();
    void questionPageFitsTheWindow_data();
    void questionPageFitsTheWindow();
    void noQuestions();
    void finishStoresOnce();
    void storedExaminationAlwaysSavesItsFile_data();
    void storedExaminationAlwaysSavesItsFile();
    void failedStoreShowsTheReason();
    void unsavedFileStillLeadsOn();
};

void TestExaminationScreens::armyNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");     // shown under the field; "" hidden
    QTest::addColumn<QString>("warning");  // "" when PROCEED opens the instructions

    QTest::newRow("empty") << ""
                           << ""
                           << "PLEASE ENTER ARMY NO";
    // The blank is not trimmed away: the typed text has to equal the stored number exactly, and
    // the next row shows the same for upper and lower case.
    QTest::newRow("trailing blank") << "15512345A "
                                    << ""
                                    << "PLEASE ENTER A VALID ARMY NO";
    QTest::newRow("other case") << "15512345a"
                                << ""
                                << "PLEASE ENTER A VALID ARMY NO";
    // The two lookups differ: the name under the field is found for a soldier of any battalion,
    // while PROCEED also asks for the operator's own.
    QTest::newRow("another battalion") << "14400001"
                                       << "OTHER MAN"
                                       << "PLEASE ENTER A VALID ARMY NO";
    QTest::newRow("our soldier") << "15512345A"
                                 << "RAM SINGH"
                                 << "";
}

void TestExaminationScreens::armyNumber() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    Road road;
    // The entry has the keyboard as soon as the soldiers are loaded.
    QCOMPARE(QApplication::focusWidget(),
             road.h.find<SearchField*>(QStringLiteral("enterarynoctr"))->lineEdit());
    type(typed);
    auto* shown = road.h.find<ElidedText*>(QStringLiteral("name"));
    // A hidden label counts as empty whatever text it still holds, which is what "" in the name
    // column means.
    QCOMPARE(shown->isVisible() ? shown->text() : QString(), name);

    press(Qt::Key_Return);
    // The rows with a warning end here, after checking that the entry stayed open and that BACK
    // leads to the dashboard. What follows runs for the accepted soldier alone.
    if (!warning.isEmpty()) {
        QCOMPARE(road.notice(), warning);
        QCOMPARE(road.h.current()->objectName(), QStringLiteral("EnterNumber"));
        road.h.find<TapButton*>(QStringLiteral("BACK"))->click();
        QVERIFY(road.h.waitForScreen(QStringLiteral("Dashboard")));
        return;
    }
    QVERIFY(road.h.waitForScreen(QStringLiteral("InstructionPage")));
    QCOMPARE(road.provider().selecteduser->name, name);
    QCOMPARE(road.notice(), QString());

    // Back on the entry: the name goes as soon as the text stops matching.
    road.h.routes().back();
    UiHarness::settle();
    // "15512345A" becomes "15512345", which is nobody's number, so the name hides; typing the "A"
    // again brings it back. The label pointer found earlier is still good because the army-number
    // screen stayed on the stack below the instructions.
    press(Qt::Key_Backspace);
    QVERIFY(!shown->isVisible());
    type(QStringLiteral("A"));
    QVERIFY(shown->isVisible());

    // On the next visit, while the army numbers load, only the progress indicator shows.
    road.h.routes().back();
    QVERIFY(road.h.waitForScreen(QStringLiteral("Dashboard")));
    {
        // Keeps the loading unfinished for as long as this block lasts, so the waiting state can
        // be looked at without a race. The block has to end before settle(), after which the
        // loaded state is expected.
        Background::Hold hold;
        road.h.routes().gotoEnterNumber();
        QVERIFY(road.h.waitForScreen(QStringLiteral("EnterNumber")));
        QVERIFY(QTest::qWaitFor([] { return Background::pending() > 0; }));
        QCoreApplication::processEvents();
        QVERIFY(road.h.find<Loading*>(QStringLiteral("loading"))->isVisible());
        QVERIFY(!road.visible(QStringLiteral("CustomAppbar")));
    }
    UiHarness::settle();
    QVERIFY(!road.h.find<Loading*>(QStringLiteral("loading"))->isVisible());
    QVERIFY(road.visible(QStringLiteral("CustomAppbar")));
}

void TestExaminationScreens::armyNumberListKeepsClearOfTheButtons_data() {
    windowSizes();
}

// The suggestion list waits for the operator, drops below the field and never covers
// BACK or PROCEED; nothing on the screen moves when the list, the name or a notice shows.
void TestExaminationScreens::armyNumberListKeepsClearOfTheButtons() {
    QFETCH(QSize, size);
    Road road;
    for (int i = 0; i < 12; ++i) {
        // The number is padded to four digits: i = 7 gives "15510007". The twelve run from
        // 15510000 to 15510011.
        road.provider().insertdata(Schema::Users,
                                   {{"army_no", QStringLiteral("1551%1").arg(i, 4, 10, QChar('0'))},
                                    {"name", QStringLiteral("SOLDIER %1").arg(i)},
                                    {"bn", kBn}});
    }
    road.h.window.resize(size);
    // The open screen had loaded its soldiers before these were added, so it is left and entered
    // again to pick them up.
    road.h.routes().back();
    road.h.routes().gotoEnterNumber();
    QVERIFY(road.h.waitForScreen(QStringLiteral("EnterNumber")));
    QTRY_VERIFY(road.visible(QStringLiteral("PROCEED")));
    UiHarness::settle();

    auto* field = road.h.find<SearchField*>(QStringLiteral("enterarynoctr"));
    QCOMPARE(QApplication::focusWidget(), field->lineEdit());
    QVERIFY2(!field->isListOpen(), "the list opened before anything was typed");

    QWidget* window = &road.h.window;
    // Gives positions in window coordinates, so that widgets with different parents can be
    // compared.
    const auto box = [window](QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
    QList<QWidget*> still = {field, road.h.find<QWidget*>(QStringLiteral("BACK")),
                             road.h.find<QWidget*>(QStringLiteral("PROCEED"))};
    // Positions are taken before anything is typed and compared at the end, when the list has
    // opened and closed, the name has shown and a notice is up.
    QList<QRect> before;
    for (QWidget* w : still) {
        before << box(w);
    }

    // Fourteen numbers of this battalion begin with "155": the twelve added here and the two from
    // Road. That is plenty for the three rows of height asked for below.
    type(QStringLiteral("155"));
    QVERIFY(field->isListOpen());
    const QRect list = box(field->list());
    // QRect::bottom() is top + height - 1. For a field at y 100 that is 40 high it is 139, so a
    // list starting at 140, right under the field, passes.
    QVERIFY2(list.top() >= box(field->lineEdit()).bottom(), "the list is not below the field");
    QVERIFY(list.height() >= 3 * ChoiceList::kRowHeight);
    for (const QString& button : {QStringLiteral("BACK"), QStringLiteral("PROCEED")}) {
        QVERIFY2(!list.intersects(box(road.h.find<QWidget*>(button))),
                 qPrintable(QStringLiteral("the list covers %1").arg(button)));
    }

    // A whole army number closes the list, so the soldier's name can be read.
    type(QStringLiteral("10003"));
    QVERIFY(!field->isListOpen());
    QVERIFY(road.visible(QStringLiteral("name")));
    // Leaves "1551000", the beginning of ten numbers but not a whole one. Enter then has to give
    // the warning and not take a suggestion from the list.
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    QCOMPARE(road.notice(), QStringLiteral("PLEASE ENTER A VALID ARMY NO"));
    for (int i = 0; i < still.size(); ++i) {
        QCOMPARE(box(still[i]), before[i]);
    }
}

void TestExaminationScreens::instructionsNeedTheTick() {
    Road road;
    type(QStringLiteral("15512345A"));
    press(Qt::Key_Return);
    QVERIFY(road.h.waitForScreen(QStringLiteral("InstructionPage")));
    UiHarness::settle();
    auto* tick = road.h.find<QCheckBox*>(
        QStringLiteral("MAIN SEHMAT HOON KI MAINE SABHI INSTRUCTIONS KO PADHA HAI."));
    QVERIFY(tick && !tick->isChecked());

    // Enter without the tick gives the notice and leaves the focus on the box, which is why the
    // Space that follows still reaches it.
    press(Qt::Key_Return);
    QCOMPARE(road.notice(), QStringLiteral("FOR GO FURTHER PLEASE CHECK BOX"));
    QCOMPARE(road.h.current()->objectName(), QStringLiteral("InstructionPage"));

    press(Qt::Key_Space);
    QVERIFY(tick->isChecked());
    road.h.find<TapButton*>(QStringLiteral("PROCEED"))->click();
    QVERIFY(road.h.waitForScreen(QStringLiteral("testpage")));
}

void TestExaminationScreens::wholeExaminationWithTheKeyboard() {
    Road road;
    openExamination(road);
    testpage* exam = road.exam();
    // Opening marks the soldier as having left midway.
    QCOMPARE(road.column("ExamStatus"), QStringLiteral("2"));
    // Road stored 40, so the 0 shows that opening the examination discards the earlier score
    // straight away.
    QCOMPARE(road.column("score"), QStringLiteral("0"));
    QCOMPARE(road.h.find<ElidedText*>(QStringLiteral("NAME"))->text(), QStringLiteral("RAM SINGH"));
    // 42 questions and three further pages, for loans, SIM cards and the suggestion, make 45.
    QCOMPARE(exam->progressText(), QStringLiteral("1 / 45"));
    QVERIFY(!road.visible(QStringLiteral("BACK")));

    // A tap on a square and on NEXT leaves the keyboard with the page.
    QTest::mouseClick(road.h.find<AnswerSquare*>(QStringLiteral("A.")), Qt::LeftButton);
    // An answer is kept as the option's position in text form, from "0" for A to "3" for D.
    // Choosing again replaces it, as the D that follows shows.
    QCOMPARE(road.provider().allQuestions[0].answer, QStringLiteral("0"));
    press(Qt::Key_D);
    QCOMPARE(road.provider().allQuestions[0].answer, QStringLiteral("3"));
    QVERIFY(road.h.find<AnswerSquare*>(QStringLiteral("D."))->isChosen());
    QVERIFY(!road.h.find<AnswerSquare*>(QStringLiteral("A."))->isChosen());
    press(Qt::Key_Return);
    QCOMPARE(exam->pageNumber(), 2);
    // The digit 4 picks the fourth option just as D does. The loop below alternates the two keys,
    // so each of the 42 answers ends up as "3".
    press(Qt::Key_4);
    QTest::mouseClick(road.h.find<TapButton*>(QStringLiteral("NEXT")), Qt::LeftButton);
    UiHarness::settle();
    QCOMPARE(exam->pageNumber(), 3);
    for (int i = 3; i <= 42; ++i) {
        answerAndGoOn(i % 2 ? Qt::Key_D : Qt::Key_4);
    }
    QCOMPARE(exam->page(), ExamRules::Page::Loans);
    QCOMPARE(exam->progressText(), QStringLiteral("43 / 45"));

    // Loans: Enter opens the list, Down and Enter choose "1", the follow-up takes the keys.
    press(Qt::Key_Return);
    QVERIFY(road.h.find<CustomDropdown*>(QStringLiteral("Number"))->isListOpen());
    // The first Down lands on "0" and the second on "1". Any count other than "0" chosen in these
    // tests brings up the follow-up field.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(road.provider().selectedLoanCount.value_or(QString()), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("loanAboutCtrl"));
    // With the follow-up empty, Enter gives the notice and the page stays.
    press(Qt::Key_Return);
    QCOMPARE(road.notice(), QStringLiteral("PLEASE ENTER LOAN ABOUT LOAN"));
    type(QStringLiteral("bank"));
    // In this field plain Enter moves on, so a line break takes Shift+Enter. The stored text is
    // "bank", a line break and "ghar".
    press(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("ghar"));
    press(Qt::Key_Return);

    // SIM cards: "1" needs no purpose.
    QCOMPARE(exam->pageNumber(), 44);
    press(Qt::Key_Return);
    // One Down is enough here: the SIM list starts at "1", while the loans list starts at "0".
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(!road.visible(QStringLiteral("simPurposeCtrl")));
    press(Qt::Key_Return);

    // Suggestion: Enter breaks the line, Ctrl+Enter finishes.
    QCOMPARE(exam->progressText(), QStringLiteral("45 / 45"));
    // The comma and the quotation marks are there for the CSV check further down, where such a
    // field must be quoted and its inner quotes doubled.
    type(QStringLiteral("Theek hai, \"sab\""));
    press(Qt::Key_Return);
    type(QStringLiteral("Jai Hind"));
    // No pop-up yet, which proves that the plain Enter above did not finish the examination.
    QCOMPARE(road.popupMessage(), QString());
    press(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(road.popupMessage(), QStringLiteral("EXAMINATION COMPLETE"));
    // The score is the sum of the answer positions: 42 answers of 3 make 126. Other tests bear
    // this out, a single choose(2) scoring 2.
    QCOMPARE(road.column("score"), QStringLiteral("126"));
    QCOMPARE(road.column("ExamStatus"), QStringLiteral("1"));
    QCOMPARE(road.column("suggestion"), QStringLiteral("Theek hai, \"sab\"\nJai Hind"));
    QCOMPARE(road.column("loancount"), QStringLiteral("1"));
    QCOMPARE(road.column("loanstatus"), QStringLiteral("bank\nghar"));
    QCOMPARE(road.column("simcount"), QStringLiteral("1"));
    QCOMPARE(road.column("simcardstatus"), QString());
    // One entry per question; the three further pages are stored in columns of their own.
    QCOMPARE(parseAnswerList(road.column("answerlist")).size(), 42);

    // OKAY saves the soldier's row; the second OKAY leads to the next soldier.
    press(Qt::Key_Return);
    QCOMPARE(road.popupMessage(), QStringLiteral("FILE SAVED SUCCESSFULLY"));
    const QStringList files = QDir(road.h.home.downloadsDir()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith("BREVANEAll-USERS.csv"));
    QFile file(road.h.home.downloadsDir() + '/' + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Rows are parted by a carriage return and a line feed. Splitting at the carriage return
    // leaves the line feed at the start of rows[1] and does not break the row at the bare line
    // feed inside the suggestion. Two parts mean a header and one soldier, with no line end after
    // the last row.
    const QList<QByteArray> rows = file.readAll().split('\r');
    QCOMPARE(rows.size(), 2);
    // ExamStatus "1" is written out as EXAM APPEARED. Only the start of the row is compared, so
    // whatever follows that comma is left open.
    QVERIFY2(rows[1].startsWith("\n15512345A,NK,RAM SINGH,A COY,5 RAJ RIF,,,,,,\"Theek hai, "
                                "\"\"sab\"\"\nJai Hind\",126,EXAM APPEARED,"),
             rows[1].constData());
    press(Qt::Key_Return);
    QVERIFY(road.h.waitForScreen(QStringLiteral("Dashboard")));
    QVERIFY(!topmostPopup(&road.h.window));
    // The way on puts a new dashboard on top of the stack instead of going back to the first one,
    // which mid(1) leaves out.
    QCOMPARE(road.h.stackNames().mid(1),
             (QStringList{"EnterNumber", "InstructionPage", "testpage", "Dashboard"}));
}

void TestExaminationScreens::questionPageFitsTheWindow_data() {
    windowSizes();
}

// Every seed question with its four options can be read whole, without scrolling and
// with nothing overlapping, from the smallest window up; the buttons stay clear of it.
void TestExaminationScreens::questionPageFitsTheWindow() {
    QFETCH(QSize, size);
    Road road;
    // The size is set before the examination opens, so the pages are laid out for it from the
    // start.
    road.h.window.resize(size);
    openExamination(road);
    testpage* exam = road.exam();
    QWidget* window = &road.h.window;
    const auto box = [window](QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
    const int count = int(road.provider().allQuestions.size());
    // Guards the loop: with fewer questions it would pass while checking less than the whole set.
    QCOMPARE(count, 42);
    for (int q = 0; q < count; ++q) {
        UiHarness::settle();
        QCOMPARE(exam->position().questionIndex, q);
        const QString question = QStringLiteral("question %1: ").arg(q + 1);
        QList<QWidget*> rows;
        for (const char* letter : {"A.", "B.", "C.", "D."}) {
            rows << road.h.find<QWidget*>(QStringLiteral("option ") + QLatin1String(letter));
            QVERIFY(rows.last() && rows.last()->isVisible());
        }
        // NEXT is looked up and measured again for each question, as are the option rows, so a
        // change of layout between questions is caught.
        const QRect next = box(road.h.find<QWidget*>(QStringLiteral("NEXT")));
        QVERIFY(window->rect().contains(next));
        for (int i = 0; i < 4; ++i) {
            // Whole: not cut by the page's edge, not scrolled out of view.
            QVERIFY2(unclipped(rows[i]),
                     qPrintable(question + QStringLiteral("option %1 not wholly in view").arg(i)));
            QVERIFY(!box(rows[i]).intersects(next));
            // Starting j at i + 1 compares each pair once: six pairs for four options.
            for (int j = i + 1; j < 4; ++j) {
                QVERIFY2(!box(rows[i]).intersects(box(rows[j])),
                         qPrintable(question +
                                    QStringLiteral("options %1 and %2 overlap").arg(i).arg(j)));
            }
        }
        auto* text = road.h.find<ElidedText*>(QStringLiteral("pageText"));
        QVERIFY2(!text->isElided(), qPrintable(question + QStringLiteral("cut")));
        // An answer is required before next() moves on. Taking q % 4 lets the choice go round A,
        // B, C and D.
        exam->choose(q % 4);
        exam->next();
    }

    // The further pages show their text boxes whole as well, follow-ups included.
    const auto wholeInView = [&](const QString& name) {
        auto* w = road.h.find<QWidget*>(name);
        return w && w->isVisible() && unclipped(w);
    };
    // The count is set on the provider without the list being opened, so notifyListeners() has to
    // tell the page about it.
    road.provider().selectedLoanCount = QStringLiteral("More Than 3");
    road.provider().notifyListeners();
    UiHarness::settle();
    exam->next();  // shows the follow-up, asks for its text
    UiHarness::settle();
    QVERIFY(wholeInView(QStringLiteral("loanAboutCtrl")));
    // Without this text next() would ask for it again and stay on the loans page.
    road.provider().loanAboutCtrl.setText(QStringLiteral("ghar"));
    exam->next();
    // "More Than 3" is used because it brings up the purpose field; a SIM count of "1" does not.
    road.provider().selectedSimCount = QStringLiteral("More Than 3");
    road.provider().notifyListeners();
    UiHarness::settle();
    exam->next();
    UiHarness::settle();
    QVERIFY(wholeInView(QStringLiteral("simPurposeCtrl")));
    road.provider().simPurposeCtrl.setText(QStringLiteral("office"));
    exam->next();
    UiHarness::settle();
    QCOMPARE(exam->page(), ExamRules::Page::Suggestion);
    QVERIFY(wholeInView(QStringLiteral("suggestionCtrl")));
}

void TestExaminationScreens::backAndForth() {
    // Two questions give five pages: 1 and 2 are questions, 3 the loans, 4 the SIM cards and 5 the
    // suggestion.
    Road road(2);
    openExamination(road);
    testpage* exam = road.exam();
    QVERIFY(!road.visible(QStringLiteral("BACK")));
    // Enter on an unanswered question must give the notice and keep page 1.
    press(Qt::Key_Return);
    QCOMPARE(road.notice(), QStringLiteral("PLEASE SELECT ANSWER"));
    QCOMPARE(exam->pageNumber(), 1);

    answerAndGoOn(Qt::Key_B);
    QVERIFY(road.visible(QStringLiteral("BACK")));
    answerAndGoOn(Qt::Key_3);
    QCOMPARE(exam->page(), ExamRules::Page::Loans);
    QCOMPARE(exam->progressText(), QStringLiteral("3 / 5"));

    // From the loans page BACK leads to the last question, its answer still chosen.
    QTest::mouseClick(road.h.find<TapButton*>(QStringLiteral("BACK")), Qt::LeftButton);
    UiHarness::settle();
    QCOMPARE(exam->pageNumber(), 2);
    QVERIFY(road.h.find<AnswerSquare*>(QStringLiteral("C."))->isChosen());
    press(Qt::Key_Return);  // the keyboard is still the page's
    QCOMPARE(exam->page(), ExamRules::Page::Loans);

    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);  // "0": nothing more to say
    QVERIFY(!road.visible(QStringLiteral("loanAboutCtrl")));
    press(Qt::Key_Return);
    QCOMPARE(exam->page(), ExamRules::Page::Sim);
    exam->back();
    UiHarness::settle();
    QCOMPARE(exam->page(), ExamRules::Page::Loans);
    // The page has been left and entered again, so the "0" shown shows that the choice was kept.
    QCOMPARE(road.h.find<CustomDropdown*>(QStringLiteral("Number"))->value(), QStringLiteral("0"));
    // The first step leads from the loans to question 2, the second to question 1.
    exam->back();
    exam->back();
    UiHarness::settle();
    QCOMPARE(exam->pageNumber(), 1);
    QVERIFY(road.h.find<AnswerSquare*>(QStringLiteral("B."))->isChosen());
}

void TestExaminationScreens::noQuestions() {
    // Without questions the examination does not open, so the earlier result stays.
    Road road(0);
    type(QStringLiteral("15512345A"));
    press(Qt::Key_Return);
    QVERIFY(road.h.waitForScreen(QStringLiteral("InstructionPage")));
    UiHarness::settle();
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    QCOMPARE(road.notice(), QStringLiteral("QUESTIONNAIRE IS EMPTY"));
    QCOMPARE(road.h.current()->objectName(), QStringLiteral("InstructionPage"));
    // "1" and "40" are the values Road stored. The other tests show that opening an examination
    // turns them into "2" and "0", so here nothing was written.
    QCOMPARE(road.column("ExamStatus"), QStringLiteral("1"));
    QCOMPARE(road.column("score"), QStringLiteral("40"));
}

void TestExaminationScreens::finishStoresOnce() {
    Road road(1);
    openExamination(road);
    answerAndGoOn(Qt::Key_A);
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // loans "0"
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // SIM cards "1"
    QCOMPARE(road.exam()->page(), ExamRules::Page::Suggestion);
    type(QStringLiteral("X"));

    // While a store runs, the indicator stands in for FINISH and FINISH does nothing.
    road.provider().isSubmittingTest = true;
    road.provider().notifyListeners();
    UiHarness::settle();
    QVERIFY(!road.visible(QStringLiteral("FINISH")));
    // The screen may hold several indicators, so it is enough that one of them is visible.
    const auto spinners = road.h.current()->findChildren<Loading*>();
    QVERIFY(
        std::any_of(spinners.begin(), spinners.end(), [](Loading* l) { return l->isVisible(); }));
    // Both ways to finish are tried, by key and by direct call. ExamStatus still being "2" then
    // shows that neither stored anything.
    press(Qt::Key_Return, Qt::ControlModifier);
    road.exam()->finish();
    QCOMPARE(road.column("ExamStatus"), QStringLiteral("2"));
    road.provider().isSubmittingTest = false;
    road.provider().notifyListeners();
    UiHarness::settle();

    auto* finish = road.h.find<TapButton*>(QStringLiteral("FINISH"));
    finish->click();
    UiHarness::settle();
    QCOMPARE(road.popupMessage(), QStringLiteral("EXAMINATION COMPLETE"));
    QCOMPARE(road.column("suggestion"), QStringLiteral("X"));
    finish->click();  // a second store would write the emptied suggestion
    UiHarness::settle();
    // The suggestion is the telling column: ExamStatus would be "1" after one store or after two.
    QCOMPARE(road.column("suggestion"), QStringLiteral("X"));
    QCOMPARE(road.column("ExamStatus"), QStringLiteral("1"));
}

void TestExaminationScreens::storedExaminationAlwaysSavesItsFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("OKAY") << "OKAY";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("tap beside the pop-up") << "backdrop";
}

// However "EXAMINATION COMPLETE" is closed, the soldier's file follows and the way
// leads on to the next soldier.
void TestExaminationScreens::storedExaminationAlwaysSavesItsFile() {
    QFETCH(QString, how);
    Road road(1);
    openExamination(road);
    road.exam()->choose(2);
    road.exam()->next();
    // next() reads the count from the provider, so no notifyListeners() is needed when the page's
    // look is not being checked.
    road.provider().selectedLoanCount = "0";
    road.exam()->next();
    road.provider().selectedSimCount = "1";
    road.exam()->next();
    road.exam()->finish();
    UiHarness::settle();
    QCOMPARE(road.popupMessage(), QStringLiteral("EXAMINATION COMPLETE"));
    PopupOverlay* stored = topmostPopup(&road.h.window);
    if (how == "OKAY") {
        click(stored, QStringLiteral("OKAY"));
    } else if (how == "Escape") {
        press(Qt::Key_Escape);
    } else {
        // The overlay receives the click itself. A point 4 pixels from its left edge, halfway
        // down, lies beside the message and not on it.
        QTest::mouseClick(stored, Qt::LeftButton, {}, QPoint(4, stored->height() / 2));
        UiHarness::settle();
    }
    // Polls instead of checking once, because the second pop-up comes only after the file has been
    // written.
    QTRY_COMPARE(road.popupMessage(), QStringLiteral("FILE SAVED SUCCESSFULLY"));
    const QStringList files = QDir(road.h.home.downloadsDir()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith("BREVANEAll-USERS.csv"));
    press(Qt::Key_Escape);
    QVERIFY(road.h.waitForScreen(QStringLiteral("Dashboard")));
    QVERIFY(!topmostPopup(&road.h.window));
    // Closing the second pop-up must not write the file again, so the count is still one.
    QCOMPARE(QDir(road.h.home.downloadsDir()).entryList(QDir::Files).size(), 1);
    QCOMPARE(road.column("score"), QStringLiteral("2"));
}

void TestExaminationScreens::failedStoreShowsTheReason() {
    Road road(1);
    openExamination(road);
    road.exam()->choose(0);
    road.exam()->next();
    road.provider().selectedLoanCount = "0";
    road.exam()->next();
    road.provider().selectedSimCount = "1";
    road.exam()->next();
    UiHarness::settle();
    // The soldier's row goes after the examination has opened and just before finishing, so the
    // store finds nothing to update and has to report failure.
    exec(road.provider(), "DELETE FROM Users WHERE id = 1");
    press(Qt::Key_Return, Qt::ControlModifier);
    // Only the beginning is fixed; the reason follows the colon.
    QVERIFY2(road.notice().startsWith("EXAMINATION NOT SAVED: "), qPrintable(road.notice()));
    QVERIFY(!topmostPopup(&road.h.window));
    // A failed store leaves the operator on the suggestion page, with no pop-up and no move to the
    // dashboard.
    QCOMPARE(road.h.current()->objectName(), QStringLiteral("testpage"));
    QCOMPARE(road.exam()->page(), ExamRules::Page::Suggestion);
}

// The examination is stored; a file that cannot be written says why, claims no success,
// and the operator still reaches the dashboard for the next soldier.
void TestExaminationScreens::unsavedFileStillLeadsOn() {
    Road road(1);
    {
        // A plain file named Downloads takes the place of the folder, so nothing can be written
        // inside it. The block closes it again before the examination starts.
        QFile blocker(road.h.home.path() + QStringLiteral("/Downloads"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    openExamination(road);
    road.exam()->choose(3);
    road.exam()->next();
    road.provider().selectedLoanCount = "0";
    road.exam()->next();
    road.provider().selectedSimCount = "1";
    road.exam()->next();
    road.exam()->finish();
    UiHarness::settle();
    QCOMPARE(road.popupMessage(), QStringLiteral("EXAMINATION COMPLETE"));
    // Closing the message starts the file export. As that fails, no second pop-up comes and this
    // one Enter leads to the dashboard.
    press(Qt::Key_Return);
    QVERIFY(road.h.waitForScreen(QStringLiteral("Dashboard")));
    QVERIFY2(road.notice().startsWith("FILE NOT SAVED: "), qPrintable(road.notice()));
    QVERIFY(!topmostPopup(&road.h.window));
    // The score was stored before the file was attempted, so the failed export does not undo it.
    QCOMPARE(road.column("score"), QStringLiteral("3"));
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestExaminationScreens)
#include "tst_examination_screens.moc"
