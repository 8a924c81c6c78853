// brevane-cli summary: the columns of the category chart of one battalion.
#include <QTest>

#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Checks the summary command, which counts the soldiers of one battalion per category in three
// columns: by their own score, by the JCO review, and where both agree. The tests store a small
// set of soldiers, run the command with different filters and compare the whole table.
// defaultColumns() builds the expected text from short count strings. The last two tests cover
// overlapping categories, a missing or unknown battalion and a battalion without soldiers.
const QString kHeader = QStringLiteral("category\tself\tjco\tcommon\n");

// army_no, bn, coy, rank, service, score, ExamStatus, jcoreview
void addSoldiers(CommonProvider& p, const QList<QStringList>& soldiers) {
    // Each list needs all eight entries in the order given above; an empty string is stored as an
    // empty value and does not leave the column out.
    for (const QStringList& s : soldiers) {
        QVERIFY(p.insertdata(Schema::Users, {{"army_no", s[0]},
                                             {"bn", s[1]},
                                             {"coy_sqn_bty", s[2]},
                                             {"rank", s[3]},
                                             {"service", s[4]},
                                             {"score", s[5]},
                                             {"ExamStatus", s[6]},
                                             {"jcoreview", s[7]}}));
    }
}

// The seven columns of the default rows, given the counts of each as "s j c".
QString defaultColumns(const QStringList& counts) {
    // The order is that of the output: the two exam states first, then the categories from mildest
    // to worst.
    const QStringList names = {
        "EXAM LEFT IN MID WAY", "EXAM NOT GIVEN", "NORMAL STRESS",          "MILD STRESS",
        "MODERATE STRESS",      "SEVERE STRESS",  "EXTREMELY SEVERE STRESS"};
    QString out = kHeader;
    // counts must have an entry for each of the seven names, as it is indexed by their position.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // "1 0 0" becomes three tab-separated cells. replace() changes its string in place, so it
        // works on a copy of the constant entry.
        out += names[i] + QLatin1Char('\t') + QString(counts[i]).replace(QLatin1Char(' '), '\t') +
               QLatin1Char('\n');
    }
    return out;
}

// A1 is the one soldier whose score and review give the same category, so the common column
// depends on him alone. 2 BN has no exams and shows whether its soldiers leak into the counts of 1
// BN.
const QList<QStringList> kSoldiers = {
    {"A1", "1 BN", "A COY", "SEP", "5", "30", "1", "15"},  // SEVERE, reviewed SEVERE
    {"A2", "1 BN", "A COY", "NK", "7", "0", "2", "5"},     // left midway, EXTREMELY SEVERE
    {"A3", "1 BN", "B COY", "SEP", "5", "10", "1", ""},    // NORMAL
    {"A4", "1 BN", "B COY", "SEP", "9", "", "0", ""},      // not examined
    {"B1", "2 BN", "C COY", "SEP", "5", "", "0", ""},
    {"B2", "2 BN", "C COY", "SEP", "5", "", "0", ""},
};

}  // namespace

class TestCliSummary : public QObject {
    Q_OBJECT

  private slots:
    void columns_data();
    void columns();
    void joinedLabel();
    void usage();
};

void TestCliSummary::columns_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");

    // A2 counts as left midway by his own state but as EXTREMELY SEVERE by his review of 5, so he
    // adds to two lines and to no common count. A3 and A4 have no review and add nothing to the
    // jco column.
    QTest::newRow("whole battalion")
        << QStringList{"--bn", "1 BN"}
        << defaultColumns({"1 0 0", "1 0 0", "1 0 0", "0 0 0", "0 0 0", "1 1 1", "0 1 0"});
    QTest::newRow("nobody examined")
        << QStringList{"--bn", "2 BN"}
        << defaultColumns({"0 0 0", "2 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0"});
    QTest::newRow("company") << QStringList{"--bn", "1 BN", "--coy", "B COY"}
                             << defaultColumns({"0 0 0", "1 0 0", "1 0 0", "0 0 0", "0 0 0",
                                                "0 0 0", "0 0 0"});
    // Filters are combined: A2 drops out by rank and A4 by service, which leaves A1 and A3.
    QTest::newRow("rank and service")
        << QStringList{"--bn", "1 BN", "--rank", "SEP", "--service", "5"}
        << defaultColumns({"0 0 0", "0 0 0", "1 0 0", "0 0 0", "0 0 0", "1 1 1", "0 0 0"});
    // C COY belongs to 2 BN, so nobody matches. All seven lines are still printed with zeros,
    // unlike the bare header for a battalion that has no soldiers.
    QTest::newRow("company of another battalion")
        << QStringList{"--bn", "1 BN", "--coy", "C COY"}
        << defaultColumns({"0 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0"});
}

void TestCliSummary::columns() {
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    TempHome home;
    {
        auto p = seededProvider();
        addSoldiers(*p, kSoldiers);
    }
    const CliRun run = runCli(home.path(), QStringList{QStringLiteral("summary")} + args);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

// A joined label counts in both categories; a tab in a name stays on its line.
void TestCliSummary::joinedLabel() {
    TempHome home;
    {
        auto p = seededProvider();
        QVERIFY(setCriteriaRows(*p, {{"A", "0", "20"}, {"B\tX", "10", "30"}}));
        // 12 lies in both rows and 25 only in the second, so A counts 1 and B counts 2: three in
        // all for two soldiers.
        addSoldiers(*p, {{"1", "1 BN", "A", "SEP", "5", "12", "1", ""},
                         {"2", "1 BN", "A", "SEP", "5", "25", "1", ""}});
    }
    const CliRun run =
        runCli(home.path(), {QStringLiteral("summary"), QStringLiteral("--bn"), "1 BN"});
    QCOMPARE(run.exitCode, 0);
    // The two exam states are listed even with custom categories and zero counts.
    QCOMPARE(run.out, kHeader + QStringLiteral("EXAM LEFT IN MID WAY\t0\t0\t0\n"
                                               "EXAM NOT GIVEN\t0\t0\t0\n"
                                               "A\t1\t0\t0\n"
                                               "B\\tX\t2\t0\t0\n"));
}

void TestCliSummary::usage() {
    TempHome home;
    { auto p = seededProvider(); }
    CliRun run = runCli(home.path(), {QStringLiteral("summary")});
    // The missing option is a usage error, 2; the unknown battalion below is a failed lookup, 1.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QStringLiteral(
                          "brevane-cli summary: --bn NAME is required; see brevane-cli --help\n"));
    QVERIFY(run.out.isEmpty());

    // A battalion the database does not hold is a typo, not a column of zeros.
    run = runCli(home.path(), {QStringLiteral("summary"), QStringLiteral("--bn"), "1 BN"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("brevane-cli: no battalion 1 BN\n"));
    QVERIFY(run.out.isEmpty());

    // A battalion without soldiers: the chart would show "NO DATA FOUND", the
    // summary its header.
    {
        auto p = seededProvider();
        // The row in the battalion table is enough to make the name known, without any soldier in
        // it.
        QVERIFY(p->insertdata(Schema::Bataliyan, {{"bnname", "1 BN"}, {"postedstr", "700"}}));
    }
    run = runCli(home.path(), {QStringLiteral("summary"), QStringLiteral("--bn"), "1 BN"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHeader);

    run = runCli(home.path(), {QStringLiteral("--help")});
    QVERIFY(run.out.contains(QStringLiteral("summary --bn NAME [--coy X] [--rank X]")));
}

QTEST_GUILESS_MAIN(TestCliSummary)
#include "tst_cli_summary.moc"
