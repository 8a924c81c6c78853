// The query calculator and the chart page, opened over the program's window and
// driven through their drop-downs and buttons.
#include <QDir>
#include <QImage>
#include <QTest>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include "AppFonts.h"
#include "Schema.h"
#include "UiHarness.h"
#include "screens/Chartpage.h"
#include "screens/DataPage.h"
#include "screens/DataPageModel.h"
#include "screens/QueryCalculater.h"
#include "widgets/ChoiceList.h"
#include "widgets/CustomDropdown.h"
#include "widgets/IconButton.h"
#include "widgets/Nodata.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace {

// army_no, bn, coy, rank, score, ExamStatus, jcoreview
const QList<QStringList> kSoldiers = {
    {"A1", "1 JAK RIF", "A COY", "SEP", "30", "1", "15"},  // SEVERE, reviewed SEVERE
    {"A2", "1 JAK RIF", "B COY", "NK", "20", "1", "5"},    // MODERATE, EXTREMELY SEVERE
    {"A3", "1 JAK RIF", "A COY", "HAV", "", "0", ""},      // not examined
    {"B1", "14 RAJPUT", "C COY", "SEP", "10", "1", ""},    // NORMAL
    {"B2", "14 RAJPUT", "D COY", "LNK", "0", "2", ""},     // left midway
};

// Stores each list as one row of Users, taking the columns by position, so a list needs all seven
// texts in the order given above kSoldiers. A failed QVERIFY leaves only this function, not the
// test that called it; loadSoldiers therefore asks Qt Test whether a failure was recorded.
void addSoldiers(CommonProvider& p, const QList<QStringList>& soldiers = kSoldiers) {
    for (const QStringList& s : soldiers) {
        QVERIFY(p.insertdata(Schema::Users, {{"army_no", s[0]},
                                             {"bn", s[1]},
                                             {"coy_sqn_bty", s[2]},
                                             {"rank", s[3]},
                                             {"service", "5"},
                                             {"score", s[4]},
                                             {"ExamStatus", s[5]},
                                             {"jcoreview", s[6]}}));
    }
}

// Chooses an entry as a user would: one click opens the list, a second lands in the middle of the
// row. The entry must match the row's text exactly. Events are settled before it returns, so
// drop-downs that depend on this one can be read straight afterwards.
void chooseIn(CustomDropdown* dropdown, const QString& entry) {
    QVERIFY(dropdown);
    QTest::mouseClick(dropdown, Qt::LeftButton);
    QVERIFY(dropdown->isListOpen());
    ChoiceList* list = dropdown->list();
    const int row = int(list->items().indexOf(entry));
    QVERIFY2(row >= 0, qPrintable(entry));
    // The position of a row scrolled out of sight lies outside the viewport, and the click below
    // would miss it.
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    UiHarness::settle();
}

// The soldiers stored, then loaded as the data page loads them.
bool loadSoldiers(CommonProvider& p) {
    addSoldiers(p);
    // Carries a failed insert over to the caller: the result is false, nothing is loaded, and the
    // caller's own QVERIFY ends the test.
    return !QTest::currentTestFailed() && p.getuserdata(0, true);
}

// Keeps the order of the list, so one comparison checks both who is in it and in what order.
QStringList armyNos(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->army_no;
    }
    return out;
}

// Names the columns in the order of columnsShown(), the same order in which showBreakdown() counts
// them from 0.
QStringList categories(const Chartpage* page) {
    QStringList out;
    for (const SalesData& d : page->columnsShown()) {
        out << d.category;
    }
    return out;
}

// Folders are left out, and a Downloads folder that does not exist gives an empty list. saveChart
// counts these files, so the folder has to be empty when that test begins.
QStringList downloads() {
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files);
}

// Opens the chart and returns its page once it is ready, or null if there is no popup, no chart
// page in it, or the chart is not ready in time. Callers load the soldiers from the database
// first, even when there are none.
Chartpage* openChart(UiHarness& h) {
    Chartpage::open(h.provider(), &h.window);
    PopupOverlay* popup = topmostPopup(&h.window);
    Chartpage* page = popup ? popup->findChild<Chartpage*>() : nullptr;
    if (!page || !QTest::qWaitFor([page] { return page->isReady(); })) {
        return nullptr;
    }
    UiHarness::settle();
    return page;
}

}  // namespace

// Most expected numbers here follow from kSoldiers, so a changed row there changes the results of
// several tests. The calculator tests look at what CALCULATE leaves in finalUserList; the chart
// tests look at the columns, at the QChart drawn from them and at the saved picture. The last test
// comes in through the data page, to see what the chart leaves behind when it closes.
class TestCalculatorChart : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void calculatorCascadeAndCalculate();
    void calculatorWithNothingMatching();
    void chartColumnsAndColours();
    void chartSelections();
    void breakdownOnHover();
    void saveChart();
    void saveChartThatCannotWrite();
    void chartWithoutSoldiers();
    void chartSaysWhatItCountsAndTheDataPageWhatItShows();
};

void TestCalculatorChart::calculatorCascadeAndCalculate() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    p.selectedBnFilter = QStringLiteral("14 RAJPUT");  // left by an earlier visit

    QueryCalculater::open(p, &h.window);
    UiHarness::settle();
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    QCOMPARE(popup->findChild<ElidedText*>(QStringLiteral("title"))->text(),
             QStringLiteral("QUERY CALCULATOR"));
    // The leading space belongs to the names of these drop-downs. The chart page has the same kind
    // of names, except for its battalion list, which is "BN" without a space.
    const auto dropdown = [&](const QString& label) {
        return popup->findChild<CustomDropdown*>(label);
    };
    // A drop-down that shows its heading has no choice made. "Bn" here means that opening the
    // calculator cleared the battalion set above.
    QCOMPARE(dropdown(QStringLiteral(" BN"))->value(), QStringLiteral("Bn"));
    QCOMPARE(dropdown(QStringLiteral(" COY/SQN/BTY"))->value(), QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(dropdown(QStringLiteral(" RANK"))->value(), QStringLiteral("RANK"));
    QCOMPARE(dropdown(QStringLiteral(" SERVICE"))->value(), QStringLiteral("SERVICE"));
    QCOMPARE(dropdown(QStringLiteral(" CRITERIA"))->value(), QStringLiteral("CRITERIA"));

    chooseIn(dropdown(QStringLiteral(" BN")), QStringLiteral("1 JAK RIF"));
    // Each choice narrows the lists after it: A1 and A3 are in A COY and A2 in B COY, so two
    // companies are left, with the heading as the first entry.
    QCOMPARE(dropdown(QStringLiteral(" COY/SQN/BTY"))->options(),
             QStringList({"COY/SQN/BTY", "A COY", "B COY"}));
    chooseIn(dropdown(QStringLiteral(" COY/SQN/BTY")), QStringLiteral("A COY"));
    // A COY holds A1 (SEP) and A3 (HAV); the NK is in B COY and drops out. The ranks are not in
    // alphabetical order.
    QCOMPARE(dropdown(QStringLiteral(" RANK"))->options(), QStringList({"RANK", "SEP", "HAV"}));
    chooseIn(dropdown(QStringLiteral(" BN")), QStringLiteral("14 RAJPUT"));
    // A COY does not exist in 14 RAJPUT, so the company must fall back to its heading; kept, it
    // would match nobody.
    QCOMPARE(dropdown(QStringLiteral(" COY/SQN/BTY"))->value(), QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(dropdown(QStringLiteral(" COY/SQN/BTY"))->options(),
             QStringList({"COY/SQN/BTY", "C COY", "D COY"}));
    chooseIn(dropdown(QStringLiteral(" CRITERIA")), QStringLiteral("NORMAL STRESS"));
    QCOMPARE(p.selectedCriteriaFilter, QStringLiteral("NORMAL STRESS"));

    click(popup, QStringLiteral("CALCULATE"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    // Of the two soldiers in 14 RAJPUT only B1, with a score of 10, is NORMAL. B2 has a score of 0
    // but left midway, and so is not counted as NORMAL.
    QCOMPARE(armyNos(p.finalUserList), QStringList({"B1"}));
    QCOMPARE(p.pageIndex, 0);
}

void TestCalculatorChart::calculatorWithNothingMatching() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    QueryCalculater::open(p, &h.window);
    UiHarness::settle();
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    chooseIn(popup->findChild<CustomDropdown*>(QStringLiteral(" BN")), QStringLiteral("14 RAJPUT"));
    chooseIn(popup->findChild<CustomDropdown*>(QStringLiteral(" CRITERIA")),
             QStringLiteral("SEVERE STRESS"));
    click(popup, QStringLiteral("CALCULATE"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    QVERIFY(p.finalUserList.isEmpty());
    // An empty result still closes the popup and touches only finalUserList; the five soldiers
    // loaded stay in allUsers.
    QCOMPARE(p.allUsers.size(), 5);
}

void TestCalculatorChart::chartColumnsAndColours() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    Chartpage* page = openChart(h);
    QVERIFY(page);
    // No battalion was chosen before, so the chart settles on one by itself.
    QCOMPARE(p.chartBn, QStringLiteral("1 JAK RIF"));
    QCOMPARE(page->findChild<CustomDropdown*>(QStringLiteral("BN"))->value(),
             QStringLiteral("1 JAK RIF"));
    // All seven columns are there, also those that count nobody, so a position has a fixed meaning
    // in these tests: 1 is EXAM NOT GIVEN, 5 is SEVERE STRESS.
    QCOMPARE(categories(page),
             QStringList({"EXAM LEFT IN MID WAY", "EXAM NOT GIVEN", "NORMAL STRESS", "MILD STRESS",
                          "MODERATE STRESS", "SEVERE STRESS", "EXTREMELY SEVERE STRESS"}));
    QCOMPARE(page->columnColours(), QStringList({"#268CCA", "#268CCA", "#268CCA", "#268CCA",
                                                 "#268CCA", "#F44336", "#FF0000"}));
    QVERIFY(page->chartView()->isVisible());

    // The chart draws one stacked series, a set per colour, heights self + JCO.
    QChart* chart = page->chartView()->chart();
    QCOMPARE(chart->series().size(), 1);
    auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().first());
    QVERIFY(series);
    // Five columns share one blue and the last two have a red each, which makes three sets for
    // seven columns.
    QCOMPARE(series->count(), 3);
    QList<qreal> heights(7, 0);
    for (QBarSet* set : series->barSets()) {
        for (int i = 0; i < set->count(); ++i) {
            // Adding up the sets column by column gives the height of the whole stack, whichever
            // set holds the value.
            heights[i] += set->at(i);
        }
    }
    // A3 was not examined: 1 in column 1. A2 is MODERATE by his own answers and EXTREMELY SEVERE
    // by the JCO: 1 each in columns 4 and 6. A1 is SEVERE by both and so counts twice in column 5.
    QCOMPARE(heights, (QList<qreal>{0, 1, 0, 0, 1, 2, 1}));
}

void TestCalculatorChart::chartSelections() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    Chartpage* page = openChart(h);
    QVERIFY(page);

    chooseIn(page->findChild<CustomDropdown*>(QStringLiteral(" CRITERIA")),
             QStringLiteral("SEVERE STRESS"));
    // A chosen category leaves its column alone on the chart, in the colour it had among the
    // seven.
    QCOMPARE(categories(page), QStringList({"SEVERE STRESS"}));
    QCOMPARE(page->columnColours(), QStringList({"#F44336"}));

    chooseIn(page->findChild<CustomDropdown*>(QStringLiteral(" COY/SQN/BTY")),
             QStringLiteral("B COY"));
    QCOMPARE(page->findChild<CustomDropdown*>(QStringLiteral(" RANK"))->options(),
             QStringList({"RANK", "NK"}));
    // The only soldier in B COY is A2, who is MODERATE by his own answers; the SEVERE column stays
    // but counts nobody.
    QCOMPARE(page->columnsShown().first().selfCount, 0);

    // Another battalion: the narrowing and the category go back to their headings.
    chooseIn(page->findChild<CustomDropdown*>(QStringLiteral("BN")), QStringLiteral("14 RAJPUT"));
    QCOMPARE(p.chartBn, QStringLiteral("14 RAJPUT"));
    QCOMPARE(p.selectedCoyFilter, QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(page->findChild<CustomDropdown*>(QStringLiteral(" CRITERIA"))->value(),
             QStringLiteral("CRITERIA"));
    QCOMPARE(page->columnsShown().size(), 7);
    QCOMPARE(page->columnsShown().first().selfCount, 1);  // B2 left midway
    // The choice reaches the provider too: its list now holds this battalion alone.
    QCOMPARE(armyNos(p.finalUserList), QStringList({"B1", "B2"}));

    click(page, QStringLiteral("close"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
}

void TestCalculatorChart::breakdownOnHover() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    Chartpage* page = openChart(h);
    QVERIFY(page);
    auto* breakdown = page->findChild<QWidget*>(QStringLiteral("breakdown"));
    QVERIFY(breakdown);
    QVERIFY(!breakdown->isVisible());

    // The pointer comes to rest on the "SEVERE STRESS" column.
    QChartView* view = page->chartView();
    QChart* chart = view->chart();
    // Column 5 is SEVERE STRESS and its stack is 2 high, so a value of 1 lies halfway up the bar.
    const QPointF middle = chart->mapToPosition(QPointF(5, 1), chart->series().first());
    // The position is in the chart's coordinates and has to go through the scene to reach those of
    // the view, where the mouse moves.
    const QPoint at = view->mapFromScene(chart->mapToScene(middle));
    // Starts 20 pixels below the target, so that the second move is a real change of position and
    // ends on the bar.
    QTest::mouseMove(view->viewport(), at + QPoint(0, 20));
    QTest::mouseMove(view->viewport(), at);
    QVERIFY(QTest::qWaitFor([&] { return breakdown->isVisible(); }));
    // A1 is counted by his own answers and by the JCO, and because both put him in the same
    // category he is also the one common case.
    QCOMPARE(breakdown->findChild<ElidedText*>()->text(),
             QStringLiteral("SEVERE STRESS\nSELF EVALUATION-1\nJCO EVALUATION-1\n"
                            "COMMON EVALUATION-1"));

    // The examination states show the self-evaluation count alone.
    page->showBreakdown(1);
    QCOMPARE(breakdown->findChild<ElidedText*>()->text(),
             QStringLiteral("EXAM NOT GIVEN\nSELF EVALUATION-1"));
    QVERIFY(page->rect().contains(breakdown->geometry()));
}

void TestCalculatorChart::saveChart() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    Chartpage* page = openChart(h);
    QVERIFY(page);

    click(page, QStringLiteral("SAVE CHART"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("CHART SAVED SUCCESSFULLY")});
    QStringList files = downloads();
    QCOMPARE(files.size(), 1);
    // Only the ending, with the battalion, is compared; the rest of the name is left open.
    QVERIFY2(files.first().endsWith(QStringLiteral("-1 JAK RIF-CHART.png")),
             qPrintable(files.first()));
    // The audit log records the picture with its file and its columns.
    QCOMPARE(scalar(p, QStringLiteral("SELECT action || '|' || target || '|' || detail FROM "
                                      "AuditLog ORDER BY id DESC LIMIT 1")),
             QStringLiteral("CHART EXPORTED|%1/Downloads/%2|%3 rows; bn 1 JAK RIF")
                 .arg(QDir::homePath(), files.first())
                 .arg(page->columnsShown().size()));
    QImage picture(QDir::homePath() + QStringLiteral("/Downloads/") + files.first());
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 400);

    // A second save in the same second never replaces the first file.
    click(page, QStringLiteral("SAVE CHART"));
    // Had the second picture been written over the first, the number of files would stay at 1 and
    // the wait would run out.
    QVERIFY(QTest::qWaitFor([&] { return downloads().size() == 2; }));
}

void TestCalculatorChart::saveChartThatCannotWrite() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(loadSoldiers(p));
    // A plain file under the folder's name makes saving fail whatever rights the user has. It can
    // be created only while no Downloads folder exists there.
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    Chartpage* page = openChart(h);
    QVERIFY(page);
    click(page, QStringLiteral("SAVE CHART"));
    const QStringList shown = h.notices();
    QCOMPARE(shown.size(), 1);
    // Only the beginning is fixed; the reason after it is left open.
    QVERIFY2(shown.first().startsWith(QStringLiteral("CHART NOT SAVED: ")),
             qPrintable(shown.first()));
}

void TestCalculatorChart::chartWithoutSoldiers() {
    UiHarness h;
    // An empty table is no failure: the load still returns true, and the chart page has to cope
    // with having nobody to show.
    QVERIFY(h.provider().getuserdata(0, true));
    Chartpage* page = openChart(h);
    QVERIFY(page);
    QVERIFY(page->columnsShown().isEmpty());
    QVERIFY(page->findChild<Nodata*>()->isVisible());
    QVERIFY(!page->chartView()->isVisible());
    QVERIFY(!page->findChild<QAbstractButton*>(QStringLiteral("SAVE CHART"))->isEnabled());
}

// The chart says that each column adds the soldiers placed by their own answers and by
// the senior JCO; once it closes, the data page says which battalion it now shows,
// until the page of all soldiers comes back.
void TestCalculatorChart::chartSaysWhatItCountsAndTheDataPageWhatItShows() {
    UiHarness h;
    // The soldiers are only stored here, not loaded with loadSoldiers, because the data page does
    // its own loading when it opens.
    addSoldiers(h.provider());
    h.providers.usertype = QStringLiteral("admin");
    h.routes().gotodatapage();
    QVERIFY(h.waitForScreen(QStringLiteral("DataPage")));
    auto* page = qobject_cast<DataPage*>(h.current());
    QVERIFY(QTest::qWaitFor([&] { return page->isLoaded(); }));
    UiHarness::settle();
    auto* shownLine = page->findChild<ElidedText*>(QStringLiteral("shownLine"));
    QVERIFY(shownLine);
    QVERIFY(!shownLine->isVisible());

    click(page, QStringLiteral("GRAPHICAL ANALYSIS"));
    PopupOverlay* popup = topmostPopup(&h.window);
    Chartpage* chart = popup ? popup->findChild<Chartpage*>() : nullptr;
    QVERIFY(chart && QTest::qWaitFor([chart] { return chart->isReady(); }));
    auto* legend = chart->findChild<ElidedText*>(QStringLiteral("legend"));
    QVERIFY(legend && legend->isVisible());
    QVERIFY(legend->text().contains(QStringLiteral("SELF + JCO")));
    // An elided text has been cut to fit its space, so this makes sure that the whole explanation
    // can be read.
    QVERIFY(!legend->isElided());
    chooseIn(chart->findChild<CustomDropdown*>(QStringLiteral("BN")), QStringLiteral("14 RAJPUT"));

    click(chart, QStringLiteral("close"));
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    UiHarness::settle();
    QVERIFY(shownLine->isVisible());
    QVERIFY2(shownLine->text().contains(QStringLiteral("BN: 14 RAJPUT")),
             qPrintable(shownLine->text()));
    // The battalion chosen in the chart stays in force after it closes, so the table holds two
    // soldiers instead of five.
    QCOMPARE(armyNos(page->model()->soldiers()), QStringList({"B1", "B2"}));

    click(page, QStringLiteral("RESET FILTER"));
    QVERIFY(!shownLine->isVisible());
}

QTEST_MAIN(TestCalculatorChart)
#include "tst_calculator_chart.moc"
