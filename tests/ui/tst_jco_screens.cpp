// The senior JCO's list, the rating instructions and the peer impression form, driven
// as the JCO drives them.
#include <QDir>
#include <QPointer>
#include <QTest>

#include "AppFonts.h"
#include "Schema.h"
#include "UiHarness.h"
#include "screens/DataPageForJCO.h"
#include "screens/JcoInstructionPage.h"
#include "screens/QuestionnaireForJco.h"
#include "widgets/CustomDropdown.h"
#include "widgets/Datalistwidget.h"
#include "widgets/FileDialog.h"
#include "widgets/Nodata.h"
#include "widgets/TapButton.h"
#include "widgets/TextStyles.h"
#include "widgets/questionshowwidget.h"

namespace {

// Stands for "do not write this column". An empty string cannot serve, because the tests also
// store empty texts and expect them to behave differently from NULL.
const QString kNullColumn = QStringLiteral("<NULL>");

// Soldier `number` ("JC<number>"), his review flag and ratings as given; kNullColumn
// leaves a column NULL.
void addSoldier(CommonProvider& p, int number, const QString& isjcoreview = QStringLiteral("0"),
                const QString& jcoanswervalue = kNullColumn) {
    // The number is part of the army number and the name, so a text on screen shows which soldier
    // it belongs to: 7 gives "JC7" and "NAME 7".
    const QString n = QString::number(number);
    Assignments values = {
        {"army_no", "JC" + n},          {"rank", "NK"},         {"name", "NAME " + n},
        {"coy_sqn_bty", "B COY"},       {"bn", "2 BIHAR"},      {"service", "9"},
        {"dt_of_indn", "01 Jan 2015"},  {"med_cat", "SHAPE 1"}, {"leave", "30"},
        {"marital_staus", "UNMARRIED"}, {"ExamStatus", "0"}};
    if (isjcoreview != kNullColumn) {
        values.append({"isjcoreview", isjcoreview});
    }
    if (jcoanswervalue != kNullColumn) {
        values.append({"jcoanswervalue", jcoanswervalue});
    }
    // A failed QVERIFY marks the test as failed but returns from this helper alone; the calling
    // test goes on.
    QVERIFY(p.insertdata(Schema::Users, values));
}

// Numbers run from 1. In a fresh database the row id then equals the number, which column() relies
// on when a test asks for id 2 to get "JC2".
void addSoldiers(CommonProvider& p, int count) {
    for (int i = 1; i <= count; ++i) {
        addSoldier(p, i);
    }
}

// Soldiers have to be stored before this call, as the list reads its page on opening. Returns null
// if the screen does not appear.
DataPageForJCO* openList(UiHarness& h) {
    h.providers.usertype = QStringLiteral("jco");
    h.routes().gotoDataPageForJCO();
    if (!h.waitForScreen(QStringLiteral("DataPageForJCO"))) {
        return nullptr;
    }
    UiHarness::settle();
    return qobject_cast<DataPageForJCO*>(h.current());
}

// The list has ten fixed rows and hides the ones it does not need, so a row counts as shown when
// its first cell is visible. Texts left in hidden cells are ignored.
QStringList shownArmyNos(DataPageForJCO* list) {
    QStringList out;
    for (int r = 0; r < 10; ++r) {
        if (list->cellAt(r, 0)->isVisible()) {
            out << list->cellAt(r, 0)->text();
        }
    }
    return out;
}

// The screen must have a "count" text, since the result of the search is used unchecked.
QString countLine(QWidget* screen) {
    return screen->findChild<ElidedText*>(QStringLiteral("count"))->text();
}

// False for a missing widget as well as for a hidden one, so a negated check accepts either.
bool visible(QWidget* parent, const QString& name) {
    auto* widget = parent->findChild<QWidget*>(name);
    return widget && widget->isVisible();
}

// A folder that does not exist gives an empty list, so this also works before the first export.
QStringList downloads() {
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files);
}

// Empty when there is no file, more than one, or one that cannot be read. The caller's check of
// the contents then fails, so a stray second file is noticed too.
QByteArray onlyDownload() {
    const QStringList files = downloads();
    if (files.size() != 1) {
        return {};
    }
    QFile file(QDir::homePath() + QStringLiteral("/Downloads/") + files.first());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether row `row` offers "Evaluate" (else it shows "DONE").
bool offersEvaluate(DataPageForJCO* list, int row) {
    // The button exists in both states and only its visibility changes.
    return list->evaluateButton(row)->isVisible();
}

// From the list: a tap on the review cell of `row`, then ACCEPT.
QuestionnaireForJco* openForm(UiHarness& h, DataPageForJCO* list, int row) {
    // The press goes to the cell itself and not to the button or the "DONE" text in it, so the
    // same helper opens the form for soldiers with and without a review.
    QTest::mouseClick(list->cellAt(row, DataPageForJCO::kReviewColumn), Qt::LeftButton,
                      Qt::NoModifier, QPoint(4, 4));
    UiHarness::settle();
    if (!h.waitForScreen(QStringLiteral("JcoInstructionPage"))) {
        return nullptr;
    }
    click(h.current(), QStringLiteral("ACCEPT"));
    if (!h.waitForScreen(QStringLiteral("QuestionnaireForJco"))) {
        return nullptr;
    }
    UiHarness::settle();
    return qobject_cast<QuestionnaireForJco*>(h.current());
}

// Questions are numbered from 1 to 6, so loops that start at 0 have to add one.
CustomDropdown* rating(QWidget* form, int question) {
    return form->findChild<CustomDropdown*>(QStringLiteral("value%1").arg(question));
}

QStringList ratingsShown(QWidget* form) {
    QStringList out;
    for (int q = 1; q <= 6; ++q) {
        out << rating(form, q)->value();
    }
    return out;
}

// Chooses `value` in the drop-down of `question` with the keyboard, as the JCO would.
void choose(QWidget* form, int question, const QString& value) {
    // The first Return opens the list, setCurrentText moves to the wanted entry, and the second
    // Return takes it. Without the focus and the open list the keys would not act on the choice,
    // hence the checks before and after.
    CustomDropdown* dropdown = rating(form, question);
    dropdown->setFocus();
    QTest::keyClick(dropdown, Qt::Key_Return);
    QVERIFY(dropdown->isListOpen());
    dropdown->list()->setCurrentText(value);
    QTest::keyClick(dropdown, Qt::Key_Return);
    UiHarness::settle();
    QCOMPARE(dropdown->value(), value);
}

// Reads the database afresh, so that a test can tell what was saved from what the records in
// memory say. `name` goes into the statement as it is and must be a plain column name.
QString column(CommonProvider& p, const QString& name, int id) {
    return scalar(p, QStringLiteral("SELECT %1 FROM Users WHERE id = %2").arg(name).arg(id));
}

}  // namespace

// A slot ending in _data supplies the rows for the test of the same name, which then runs once for
// each row. Every test builds its own UiHarness, so ids start from 1 again.
class TestJcoScreens : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void listShowsTheStoredTexts();
    void listThatCannotLoadSaysWhy();
    void reviewCell_data();
    void reviewCell();
    void paging_data();
    void paging();
    void exportWritesEverySoldier();
    void exportThatCannotWriteShowsNoSuccess();
    void importAddsTheFileSoldiers();
    void formTexts();
    void finish_data();
    void finish();
    void reviewingTwiceReplacesTheFirst();
    void backChangesNothing();
    void secondFinishDoesNothing();
    void failedFinishKeepsTheForm();
};

// As the data page does, the list tells the JCO when the soldiers cannot be read.
void TestJcoScreens::listThatCannotLoadSaysWhy() {
    UiHarness h;
    // The table is renamed after the harness is ready and before the list opens, so the failure
    // happens in the loading of the list and not earlier.
    exec(h.provider(), QStringLiteral("ALTER TABLE Users RENAME TO Gone"));
    DataPageForJCO* list = openList(h);
    // The screen still opens when loading fails; the notice comes on top of that.
    QVERIFY(list);
    const QStringList notices = h.notices();
    QCOMPARE(notices.size(), 1);
    // Only the start of the message is fixed, so wording after it may vary. On failure the full
    // text is printed.
    QVERIFY2(notices.first().startsWith(QStringLiteral("DATA NOT LOADED: the database has no "
                                                       "Users table")),
             qPrintable(notices.first()));
}

void TestJcoScreens::listShowsTheStoredTexts() {
    UiHarness h;
    addSoldier(h.provider(), 1);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    QStringList row;
    // Columns 0 to 9 hold the soldier's own data, in the order compared below. The texts must
    // appear exactly as addSoldier() stored them, the date included.
    for (int c = 0; c < 10; ++c) {
        row << list->cellAt(0, c)->text();
    }
    QCOMPARE(row, (QStringList{"JC1", "NK", "NAME 1", "B COY", "2 BIHAR", "9", "01 Jan 2015",
                               "SHAPE 1", "30", "UNMARRIED"}));
    QVERIFY(visible(list, QStringLiteral("DATA")));
    QVERIFY(visible(list, QStringLiteral("IMPORT")));
    QVERIFY(visible(list, QStringLiteral("EXPORT")));
    QVERIFY(visible(list, QStringLiteral("LOGOUT")));
    // The JCO's first screen has no way back to the login confirmation beneath it.
    QVERIFY(!list->findChild<QWidget*>(QStringLiteral("back")));
    QCOMPARE(h.provider().unfilteredView, true);
}

// "0" and NULL both mean that the review is still to be done. An empty text counts as done, just
// like "1", so NULL and empty must not be treated alike.
void TestJcoScreens::reviewCell_data() {
    QTest::addColumn<QString>("isjcoreview");
    QTest::addColumn<bool>("evaluate");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("NULL") << kNullColumn << true;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestJcoScreens::reviewCell() {
    QFETCH(QString, isjcoreview);
    QFETCH(bool, evaluate);
    UiHarness h;
    // A first soldier stands above the one under test, so that a tap which ignored its row and
    // took the first record would be caught.
    addSoldier(h.provider(), 1);
    addSoldier(h.provider(), 2, isjcoreview);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    QCOMPARE(offersEvaluate(list, 1), evaluate);
    auto* done = list->cellAt(1, DataPageForJCO::kReviewColumn)
                     ->findChild<ElidedText*>(QStringLiteral("DONE"));
    // The "DONE" text exists even while the button is offered, so it can be looked up in both
    // cases without a null check.
    QCOMPARE(done->isVisible(), !evaluate);
    QCOMPARE(done->colour(), QColor(0xFF, 0xE5, 0x00));

    // A tap on the button or on the "DONE" cell: the very record of the page is chosen.
    if (evaluate) {
        QTest::mouseClick(list->evaluateButton(1), Qt::LeftButton);
    } else {
        QTest::mouseClick(done, Qt::LeftButton);
    }
    UiHarness::settle();
    // The instructions lie on top of the list, which stays on the stack beneath them.
    QCOMPARE(h.stackNames(), (QStringList{"DataPageForJCO", "JcoInstructionPage"}));
    QVERIFY(h.provider().selecteduser);
    // Compares addresses and not contents. The chosen soldier has to be the same object that the
    // page holds, so that a saved review shows in the list without reading the database again.
    QCOMPARE(h.provider().selecteduser.get(), h.provider().finalUserList[1].get());
}

// A full page offers Next even if nothing follows: with exactly ten soldiers the second page is
// empty and still counts "10 Out Of 10". With thirteen it holds 10 + 3 = 13. For no soldiers the
// second-page columns are not used, as the test ends before it gets there.
void TestJcoScreens::paging_data() {
    QTest::addColumn<int>("soldiers");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<QString>("firstCount");
    QTest::addColumn<bool>("hasNext");
    QTest::addColumn<QStringList>("secondPage");
    QTest::addColumn<QString>("secondCount");
    QTest::newRow("no soldiers") << 0 << 0 << "0 Out Of 0" << false << QStringList() << "";
    QTest::newRow("exactly ten") << 10 << 10 << "10 Out Of 10" << true << QStringList()
                                 << "10 Out Of 10";
    QTest::newRow("thirteen") << 13 << 10 << "10 Out Of 13" << true
                              << QStringList{"JC11", "JC12", "JC13"} << "13 Out Of 13";
}

void TestJcoScreens::paging() {
    QFETCH(int, soldiers);
    QFETCH(int, firstPage);
    QFETCH(QString, firstCount);
    QFETCH(bool, hasNext);
    QFETCH(QStringList, secondPage);
    QFETCH(QString, secondCount);

    UiHarness h;
    addSoldiers(h.provider(), soldiers);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    QCOMPARE(shownArmyNos(list).size(), firstPage);
    // The "no data" widget has to be visible exactly when the page is empty, here and again on the
    // second page.
    QCOMPARE(list->findChild<Nodata*>()->isVisible(), firstPage == 0);
    QCOMPARE(countLine(list), firstCount);
    QVERIFY(!visible(list, QStringLiteral("Prev")));
    QCOMPARE(visible(list, QStringLiteral("Next")), hasNext);
    // Among the rows above, only the one without soldiers comes this way. An export then has to
    // give a notice and leave no file behind.
    if (!hasNext) {
        click(list, QStringLiteral("EXPORT"));
        QCOMPARE(h.notices(), QStringList{QStringLiteral("NO DATA TO DOWNLOAD")});
        QVERIFY(downloads().isEmpty());
        return;
    }

    click(list, QStringLiteral("Next"));
    // pageIndex counts from 0, so the second page is 1.
    QCOMPARE(h.provider().pageIndex, 1);
    QCOMPARE(shownArmyNos(list), secondPage);
    QCOMPARE(list->findChild<Nodata*>()->isVisible(), secondPage.isEmpty());
    QCOMPARE(countLine(list), secondCount);
    QVERIFY(visible(list, QStringLiteral("Prev")));
    // The second page is never full in these rows, with three soldiers or none, so Next has to
    // disappear.
    QVERIFY(!visible(list, QStringLiteral("Next")));

    click(list, QStringLiteral("Prev"));
    QCOMPARE(h.provider().pageIndex, 0);
    QCOMPARE(shownArmyNos(list).first(), QStringLiteral("JC1"));
    // The count has to go down again on the way back: for thirteen soldiers from "13 Out Of 13" to
    // "10 Out Of 13".
    QCOMPARE(countLine(list), firstCount);
}

void TestJcoScreens::exportWritesEverySoldier() {
    UiHarness h;
    addSoldiers(h.provider(), 13);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    // Moving to the second page first leaves three soldiers in view, so an export of just the
    // visible page would be short by ten.
    click(list, QStringLiteral("Next"));
    QCOMPARE(shownArmyNos(list).size(), 3);

    click(list, QStringLiteral("EXPORT"));
    const QByteArray file = onlyDownload();
    // Fourteen lines are joined by thirteen line breaks, so no break follows the last soldier.
    QCOMPARE(file.count("\r\n"), 13);  // the heading and thirteen soldiers
    for (int i = 1; i <= 13; ++i) {
        // The line break in front ties the number to the start of a line, and the comma behind it
        // keeps "JC1" from matching "JC10" to "JC13".
        QVERIFY(file.contains("\r\nJC" + QByteArray::number(i) + ","));
    }
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Data Saved Successfully")});
}

void TestJcoScreens::exportThatCannotWriteShowsNoSuccess() {
    UiHarness h;
    addSoldiers(h.provider(), 2);
    // With a plain file of that name in the way, neither the folder nor a file inside it can be
    // created. This holds even for a user whose rights would override file permissions.
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    click(list, QStringLiteral("EXPORT"));
    const QStringList shown = h.notices();
    // One notice and no more, so a success message next to the failure would be caught.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("FILE NOT SAVED: ")),
             qPrintable(shown.first()));
}

// IMPORT reads a personnel file into the list, as the data page's upload does.
void TestJcoScreens::importAddsTheFileSoldiers() {
    UiHarness h;
    addSoldiers(h.provider(), 1);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    // The headings are invented names and there are twenty of them, while the soldier's line has
    // fourteen values. The import therefore has to go by position and accept a line shorter than
    // the heading.
    QStringList header;
    for (int i = 0; i < 20; ++i) {
        header << QStringLiteral("H%1").arg(i);
    }
    const QString file = writePersonnelFile(
        QDir::homePath(), {header,
                           {"JC7", "HAV", "NAME 7", "A COY", "2 BIHAR", "12", "01 Jan 2012",
                            "SHAPE 1", "20", "MARRIED", "null", "", "EXAM NOT GIVEN", "0"}});
    // The answer has to be set before the click, because the click is what asks for a file.
    FileDialog::answerNextOpen(file);
    click(list, QStringLiteral("IMPORT"));
    // The import may finish after the click has returned, so the test waits for the second row to
    // appear. JC1 stays: the file adds to the list and does not replace it.
    QVERIFY(QTest::qWaitFor([&] { return shownArmyNos(list).size() == 2; }));
    QCOMPARE(shownArmyNos(list), QStringList({"JC1", "JC7"}));
    QCOMPARE(countLine(list), QStringLiteral("2 Out Of 2"));
    QVERIFY(offersEvaluate(list, 1));
}

void TestJcoScreens::formTexts() {
    UiHarness h;
    addSoldier(h.provider(), 1);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    // Goes through the button itself, where openForm() taps the cell, and stops at the
    // instructions so that their text can be checked.
    QTest::mouseClick(list->evaluateButton(0), Qt::LeftButton);
    QVERIFY(h.waitForScreen(QStringLiteral("JcoInstructionPage")));
    QCOMPARE(h.find<ElidedText*>(QStringLiteral("instructions"))->text(),
             QStringLiteral("1. Har ek Jawan ko maapdand (parameters) ke anusaar 1 se 10 ke scale "
                            "(1 - Sabse Kam aur 10 - Sabse zyada) mein rate karna hoga.\n2. Har "
                            "sawal ke neeche diya gaya drop down box se 1-10 ka number select "
                            "karna hoga.\n3. Jawab dete waqt uss jawan se koi bhai bandhi na "
                            "karte hue, Imandaari se sahi  jawab dena hoga."));
    QVERIFY(visible(h.current(), QStringLiteral("GENERAL INSTRUCTIONS")));
    QVERIFY(visible(h.current(), QStringLiteral("back")));

    // ACCEPT puts the form in the instructions' place, directly on the list.
    click(h.current(), QStringLiteral("ACCEPT"));
    QVERIFY(h.waitForScreen(QStringLiteral("QuestionnaireForJco")));
    UiHarness::settle();
    QCOMPARE(h.stackNames(), (QStringList{"DataPageForJCO", "QuestionnaireForJco"}));
    QWidget* form = h.current();
    // In each pair the first text is the name of the widget and the second is what it has to show.
    const QStringList header[4] = {
        {"ARMY NO", "JC1"}, {"RANK", "NK"}, {"NAME", "NAME 1"}, {"COY/SQN/BTY", "B COY"}};
    for (const QStringList& pair : header) {
        QCOMPARE(form->findChild<ElidedText*>(pair[0])->text(), pair[1]);
    }
    QCOMPARE(form->findChildren<questionshowwidget*>().size(), 4);
    QVERIFY(visible(form, QStringLiteral("PEER IMPRESSION EVALUATION")));
    QCOMPARE(form->findChild<ElidedText*>(QStringLiteral("number1"))->text(),
             QStringLiteral("1. "));
    // The question is put together from the soldier's rank and name, "NK" and "NAME 1", followed
    // by a fixed text.
    QCOMPARE(form->findChild<ElidedText*>(QStringLiteral("question1"))->text(),
             QStringLiteral("NK NAME 1 Discipline mein kaisa hai?"));
    // The two spaces after the name belong to the expected text, as do the eight in front of the
    // detail below. Tidying them here would break the comparison.
    QCOMPARE(form->findChild<ElidedText*>(QStringLiteral("question6"))->text(),
             QStringLiteral("NK NAME 1  ka koi loan chal raha hai?"));
    QCOMPARE(form->findChild<ElidedText*>(QStringLiteral("detail2"))->text(),
             QStringLiteral("        (Dress pehnne ka tareeka, shareer ki mudra, bol chaal ka "
                            "tareeka, shaving karna, ityadi)"));
    QCOMPARE(rating(form, 1)->options(),
             (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QVERIFY(visible(form, QStringLiteral("FINISH")));
}

// The score is the sum of the six ratings times 0.833, written with two decimals: six ones give
// 4.998, so "5.00", and six tens give 49.98.
void TestJcoScreens::finish_data() {
    QTest::addColumn<QString>("stored");      // jcoanswervalue before the review
    QTest::addColumn<QStringList>("opened");  // the ratings the form opens with
    QTest::addColumn<QStringList>("chosen");  // then chosen, question by question ("" keeps)
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("score");
    const QStringList ones{"1", "1", "1", "1", "1", "1"};
    const QStringList keep{"", "", "", "", "", ""};
    // A form opened without stored ratings stands at 1 for each question, and finishing at once
    // saves those ones as real answers.
    QTest::newRow("nothing stored, FINISH at once") << "" << ones << keep << "1,1,1,1,1,1"
                                                    << "5.00";
    QTest::newRow("all 10") << "" << ones << QStringList{"10", "10", "10", "10", "10", "10"}
                            << "10,10,10,10,10,10"
                            << "49.98";
    // The blank before the 4 is ignored on reading and is gone when the ratings are saved again.
    // The sum is 33, and 33 x 0.833 = 27.489 gives "27.49".
    QTest::newRow("restored with a blank")
        << "3, 4,5,6,7,8" << QStringList{"3", "4", "5", "6", "7", "8"} << keep << "3,4,5,6,7,8"
        << "27.49";
    // A list with the wrong number of pieces is dropped as a whole; the five usable values are not
    // taken over and filled up.
    QTest::newRow("five pieces ignored") << "1,2,3,4,5" << ones << keep << "1,1,1,1,1,1"
                                         << "5.00";
    // With six pieces each one is judged by itself: "x", 0 and 11 fall back to 1, while 7, 5 and
    // 10 stay. The sum is 25, and 25 x 0.833 = 20.825 is expected as "20.82", so another way of
    // rounding would change the result.
    QTest::newRow("pieces that are no rating")
        << "7,x,0,11, 5 ,10" << QStringList{"7", "1", "1", "1", "5", "10"} << keep << "7,1,1,1,5,10"
        << "20.82";
}

void TestJcoScreens::finish() {
    QFETCH(QString, stored);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, chosen);
    QFETCH(QString, answers);
    QFETCH(QString, score);

    UiHarness h;
    addSoldier(h.provider(), 1);
    // An empty `stored` is written as an empty text here, because leaving the column NULL takes
    // kNullColumn. Soldier 1 is not reviewed and serves to show that nobody else is changed.
    addSoldier(h.provider(), 2, QStringLiteral("0"), stored);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    QuestionnaireForJco* form = openForm(h, list, 1);
    QVERIFY(form);
    QCOMPARE(ratingsShown(form), opened);
    for (int q = 0; q < 6; ++q) {
        // An empty entry leaves the rating the form opened with.
        if (!chosen[q].isEmpty()) {
            choose(form, q + 1, chosen[q]);
        }
    }

    click(form, QStringLiteral("FINISH"));
    QVERIFY(h.waitForScreen(QStringLiteral("DataPageForJCO")));
    UiHarness::settle();
    // The form has left the stack after saving, and the list beneath it is the same one that was
    // opened before.
    QCOMPARE(h.stackNames(), QStringList{"DataPageForJCO"});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REVIEW SUBMITED SUCCESSFULLY")});
    QCOMPARE(column(h.provider(), "isjcoreview", 2), QStringLiteral("1"));
    QCOMPARE(column(h.provider(), "jcoreview", 2), score);
    QCOMPARE(column(h.provider(), "jcoanswervalue", 2), answers);
    // Shown and held in memory without a reload.
    QVERIFY(!offersEvaluate(list, 1));
    QVERIFY(offersEvaluate(list, 0));
    // The list reads only its page: there is no list of every soldier to update.
    QVERIFY(h.provider().allUsers.isEmpty());
    // The record in memory has to match the three columns read from the database above, or the
    // list would show an old state until the next load.
    const UsersModal& onPage = *h.provider().finalUserList[1];
    QCOMPARE(onPage.isjcoreview, QStringLiteral("1"));
    QCOMPARE(onPage.jcoreview, score);
    QCOMPARE(onPage.jcoanswervalue, answers);
    QCOMPARE(column(h.provider(), "isjcoreview", 1), QStringLiteral("0"));
}

void TestJcoScreens::reviewingTwiceReplacesTheFirst() {
    UiHarness h;
    addSoldier(h.provider(), 1);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    QuestionnaireForJco* form = openForm(h, list, 0);
    QVERIFY(form);
    choose(form, 1, QStringLiteral("7"));
    choose(form, 6, QStringLiteral("9"));
    // Calls finish() directly instead of clicking FINISH. The old form must not be used after
    // this; the second review gets a new one.
    form->finish();
    QVERIFY(h.waitForScreen(QStringLiteral("DataPageForJCO")));
    QCOMPARE(column(h.provider(), "jcoanswervalue", 1), QStringLiteral("7,1,1,1,1,9"));

    // The "DONE" cell opens the form again with the first ratings.
    form = openForm(h, list, 0);
    QVERIFY(form);
    // The ratings come back from the stored text "7,1,1,1,1,9", which is what makes a correction
    // of a single answer possible.
    QCOMPARE(ratingsShown(form), (QStringList{"7", "1", "1", "1", "1", "9"}));
    choose(form, 1, QStringLiteral("2"));
    form->finish();
    QVERIFY(h.waitForScreen(QStringLiteral("DataPageForJCO")));
    // Just the first rating was changed, so the 9 of the sixth question has to survive the second
    // review.
    QCOMPARE(column(h.provider(), "jcoanswervalue", 1), QStringLiteral("2,1,1,1,1,9"));
    QCOMPARE(column(h.provider(), "jcoreview", 1), QStringLiteral("12.49"));  // 15 x 0.833
    QCOMPARE(h.provider().finalUserList[0]->jcoreview, QStringLiteral("12.49"));
    // Still one soldier: a review updates his row and does not add another.
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users")),
             QStringLiteral("1"));
}

void TestJcoScreens::backChangesNothing() {
    UiHarness h;
    // The soldier counts as reviewed and has ratings, but jcoreview is not written. A save on the
    // way back would fill that column and so give itself away.
    addSoldier(h.provider(), 1, QStringLiteral("1"), QStringLiteral("4,4,4,4,4,4"));
    DataPageForJCO* list = openList(h);
    QVERIFY(list);

    // Back from the instructions.
    QTest::mouseClick(list->cellAt(0, DataPageForJCO::kReviewColumn), Qt::LeftButton,
                      Qt::NoModifier, QPoint(4, 4));
    QVERIFY(h.waitForScreen(QStringLiteral("JcoInstructionPage")));
    // Leaving the instructions must uncover the same list, since `list` is used again below.
    click(h.current(), QStringLiteral("back"));
    QVERIFY(h.waitForScreen(QStringLiteral("DataPageForJCO")));

    // Back from the form, after a change of rating.
    QuestionnaireForJco* form = openForm(h, list, 0);
    QVERIFY(form);
    // This change lives in the form alone until FINISH, so going back has to lose it.
    choose(form, 3, QStringLiteral("10"));
    click(form, QStringLiteral("back"));
    QVERIFY(h.waitForScreen(QStringLiteral("DataPageForJCO")));
    UiHarness::settle();
    QCOMPARE(h.stackNames(), QStringList{"DataPageForJCO"});
    QCOMPARE(column(h.provider(), "jcoanswervalue", 1), QStringLiteral("4,4,4,4,4,4"));
    QCOMPARE(column(h.provider(), "jcoreview", 1), QString());
    QCOMPARE(h.provider().finalUserList[0]->jcoanswervalue, QStringLiteral("4,4,4,4,4,4"));
    // The unwritten score reads as "-1" in the record but as an empty text from the database. Both
    // have to stay as they were.
    QCOMPARE(h.provider().finalUserList[0]->jcoreview, QStringLiteral("-1"));
    // Going back is neither a success nor a failure, so no message may appear.
    QVERIFY(h.notices().isEmpty());
}

void TestJcoScreens::secondFinishDoesNothing() {
    UiHarness h;
    addSoldier(h.provider(), 1);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    // A closed form is destroyed a little later. QPointer turns null at that moment, where a plain
    // pointer would be left dangling.
    QPointer<QuestionnaireForJco> form = openForm(h, list, 0);
    QVERIFY(form);
    form->finish();
    QVERIFY(form);  // closed, not yet gone
    // Changes a rating on the closed form, so that a second save would be visible as "5,1,1,1,1,1"
    // in the database.
    form->choose(1, QStringLiteral("5"));
    form->finish();
    UiHarness::settle();
    QCOMPARE(h.stackNames(), QStringList{"DataPageForJCO"});
    // One notice for two calls of finish() shows that the second one stopped before saving.
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REVIEW SUBMITED SUCCESSFULLY")});
    QCOMPARE(column(h.provider(), "jcoanswervalue", 1), QStringLiteral("1,1,1,1,1,1"));
}

void TestJcoScreens::failedFinishKeepsTheForm() {
    UiHarness h;
    addSoldier(h.provider(), 1);
    DataPageForJCO* list = openList(h);
    QVERIFY(list);
    QuestionnaireForJco* form = openForm(h, list, 0);
    QVERIFY(form);
    choose(form, 1, QStringLiteral("8"));
    // The row goes while the form is open, so the record in memory still exists but the save finds
    // no soldier to update.
    exec(h.provider(), QStringLiteral("DELETE FROM Users"));  // gone meanwhile

    click(form, QStringLiteral("FINISH"));
    // The form has to stay on top with its ratings, so the JCO's work is not lost with the failed
    // save.
    QCOMPARE(h.current(), form);
    QCOMPARE(ratingsShown(form), (QStringList{"8", "1", "1", "1", "1", "1"}));
    // The message names the soldier by his row id, which is 1 here, and not by his army number.
    QCOMPARE(h.notices(), QStringList{QStringLiteral(
                              "REVIEW NOT SAVED: the soldier 1 is no longer in the database")});
    // The record in memory may change only after the database has accepted the review. Otherwise
    // the list would show "DONE" for something that was not stored.
    const UsersModal& record = *h.provider().finalUserList[0];
    QCOMPARE(record.isjcoreview, QStringLiteral("0"));
    QCOMPARE(record.jcoreview, QStringLiteral("-1"));
    QCOMPARE(record.jcoanswervalue, QString());
}

// Provides main() with the QApplication the screens need. The moc file has to be included here
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestJcoScreens)
#include "tst_jco_screens.moc"
