// The query calculator: its cascade of choice lists and the filter chain behind
// "CALCULATE", on soldiers loaded from a real database as the data page loads them.
#include <QTest>

#include "CommonProvider.h"
#include "Filters.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Filled by position in the lists below. All eight members are strings, so a change to their order
// still compiles while putting values under the wrong columns.
struct Soldier {
    QString armyNo;
    QString bn;
    QString coy;
    QString rank;
    QString service;
    QString score;       // "" with ExamStatus "0": not examined
    QString examStatus;  // "1" appeared, "2" left midway, "0" not given
    QString review;      // "" for none
};

// Two battalions: scores against the default rows (NORMAL 0-14, MILD 15-18,
// MODERATE 19-25, SEVERE 26-33, EXTREMELY SEVERE 34-100) and reviews against
// the bands (0-10 EXTREMELY SEVERE ... 40-50 NORMAL).
const QList<Soldier> kSoldiers = {
    {"A1", "1 JAK RIF", "A COY", "SEP", "5", "10", "1", "45"},  // NORMAL / NORMAL
    {"A2", "1 JAK RIF", "B COY", "NK", "7", "20", "1", "5"},    // MODERATE / EXTREMELY SEVERE
    {"A3", "1 JAK RIF", "A COY", "HAV", "12", "", "0", ""},     // not examined
    {"B1", "14 RAJPUT", "C COY", "SEP", "3", "30", "1", "15"},  // SEVERE / SEVERE
    {"B2", "14 RAJPUT", "D COY", "LNK", "9", "0", "2", ""},     // left midway
};

// Soldiers are stored in list order, and the expected lists in the tests rely on that order.
void addSoldiers(CommonProvider& p, const QList<Soldier>& soldiers) {
    for (const Soldier& s : soldiers) {
        // A failing QVERIFY returns from this helper alone. The test is marked as failed, but its
        // caller carries on with whatever was stored so far.
        QVERIFY(p.insertdata(Schema::Users, {{"army_no", s.armyNo},
                                             {"bn", s.bn},
                                             {"coy_sqn_bty", s.coy},
                                             {"rank", s.rank},
                                             {"service", s.service},
                                             {"score", s.score},
                                             {"ExamStatus", s.examStatus},
                                             {"jcoreview", s.review}}));
    }
}

// Keeps the order of the list, so comparing two results checks the sequence of soldiers as well as
// who is in them.
QStringList armyNos(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->army_no;
    }
    return out;
}

// The data page's opening load, then the calculator's opening.
std::unique_ptr<CommonProvider> openCalculator(const QList<Soldier>& soldiers = kSoldiers) {
    auto p = seededProvider();
    addSoldiers(*p, soldiers);
    // QVERIFY cannot be used in a function that returns a value, so a failed load is reported as
    // null. Callers check the pointer before using it.
    if (!p->getuserdata(0, true) || !p->getscorevalue()) {
        qWarning("loading failed");
        return nullptr;
    }
    // Comes after the load because the choice lists are built from the soldiers already held in
    // memory.
    p->startquerycalculator();
    return p;
}

}  // namespace

// The tests that need a database each build their own home folder and provider, so no selection or
// stored row passes from one test to the next.
class TestQueryCalculator : public QObject {
    Q_OBJECT

  private slots:
    void openingResetsAndOffersEveryone();
    void cascade();
    void companyBackToHeadingOffersEveryone();
    // Qt Test pairs this with calculate() by the _data suffix and runs that test once for each
    // row. The two names have to change together.
    void calculate_data();
    void calculate();
    void categoryReadsCurrentRows();
    void joinedLabel();
    void cascadeKeepsShownLabels();
    void withoutSoldiers();
    void hasPart_data();
    void hasPart();
};

void TestQueryCalculator::openingResetsAndOffersEveryone() {
    // Declared before the provider and so destroyed after it. The folder outlives the object whose
    // database is in it.
    TempHome home;
    // Does the steps of openCalculator() by hand, because the leftovers have to be planted between
    // the load and the opening.
    auto p = seededProvider();
    addSoldiers(*p, kSoldiers);
    QVERIFY(p->getuserdata(0, true));
    // What an earlier visit (or the chart page) left behind.
    p->selectedBnFilter = QStringLiteral("14 RAJPUT");
    p->selectedCoyFilter = QStringLiteral("C COY");
    p->selectedCriteriaFilter = QStringLiteral("SEVERE STRESS");
    p->coyFilterOptions = {QStringLiteral("COY/SQN/BTY"), QStringLiteral("C COY")};
    // A list of one soldier differs from the five on the current page, so the comparison below
    // passes only if opening refills it.
    p->finalUserList = {p->allUsers.first()};

    p->startquerycalculator();

    // A heading doubles as the value for "no filter", so these five checks mean that nothing is
    // narrowed any more.
    QCOMPARE(p->selectedBnFilter, QStringLiteral("Bn"));
    QCOMPARE(p->selectedCoyFilter, QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(p->selectedRankFilter, QStringLiteral("RANK"));
    QCOMPARE(p->selectedServiceFilter, QStringLiteral("SERVICE"));
    QCOMPARE(p->selectedCriteriaFilter, QStringLiteral("CRITERIA"));
    QCOMPARE(armyNos(p->finalUserList), armyNos(p->userList));  // the current page again
    // Each value is offered once, in the order in which soldiers first bring it, behind the
    // heading.
    QCOMPARE(p->bnFilterOptions, QStringList({"Bn", "1 JAK RIF", "14 RAJPUT"}));
    QCOMPARE(p->coyFilterOptions, QStringList({"COY/SQN/BTY", "A COY", "B COY", "C COY", "D COY"}));
    // SEP belongs to both A1 and B1 but is listed once.
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "NK", "HAV", "LNK"}));
    // Services stay in soldier order and are not sorted as numbers: 3 comes from B1, after A3's
    // 12. The category list below is not simply the set of labels on show either: it has MILD
    // STRESS, though no score lies in 15-18, and lacks EXAM LEFT IN MID WAY, though B2 left
    // midway.
    QCOMPARE(p->serviceFilterOptions, QStringList({"SERVICE", "5", "7", "12", "3", "9"}));
    // Built from every soldier, whatever the current page holds.
    QCOMPARE(p->userCategoryList,
             QStringList({"CRITERIA", "NORMAL STRESS", "MILD STRESS", "MODERATE STRESS",
                          "SEVERE STRESS", "EXTREMELY SEVERE STRESS", "EXAM NOT GIVEN"}));
}

// Battalion, then company, then another battalion: the later selections reset and
// offer only what the new battalion has.
void TestQueryCalculator::cascade() {
    TempHome home;
    auto p = openCalculator();
    QVERIFY(p);

    p->selectedBnFilter = QStringLiteral("1 JAK RIF");
    // Setting a selection changes no list by itself. The call that belongs to that selection must
    // follow it.
    p->getfilterbybn();
    QCOMPARE(p->coyFilterOptions, QStringList({"COY/SQN/BTY", "A COY", "B COY"}));
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "NK", "HAV"}));
    QCOMPARE(p->serviceFilterOptions, QStringList({"SERVICE", "5", "7", "12"}));

    p->selectedCoyFilter = QStringLiteral("A COY");
    p->getfilterbycoy();
    // The list just chosen from keeps its choice and every company of the battalion.
    QCOMPARE(p->selectedCoyFilter, QStringLiteral("A COY"));
    // B COY stays on offer, so the user can move to another company without going back to the
    // heading first.
    QCOMPARE(p->coyFilterOptions, QStringList({"COY/SQN/BTY", "A COY", "B COY"}));
    // A COY holds A1 (SEP, 5) and A3 (HAV, 12), so NK and 7, which only A2 of B COY has, drop out.
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "HAV"}));
    QCOMPARE(p->serviceFilterOptions, QStringList({"SERVICE", "5", "12"}));

    p->selectedRankFilter = QStringLiteral("HAV");
    p->getfilterbyrank();
    // HAV within A COY leaves A3 alone, with service 12.
    QCOMPARE(p->serviceFilterOptions, QStringList({"SERVICE", "12"}));
    // Only a soldier who has not taken the examination is left.
    QCOMPARE(p->userCategoryList, QStringList({"CRITERIA", "EXAM NOT GIVEN"}));

    // Set before the battalion changes, to show below that this selection survives the change.
    p->selectedCriteriaFilter = QStringLiteral("EXAM NOT GIVEN");
    p->selectedBnFilter = QStringLiteral("14 RAJPUT");
    p->getfilterbybn();
    // Without the reset, A COY and HAV would be combined with a battalion that has neither, and no
    // soldier could match.
    QCOMPARE(p->selectedCoyFilter, QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(p->selectedRankFilter, QStringLiteral("RANK"));
    QCOMPARE(p->selectedServiceFilter, QStringLiteral("SERVICE"));
    QCOMPARE(p->selectedCriteriaFilter, QStringLiteral("EXAM NOT GIVEN"));  // not reset
    QCOMPARE(p->coyFilterOptions, QStringList({"COY/SQN/BTY", "C COY", "D COY"}));
    // B1 brings SEP and B2 brings LNK. The rank HAV chosen earlier no longer narrows anything.
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "LNK"}));
}

void TestQueryCalculator::companyBackToHeadingOffersEveryone() {
    TempHome home;
    auto p = openCalculator();
    QVERIFY(p);
    p->selectedCoyFilter = QStringLiteral("C COY");
    p->getfilterbycoy();
    // C COY holds only B1, so a single rank remains.
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP"}));

    // The heading has to be read as "no filter". Taken as a company name it would match no soldier
    // and leave the later lists with their headings alone.
    p->selectedCoyFilter = QStringLiteral("COY/SQN/BTY");
    p->getfilterbycoy();
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "NK", "HAV", "LNK"}));
    QCOMPARE(p->serviceFilterOptions, QStringList({"SERVICE", "5", "7", "12", "3", "9"}));
}

// A row gives all five selections and the army numbers expected, in stored order. A selection that
// should not filter is given its heading.
void TestQueryCalculator::calculate_data() {
    QTest::addColumn<QString>("bn");
    QTest::addColumn<QString>("coy");
    QTest::addColumn<QString>("rank");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("every selection at its heading")
        << "Bn"
        << "COY/SQN/BTY"
        << "RANK"
        << "SERVICE"
        << "CRITERIA" << QStringList{"A1", "A2", "A3", "B1", "B2"};
    QTest::newRow("battalion") << "14 RAJPUT"
                               << "COY/SQN/BTY"
                               << "RANK"
                               << "SERVICE"
                               << "CRITERIA" << QStringList{"B1", "B2"};
    // A1 and B1 share the rank but not the battalion, so the rank filter must work while the
    // battalion is at its heading.
    QTest::newRow("rank across battalions") << "Bn"
                                            << "COY/SQN/BTY"
                                            << "SEP"
                                            << "SERVICE"
                                            << "CRITERIA" << QStringList{"A1", "B1"};
    // A COY holds A1 with service 5 and A3 with service 12. Only both conditions together single
    // out A3.
    QTest::newRow("company and service") << "1 JAK RIF"
                                         << "A COY"
                                         << "RANK"
                                         << "12"
                                         << "CRITERIA" << QStringList{"A3"};
    // A2's self-evaluation is MODERATE STRESS; only his review bears this name.
    QTest::newRow("category of the review band only")
        << "Bn"
        << "COY/SQN/BTY"
        << "RANK"
        << "SERVICE"
        << "EXTREMELY SEVERE STRESS" << QStringList{"A2"};
    // B1 matches by score 30 and by review 15. A2's review band, EXTREMELY SEVERE STRESS, contains
    // the same words but must not match, so labels cannot be compared by substring.
    QTest::newRow("category of both") << "Bn"
                                      << "COY/SQN/BTY"
                                      << "RANK"
                                      << "SERVICE"
                                      << "SEVERE STRESS" << QStringList{"B1"};
    // B2's stored score is 0, inside the NORMAL range, yet ExamStatus "2" decides his label.
    QTest::newRow("examination state") << "Bn"
                                       << "COY/SQN/BTY"
                                       << "RANK"
                                       << "SERVICE"
                                       << "EXAM LEFT IN MID WAY" << QStringList{"B2"};
    // B1 is SEVERE, and B2 carries the label of an unfinished examination in spite of his score of
    // 0, so the result is empty.
    QTest::newRow("nothing matches") << "14 RAJPUT"
                                     << "COY/SQN/BTY"
                                     << "RANK"
                                     << "SERVICE"
                                     << "NORMAL STRESS" << QStringList{};
}

void TestQueryCalculator::calculate() {
    QFETCH(QString, bn);
    QFETCH(QString, coy);
    QFETCH(QString, rank);
    QFETCH(QString, service);
    QFETCH(QString, category);
    QFETCH(QStringList, found);
    TempHome home;
    auto p = openCalculator();
    QVERIFY(p);
    // Any page but the first will do. It makes the return to page 0 visible below.
    p->pageIndex = 3;
    p->selectedBnFilter = bn;
    p->selectedCoyFilter = coy;
    p->selectedRankFilter = rank;
    p->selectedServiceFilter = service;
    p->selectedCriteriaFilter = category;

    // The selections were assigned directly, without the cascade calls, so the result depends on
    // their values alone. An empty result still counts as success, as the last row shows.
    QVERIFY(p->getbnfilter(false));

    QCOMPARE(armyNos(p->finalUserList), found);
    QCOMPARE(p->pageIndex, 0);
    // Filtering fills finalUserList and leaves the full list whole, whatever was found.
    QCOMPARE(p->allUsers.size(), 5);  // the footer's total
    QVERIFY(!p->isFilterLoading);
    // The result carries its review bands for the data page.
    for (const UserPtr& u : std::as_const(p->finalUserList)) {
        // Comparing two booleans checks both directions: a soldier without a review must be
        // PENDING, and one with a review must not be. A1 with review 45 gives false on both sides,
        // A3 with none gives true on both.
        QCOMPARE(u->jcoCategory == QLatin1String("PENDING"),
                 u->jcoreview.isEmpty() || u->jcoreview == QLatin1String("-1"));
    }
}

// The category test reads labels of the category rows held when the calculator
// opened, not those of the load before them.
void TestQueryCalculator::categoryReadsCurrentRows() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, kSoldiers);
    // This load labels the soldiers by the default rows, so B1 with score 30 starts as SEVERE
    // STRESS. The rows are replaced only afterwards.
    QVERIFY(p->getuserdata(0, true));
    QVERIFY(setCriteriaRows(*p, {{"LOW", "0", "25"}, {"HIGH", "25", "200"}}));

    p->startquerycalculator();
    QCOMPARE(p->userCategoryList, QStringList({"CRITERIA", "LOW", "HIGH", "EXAM NOT GIVEN"}));
    p->selectedCriteriaFilter = QStringLiteral("HIGH");
    QVERIFY(p->getbnfilter(false));
    // B1's 30 lies in 25-200. The other scores are 20 or less and fall under LOW.
    QCOMPARE(armyNos(p->finalUserList), QStringList({"B1"}));
    // The soldier's own label has been renewed too, so what is displayed agrees with the category
    // he was found by.
    QCOMPARE(p->finalUserList.first()->scoreCategory, QStringLiteral("HIGH"));
}

// Overlapping rows give a joined label, which matches either of its categories.
void TestQueryCalculator::joinedLabel() {
    TempHome home;
    auto p = seededProvider();
    // The rows are in place before the load here. Score 12 lies in both 0-20 and 10-30, 5 only in
    // the first and 25 only in the second.
    QVERIFY(setCriteriaRows(*p, {{"A", "0", "20"}, {"B", "10", "30"}}));
    addSoldiers(*p, {{"J1", "1 BN", "X", "SEP", "1", "12", "1", ""},
                     {"J2", "1 BN", "X", "SEP", "1", "5", "1", ""},
                     {"J3", "1 BN", "X", "SEP", "1", "25", "1", ""}});
    QVERIFY(p->getuserdata(0, true));
    p->startquerycalculator();
    // The choices are the single categories. J1's joined label does not become an entry of its
    // own.
    QCOMPARE(p->userCategoryList, QStringList({"CRITERIA", "A", "B"}));

    p->selectedCriteriaFilter = QStringLiteral("A");
    QVERIFY(p->getbnfilter(false));
    QCOMPARE(armyNos(p->finalUserList), QStringList({"J1", "J2"}));
    QCOMPARE(p->finalUserList.first()->scoreCategory, QStringLiteral("A-B"));

    p->selectedCriteriaFilter = QStringLiteral("B");
    // J3 was not in the previous result, so each calculation has to start from all soldiers and
    // not from the last finalUserList.
    QVERIFY(p->getbnfilter(false));
    QCOMPARE(armyNos(p->finalUserList), QStringList({"J1", "J3"}));
}

// Building the choices classifies the soldiers its own way (an abandoned
// examination counts by its score 0), but never rewrites the labels on show.
void TestQueryCalculator::cascadeKeepsShownLabels() {
    TempHome home;
    auto p = openCalculator();
    QVERIFY(p);
    p->selectedBnFilter = QStringLiteral("14 RAJPUT");
    p->getfilterbybn();
    // B2's stored score of 0 lies in NORMAL's 0-14, while B1's 30 does not.
    QVERIFY(p->userCategoryList.contains(QStringLiteral("NORMAL STRESS")));
    // Makes sure that the label checks below look at B2.
    QCOMPARE(p->allUsers.last()->army_no, QStringLiteral("B2"));
    QCOMPARE(p->allUsers.last()->scoreCategory, QStringLiteral("EXAM LEFT IN MID WAY"));
    // The full list and the current page are checked separately, since both are shown to the user.
    QCOMPARE(p->userList.last()->scoreCategory, QStringLiteral("EXAM LEFT IN MID WAY"));
}

void TestQueryCalculator::withoutSoldiers() {
    TempHome home;
    // The empty braces replace the default soldiers with an empty list. A pointer that is not null
    // shows that loading nothing counts as success.
    auto p = openCalculator({});
    QVERIFY(p);
    QCOMPARE(p->bnFilterOptions, QStringList({"Bn"}));
    QCOMPARE(p->coyFilterOptions, QStringList({"COY/SQN/BTY"}));
    // No category is offered without a soldier, although the seeded database has category rows.
    QCOMPARE(p->userCategoryList, QStringList({"CRITERIA"}));
    QVERIFY(p->getbnfilter(false));
    QVERIFY(p->finalUserList.isEmpty());
}

void TestQueryCalculator::hasPart_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("has");
    QTest::newRow("whole") << "SEVERE STRESS"
                           << "SEVERE STRESS" << true;
    // Guards against a substring test, which would find the shorter name inside the longer one.
    QTest::newRow("not a part") << "EXTREMELY SEVERE STRESS"
                                << "SEVERE STRESS" << false;
    QTest::newRow("first of two") << "MILD STRESS-MODERATE STRESS"
                                  << "MILD STRESS" << true;
    QTest::newRow("second of two") << "MILD STRESS-MODERATE STRESS"
                                   << "MODERATE STRESS" << true;
    // The label is compared by its parts on either side of the hyphen, and neither part equals the
    // joined text.
    QTest::newRow("joined is no part") << "MILD STRESS-MODERATE STRESS"
                                       << "MILD STRESS-MODERATE STRESS" << false;
    QTest::newRow("case counts") << "Mild Stress"
                                 << "MILD STRESS" << false;
    QTest::newRow("empty label") << ""
                                 << "MILD STRESS" << false;
}

void TestQueryCalculator::hasPart() {
    QFETCH(QString, label);
    QFETCH(QString, category);
    QFETCH(bool, has);
    // Called without a provider or database, since the answer depends on the two strings alone.
    QCOMPARE(Filters::hasPart(label, category), has);
}

// Runs the tests without a window system. The moc file included below is needed because a Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestQueryCalculator)
#include "tst_query_calculator.moc"
