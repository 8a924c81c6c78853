// The category chart of one battalion: its columns, their colours, and the choice
// lists that narrow it, on soldiers loaded from a real database.
#include <QTest>

#include "ChartPoints.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// One row of Users as text, filled by position, so the order of the members matters. In these
// tests an examStatus of "0" counts as not given, "1" as examined and "2" as left midway. An empty
// score or review means there is none.
struct Soldier {
    QString armyNo;
    QString bn;
    QString coy;
    QString rank;
    QString score;
    QString examStatus;
    QString review;
};

// The service is the same "5" for all soldiers, so it never separates them in a filter. A refused
// insert ends this helper at once and leaves the remaining soldiers out.
void addSoldiers(CommonProvider& p, const QList<Soldier>& soldiers) {
    for (const Soldier& s : soldiers) {
        QVERIFY(p.insertdata(Schema::Users, {{"army_no", s.armyNo},
                                             {"bn", s.bn},
                                             {"coy_sqn_bty", s.coy},
                                             {"rank", s.rank},
                                             {"service", "5"},
                                             {"score", s.score},
                                             {"ExamStatus", s.examStatus},
                                             {"jcoreview", s.review}}));
    }
}

// "category self jco common" per column, for compact comparisons.
QStringList columns(const QList<SalesData>& points) {
    QStringList out;
    for (const SalesData& d : points) {
        // The category may contain blanks itself; the three counts are the last three words.
        // "SEVERE STRESS 2 1 1" means two by their own score, one by review and one where both
        // agree.
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(d.category)
                   .arg(d.selfCount)
                   .arg(d.jcoCount)
                   .arg(d.commonCount);
    }
    return out;
}

// Keeps the order of the list, so a comparison checks the order as well as the members.
QStringList armyNos(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->army_no;
    }
    return out;
}

// Name, lowest score and highest score, all as text. The ranges follow one another without overlap
// (14 then 15, 18 then 19), so a whole score from 0 to 100 has exactly one category: 30 lies in 26
// to 33 and is SEVERE STRESS.
const QList<QStringList> kDefaultRows = {{"NORMAL STRESS", "0", "14"},
                                         {"MILD STRESS", "15", "18"},
                                         {"MODERATE STRESS", "19", "25"},
                                         {"SEVERE STRESS", "26", "33"},
                                         {"EXTREMELY SEVERE STRESS", "34", "100"}};

}  // namespace

// Lets QList<Soldier> travel in the test data, which Qt Test keeps by meta type. The macro
// specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Soldier)

class TestChart : public QObject {
    Q_OBJECT

  private slots:
    void columns_data();
    // The slot has the same name as the free helper and hides it inside the class, which is why
    // the tests call the helper as ::columns.
    void columns();
    void oneCategoryChosen();
    void choicesFollowTheSelections();
    void resultGoesToTheDataPage();
    void opening();
    void colours_data();
    void colours();
    void pointText();
    void labelNamingACategoryTwice();
};

void TestChart::columns_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<Soldier>>("soldiers");
    QTest::addColumn<QString>("bn");
    QTest::addColumn<QStringList>("expected");

    // B1 has a score and a review that would show under SEVERE STRESS, but belongs to 2 BN, so it
    // must not appear in the chart of 1 BN.
    QTest::newRow("nobody examined")
        << kDefaultRows
        << QList<Soldier>{{"A1", "1 BN", "A", "SEP", "", "0", ""},
                          {"A2", "1 BN", "A", "SEP", "", "0", ""},
                          {"A3", "1 BN", "A", "SEP", "", "0", ""},
                          {"B1", "2 BN", "A", "SEP", "30", "1", "15"}}
        << "1 BN" << QStringList{"EXAM LEFT IN MID WAY 0 0 0",   "EXAM NOT GIVEN 3 0 0",
                                 "NORMAL STRESS 0 0 0",          "MILD STRESS 0 0 0",
                                 "MODERATE STRESS 0 0 0",        "SEVERE STRESS 0 0 0",
                                 "EXTREMELY SEVERE STRESS 0 0 0"};
    // A1 scores 30 and is reviewed 15; both give SEVERE STRESS, so it also counts as common. A2
    // left midway: its score of 0 is not counted as NORMAL STRESS, yet its review still counts,
    // which makes two reviews under SEVERE STRESS. A3 is NORMAL STRESS by its score of 10 and
    // EXTREMELY SEVERE STRESS by its review of 5. Reviews are thus not placed by the score ranges,
    // where 15 would be MILD STRESS.
    QTest::newRow("counted in self and review")
        << kDefaultRows
        << QList<Soldier>{{"A1", "1 BN", "A", "SEP", "30", "1", "15"},
                          {"A2", "1 BN", "A", "SEP", "0", "2", "15"},
                          {"A3", "1 BN", "A", "SEP", "10", "1", "5"}}
        << "1 BN" << QStringList{"EXAM LEFT IN MID WAY 1 0 0",   "EXAM NOT GIVEN 0 0 0",
                                 "NORMAL STRESS 1 0 0",          "MILD STRESS 0 0 0",
                                 "MODERATE STRESS 0 0 0",        "SEVERE STRESS 1 2 1",
                                 "EXTREMELY SEVERE STRESS 0 1 0"};
    // The ranges overlap between 10 and 20. The score 12 lies in both, so A1 counts under A and
    // under B; 25 lies in B alone. That gives one for A and two for B from two soldiers.
    QTest::newRow("joined label") << QList<QStringList>{{"A", "0", "20"}, {"B", "10", "30"}}
                                  << QList<Soldier>{{"A1", "1 BN", "A", "SEP", "12", "1", ""},
                                                    {"A2", "1 BN", "A", "SEP", "25", "1", ""}}
                                  << "1 BN"
                                  << QStringList{"EXAM LEFT IN MID WAY 0 0 0",
                                                 "EXAM NOT GIVEN 0 0 0", "A 1 0 0", "B 2 0 0"};
    // Soldiers are loaded, but none of this battalion: the columns are all drawn with zeros. With
    // no soldiers loaded at all, as in the last row, there are no columns.
    QTest::newRow("unknown battalion")
        << kDefaultRows << QList<Soldier>{{"A1", "1 BN", "A", "SEP", "30", "1", "15"}} << "9 BN"
        << QStringList{"EXAM LEFT IN MID WAY 0 0 0",   "EXAM NOT GIVEN 0 0 0",
                       "NORMAL STRESS 0 0 0",          "MILD STRESS 0 0 0",
                       "MODERATE STRESS 0 0 0",        "SEVERE STRESS 0 0 0",
                       "EXTREMELY SEVERE STRESS 0 0 0"};
    // Without category rows just the two examination states remain. A1 is examined, and its score
    // of 30 has no column to be counted in.
    QTest::newRow("no category rows")
        << QList<QStringList>{}
        << QList<Soldier>{{"A1", "1 BN", "A", "SEP", "30", "1", "15"},
                          {"A2", "1 BN", "A", "SEP", "", "0", ""}}
        << "1 BN" << QStringList{"EXAM LEFT IN MID WAY 0 0 0", "EXAM NOT GIVEN 1 0 0"};
    QTest::newRow("no soldiers at all")
        << kDefaultRows << QList<Soldier>{} << "1 BN" << QStringList{};
}

void TestChart::columns() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<Soldier>, soldiers);
    QFETCH(QString, bn);
    QFETCH(QStringList, expected);
    TempHome home;
    auto p = seededProvider();
    QVERIFY(setCriteriaRows(*p, rows));
    addSoldiers(*p, soldiers);
    QVERIFY(p->getuserwithoutlimit());
    // getgraph() takes the battalion from chartBn, so it has to be set before the call.
    p->chartBn = bn;

    // With true the chart is loaded afresh and the category choice goes back to its heading. With
    // false the current choices are kept and applied.
    QVERIFY(p->getgraph(true));

    QCOMPARE(::columns(p->chartData), expected);
    // The loading flag has to be down again for the empty results too.
    QVERIFY(!p->isGraphLoading);
}

void TestChart::oneCategoryChosen() {
    TempHome home;
    auto p = seededProvider();
    // The scores 30 and 31 both lie in 26 to 33, but A1 alone has a review. SEVERE STRESS
    // therefore shows two, one and one.
    addSoldiers(*p, {{"A1", "1 BN", "A", "SEP", "30", "1", "15"},
                     {"A2", "1 BN", "A", "SEP", "31", "1", ""}});
    QVERIFY(p->getuserwithoutlimit());
    p->chartBn = QStringLiteral("1 BN");
    QVERIFY(p->getgraph(true));
    // The choice list is the heading, the two examination states and then the category rows in
    // their stored order.
    QCOMPARE(p->graphLabels, QStringList({"CRITERIA", "EXAM LEFT IN MID WAY", "EXAM NOT GIVEN",
                                          "NORMAL STRESS", "MILD STRESS", "MODERATE STRESS",
                                          "SEVERE STRESS", "EXTREMELY SEVERE STRESS"}));

    p->selectedCriteriaFilter = QStringLiteral("SEVERE STRESS");
    QVERIFY(p->getgraph(false));
    // A chosen category leaves its own column and drops the others, instead of showing them as
    // zeros.
    QCOMPARE(::columns(p->chartData), QStringList({"SEVERE STRESS 2 1 1"}));

    // A full reload (another battalion) draws every category again.
    QVERIFY(p->getgraph(true));
    QCOMPARE(p->selectedCriteriaFilter, QStringLiteral("CRITERIA"));
    // Two examination states and five category rows; the heading has no column.
    QCOMPARE(p->chartData.size(), 7);
}

// The rank choices follow the company, the service choices the company and rank.
void TestChart::choicesFollowTheSelections() {
    TempHome home;
    auto p = seededProvider();
    // B1 has a company and a rank found nowhere in 1 BN, so C COY and SUB turning up among the
    // choices would mean that another battalion was read.
    addSoldiers(*p, {{"A1", "1 BN", "A COY", "SEP", "30", "1", "15"},
                     {"A2", "1 BN", "B COY", "NK", "10", "1", ""},
                     {"A3", "1 BN", "A COY", "HAV", "", "0", ""},
                     {"B1", "2 BN", "C COY", "SUB", "", "0", ""}});
    QVERIFY(p->getuserwithoutlimit());
    p->chartBn = QStringLiteral("1 BN");
    QVERIFY(p->getgraph(true));
    QCOMPARE(p->coyFilterOptions, QStringList({"COY/SQN/BTY", "A COY", "B COY"}));
    // After the heading the ranks stand in the order in which the soldiers bring them, not sorted
    // by name.
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "NK", "HAV"}));

    p->selectedRankFilter = QStringLiteral("NK");
    QVERIFY(p->getgraph(false));
    // The filter matches part of the text, and NORMAL occurs in one category name only. A2 is the
    // one NK, with a score of 10.
    QCOMPARE(::columns(p->chartData).filter(QStringLiteral("NORMAL")),
             QStringList({"NORMAL STRESS 1 0 0"}));

    // NK serves in B COY only: choosing A COY takes the rank back to its heading.
    p->selectedCoyFilter = QStringLiteral("A COY");
    QVERIFY(p->getgraph(false));
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "HAV"}));
    QCOMPARE(p->selectedRankFilter, QStringLiteral("RANK"));
    // This text also occurs in "EXTREMELY SEVERE STRESS 1", so the single match shows in addition
    // that no self count of one stands in that column.
    QCOMPARE(::columns(p->chartData).filter(QStringLiteral("SEVERE STRESS 1")),
             QStringList({"SEVERE STRESS 1 1 1"}));
    // A3 is a HAV. It is counted again only because the rank went back to its heading; a rank
    // still set to NK would leave A COY with nobody.
    QCOMPARE(::columns(p->chartData).filter(QStringLiteral("EXAM NOT GIVEN")),
             QStringList({"EXAM NOT GIVEN 1 0 0"}));

    // Back to every company: every rank of the battalion again.
    p->selectedCoyFilter = QStringLiteral("COY/SQN/BTY");
    QVERIFY(p->getgraph(false));
    QCOMPARE(p->rankFilterOptions, QStringList({"RANK", "SEP", "NK", "HAV"}));
}

// The chart's filter result becomes the data page's list, from page 0.
void TestChart::resultGoesToTheDataPage() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, {{"A1", "1 BN", "A COY", "SEP", "30", "1", "15"},
                     {"A2", "1 BN", "B COY", "NK", "10", "1", ""},
                     {"B1", "2 BN", "C COY", "SEP", "", "0", ""}});
    QVERIFY(p->getuserwithoutlimit());
    // If this choice still applied, A2 with its score of 10 would be the only one listed. The full
    // load drops it, so both soldiers of 1 BN appear.
    p->selectedCriteriaFilter = QStringLiteral("NORMAL STRESS");  // left by the calculator
    // A page left over from a longer list could lie past the end of the new one, so the index has
    // to return to 0.
    p->pageIndex = 2;
    p->chartBn = QStringLiteral("1 BN");
    QVERIFY(p->getgraph(true));
    QCOMPARE(armyNos(p->finalUserList), QStringList({"A1", "A2"}));
    QCOMPARE(p->pageIndex, 0);

    p->selectedRankFilter = QStringLiteral("SEP");
    QVERIFY(p->getgraph(false));
    // B1 is a SEP as well, but stays out because the battalion still narrows the list.
    QCOMPARE(armyNos(p->finalUserList), QStringList({"A1"}));
}

// The chart page's opening reads every soldier again, resets the narrowing and
// labels everyone's review.
void TestChart::opening() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, {{"A1", "1 BN", "A COY", "SEP", "30", "1", "15"},
                     {"B1", "2 BN", "C COY", "SEP", "20", "1", "45"}});
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(p->chartBn, QStringLiteral("1 BN"));
    // These selections must be dropped, but the battalion must be kept. B1 serves in C COY, so a
    // company still set to A COY would leave the chart of 2 BN empty.
    p->chartBn = QStringLiteral("2 BN");
    p->selectedCoyFilter = QStringLiteral("A COY");
    p->selectedRankFilter = QStringLiteral("SEP");

    QVERIFY(p->startchart());
    QCOMPARE(p->selectedCoyFilter, QStringLiteral("COY/SQN/BTY"));
    QCOMPARE(p->selectedRankFilter, QStringLiteral("RANK"));
    // B1's score of 20 lies in 19 to 25. A count of one proves that 2 BN was drawn, because A1 of
    // 1 BN scores 30.
    QCOMPARE(::columns(p->chartData).filter(QStringLiteral("MODERATE")),
             QStringList({"MODERATE STRESS 1 0 0"}));
    // A1 is not in the battalion drawn and still gets its label. Its review of 15 gives SEVERE
    // STRESS, and B1's 45 gives NORMAL STRESS.
    QCOMPARE(p->allUsers.first()->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(p->allUsers.last()->jcoCategory, QStringLiteral("NORMAL STRESS"));
}

void TestChart::colours_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("colours");

    // The colour goes by position counted from the end of the rows: the last is #FF0000, the one
    // before it #F44336, and earlier rows and the examination states are #268CCA.
    QTest::newRow("default rows") << kDefaultRows
                                  << QStringList{"EXAM LEFT IN MID WAY",   "EXAM NOT GIVEN",
                                                 "NORMAL STRESS",          "MILD STRESS",
                                                 "MODERATE STRESS",        "SEVERE STRESS",
                                                 "EXTREMELY SEVERE STRESS"}
                                  << QStringList{"#268CCA", "#268CCA", "#268CCA", "#268CCA",
                                                 "#268CCA", "#F44336", "#FF0000"};
    // A single row is the last one, so it takes #FF0000 and nothing gets #F44336.
    QTest::newRow("one row") << QList<QStringList>{{"ONLY", "0", "50"}}
                             << QStringList{"EXAM LEFT IN MID WAY", "EXAM NOT GIVEN", "ONLY"}
                             << QStringList{"#268CCA", "#268CCA", "#FF0000"};
    // The boundary of the second-to-last rule: with two rows the lower one has it.
    QTest::newRow("two rows") << QList<QStringList>{{"LOW", "0", "20"}, {"HIGH", "20", "50"}}
                              << QStringList{"EXAM LEFT IN MID WAY", "EXAM NOT GIVEN", "LOW",
                                             "HIGH"}
                              << QStringList{"#268CCA", "#268CCA", "#F44336", "#FF0000"};
    // A row named like an examination state, and two rows of one name: each once.
    QTest::newRow("names repeated")
        << QList<QStringList>{{"EXAM NOT GIVEN", "0", "10"}, {"X", "10", "20"}, {"X", "20", "50"}}
        << QStringList{"EXAM LEFT IN MID WAY", "EXAM NOT GIVEN", "X"}
        << QStringList{"#268CCA", "#268CCA", "#FF0000"};
    QTest::newRow("no rows") << QList<QStringList>{}
                             << QStringList{"EXAM LEFT IN MID WAY", "EXAM NOT GIVEN"}
                             << QStringList{"#268CCA", "#268CCA"};
}

void TestChart::colours() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, colours);
    QList<CriteriaListmodal> list;
    QStringList names;
    for (const QStringList& r : rows) {
        list.append({std::nullopt, r[0], r[1], r[2]});
        names << r[0];
    }
    QStringList drawn = ChartPoints::categoryList(names);
    // The heading is an entry of the choice list but never a column, so it is taken off before the
    // comparison.
    QCOMPARE(drawn.takeFirst(), QStringLiteral("CRITERIA"));
    QCOMPARE(drawn, categories);
    QStringList got;
    for (const QString& c : std::as_const(categories)) {
        // The rows are passed with their repeats. For "names repeated", X is both the last row and
        // the one before it, and the last one's colour wins.
        got << ChartPoints::colourOf(c, list);
    }
    QCOMPARE(got, colours);
}

void TestChart::pointText() {
    // An examination state shows its self count alone, since a review cannot place a soldier
    // there.
    QCOMPARE(ChartPoints::pointText({QStringLiteral("EXAM NOT GIVEN"), 4, 0, 0}),
             QStringLiteral("\n\nSELF EVALUATION-4"));
    // Three different counts, so that two of them swapped in the text would be noticed.
    QCOMPARE(ChartPoints::pointText({QStringLiteral("SEVERE STRESS"), 3, 2, 1}),
             QStringLiteral("SELF EVALUATION-3\n\n JCO EVALUATION-2\n\n COMMON EVALUATION-1"));
}

// Two rows of one name that both hold a score give "A-A": the soldier counts once.
void TestChart::labelNamingACategoryTwice() {
    // Built by hand without a database, so that the label is exactly the one wanted. Split at the
    // hyphen it names A twice, yet the self count and the common count must each be one.
    auto user = std::make_shared<UsersModal>();
    user->bn = QStringLiteral("1 BN");
    user->scoreCategory = QStringLiteral("A-A");
    user->jcoCategory = QStringLiteral("A");
    const QList<SalesData> points =
        ChartPoints::compute({user}, QStringLiteral("1 BN"), {}, {QStringLiteral("A")});
    QCOMPARE(::columns(points), QStringList({"A 1 1 1"}));
}

QTEST_GUILESS_MAIN(TestChart)
#include "tst_chart.moc"
