// The administrator's personnel data page, driven as the administrator drives it.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "AppFonts.h"
#include "DataPageRules.h"
#include "Schema.h"
#include "UiHarness.h"
#include "app/CustomAppbar.h"
#include "screens/Chartpage.h"
#include "screens/DataPage.h"
#include "screens/DataPageModel.h"
#include "screens/QueryCalculater.h"
#include "widgets/ChoiceList.h"
#include "widgets/CustomDropdown.h"
#include "widgets/FileDialog.h"
#include "widgets/Loading.h"
#include "widgets/Nodata.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

using namespace DataPageRules;

namespace {

void addSoldier(CommonProvider& p, const Assignments& values) {
    // Goes through the provider's own insert. Columns left out of the values get whatever the
    // table gives them, which the tests use for a soldier without a review or SIM data.
    QVERIFY(p.insertdata(Schema::Users, values));
}

// Soldiers "A1".."An", not yet examined, alternately married and unmarried, every
// third one not SHAPE 1.
void addSoldiers(CommonProvider& p, int count, const QString& bn = QStringLiteral("1 BN"),
                 const QString& prefix = QStringLiteral("A")) {
    // Counting starts at 1, so odd numbers are married and multiples of 3 are not SHAPE 1. A3 and
    // A9 are therefore married and not SHAPE 1, A6 and A12 unmarried and not SHAPE 1. The expected
    // lists of the filter tests are worked out from this pattern.
    for (int i = 1; i <= count; ++i) {
        addSoldier(p, {{"army_no", prefix + QString::number(i)},
                       {"bn", bn},
                       {"name", QStringLiteral("NAME %1").arg(i)},
                       {"ExamStatus", "0"},
                       {"marital_staus", i % 2 ? "MARRIED" : "UNMARRIED"},
                       {"med_cat", i % 3 ? "SHAPE 1" : "MED CAT"}});
    }
}

DataPage* openDataPage(UiHarness& h) {
    // The user type is set before the page is opened. Arriving on the page isn't enough: its rows
    // come from a read in the background, so the helper also waits for isLoaded(). It gives back
    // null when either wait runs out, and the tests check for that.
    h.providers.usertype = QStringLiteral("admin");
    h.routes().gotodatapage();
    if (!h.waitForScreen(QStringLiteral("DataPage"))) {
        return nullptr;
    }
    auto* page = qobject_cast<DataPage*>(h.current());
    // The first load runs after the first frame.
    if (!page || !QTest::qWaitFor([&] { return page->isLoaded(); })) {
        return nullptr;
    }
    UiHarness::settle();
    return page;
}

QStringList shownArmyNos(DataPage* page) {
    QStringList out;
    // Reads the model and not the painted cells, so rows scrolled out of view are in the list too,
    // in the order in which the table shows them.
    const QAbstractItemModel* model = page->table()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        out << model->index(r, ArmyNo).data().toString();
    }
    return out;
}

QString cell(DataPage* page, int row, int column, int role = Qt::DisplayRole) {
    // One helper serves texts, hints and colours, because a colour in the variant converts to its
    // "#rrggbb" name. A role the model has no value for gives an empty text, which is how the
    // missing hint of the loans cell is checked.
    return page->table()->model()->index(row, column).data(role).toString();
}

QString countLine(DataPage* page) {
    return page->findChild<ElidedText*>(QStringLiteral("count"))->text();
}

bool visible(QWidget* parent, const QString& name) {
    auto* widget = parent->findChild<QWidget*>(name);
    // A control that doesn't exist counts as not visible, so the tests needn't care whether the
    // page hides a button or has none. A name that is mistyped in a negated check would therefore
    // pass unnoticed.
    return widget && widget->isVisible();
}

// Clicks the cell of `row` and `column` in the table.
void tap(DataPage* page, int row, int column) {
    QTableView* table = page->table();
    // visualRect() works in the coordinates of the viewport, so the click goes to the viewport and
    // not to the table. The row has to be scrolled into view first, or the point lies outside.
    const QRect rect = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    UiHarness::settle();
}

// The text pop-up on show: its title and text.
QStringList popupShown(UiHarness& h) {
    // No pop-up, or one without a "text" label, gives an empty list, so a comparison with the
    // expected pair fails instead of crashing. The title is taken from the object name of the
    // label's parent.
    PopupOverlay* popup = topmostPopup(&h.window);
    if (!popup) {
        return {};
    }
    auto* text = popup->findChild<ElidedText*>(QStringLiteral("text"));
    if (!text) {
        return {};
    }
    return {text->parentWidget()->objectName(), text->text()};
}

void choose(CustomDropdown* dropdown, const QString& value) {
    // Opens the list with the mouse and confirms with Return, so both ways of working the dropdown
    // are used. Settling afterwards gives the filter time to bring its rows.
    QTest::mouseClick(dropdown, Qt::LeftButton);
    QVERIFY(dropdown->isListOpen());
    dropdown->list()->setCurrentText(value);
    QTest::keyClick(dropdown, Qt::Key_Return);
    UiHarness::settle();
}

QStringList downloads() {
    // Lists plain files only. A folder that doesn't exist gives an empty list, so "nothing was
    // saved" needs no separate check.
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files);
}

}  // namespace

// Each test starts with its own UiHarness and puts in the soldiers it needs before opening the
// page, because the page reads them when it opens. The soldiers are read in the background, so the
// tests wait for a visible result or settle before they compare. The slots ending in _data supply
// the rows for the test of the same name.
class TestDataPageScreen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void opening();
    void busyWhileTheSoldiersLoad();
    void leavingWhileTheSoldiersLoad();
    void paging_data();
    void paging();
    void exactlyTenLeadsToAnEmptyPage();
    void cellsAndTheirPopups();
    void joinedLabel();
    void filters_data();
    void filters();
    void resetFilterBringsBackThePage();
    void bigFilterResultIsOneView();
    void deleteAllAsksFirst();
    void deleteAllWithNothingShown();
    // The underscore is needed because export is a reserved word in C++.
    void export_();
    void exportWithNothingShown();
    void uploadImportsTheChosenFile();
    void calculatorAndChartsPreparation();
};

void TestDataPageScreen::opening() {
    UiHarness h;
    addSoldiers(h.provider(), 3);
    h.provider().maritalFilter = QStringLiteral("MARRIED");  // left over from an earlier visit
    // These three values are set as an earlier visit could have left them. Opening the page must
    // put them back, otherwise the administrator would see a filtered list under controls that
    // show no filter.
    h.provider().notShape1Only = true;
    h.provider().unfilteredView = false;
    DataPage* page = openDataPage(h);
    QVERIFY(page);

    const auto* bar = page->findChild<CustomAppbar*>();
    QVERIFY(bar);
    // The back button is shown and its flags send it to the dashboard, which the test of leaving
    // the page uses.
    QVERIFY(!bar->flags().hideBack);
    QVERIFY(bar->flags().showUpdateQuestionnaire);
    QVERIFY(!bar->flags().backToSelectnpage);
    QVERIFY(bar->flags().backToDashboard);

    const QAbstractItemModel* model = page->table()->model();
    QCOMPARE(model->columnCount(), 15);
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c) {
        headings << model->headerData(c, Qt::Horizontal).toString();
    }
    // The headings are compared with the list in the rules, in order, so a column moved in only
    // one of the two places is noticed.
    QCOMPARE(headings, headers());
    // The name takes more of the spare width than the short columns.
    QVERIFY(page->table()->columnWidth(Name) > page->table()->columnWidth(Rank));

    QCOMPARE(shownArmyNos(page), (QStringList{"A1", "A2", "A3"}));
    QCOMPARE(h.provider().maritalFilter, QStringLiteral("ALL TYPE"));
    QVERIFY(!h.provider().notShape1Only);
    QVERIFY(h.provider().unfilteredView);
    QCOMPARE(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS"))->value(),
             QStringLiteral("ALL TYPE"));
    QVERIFY(!page->findChild<QCheckBox*>(QStringLiteral("notShape1Only"))->isChecked());
    QCOMPARE(page->findChild<QWidget*>(QStringLiteral("MED CATEGORY"))->toolTip(),
             QStringLiteral("CHECK TO SEE PERS WHO ARE NOT SHAPE 1"));
    // The page is labelled.
    QCOMPARE(cell(page, 0, SelfEvaluation), QStringLiteral("EXAM NOT GIVEN"));
    QCOMPARE(cell(page, 0, JcoEvaluation), QStringLiteral("PENDING"));
    for (const char* control : {"QUERY CALCULATOR", "RESET FILTER", "DELETE ALL",
                                "GRAPHICAL ANALYSIS", "download", "upload"}) {
        // The name goes into the failure message, since the line alone wouldn't tell which control
        // is missing.
        QVERIFY2(visible(page, control), qPrintable(control));
    }
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
  public:
    // The watched widget is made the parent, so the counter is deleted with it and needs no
    // cleaning up by the test.
    explicit PaintCounter(QWidget* watched) : QObject(watched) {
        watched->installEventFilter(this);
    }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False lets the event go on to the widget. With true the indicator wouldn't be painted at
        // all.
        return false;
    }
};

// While the soldiers are read (the read held here until released), the rows' place shows
// the turning progress indicator, the controls act on nothing, and the window keeps
// answering: the indicator is painted again and again and a queued event runs.
void TestDataPageScreen::busyWhileTheSoldiersLoad() {
    UiHarness h;
    addSoldiers(h.provider(), 12);
    h.providers.usertype = QStringLiteral("admin");
    DataPage* page = nullptr;
    {
        Background::Hold hold;
        // The page is opened by hand here, because openDataPage() waits for the end of the load,
        // which can't come while the read is held.
        h.routes().gotodatapage();
        QVERIFY(h.waitForScreen(QStringLiteral("DataPage")));
        page = qobject_cast<DataPage*>(h.current());
        QVERIFY(page);
        // Waits until the read is really queued. Checks made before that would say nothing about
        // the time of loading.
        QVERIFY(QTest::qWaitFor([] { return Background::pending() > 0; }));

        auto* loading = page->findChild<Loading*>(QStringLiteral("loading"));
        QVERIFY(loading);
        QVERIFY(QTest::qWaitFor([&] { return loading->isVisible(); }));
        QVERIFY(loading->isSpinning());
        auto* counter = new PaintCounter(loading);
        // One paint would only show that the indicator appeared. Three show that it is turning,
        // and so that the window's thread isn't blocked by the read.
        QVERIFY(QTest::qWaitFor([&] { return counter->paints >= 3; }));
        bool answered = false;
        // A timer of 0 fires as soon as the event loop is free, so its flag shows that queued
        // events are still handled.
        QTimer::singleShot(0, page, [&answered] { answered = true; });
        QVERIFY(QTest::qWaitFor([&] { return answered; }));

        QVERIFY(!page->isLoaded());
        QCOMPARE(page->table()->model()->rowCount(), 0);
        // The page's own methods are called, not its buttons, so the test shows that the methods
        // themselves do nothing during loading. Page index and filter must keep their starting
        // values.
        page->nextPage();
        page->chooseMaritalStatus(QStringLiteral("MARRIED"));
        QCOMPARE(h.provider().pageIndex, 0);
        QCOMPARE(h.provider().maritalFilter, QStringLiteral("ALL TYPE"));
        // Confirms that the read was still held after all these checks, so they were made in the
        // loading state and not just after it.
        QVERIFY(Background::pending() > 0);
    }
    // The hold ended with the block above, so the read can now finish. The page pointer is
    // declared outside the block to be usable here.
    QVERIFY(QTest::qWaitFor([&] { return page->isLoaded(); }));
    UiHarness::settle();
    QVERIFY(!page->findChild<Loading*>(QStringLiteral("loading"))->isVisible());
    // Twelve soldiers make a first page of 10, and the page turn asked for during loading has not
    // been carried out later.
    QCOMPARE(shownArmyNos(page).size(), 10);
    QCOMPARE(countLine(page), QStringLiteral("10 Out Of 12"));
}

// Back to the dashboard while the soldiers are read: the screen goes at once, and the
// read that comes back later changes nothing on the screen on show.
void TestDataPageScreen::leavingWhileTheSoldiersLoad() {
    UiHarness h;
    addSoldiers(h.provider(), 3);
    h.providers.usertype = QStringLiteral("admin");
    // The dashboard is opened first, so the stack has a screen to which the back button can
    // return.
    h.routes().gotodashboard(1);
    QVERIFY(h.waitForScreen(QStringLiteral("Dashboard")));
    {
        Background::Hold hold;
        h.routes().gotodatapage();
        QVERIFY(h.waitForScreen(QStringLiteral("DataPage")));
        QVERIFY(QTest::qWaitFor([] { return Background::pending() > 0; }));
        // (Not click(): its settling would wait for the held read.)
        auto* back = h.current()->findChild<QAbstractButton*>(QStringLiteral("back"));
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(h.waitForScreen(QStringLiteral("Dashboard")));
    }
    // The hold has ended, so the read comes back now, after its page has gone. Settling lets it
    // arrive before the stack is checked.
    UiHarness::settle();
    // Nothing of the page may remain on the stack, and no second dashboard may lie on top of the
    // first.
    QCOMPARE(h.stackNames(), QStringList{"Dashboard"});
    QCOMPARE(Background::pending(), 0);
    // Opened again, it loads afresh.
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    QCOMPARE(shownArmyNos(page), (QStringList{"A1", "A2", "A3"}));
}

// 25 soldiers: pages of 10, 10 and 5, the count line and the paging buttons.
void TestDataPageScreen::paging_data() {
    QTest::addColumn<int>("nexts");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // The count line tells how many soldiers have been passed so far, not how many rows are shown:
    // 10, then 20, then 25 and not 30.
    QTest::newRow("first page") << 0 << 10 << "10 Out Of 25" << false << true;
    QTest::newRow("second page") << 1 << 10 << "20 Out Of 25" << true << true;
    QTest::newRow("third page") << 2 << 5 << "25 Out Of 25" << true << false;
}

void TestDataPageScreen::paging() {
    QFETCH(int, nexts);
    QFETCH(int, rows);
    QFETCH(QString, count);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    UiHarness h;
    addSoldiers(h.provider(), 25);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    for (int i = 0; i < nexts; ++i) {
        click(page, QStringLiteral("Next"));
    }
    QCOMPARE(page->table()->model()->rowCount(), rows);
    // Pages hold 10 rows and the names start at 1, so after two presses of Next the first row is 2
    // * 10 + 1, A21.
    QCOMPARE(shownArmyNos(page).first(), QStringLiteral("A%1").arg(nexts * 10 + 1));
    QCOMPARE(countLine(page), count);
    QCOMPARE(visible(page, QStringLiteral("Prev")), prev);
    QCOMPARE(visible(page, QStringLiteral("Next")), next);
    // Every page is labelled.
    QCOMPARE(cell(page, rows - 1, SelfEvaluation), QStringLiteral("EXAM NOT GIVEN"));

    // The first page has no Prev button to press. From the third page it leads to 2 * 10 - 9, A11,
    // the first row of the second page.
    if (prev) {
        click(page, QStringLiteral("Prev"));
        QCOMPARE(shownArmyNos(page).first(), QStringLiteral("A%1").arg(nexts * 10 - 9));
        QCOMPARE(h.provider().pageIndex, nexts - 1);
    }
}

void TestDataPageScreen::exactlyTenLeadsToAnEmptyPage() {
    UiHarness h;
    addSoldiers(h.provider(), 10);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    QCOMPARE(countLine(page), QStringLiteral("10 Out Of 10"));
    // A full page offers Next even when it holds the last soldier, as the 10 of 10 here show. A
    // page with fewer rows, such as the 5 of the paging test, doesn't.
    QVERIFY(visible(page, QStringLiteral("Next")));
    QVERIFY(!visible(page, QStringLiteral("NO DATA FOUND")));
    click(page, QStringLiteral("Next"));
    QCOMPARE(page->table()->model()->rowCount(), 0);
    QVERIFY(visible(page, QStringLiteral("NO DATA FOUND")));
    // The count stays at 10 on the empty page, because it can't go beyond the number of soldiers.
    // Prev is the way back from there.
    QCOMPARE(countLine(page), QStringLiteral("10 Out Of 10"));
    QVERIFY(visible(page, QStringLiteral("Prev")));
    QVERIFY(!visible(page, QStringLiteral("Next")));
}

// The loans and SIM cells, the suggestion, the colours and hints of the evaluation
// cells, and what a tap on each shows.
void TestDataPageScreen::cellsAndTheirPopups() {
    UiHarness h;
    // The cells are chosen for their edge cases: the suggestion holds the word "null", which is
    // shown as nothing, and the SIM count is empty. The score 30 lies in 26 to 33, SEVERE STRESS.
    addSoldier(h.provider(), {{"army_no", "A1"},
                              {"score", "30"},
                              {"ExamStatus", "1"},
                              {"suggestion", "null"},
                              {"loancount", "2"},
                              {"loanstatus", "ghar ke liye"},
                              {"simcount", ""},
                              {"simcardstatus", "ghar se baat"},
                              {"jcoreview", "5.00"}});
    // The second soldier swaps the two colours: the score 50 lies in 34 to 100 and is red, while
    // the review 15.00 gets the lighter colour. For the review the lower number is the worse one,
    // since 5.00 gives EXTREMELY SEVERE STRESS.
    addSoldier(h.provider(), {{"army_no", "A2"},
                              {"score", "50"},
                              {"ExamStatus", "1"},
                              {"suggestion", "chhutti chahiye"},
                              {"jcoreview", "15.00"}});
    DataPage* page = openDataPage(h);
    QVERIFY(page);

    QCOMPARE(cell(page, 0, Suggestion), QString());
    // Count and reason are joined with ". " here, but the SIM cell with its empty count keeps just
    // the space in front of the text.
    QCOMPARE(cell(page, 0, Loans), QStringLiteral("2. ghar ke liye"));
    QCOMPARE(cell(page, 0, Sim), QStringLiteral(" ghar se baat"));
    QCOMPARE(cell(page, 0, SelfEvaluation), QStringLiteral("SEVERE STRESS"));
    QCOMPARE(cell(page, 0, SelfEvaluation, Qt::ForegroundRole), QStringLiteral("#ff9494"));
    QCOMPARE(cell(page, 0, JcoEvaluation), QStringLiteral("EXTREMELY SEVERE STRESS"));
    QCOMPARE(cell(page, 0, JcoEvaluation, Qt::ForegroundRole), QStringLiteral("#ff0000"));
    QCOMPARE(cell(page, 1, SelfEvaluation, Qt::ForegroundRole), QStringLiteral("#ff0000"));
    QCOMPARE(cell(page, 1, JcoEvaluation, Qt::ForegroundRole), QStringLiteral("#ff9494"));
    // The space at the end belongs to the hint. The loans cell opens a pop-up too but has no hint.
    QCOMPARE(cell(page, 0, SelfEvaluation, Qt::ToolTipRole), QStringLiteral("TAP TO VIEW ALL "));
    QCOMPARE(cell(page, 0, JcoEvaluation, Qt::ToolTipRole), QStringLiteral("TAP TO VIEW ALL "));
    QCOMPARE(cell(page, 0, Loans, Qt::ToolTipRole), QString());

    // Pairs a column with the title and text its pop-up must show. The suggestion is empty and
    // still opens a pop-up, with an empty text.
    const QList<std::pair<int, QStringList>> taps{
        {Suggestion, {"SUGGESTION", ""}},
        {Loans, {"LOAN", "2. ghar ke liye"}},
        {Sim, {"SIM", " ghar se baat"}},
        {SelfEvaluation, {"SELF EVALUATION", "SEVERE STRESS"}},
        {JcoEvaluation, {"SENIOR JCO EVALUATION", "EXTREMELY SEVERE STRESS"}},
    };
    for (const auto& [column, shown] : taps) {
        tap(page, 0, column);
        QCOMPARE(popupShown(h), shown);
        closeTopmostPopup(&h.window);
        // The pop-up must be gone before the next tap. Otherwise it could cover the table, or be
        // taken for the new one.
        QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    }
    tap(page, 1, Suggestion);
    QCOMPARE(popupShown(h), (QStringList{"SUGGESTION", "chhutti chahiye"}));
    closeTopmostPopup(&h.window);
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));

    // The other cells don't react (the army number offers the report: see the
    // report's screen tests).
    for (const int column : {Name, Bn, Marital}) {
        tap(page, 0, column);
        QCOMPARE(topmostPopup(&h.window), nullptr);
    }
    // The keyboard taps too.
    page->table()->setFocus();
    page->table()->setCurrentIndex(page->table()->model()->index(0, Loans));
    QTest::keyClick(page->table(), Qt::Key_Return);
    UiHarness::settle();
    QCOMPARE(popupShown(h), (QStringList{"LOAN", "2. ghar ke liye"}));
}

// A label of two overlapping categories stays white on one line and opens with each
// category on a line of its own.
void TestDataPageScreen::joinedLabel() {
    UiHarness h;
    // MILD STRESS now reaches from 10 to 18 and overlaps NORMAL STRESS, 0 to 14. The score 12 lies
    // in both, so the label names both. The change is made before the page opens, so that the page
    // labels its rows with it.
    exec(h.provider(),
         QStringLiteral("UPDATE Criteria SET firstvalue = '10' WHERE name = 'MILD STRESS'"));
    addSoldier(h.provider(), {{"army_no", "A1"}, {"score", "12"}, {"ExamStatus", "1"}});
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    QCOMPARE(cell(page, 0, SelfEvaluation), QStringLiteral("NORMAL STRESS-MILD STRESS"));
    QCOMPARE(cell(page, 0, SelfEvaluation, Qt::ForegroundRole), QStringLiteral("#ffffff"));
    QCOMPARE(page->table()->model()->index(0, SelfEvaluation).data(Qt::UserRole + 100).toInt(), 1);
    tap(page, 0, SelfEvaluation);
    // In the cell the two names are joined with a hyphen. The pop-up splits them at that place and
    // puts a comma and a line break there.
    QCOMPARE(popupShown(h), (QStringList{"SELF EVALUATION", "NORMAL STRESS,\nMILD STRESS"}));
}

// The filters work on every soldier of every battalion and hide the footer.
void TestDataPageScreen::filters_data() {
    QTest::addColumn<QString>("marital");
    QTest::addColumn<bool>("notShape1");
    QTest::addColumn<QStringList>("expected");
    // Worked out from A1 to A12 and B1 to B4: the odd numbers give six soldiers of the first
    // battalion and two of the second.
    QTest::newRow("married") << "MARRIED" << false
                             << QStringList{"A1", "A3", "A5", "A7", "A9", "A11", "B1", "B3"};
    // Both conditions together leave the odd multiples of 3. Without the marital filter the even
    // ones, A6 and A12, join them.
    QTest::newRow("married, not SHAPE 1") << "MARRIED" << true << QStringList{"A3", "A9", "B3"};
    QTest::newRow("not SHAPE 1 only")
        << "ALL TYPE" << true << QStringList{"A3", "A6", "A9", "A12", "B3"};
    QTest::newRow("nobody") << "DIVORCED" << false << QStringList();
}

void TestDataPageScreen::filters() {
    QFETCH(QString, marital);
    QFETCH(bool, notShape1);
    QFETCH(QStringList, expected);
    UiHarness h;
    addSoldiers(h.provider(), 12, QStringLiteral("1 BN"), QStringLiteral("A"));
    addSoldiers(h.provider(), 4, QStringLiteral("2 BN"), QStringLiteral("B"));
    DataPage* page = openDataPage(h);
    QVERIFY(page);

    // The page opens on ALL TYPE, so that case needs no choice.
    if (marital != QLatin1String("ALL TYPE")) {
        choose(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS")), marital);
    }
    if (notShape1) {
        QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("notShape1Only")),
                          Qt::LeftButton);
        UiHarness::settle();
    }
    QCOMPARE(h.provider().maritalFilter, marital);
    QCOMPARE(h.provider().notShape1Only, notShape1);
    // The soldiers come in the order in which they were added: A11 follows A9, where sorting by
    // text would put it after A1. More than 10 rows would fit as well, since a filtered list has
    // no pages.
    QCOMPARE(shownArmyNos(page), expected);
    QVERIFY(!visible(page, QStringLiteral("count")));
    QVERIFY(!visible(page, QStringLiteral("Next")));
    QVERIFY(!visible(page, QStringLiteral("Prev")));
    // The no-data picture has to appear exactly when nobody matches, which the DIVORCED row
    // covers.
    QCOMPARE(visible(page, QStringLiteral("NO DATA FOUND")), expected.isEmpty());
    QCOMPARE(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS"))->value(), marital);
    // The rows look like the page's: labelled, with their review.
    if (!expected.isEmpty()) {
        QCOMPARE(cell(page, 0, SelfEvaluation), QStringLiteral("EXAM NOT GIVEN"));
        QCOMPARE(cell(page, 0, JcoEvaluation), QStringLiteral("PENDING"));
    }
}

void TestDataPageScreen::resetFilterBringsBackThePage() {
    UiHarness h;
    addSoldiers(h.provider(), 15);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // Filtering starts from the second page on purpose. A6 belongs to the first page and A12 to
    // the second, so finding both shows that the filter looks at all soldiers and not at the page
    // on show.
    click(page, QStringLiteral("Next"));
    choose(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS")),
           QStringLiteral("UNMARRIED"));
    QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("notShape1Only")), Qt::LeftButton);
    UiHarness::settle();
    QCOMPARE(shownArmyNos(page), (QStringList{"A6", "A12"}));

    click(page, QStringLiteral("RESET FILTER"));
    // The page from before the filter comes back, with its index 1, its five rows and its count
    // line, and not the first page.
    QCOMPARE(shownArmyNos(page), (QStringList{"A11", "A12", "A13", "A14", "A15"}));
    QCOMPARE(h.provider().pageIndex, 1);
    QCOMPARE(countLine(page), QStringLiteral("15 Out Of 15"));
    QVERIFY(visible(page, QStringLiteral("Prev")));
    QCOMPARE(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS"))->value(),
             QStringLiteral("ALL TYPE"));
    QVERIFY(!page->findChild<QCheckBox*>(QStringLiteral("notShape1Only"))->isChecked());
    QVERIFY(h.provider().unfilteredView);
}

// Thousands of matching soldiers are rows of one view, not widgets.
void TestDataPageScreen::bigFilterResultIsOneView() {
    UiHarness h;
    // One recursive statement adds the 3000 soldiers, which is much quicker than 3000 inserts
    // through the provider. The remainder of 9 spreads them over the battalions "0 BN" to "8 BN".
    exec(h.provider(),
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                        "i < 3000) INSERT INTO Users (army_no, bn, marital_staus, ExamStatus) "
                        "SELECT 'A' || i, (i % 9) || ' BN', 'MARRIED', '0' FROM n"));
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // Counted with a full page on show. The number must be the same with 3000 rows, which shows
    // that no row or cell brings a widget of its own.
    const int widgetsBefore = int(page->table()->findChildren<QWidget*>().size());
    choose(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS")),
           QStringLiteral("MARRIED"));
    QCOMPARE(page->table()->model()->rowCount(), 3000);
    QCOMPARE(int(page->table()->findChildren<QWidget*>().size()), widgetsBefore);
    // From here on the tester watches the model and reports any break of Qt's model rules as a
    // failure of this test.
    QAbstractItemModelTester tester(page->table()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    page->table()->scrollToBottom();
    UiHarness::settle();
    // The last pixel line of the viewport must belong to row 2999, the last one counted from 0.
    // The scrolling is also needed for the tap below, which can only reach a visible row.
    QCOMPARE(page->table()->rowAt(page->table()->viewport()->height() - 1), 2999);
    tap(page, 2999, Sim);
    // These soldiers have no SIM data, so what is left of the cell is the space that joins count
    // and text.
    QCOMPARE(popupShown(h), (QStringList{"SIM", " "}));
}

void TestDataPageScreen::deleteAllAsksFirst() {
    UiHarness h;
    addSoldiers(h.provider(), 12);
    // A battalion is added as well, because DELETE ALL has to empty both tables.
    QVERIFY(h.provider().insertdata(Schema::Bataliyan, {{"bnname", "1 BN"}, {"postedstr", "12"}}));
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // Going to the second page first shows further down that deleting leads back to the start:
    // without soldiers there must be no Prev button.
    click(page, QStringLiteral("Next"));

    // Closing the question deletes nothing.
    click(page, QStringLiteral("DELETE ALL"));
    // A guarded pointer, so that it turns null once the dialog is destroyed. The test waits for
    // that after closing and after YES.
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE ALL DATA? "));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users")),
             QStringLiteral("12"));

    click(page, QStringLiteral("DELETE ALL"));
    // The first dialog has been destroyed, so the new one must be looked up again.
    dialog = topmostPopup(&h.window);
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users")),
             QStringLiteral("0"));
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Bataliyan")),
             QStringLiteral("0"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Users Delete Successfully")});
    QVERIFY(visible(page, QStringLiteral("NO DATA FOUND")));
    QCOMPARE(countLine(page), QStringLiteral("0 Out Of 0"));
    QVERIFY(!visible(page, QStringLiteral("Prev")));
}

void TestDataPageScreen::deleteAllWithNothingShown() {
    UiHarness h;
    addSoldiers(h.provider(), 2);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // Nobody is SEPARATED, so the table is empty although two soldiers are stored. What counts for
    // DELETE ALL is what is shown: it gives a notice, asks nothing and deletes nothing.
    choose(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS")),
           QStringLiteral("SEPARATED"));
    click(page, QStringLiteral("DELETE ALL"));
    QCOMPARE(topmostPopup(&h.window), nullptr);
    QCOMPARE(h.notices(), QStringList{QStringLiteral("NO DATA TO DELETE")});
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT count(*) FROM Users")),
             QStringLiteral("2"));
}

// Every soldier goes into the file, whatever the filter; the notice follows the file.
void TestDataPageScreen::export_() {
    UiHarness h;
    addSoldiers(h.provider(), 14);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // The filter leaves 7 of the 14 soldiers on show, A1 to A13 in steps of two. The file has to
    // hold all 14.
    choose(page->findChild<CustomDropdown*>(QStringLiteral("MARITAL STATUS")),
           QStringLiteral("MARRIED"));
    click(page, QStringLiteral("download"));
    QCOMPARE(downloads().size(), 1);
    // Only the end of the name is compared, whatever stands in front of it.
    QVERIFY(downloads().first().endsWith(QStringLiteral("BREVANEAll-USERS.csv")));
    QFile file(QDir::homePath() + QStringLiteral("/Downloads/") + downloads().first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Counts the line breaks in the raw bytes: 14 of them for 14 soldiers, where a file of the
    // filtered rows would have far fewer.
    QCOMPARE(file.readAll().count("\r\n"), 14);
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Data Saved Successfully")});
}

void TestDataPageScreen::exportWithNothingShown() {
    UiHarness h;
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // No soldiers were added, so there is nothing on show to save. The page gives a notice and
    // writes no file.
    click(page, QStringLiteral("download"));
    QVERIFY(downloads().isEmpty());
    QCOMPARE(h.notices(), QStringList{QStringLiteral("NO DATA TO DOWNLOAD")});

    // A file that cannot be written says why and claims no success.
    addSoldiers(h.provider(), 1);
    // Works because nothing has been saved so far, so the folder doesn't exist yet and a plain
    // file can take its name. Saving then has no place to write to.
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    // The soldier was added behind the page's back. Leaving and opening the page again makes it
    // read him, and the old pointer is replaced by that of the new page.
    h.routes().gotodashboard(1);
    page = openDataPage(h);
    // The notice of the first attempt has to go away first, since the check below expects exactly
    // one notice.
    QVERIFY(QTest::qWaitFor([&] { return h.notices().isEmpty(); }, 5000));
    click(page, QStringLiteral("download"));
    const QStringList shown = h.notices();
    QCOMPARE(shown.size(), 1);
    // Only the beginning is compared, because the reason after it comes from the system and can
    // differ.
    QVERIFY(shown.first().startsWith(QStringLiteral("FILE NOT SAVED: ")));
}

void TestDataPageScreen::uploadImportsTheChosenFile() {
    UiHarness h;
    addSoldiers(h.provider(), 1);
    DataPage* page = openDataPage(h);
    QVERIFY(page);

    // Cancelled: nothing changes.
    FileDialog::answerNextOpen(std::nullopt);
    click(page, QStringLiteral("upload"));
    QCOMPARE(shownArmyNos(page), QStringList{"A1"});

    QStringList header;
    // The headings are plain fillers, H0 to H19, so the import can't depend on their names. The
    // soldier's row has 14 cells, fewer than the 20 headings, and is still taken.
    for (int i = 0; i < 20; ++i) {
        header << QStringLiteral("H%1").arg(i);
    }
    const QString file = writePersonnelFile(
        QDir::homePath(), {header,
                           {"JC7", "HAV", "NAME 7", "A COY", "2 BIHAR", "12", "01 Jan 2012",
                            "SHAPE 1", "20", "MARRIED", "null", "", "EXAM NOT GIVEN", "0"}});
    FileDialog::answerNextOpen(file);
    click(page, QStringLiteral("upload"));
    // Waits for the second row instead of comparing at once, because the import may still be
    // running when the click returns.
    QVERIFY(QTest::qWaitFor([&] { return shownArmyNos(page).size() == 2; }));
    // The imported soldier is added after the one already there. An upload replaces nobody.
    QCOMPARE(shownArmyNos(page), QStringList({"A1", "JC7"}));
    QCOMPARE(countLine(page), QStringLiteral("2 Out Of 2"));
}

void TestDataPageScreen::calculatorAndChartsPreparation() {
    UiHarness h;
    addSoldiers(h.provider(), 1);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    CommonProvider& p = h.provider();

    // "CRITERIA" is put in front once, then the calculator opens in a pop-up (which
    // works out its own choices from there).
    const auto closePopups = [&] {
        for (PopupOverlay* popup : page->window()->findChildren<PopupOverlay*>()) {
            popup->close();
        }
        UiHarness::settle();
    };
    // The three starting points: the word is missing, it is already in front, and the list is
    // empty. All must end with "CRITERIA" in first place and only once.
    const QList<QStringList> before{{"NORMAL STRESS"}, {"CRITERIA", "NORMAL STRESS"}, {}};
    for (const QStringList& list : before) {
        p.userCategoryList = list;
        click(page, QStringLiteral("QUERY CALCULATOR"));
        // Checked first, because constFirst() must not be called on an empty list.
        QVERIFY(!p.userCategoryList.isEmpty());
        QCOMPARE(p.userCategoryList.constFirst(), QStringLiteral("CRITERIA"));
        QCOMPARE(p.userCategoryList.count(QStringLiteral("CRITERIA")), 1);
        QCOMPARE(page->window()->findChildren<QueryCalculater*>().size(), 1);
        closePopups();
    }

    // Filters left over from an earlier visit to the charts. Opening them puts each back to its
    // caption, which stands for no choice.
    p.selectedCoyFilter = QStringLiteral("A COY");
    p.selectedRankFilter = QStringLiteral("Sep");
    p.selectedServiceFilter = QStringLiteral("12");
    click(page, QStringLiteral("GRAPHICAL ANALYSIS"));
    QCOMPARE(p.selectedCoyFilter, QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(p.selectedRankFilter, QStringLiteral("RANK"));
    QCOMPARE(p.selectedServiceFilter, QStringLiteral("SERVICE"));
    QVERIFY(page->window()->findChild<Chartpage*>());
}

// Makes this file a test program of its own with a QApplication. The moc output has to follow the
// class, because that is declared here and not in a header.
QTEST_MAIN(TestDataPageScreen)
#include "tst_datapage.moc"
