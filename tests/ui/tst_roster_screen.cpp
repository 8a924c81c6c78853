// The battalion roster and its add/edit pop-up, driven as the examination operator
// drives them.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "AppFonts.h"
#include "Schema.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "screens/DataPageuser.h"
#include "screens/Dataaddpopup.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DataWidget.h"
#include "widgets/Datalistwidget.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/Nodata.h"
#include "widgets/NoticeBar.h"
#include "widgets/PopupOverlay.h"
#include "widgets/SearchField.h"
#include "widgets/TextStyles.h"

namespace {

const QString kBn = QStringLiteral("1 JAK RIF");
// A second battalion, whose soldiers must stay off the roster but still count in the total behind
// "Out Of".
const QString kOther = QStringLiteral("14 RAJPUT");

// The name is built from the number (JC1A becomes NAME JC1A), so a row can be recognised by
// either. By default the soldier has not been examined and has no answers. The key marital_staus
// is spelled as the column is, and the SQL in addThroughThePopup uses the same spelling.
void addSoldier(CommonProvider& p, const QString& armyNo, const QString& bn,
                const QString& examStatus = QStringLiteral("0"), const QString& answers = {}) {
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", armyNo},
                                         {"rank", "SEP"},
                                         {"name", "NAME " + armyNo},
                                         {"coy_sqn_bty", "A COY"},
                                         {"bn", bn},
                                         {"service", "7"},
                                         {"dt_of_indn", "05 Aug 2016"},
                                         {"med_cat", "SHAPE 1"},
                                         {"leave", "20"},
                                         {"marital_staus", "MARRIED"},
                                         {"ExamStatus", examStatus},
                                         {"answerlist", answers}}));
}

// Numbers run from 1: prefix A and count 3 give A1, A2 and A3, stored in that order.
void addSoldiers(CommonProvider& p, int count, const QString& bn, const QString& prefix) {
    for (int i = 1; i <= count; ++i) {
        addSoldier(p, prefix + QString::number(i), bn);
    }
}

// The battalion has to be set before the route is taken, since the roster shows the soldiers of
// addedbn. Null means the screen did not come up.
DataPageuser* openRoster(UiHarness& h) {
    h.provider().addedbn = kBn;
    h.routes().gotodatapageuser();
    if (!h.waitForScreen(QStringLiteral("DataPageuser"))) {
        return nullptr;
    }
    UiHarness::settle();
    return qobject_cast<DataPageuser*>(h.current());
}

QStringList shownArmyNos(DataPageuser* roster) {
    QStringList out;
    // The roster has ten fixed rows, and those without a soldier are hidden. Hidden cells may
    // still hold a text, so visibility decides what counts as shown.
    for (int r = 0; r < 10; ++r) {
        if (roster->cellAt(r, 0)->isVisible()) {
            out << roster->cellAt(r, 0)->text();
        }
    }
    return out;
}

// The line reads like "13 Out Of 16": the soldiers of this battalion up to and including the page
// on show, then all soldiers of every battalion.
QString countLine(DataPageuser* roster) {
    return roster->findChild<ElidedText*>(QStringLiteral("count"))->text();
}

// False for a widget that is hidden and also for one that does not exist, so a negative check
// passes in both cases.
bool visible(QWidget* parent, const QString& name) {
    auto* widget = parent->findChild<QWidget*>(name);
    return widget && widget->isVisible();
}

QStringList downloads() {
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files);
}

// Without a row number it opens the pop-up for adding; with one it clicks the edit button in that
// row. Returns null if nothing opened or if the topmost pop-up is of another kind.
Dataaddpopup* openPopup(UiHarness& h, DataPageuser* roster, int editRow = -1) {
    if (editRow < 0) {
        click(roster, QStringLiteral("ADD NEW"));
    } else {
        // Column 10 holds no text but the buttons `edit` and `delete`.
        QTest::mouseClick(roster->cellAt(editRow, 10)->findChild<IconButton*>("edit"),
                          Qt::LeftButton);
        UiHarness::settle();
    }
    PopupOverlay* popup = topmostPopup(&h.window);
    return popup ? popup->findChild<Dataaddpopup*>() : nullptr;
}

// The fields are found by object name, such as nameCtrl. An unknown name gives null, and most
// callers use the result unchecked.
InputFormField* entry(QWidget* popup, const QString& field) {
    return popup->findChild<InputFormField*>(field);
}

}  // namespace

// The tests work through clicks and typed keys, then compare what the screen shows with what the
// database holds. The provider keeps the page index and the texts of the pop-up's fields, so tests
// also read and set those directly.
class TestRosterScreen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void rowsShowTheStoredTexts();
    void examinationCell_data();
    void examinationCell();
    void paging_data();
    void paging();
    void deletingOnALaterPageShowsTheFirst();
    void saveAllAndRemoveAll();
    void saveAllThatCannotWriteShowsNoSuccess();
    void popupShowsEveryMessageAtOnce();
    void armyNumberTakenOnlyWhenAdding();
    void addThroughThePopup();
    void editThroughThePopup();
    void firstClickAfterABackdropTapCounts_data();
    void firstClickAfterABackdropTapCounts();
    void headingsAndCellsReadWhole_data();
    void headingsAndCellsReadWhole();
};

void TestRosterScreen::rowsShowTheStoredTexts() {
    UiHarness h;
    // One soldier in each battalion: the roster must show the first and count both, which gives "1
    // Out Of 2".
    addSoldier(h.provider(), QStringLiteral("JC1A"), kBn);
    addSoldier(h.provider(), QStringLiteral("JC2B"), kOther);
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    QCOMPARE(roster->findChild<ElidedText*>(QStringLiteral("title"))->text(), kBn);
    QStringList row;
    // Columns 0 to 8 show stored texts as they are. Column 9 is worked out from the examination
    // status and has its own test.
    for (int c = 0; c < 9; ++c) {
        row << roster->cellAt(0, c)->text();
    }
    QCOMPARE(row, (QStringList{"JC1A", "SEP", "NAME JC1A", "A COY", "7", "05 Aug 2016", "SHAPE 1",
                               "20", "MARRIED"}));
    QCOMPARE(shownArmyNos(roster), QStringList{"JC1A"});
    QCOMPARE(countLine(roster), QStringLiteral("1 Out Of 2"));
}

void TestRosterScreen::examinationCell_data() {
    QTest::addColumn<QString>("examStatus");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("writesAFile");
    QTest::newRow("appeared") << "1"
                              << "EXAM APPEARED" << QColor(0x18, 0x9A, 0x2E)
                              << "TAP TO DOWNLOAD RESULT" << true;
    QTest::newRow("left midway") << "2"
                                 << "EXAM LEFT IN MID WAY" << QColor(0xFF, 0x94, 0x94)
                                 << "TAP TO VIEW ALL " << false;
    QTest::newRow("not given") << "0"
                               << "EXAM NOT GIVEN" << QColor(Qt::white) << "TAP TO VIEW ALL "
                               << false;
    // An empty status is treated like 0, with the same text, colour and hint.
    QTest::newRow("no status") << ""
                               << "EXAM NOT GIVEN" << QColor(Qt::white) << "TAP TO VIEW ALL "
                               << false;
}

void TestRosterScreen::examinationCell() {
    QFETCH(QString, examStatus);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QString, hint);
    QFETCH(bool, writesAFile);

    UiHarness h;
    // The question contains a comma, which forces quotation marks in the CSV line checked below.
    addSoldier(h.provider(), QStringLiteral("JC1A"), kBn, examStatus,
               QStringLiteral(R"([{"id":1,"answer":"2","question":"Neend, theek se aati hai?"}])"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    Datalistwidget* cell = roster->cellAt(0, 9);
    QCOMPARE(cell->text(), text);
    QCOMPARE(cell->findChild<ElidedText*>()->colour(), colour);
    QCOMPARE(cell->toolTip(), hint);

    QTest::mouseClick(cell, Qt::LeftButton);
    UiHarness::settle();
    if (writesAFile) {
        // The answer file is offered beside the soldier's report.
        PopupOverlay* offer = topmostPopup(&h.window);
        QVERIFY(offer);
        QCOMPARE(offer->findChild<ElidedText*>(QStringLiteral("status"))->text(), text);
        // The tap alone writes nothing; the file comes with the choice in the offer.
        QVERIFY(downloads().isEmpty());
        click(offer, QStringLiteral("DOWNLOAD RESULT"));
        QCOMPARE(downloads().size(), 1);
        QVERIFY(downloads().first().endsWith(QStringLiteral("-JC1A.csv")));
        QFile file(QDir::homePath() + QStringLiteral("/Downloads/") + downloads().first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The comparison is byte for byte: the heading has a blank before its line break, the
        // question is quoted because of its comma, and no line break follows the last line.
        QCOMPARE(file.readAll(), QByteArray("QUESTION,ANSWER \r\n\"Neend, theek se aati hai?\",2"));
        QCOMPARE(h.notices(), QStringList{QStringLiteral("DOWNLOADED")});
        QCOMPARE(topmostPopup(&h.window), nullptr);
    } else {
        // A soldier who left midway has answers too, but his tap opens the status pop-up and
        // writes no file.
        QVERIFY(downloads().isEmpty());
        PopupOverlay* popup = topmostPopup(&h.window);
        QVERIFY(popup);
        QVERIFY(popup->findChild<QWidget*>(QStringLiteral("STATUS")));
        QCOMPARE(popup->findChild<ElidedText*>(QStringLiteral("status"))->text(), text);
    }
}

void TestRosterScreen::paging_data() {
    QTest::addColumn<int>("soldiers");
    QTest::addColumn<QString>("firstCount");
    QTest::addColumn<QStringList>("secondPage");
    QTest::addColumn<QString>("secondCount");
    // With exactly ten soldiers the full first page still offers Next. It leads to an empty page,
    // and the count stays at ten.
    QTest::newRow("exactly ten") << 10 << "10 Out Of 13" << QStringList() << "10 Out Of 13";
    QTest::newRow("thirteen") << 13 << "10 Out Of 16" << QStringList{"A11", "A12", "A13"}
                              << "13 Out Of 16";
}

void TestRosterScreen::paging() {
    QFETCH(int, soldiers);
    QFETCH(QString, firstCount);
    QFETCH(QStringList, secondPage);
    QFETCH(QString, secondCount);

    UiHarness h;
    // Thirteen soldiers here and three elsewhere give the total of 16.
    addSoldiers(h.provider(), soldiers, kBn, QStringLiteral("A"));
    addSoldiers(h.provider(), 3, kOther, QStringLiteral("B"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    QCOMPARE(shownArmyNos(roster).size(), 10);
    QCOMPARE(countLine(roster), firstCount);
    // The first page has nothing before it, so Prev is hidden.
    QVERIFY(!visible(roster, QStringLiteral("Prev")));
    QVERIFY(visible(roster, QStringLiteral("Next")));

    click(roster, QStringLiteral("Next"));
    // The page index counts from 0, so the second page is 1.
    QCOMPARE(h.provider().pageIndex, 1);
    // Rows come in the order they were stored. Sorted as text, A10 to A13 would follow A1 and the
    // second page would show A7, A8 and A9.
    QCOMPARE(shownArmyNos(roster), secondPage);
    // The sign for no data shows exactly when the page has no rows.
    QCOMPARE(roster->findChild<Nodata*>()->isVisible(), secondPage.isEmpty());
    QCOMPARE(countLine(roster), secondCount);
    QVERIFY(visible(roster, QStringLiteral("Prev")));
    // A page that is not full is the last one, so Next goes away.
    QVERIFY(!visible(roster, QStringLiteral("Next")));

    click(roster, QStringLiteral("Prev"));
    QCOMPARE(h.provider().pageIndex, 0);
    QCOMPARE(shownArmyNos(roster).first(), QStringLiteral("A1"));
    QVERIFY(!visible(roster, QStringLiteral("Prev")));
}

void TestRosterScreen::deletingOnALaterPageShowsTheFirst() {
    UiHarness h;
    addSoldiers(h.provider(), 13, kBn, QStringLiteral("A"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    click(roster, QStringLiteral("Next"));
    // Row 1 of the second page is A12, since that page starts with A11.
    QTest::mouseClick(roster->cellAt(1, 10)->findChild<IconButton*>("delete"), Qt::LeftButton);
    UiHarness::settle();
    // The guarded pointer turns null when the dialog is destroyed. That is what the wait below
    // looks for, as the dialog can outlive the click for a while.
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE THIS USER? "));
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));

    // Deleting goes back to the first page, whatever page was on show.
    QCOMPARE(h.provider().pageIndex, 0);
    QCOMPARE(shownArmyNos(roster).first(), QStringLiteral("A1"));
    // One of thirteen is gone, and no other battalion has soldiers here.
    QCOMPARE(countLine(roster), QStringLiteral("10 Out Of 12"));
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users WHERE army_no='A12'")),
             QStringLiteral("0"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("User Delete Successfully")});
}

// The two buttons differ in reach: SAVE ALL takes every battalion, REMOVE ALL the one on show.
void TestRosterScreen::saveAllAndRemoveAll() {
    UiHarness h;
    addSoldiers(h.provider(), 2, kBn, QStringLiteral("A"));
    addSoldiers(h.provider(), 3, kOther, QStringLiteral("B"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);

    // Every soldier of every battalion goes into the file.
    click(roster, QStringLiteral("SAVE ALL"));
    QCOMPARE(downloads().size(), 1);
    QVERIFY(downloads().first().endsWith(QStringLiteral("BREVANEAll-USERS.csv")));
    QFile file(QDir::homePath() + QStringLiteral("/Downloads/") + downloads().first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Two soldiers here and three elsewhere make five line breaks. A file limited to the battalion
    // on show would have fewer.
    QCOMPARE(file.readAll().count("\r\n"), 5);

    click(roster, QStringLiteral("REMOVE ALL"));
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE USERS? "));
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    // The distinct battalions left in the table come out as one text. It equals the other
    // battalion only if every soldier of this one is gone and some of the other remain.
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT group_concat(DISTINCT bn) FROM Users")),
             kOther);
    QVERIFY(shownArmyNos(roster).isEmpty());
    QCOMPARE(countLine(roster), QStringLiteral("0 Out Of 3"));
    // The text is compared letter for letter, so a change of wording in the screen has to be made
    // here too. The removal adds no notice of its own.
    QCOMPARE(h.notices(), QStringList{QStringLiteral("DATA SAVED SUCCESSFULLYD")});
}

void TestRosterScreen::saveAllThatCannotWriteShowsNoSuccess() {
    UiHarness h;
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    click(roster, QStringLiteral("SAVE ALL"));
    const QStringList shown = h.notices();
    // Exactly one notice, so the failure is not followed by a message of success.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().startsWith(QStringLiteral("FILE NOT SAVED: ")));
}

// Every message shows at once, in room kept for it: at the smallest window the pop-up
// neither moves nor grows, and no message is cut.
void TestRosterScreen::popupShowsEveryMessageAtOnce() {
    UiHarness h;
    // The smallest window leaves the least room, so this is where a message would push the card or
    // be cut.
    h.window.resize(AppWindow::kDesignedMinimum);
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    Dataaddpopup* popup = openPopup(h, roster);
    QVERIFY(popup);
    QVERIFY(popup->isAddMode());
    QWidget* card = topmostPopup(&h.window)->card();
    // Taken before SUBMIT, while no message shows, so that it can be compared with the card full
    // of messages.
    const QRect before = card->geometry();
    QVERIFY(h.window.rect().contains(before));
    click(popup, QStringLiteral("SUBMIT"));
    QCOMPARE(card->geometry(), before);
    for (QLabel* message : popup->findChildren<QLabel*>(QStringLiteral("error"))) {
        if (!message->text().isEmpty()) {
            // heightForWidth gives the height the wrapped text needs at the label's width. A lower
            // label would cut its last line.
            QVERIFY2(message->height() >= message->heightForWidth(message->width()),
                     qPrintable(message->text()));
        }
    }

    // These seven fields start empty and must all complain at once. The army number's message ends
    // in a blank, which counts in the comparison.
    const QList<std::pair<QString, QString>> expected = {
        {"rankCtrl", "PLEASE ENTER RANK"},
        {"nameCtrl", "PLEASE ENTER NAME"},
        {"armyNoCtrl", "PLEASE ENTER ARMY NO "},
        {"coyCtrl", "PLEASE ENTER COY/SQN/BTY"},
        {"serviceCtrl", "PLEASE ENTER SERVICE"},
        {"dateOfIndnCtrl", "PLEASE ENTER DATE OF INDN"},
        {"leaveCtrl", "PLEASE ENTER LEAVE AVAILED THIS YEAR(AL/CL)"},
    };
    for (const auto& [field, message] : expected) {
        // The field is checked first, so that a renamed one is reported by name instead of being
        // used as a null pointer.
        QVERIFY2(entry(popup, field), qPrintable(field));
        QCOMPARE(entry(popup, field)->errorText(), message);
    }
    QCOMPARE(topmostPopup(&h.window)->findChild<Dataaddpopup*>(), popup);  // still open
    // One failed field is enough to keep the row from being stored.
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users")),
             QStringLiteral("0"));
}

// The number is tested against all battalions when adding and not at all when editing.
void TestRosterScreen::armyNumberTakenOnlyWhenAdding() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"), kBn);
    addSoldier(h.provider(), QStringLiteral("JC2B"), kOther);
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);

    Dataaddpopup* popup = openPopup(h, roster);
    // JC2B belongs to the other battalion, yet it is refused in this one.
    QTest::keyClicks(entry(popup, "armyNoCtrl")->lineEdit(), QStringLiteral("JC2B"));
    click(popup, QStringLiteral("SUBMIT"));
    QCOMPARE(entry(popup, "armyNoCtrl")->errorText(), QStringLiteral("ARMY NO ALREADY EXIST"));
    // keyClicks adds to what is there, so the field is emptied before the next number is typed.
    entry(popup, "armyNoCtrl")->lineEdit()->clear();
    QTest::keyClicks(entry(popup, "armyNoCtrl")->lineEdit(), QStringLiteral("jc2b"));
    click(popup, QStringLiteral("SUBMIT"));
    // The test for a taken number heeds the case of letters: jc2b is not JC2B. The other fields
    // are still empty, so the pop-up stays open and nothing is stored.
    QCOMPARE(entry(popup, "armyNoCtrl")->errorText(), QString());
    topmostPopup(&h.window)->close();
    UiHarness::settle();

    // Editing: another soldier's number is not tested at all.
    popup = openPopup(h, roster, 0);
    QVERIFY(popup && !popup->isAddMode());
    entry(popup, "armyNoCtrl")->lineEdit()->clear();
    QTest::keyClicks(entry(popup, "armyNoCtrl")->lineEdit(), QStringLiteral("JC2B"));
    click(popup, QStringLiteral("SUBMIT"));
    // Both rows now carry the number: the soldier of the other battalion and the edited one, who
    // was JC1A.
    QCOMPARE(
        scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users WHERE army_no='JC2B'")),
        QStringLiteral("2"));
}

void TestRosterScreen::addThroughThePopup() {
    UiHarness h;
    CommonProvider& p = h.provider();
    addSoldier(p, QStringLiteral("JC1A"), kBn);
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    // The provider's text fields outlive the pop-up, so an earlier entry could turn up in a new
    // soldier. Opening for adding has to clear them.
    p.nameCtrl.setText(QStringLiteral("LEFT FROM BEFORE"));
    Dataaddpopup* popup = openPopup(h, roster);
    QVERIFY(popup);
    QVERIFY(p.nameCtrl.isEmpty());  // adding starts empty

    // Suggestions contain what is typed, in any case.
    auto* rank = popup->findChild<SearchField*>(QStringLiteral("rankCtrl"));
    // The suggestion list depends on the focus, and the search field can have it once the window
    // is active.
    QApplication::setActiveWindow(&h.window);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    QTest::mouseClick(rank->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(rank->lineEdit(), QStringLiteral("e"));
    QVERIFY(rank->isListOpen());
    // The small e finds SEP, so the search ignores case and looks inside the word, not just at its
    // start.
    QCOMPARE(rank->list()->items(), QStringList{QStringLiteral("SEP")});
    rank->pick(QStringLiteral("SEP"));

    QTest::keyClicks(entry(popup, "nameCtrl")->lineEdit(), QStringLiteral("KARAN VERMA"));
    // Blanks typed or pasted never reach the army number.
    QTest::keyClicks(entry(popup, "armyNoCtrl")->lineEdit(), QStringLiteral("JC 12 3"));
    // Pasting reaches the field by another road than typed keys, so it is tried separately. "JC 12
    // 3" leaves JC123, and the pasted blanks and tab drop out, which gives JC123XY.
    QApplication::clipboard()->setText(QStringLiteral(" X Y\t"));
    entry(popup, "armyNoCtrl")->lineEdit()->paste();
    QCOMPARE(p.armyNoCtrl.text(), QStringLiteral("JC123XY"));
    QTest::keyClicks(entry(popup, "coyCtrl")->lineEdit(), QStringLiteral("C COY"));
    // Letters and the hyphen are dropped and two digits are the limit: 1, then 2, and the 3 and 4
    // are refused.
    QTest::keyClicks(entry(popup, "serviceCtrl")->lineEdit(), QStringLiteral("1a2-34"));
    QCOMPARE(p.serviceCtrl.text(), QStringLiteral("12"));
    // Digits alone get through here as well, but this field takes at least four of them: 2, 1, 0
    // and 5.
    QTest::keyClicks(entry(popup, "leaveCtrl")->lineEdit(), QStringLiteral("2x1 0+5"));
    QCOMPARE(p.leaveCtrl.text(), QStringLiteral("2105"));
    // The date cannot be typed; it comes from the picker, which keeps its form uniform.
    QVERIFY(!entry(popup, "dateOfIndnCtrl")->isEditable());

    // The battalion on show, and no other.
    auto* battalion = popup->findChild<CustomDropdown*>(QStringLiteral("BN"));
    QCOMPARE(battalion->value(), kBn);
    // The battalion is shown but cannot be changed, so a soldier is added to the roster it was
    // opened from.
    QVERIFY(!battalion->isEnabled());

    // The picker's months are English whatever the machine's language.
    const QLocale before;
    // In German the month in 05 Mar 2021 would be written differently, so a picker that follows
    // the default locale would fail the comparison below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QDate first, last;
    // The timer is set before the click because the click does not return until the picker closes.
    // Its lambda runs while the picker is open, notes the limits, picks a day and presses OK. A
    // failed QVERIFY in it leaves the lambda alone.
    QTimer::singleShot(0, [&] {
        auto* calendar = h.window.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        QVERIFY(calendar);
        first = calendar->minimumDate();
        last = calendar->maximumDate();
        calendar->setSelectedDate(QDate(2021, 3, 5));
        QTest::mouseClick(topmostPopup(&h.window)->findChild<QAbstractButton*>("OK"),
                          Qt::LeftButton);
    });
    QTest::mouseClick(entry(popup, "dateOfIndnCtrl")->lineEdit(), Qt::LeftButton);
    // The locale holds for the whole process, so it is put back as soon as the picker has closed.
    QLocale::setDefault(before);
    QCOMPARE(first, QDate(1950, 8, 1));
    QCOMPARE(last, QDate(2050, 8, 1));
    QCOMPARE(p.dateOfIndnCtrl.text(), QStringLiteral("05 Mar 2021"));

    // While a row is being stored the button gives way to the progress indicator.
    p.isInserting = true;
    // The flag alone changes nothing on screen; the listeners have to be told, and then the events
    // settled, before the button can be checked.
    p.notifyListeners();
    UiHarness::settle();
    QVERIFY(!visible(popup, QStringLiteral("SUBMIT")));
    QVERIFY(popup->findChildren<Loading*>().last()->isVisible());
    // Reset before the real submit, since the button is hidden while the flag is set.
    p.isInserting = false;
    p.notifyListeners();
    UiHarness::settle();

    // Any page but the first will do: it lets the check after saving show that the roster goes
    // back to page 0.
    p.pageIndex = 3;
    click(popup, QStringLiteral("SUBMIT"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    // The two dropdowns were left as they opened, which stores MED CAT and MARRIED. The new
    // soldier gets ExamStatus 0, and the battalion is the one on show.
    QCOMPARE(
        scalar(p, QStringLiteral("SELECT rank||'|'||name||'|'||coy_sqn_bty||'|'||bn||'|'||"
                                 "service||'|'||dt_of_indn||'|'||med_cat||'|'||leave||'|'||"
                                 "marital_staus||'|'||ExamStatus FROM Users WHERE "
                                 "army_no = 'JC123XY'")),
        QStringLiteral("SEP|KARAN VERMA|C COY|1 JAK RIF|12|05 Mar 2021|MED CAT|2105|MARRIED|0"));
    QCOMPARE(p.pageIndex, 0);
    // The new soldier comes after the earlier one, and the roster shows him without being opened
    // again.
    QCOMPARE(shownArmyNos(roster), (QStringList{"JC1A", "JC123XY"}));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("USER ADDED SUCCESSFULLY")});
}

// Changes the name and checks that the examination's results, which the pop-up does not show, are
// kept.
void TestRosterScreen::editThroughThePopup() {
    UiHarness h;
    CommonProvider& p = h.provider();
    addSoldier(p, QStringLiteral("JC1A"), kBn, QStringLiteral("1"),
               QStringLiteral(R"([{"id":1,"answer":"2","question":"Q"}])"));
    // The table has one row, so the update needs no condition. These two values are compared again
    // after the edit.
    exec(p, QStringLiteral("UPDATE Users SET score = '37', suggestion = 'more leave'"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    Dataaddpopup* popup = openPopup(h, roster, 0);
    QVERIFY(popup);
    // In edit mode the fields start with the row's texts, unlike adding, where they start empty.
    QCOMPARE(entry(popup, "nameCtrl")->text(), QStringLiteral("NAME JC1A"));
    QCOMPARE(entry(popup, "dateOfIndnCtrl")->text(), QStringLiteral("05 Aug 2016"));
    QCOMPARE(popup->findChild<CustomDropdown*>(QStringLiteral("MED CAT"))->value(),
             QStringLiteral("SHAPE 1"));

    entry(popup, "nameCtrl")->lineEdit()->clear();
    QTest::keyClicks(entry(popup, "nameCtrl")->lineEdit(), QStringLiteral("MOHAN LAL"));
    click(popup, QStringLiteral("SUBMIT"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    // Status, score, answers and suggestion must be exactly as before. An edit that wrote the
    // whole row from the pop-up's fields would lose them.
    QCOMPARE(scalar(p, QStringLiteral("SELECT name||'|'||ExamStatus||'|'||score||'|'||answerlist"
                                      "||'|'||suggestion FROM Users")),
             QStringLiteral(R"(MOHAN LAL|1|37|[{"id":1,"answer":"2","question":"Q"}]|more leave)"));
    QCOMPARE(roster->cellAt(0, 2)->text(), QStringLiteral("MOHAN LAL"));
    QCOMPARE(roster->cellAt(0, 9)->text(), QStringLiteral("EXAM APPEARED"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("USER UPDATED SUCCESSFULLY")});
}

void TestRosterScreen::headingsAndCellsReadWhole_data() {
    // One row for each window size, in the column `size` that the test fetches.
    windowSizes();
}

// Every heading and every cell of a full page shows its whole text, no word broken or
// cut, from the smallest window up.
void TestRosterScreen::headingsAndCellsReadWhole() {
    QFETCH(QSize, size);
    UiHarness h;
    // Ten soldiers share three statuses and four marital states by remainder, so the page shows
    // every examination text and every marital state at least twice.
    const QStringList statuses = {"0", "1", "2"};
    const QStringList marital = {"UNMARRIED", "SEPARATED", "DIVORCED", "MARRIED"};
    for (int i = 0; i < 10; ++i) {
        // The number is padded to two digits: i = 7 gives 155123407A, and the name counts from 10.
        // So all ten rows have texts of equal length in these columns.
        QVERIFY(h.provider().insertdata(
            Schema::Users, {{"army_no", QStringLiteral("1551234%1A").arg(i, 2, 10, QChar('0'))},
                            {"rank", "HAV"},
                            {"name", QStringLiteral("SOLDIER NUMBER %1").arg(i + 10)},
                            {"coy_sqn_bty", "HQ COY"},
                            {"bn", kBn},
                            {"service", "17"},
                            {"dt_of_indn", "05 Sep 2016"},
                            {"med_cat", "SHAPE 1"},
                            {"leave", "120"},
                            {"marital_staus", marital[i % 4]},
                            {"ExamStatus", statuses[i % 3]}}));
    }
    h.window.resize(size);
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    UiHarness::settle();
    // Whole: nothing cut, and lines break only where the text allows it (at a blank or
    // after a slash or hyphen), never inside a word or a number.
    const auto whole = [](ElidedText* text) {
        // A shortened text fails at once. Otherwise the lines are followed through the text to see
        // where each of them breaks.
        if (text->isElided()) {
            return false;
        }
        const QString all = text->text();
        // Position in the full text up to which the lines have been matched.
        qsizetype at = 0;
        const QStringList lines = text->linesFor(text->width());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Blanks at a break belong to neither line, so they are skipped before the next line
            // is compared.
            while (at < all.size() && all[at].isSpace()) {
                ++at;
            }
            const QString line = lines[i].trimmed();
            // The line must stand in the text exactly here; letters lost or added between lines
            // fail.
            if (all.mid(at, line.size()) != line) {
                return false;
            }
            at += line.size();
            const bool last = i == lines.size() - 1;
            // "EXAM LEFT IN" ends at position 12, where a blank follows, so the break is allowed.
            // "EXAM LE" ends at 7 in front of F and fails. After a slash or hyphen no blank is
            // needed, as in COY/ and SQN/.
            if (!last && at < all.size() && !all[at].isSpace() && !line.endsWith('/') &&
                !line.endsWith('-')) {
                return false;
            }
        }
        // Text left over after the last line means that the end was not shown.
        return all.mid(at).trimmed().isEmpty();
    };
    for (DataWidget* heading : roster->findChildren<DataWidget*>()) {
        QVERIFY2(whole(heading->label()), qPrintable(heading->text()));
    }
    for (int r = 0; r < 10; ++r) {
        // Columns 0 to 9 carry text. The last one, with the buttons, is left out.
        for (int c = 0; c < 10; ++c) {
            Datalistwidget* cell = roster->cellAt(r, c);
            QVERIFY(cell->isVisible());
            auto* text = cell->findChild<ElidedText*>();
            // On failure the message gives the row, the text, and its lines joined by |, which
            // shows where it broke.
            QVERIFY2(whole(text),
                     qPrintable(QStringLiteral("row %1: %2 as %3")
                                    .arg(r)
                                    .arg(text->text(), text->linesFor(text->width()).join('|'))));
        }
    }
}

void TestRosterScreen::firstClickAfterABackdropTapCounts_data() {
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch screen") << true;
}

// Taps go to the window, as the platform delivers them, not to a widget directly.
void TestRosterScreen::firstClickAfterABackdropTapCounts() {
    // Closing a pop-up by a tap beside it must not swallow the next tap, with a mouse or on a
    // touch screen.
    QFETCH(bool, touch);
    UiHarness h;
    // Eleven soldiers are one more than a page holds, so there is a Next button to tap.
    addSoldiers(h.provider(), 11, kBn, QStringLiteral("JC"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    QWindow* window = h.window.windowHandle();
    QVERIFY(window);
    // Static, so the touch device is made once and shared by both data rows.
    static QPointingDevice* screen = QTest::createTouchDevice();
    const auto tap = [&](QPoint at) {
        if (touch) {
            // Each statement sends its event when its temporary object is destroyed at the end of
            // the line, so press and release arrive as two separate events.
            QTest::touchEvent(window, screen).press(0, at, window);
            QTest::touchEvent(window, screen).release(0, at, window);
        } else {
            QTest::mouseMove(window, at);
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        }
        // Settling after each tap lets a pop-up open or close before the next tap is sent.
        UiHarness::settle();
    };
    // Taps are given in window coordinates, so a widget's centre has to be mapped up to the
    // window.
    const auto centre = [&](QWidget* w) { return w->mapTo(&h.window, w->rect().center()); };

    // These soldiers have not been examined, so the tap opens the status pop-up.
    tap(centre(roster->cellAt(0, 9)));
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    QVERIFY(popup->findChild<QWidget*>(QStringLiteral("STATUS")));
    // Ten pixels from the left edge at half height lies beside the card, on the backdrop, and that
    // closes the pop-up.
    tap(QPoint(10, h.window.height() / 2));
    QVERIFY(!topmostPopup(&h.window));

    auto* next = roster->findChild<QAbstractButton*>(QStringLiteral("Next"));
    QVERIFY(next && next->isVisible());
    // A single tap, with no second try. If the closed pop-up still caught it, the page index would
    // remain 0.
    tap(centre(next));
    QCOMPARE(h.provider().pageIndex, 1);
    // Ten soldiers fill the first page, which leaves JC11 alone on the second.
    QCOMPARE(shownArmyNos(roster), QStringList{QStringLiteral("JC11")});
}

QTEST_MAIN(TestRosterScreen)
#include "tst_roster_screen.moc"
