// The criteria screen with its range control, driven as the administrator drives it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include "AppFonts.h"
#include "UiHarness.h"
#include "screens/CriteriaEVALUATION.h"
#include "widgets/CustomDropdown.h"
#include "widgets/FileDialog.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/Nodata.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RangeSlider.h"
#include "widgets/TextStyles.h"

namespace {

// Sets the user type before navigating, so the screen opens as the administrator's, and makes the
// window active so that later key presses have a focus to go to. Gives back null when the screen
// doesn't arrive in time or has another type; the tests check the pointer before they use it.
CriteriaEVALUATION* openCriteria(UiHarness& h) {
    h.providers.usertype = QStringLiteral("admin");
    QApplication::setActiveWindow(&h.window);
    h.routes().gotoCriteriaEVALUATION();
    if (!h.waitForScreen(QStringLiteral("CriteriaEVALUATION"))) {
        return nullptr;
    }
    UiHarness::settle();
    return qobject_cast<CriteriaEVALUATION*>(h.current());
}

// "position. name | range" of every listed category.
QStringList listed(CriteriaEVALUATION* screen) {
    // Reads the labels of the row widgets, not the database, so it shows what the administrator
    // sees. The first row of the starting list comes out as "1. NORMAL STRESS | 0 - 14".
    QStringList out;
    for (QWidget* row : screen->categoryRows()) {
        out << row->findChild<ElidedText*>(QStringLiteral("name"))->text() + QStringLiteral(" | ") +
                   row->findChild<ElidedText*>(QStringLiteral("range"))->text();
    }
    return out;
}

QStringList stored(CommonProvider& p) {
    // SQLite joins all rows into one text, so one scalar query is enough. The numbers come as they
    // are stored: a category saved with the range control reads "MILD(ANXIETY) 10.00 13.50".
    const QString all = scalar(p, QStringLiteral("SELECT group_concat(name || ' ' || firstvalue || "
                                                 "' ' || secondvalue, '|') FROM Criteria"));
    // Splitting an empty text would give a list with one empty entry, so an emptied table is
    // turned into an empty list here. The checks with isEmpty() rest on that.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
}

void choose(CriteriaEVALUATION* screen, const QString& dropdown, const QString& choice) {
    auto* box = screen->findChild<CustomDropdown*>(dropdown);
    QVERIFY2(box, qPrintable(dropdown));
    // The entry is marked in the open list and then confirmed with Return on the dropdown itself,
    // so the choice takes the keyboard's way. The last comparison shows that the dropdown took it.
    box->showList();
    box->list()->setCurrentText(choice);
    QTest::keyClick(box, Qt::Key_Return);
    UiHarness::settle();
    QCOMPARE(box->value(), choice);
}

void tapTrack(RangeSlider* range, double value) {
    // The slider itself says where a value lies, so the tap needs no knowledge of its width or
    // margins. The position is rounded to the nearest pixel.
    QTest::mouseClick(range, Qt::LeftButton, {},
                      QPoint(int(std::lround(range->xFor(value))), int(range->trackY())));
    UiHarness::settle();
}

void key(QWidget* widget, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         int times = 1) {
    // All the presses are sent before the screen settles, so a run of steps arrives as one quick
    // series.
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(widget, Qt::Key(code), modifiers);
    }
    UiHarness::settle();
}

}  // namespace

// Every test builds its own UiHarness and starts again from the five listed categories, so the
// order of the tests doesn't matter. The tests compare three views of one action: the rows on the
// screen, the Criteria table and the provider's values or notices.
class TestCriteriaScreen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void opensOnTheWholeRange();
    void nextStoresTheCategoryAndMovesTheThumbs();
    void otherCategory_data();
    void otherCategory();
    void deleteOneAndRemoveAll();
    void saveRemoveAndImport();
    void importRefusesOtherNames();
    void updateShowsTheSuccessPage();
};

void TestCriteriaScreen::opensOnTheWholeRange() {
    UiHarness h;
    CommonProvider& p = h.provider();
    // Values left over from earlier work are set before the screen opens. The thumbs must go back
    // to 0 and 100, while lastminvalue keeps its 40 and the severity chosen before is still
    // selected.
    p.lowervalue = 30;
    p.uppervalue = 40;
    p.lastminvalue = 40;
    p.severityChoice = QStringLiteral("SEVERE");
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    QCOMPARE(screen->rangeControl()->lower(), 0.0);
    QCOMPARE(screen->rangeControl()->upper(), 100.0);
    QCOMPARE(p.lastminvalue, 40.0);
    QCOMPARE(screen->findChild<CustomDropdown*>(QStringLiteral("Major Cat"))->value(),
             QStringLiteral("SEVERE"));
    QCOMPARE(screen->findChild<CustomDropdown*>(QStringLiteral("Sub cat"))->value(),
             QStringLiteral("DEPRESSION"));
    QCOMPARE(listed(screen).first(), QStringLiteral("1. NORMAL STRESS | 0 - 14"));
    QCOMPARE(listed(screen).size(), 5);
    // The field for a typed category exists from the start but stays hidden, because the sub
    // category is DEPRESSION and not OTHER.
    QVERIFY(!screen->findChild<InputFormField*>(QStringLiteral("otherCategoryCtrl"))->isVisible());
}

void TestCriteriaScreen::nextStoresTheCategoryAndMovesTheThumbs() {
    UiHarness h;
    CommonProvider& p = h.provider();
    // The table is emptied before the screen opens, so the screen loads no categories and shows
    // its no-data picture.
    exec(p, QStringLiteral("DELETE FROM Criteria"));
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    QVERIFY(screen->findChild<Nodata*>()->isVisible());
    choose(screen, QStringLiteral("Major Cat"), QStringLiteral("MILD"));
    choose(screen, QStringLiteral("Sub cat"), QStringLiteral("ANXIETY"));

    // A tap puts the thumbs on 10 and 20; the keyboard brings the upper one to 13.5.
    RangeSlider* range = screen->rangeControl();
    tapTrack(range, 15);
    QCOMPARE(p.lowervalue, 10.0);
    QCOMPARE(p.uppervalue, 20.0);
    range->setFocus(Qt::TabFocusReason);
    // Tab moves from the lower thumb to the upper one. Six plain steps of 1 and five Shift steps
    // of 0.1 then take it from 20 to 14 and on to 13.5, and the lower thumb stays on 10.
    key(range, Qt::Key_Tab);
    key(range, Qt::Key_Left, Qt::NoModifier, 6);
    key(range, Qt::Key_Left, Qt::ShiftModifier, 5);
    QCOMPARE(p.lowervalue, 10.0);
    // Tenths have no exact binary form, so a value reached in steps of 0.1 is compared with a
    // small tolerance.
    QVERIFY(qAbs(p.uppervalue - 13.5) < 1e-9);
    QCOMPARE(p.lastminvalue, p.uppervalue);

    click(screen, QStringLiteral("NEXT"));
    // The range is stored with two decimals, and the name is built from both dropdowns as
    // "MILD(ANXIETY)".
    QCOMPARE(stored(p), QStringList{"MILD(ANXIETY) 10.00 13.50"});
    QCOMPARE(listed(screen), QStringList{"1. MILD(ANXIETY) | 10.00 - 13.50"});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("CRITERIA ADDED")});
    QVERIFY(qAbs(range->lower() - 13.5) < 1e-9);
    QCOMPARE(range->upper(), 100.0);
    QVERIFY(!screen->findChild<Nodata*>()->isVisible());

    // The next one starts where this one ended.
    click(screen, QStringLiteral("NEXT"));
    // Both dropdowns keep their choice after NEXT, so the second press stores the same name again
    // with the range 13.50 to 100.00. A repeated name is accepted.
    QCOMPARE(stored(p).last(), QStringLiteral("MILD(ANXIETY) 13.50 100.00"));
}

void TestCriteriaScreen::otherCategory_data() {
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("typed") << "SEVERE"
                           << "PANIC"
                           << "FINISH"
                           << "SEVERE(PANIC)";
    // With OTHER chosen and nothing typed the brackets stay, empty. The two rows also show that
    // FINISH and NEXT both store the category.
    QTest::newRow("nothing typed") << "NORMAL"
                                   << ""
                                   << "NEXT"
                                   << "NORMAL()";
}

void TestCriteriaScreen::otherCategory() {
    QFETCH(QString, severity);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, name);
    UiHarness h;
    CommonProvider& p = h.provider();
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    auto* other = screen->findChild<InputFormField*>(QStringLiteral("otherCategoryCtrl"));
    // OTHER is chosen first, so the later change of the severity also shows that the typed field
    // stays in use.
    choose(screen, QStringLiteral("Sub cat"), QStringLiteral("OTHER"));
    QVERIFY(other->isVisible());
    choose(screen, QStringLiteral("Major Cat"), severity);
    QTest::keyClicks(other->lineEdit(), typed);
    click(screen, button);
    QCOMPARE(stored(p).last(), name + QStringLiteral(" 0.00 100.00"));
    // Five categories are there from the start, so the new one is listed as number 6.
    QCOMPARE(listed(screen).last(),
             QStringLiteral("6. ") + name + QStringLiteral(" | 0.00 - 100.00"));
    // Storing clears the typed text in the provider and in the field. The field itself stays
    // visible, because OTHER is still chosen.
    QVERIFY(p.otherCategoryCtrl.isEmpty());
    QCOMPARE(other->text(), QString());
    QVERIFY(other->isVisible());

    choose(screen, QStringLiteral("Sub cat"), QStringLiteral("STRESS"));
    QVERIFY(!other->isVisible());
}

void TestCriteriaScreen::deleteOneAndRemoveAll() {
    UiHarness h;
    CommonProvider& p = h.provider();
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    QTest::mouseClick(
        screen->categoryRows().at(1)->findChild<IconButton*>(QStringLiteral("delete")),
        Qt::LeftButton);
    UiHarness::settle();
    // The guarded pointer turns null when the pop-up is destroyed, and the wait further down uses
    // this to know that the dialog is really gone.
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE THIS CATEGORY?"));
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    UiHarness::settle();
    QCOMPARE(listed(screen).size(), 4);
    QCOMPARE(listed(screen).at(1), QStringLiteral("2. MODERATE STRESS | 19 - 25"));
    // Deleting one category gives no notice, while REMOVE ALL below does.
    QVERIFY(h.notices().isEmpty());

    click(screen, QStringLiteral("REMOVE ALL"));
    dialog = topmostPopup(&h.window);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE CRITERIA? "));
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    UiHarness::settle();
    QVERIFY(stored(p).isEmpty());
    QVERIFY(listed(screen).isEmpty());
    QVERIFY(screen->findChild<Nodata*>()->isVisible());
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Criteria Delete Successfully")});
}

void TestCriteriaScreen::saveRemoveAndImport() {
    UiHarness h;
    CommonProvider& p = h.provider();
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    click(screen, QStringLiteral("SAVE AS JSON"));
    const QStringList files = QDir(h.home.downloadsDir()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first(),
             QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + "BREVANE-CRITERIA.csv");
    const QString path = h.home.downloadsDir() + QLatin1Char('/') + files.first();

    // Importing what is already listed adds nothing.
    FileDialog::answerNextOpen(path);
    click(screen, QStringLiteral("IMPORT CRITERIA"));
    QCOMPARE(stored(p).size(), 5);

    exec(p, QStringLiteral("DELETE FROM Criteria"));
    // The rows were deleted straight in the database, which the provider doesn't notice, so it has
    // to read the criteria again before the screen can empty.
    p.getcriteria();
    UiHarness::settle();
    QVERIFY(listed(screen).isEmpty());
    FileDialog::answerNextOpen(path);
    click(screen, QStringLiteral("IMPORT CRITERIA"));
    // Imported limits come back with two decimals: the starting "0 - 14" is now "0.00 - 14.00".
    // Order and names are those of the saved file.
    QCOMPARE(listed(screen),
             (QStringList{"1. NORMAL STRESS | 0.00 - 14.00", "2. MILD STRESS | 15.00 - 18.00",
                          "3. MODERATE STRESS | 19.00 - 25.00", "4. SEVERE STRESS | 26.00 - 33.00",
                          "5. EXTREMELY SEVERE STRESS | 34.00 - 100.00"}));
    // The second upload's notice is the first one's again: it waits once.
    QCOMPARE(h.notices(),
             (QStringList{"FILE DOWNLOADED SUCCESSFULLY", "CRITERIA UPLOADED SUCCESSFULLY"}));
    // An import leaves the thumbs on the whole range, unlike NEXT, which moves the lower one.
    QCOMPARE(screen->rangeControl()->lower(), 0.0);
    QCOMPARE(screen->rangeControl()->upper(), 100.0);
}

void TestCriteriaScreen::importRefusesOtherNames() {
    UiHarness h;
    CommonProvider& p = h.provider();
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    const QString path = h.home.path() + QStringLiteral("/criteria.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("CATEGORY,LOWER VALUE,UPPAR VALUE\r\nNEW,1,2");
    // Closing writes out the buffered text, so the import finds the complete file.
    file.close();
    FileDialog::answerNextOpen(path);
    click(screen, QStringLiteral("IMPORT CRITERIA"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("PLEASE SELECT A VALID FILE")});
    // The refused file changes nothing: the five categories are still stored and NEW isn't among
    // them.
    QCOMPARE(stored(p).size(), 5);
}

void TestCriteriaScreen::updateShowsTheSuccessPage() {
    UiHarness h;
    CriteriaEVALUATION* screen = openCriteria(h);
    QVERIFY(screen);
    click(screen, QStringLiteral("UPDATE"));
    QVERIFY(h.waitForScreen(QStringLiteral("Successpage")));
    // The count is read through the provider, since the criteria screen is no longer the one on
    // show.
    QCOMPARE(stored(h.provider()).size(), 5);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestCriteriaScreen)
#include "tst_criteria_screen.moc"
