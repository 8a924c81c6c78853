// brevane-cli list: every soldier with the labels the data page shows.
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Runs the list command against databases prepared for the purpose and compares its whole standard
// output, tabs and line ends included. A test makes its TempHome first, fills the database through
// a provider in an inner block, and calls runCli once that block has closed. The tables in the
// _data slots pair stored values with the two evaluation cells expected for them. The other slots
// cover row order, the battalion filter, escaping, a database named on the command line and the
// exit codes.
const QString kHeader = QStringLiteral(
    "army_no\trank\tname\tbn\tscore\tExamStatus\tself_evaluation\tsenior_jco_evaluation\n");

// QVERIFY returns from this helper alone: after a failed insert the test is marked as failed, but
// its body goes on. Columns left out of values are not part of the insert, which is how tests get
// soldiers without a rank or a review.
void addSoldier(CommonProvider& p, const Assignments& values) {
    QVERIFY(p.insertdata(Schema::Users, values));
}

// The rows a seeded database starts with are removed first, so that afterwards the table holds
// just the given ones. Each row needs three entries: name, lower bound, upper bound. The bounds
// stay text, which lets a test store "x" or an empty one, and an empty list leaves no categories
// at all.
void setRows(CommonProvider& p, const QList<QStringList>& rows) {
    QVERIFY(p.deletetable(Schema::Criteria));
    for (const QStringList& r : rows) {
        QVERIFY(p.insertdata(Schema::Criteria,
                             {{"name", r[0]}, {"firstvalue", r[1]}, {"secondvalue", r[2]}}));
    }
}

}  // namespace

// Qt Test calls a slot named X_data to fill a table and then runs X once for each row of it; the
// slots without such a partner run once.
class TestCliList : public QObject {
    Q_OBJECT

  private slots:
    void cells_data();
    void cells();
    void storedRows_data();
    void storedRows();
    void orderFilterAndEscapes();
    void controlCharactersAreEscaped_data();
    void controlCharactersAreEscaped();
    void namedDatabase();
    void unreadableDatabase();
};

// One soldier against the default category rows: the two evaluation cells.
void TestCliList::cells_data() {
    QTest::addColumn<QVariant>("score");  // an invalid QVariant stores NULL
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("review");
    QTest::addColumn<QString>("self");
    QTest::addColumn<QString>("jco");

    // toString() of an invalid QVariant is empty, so cells() expects the same empty cell for NULL
    // as for a stored empty string.
    const QVariant null;
    QTest::newRow("fresh roster entry") << null << QVariant("0") << null << "EXAM NOT GIVEN"
                                        << "PENDING";
    // The status decides before the score does: 0 with status 2 is an exam left midway, while the
    // same 0 with status 1 further down is NORMAL STRESS.
    QTest::newRow("abandoned") << QVariant("0") << QVariant("2") << null << "EXAM LEFT IN MID WAY"
                               << "PENDING";
    QTest::newRow("no score, no status") << QVariant("") << QVariant("") << null << "EXAM NOT GIVEN"
                                         << "PENDING";
    // The two scales run in opposite directions. A higher score is worse, but a lower review is
    // worse: 10.00 is SEVERE, 0.00 EXTREMELY SEVERE and 49.98 NORMAL.
    QTest::newRow("category") << QVariant("20") << QVariant("1") << QVariant("10.00")
                              << "MODERATE STRESS"
                              << "SEVERE STRESS";
    QTest::newRow("score 0, finished")
        << QVariant("0") << QVariant("1") << QVariant("0.00") << "NORMAL STRESS"
        << "EXTREMELY SEVERE STRESS";
    // 14 lies between two default categories and must be reported as such, not rounded into a
    // neighbour.
    QTest::newRow("score in a gap")
        << QVariant("14") << QVariant("1") << QVariant("49.98") << "NO CATEGORY"
        << "NORMAL STRESS";
    QTest::newRow("highest score")
        << QVariant("126") << QVariant("1") << QVariant("50") << "EXTREMELY SEVERE STRESS"
        << "NORMAL STRESS";
    // 50 is still NORMAL STRESS in the row above; 50.01 is past the last band and reads like a
    // missing review.
    QTest::newRow("review above every band")
        << QVariant("100") << QVariant("1") << QVariant("50.01") << "EXTREMELY SEVERE STRESS"
        << "PENDING";
    QTest::newRow("empty review") << QVariant("30") << QVariant("1") << QVariant("")
                                  << "SEVERE STRESS"
                                  << "PENDING";
    // Text that is no number leaves the self cell empty, which differs from NO CATEGORY, the
    // answer for a number outside the rows. A review of that kind falls back to PENDING.
    QTest::newRow("score is no number") << QVariant("abc") << QVariant("1") << QVariant("x") << ""
                                        << "PENDING";
}

void TestCliList::cells() {
    QFETCH(QVariant, score);
    QFETCH(QVariant, status);
    QFETCH(QVariant, review);
    QFETCH(QString, self);
    QFETCH(QString, jco);
    TempHome home;
    {
        // The provider lives in this block alone, so it is gone before the command opens the same
        // database.
        auto p = seededProvider();
        addSoldier(*p, {{"army_no", "15512345"},
                        {"rank", "Sep"},
                        {"name", "Ram"},
                        {"bn", "1 BN"},
                        {"score", score},
                        {"ExamStatus", status},
                        {"jcoreview", review}});
    }
    const CliRun run = runCli(home.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    // arg() with several strings fills all markers in one pass, so a value is never searched for
    // markers itself. For the "category" row the line ends in 20, 1, MODERATE STRESS, SEVERE
    // STRESS.
    QCOMPARE(run.out, kHeader + QStringLiteral("15512345\tSep\tRam\t1 BN\t%1\t%2\t%3\t%4\n")
                                    .arg(score.toString(), status.toString(), self, jco));
}

// The labels follow the category rows as they are stored.
void TestCliList::storedRows_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("self");

    // Neighbouring rows share a bound here, unlike the default ones, so the cases below settle
    // which side a shared bound belongs to.
    const QList<QStringList> nmh{{"N", "0", "15"}, {"M", "15", "19"}, {"H", "19", "100"}};
    QTest::newRow("14.5") << nmh << "14.5"
                          << "N";
    // 15 ends N and begins M, and the label is M alone: a lower bound is inside its row, a shared
    // upper bound is not.
    QTest::newRow("15") << nmh << "15"
                        << "M";
    // The highest row is open at the top: 100, its own upper bound, and 126 beyond it both stay H.
    // Nothing similar holds at the bottom, where -2 has no category.
    QTest::newRow("100") << nmh << "100"
                         << "H";
    QTest::newRow("126") << nmh << "126"
                         << "H";
    QTest::newRow("below every row") << nmh << "-2"
                                     << "NO CATEGORY";
    // 12 is inside both 0 to 20 and 10 to 30, so both names appear, joined by a hyphen in row
    // order.
    QTest::newRow("overlap") << QList<QStringList>{{"A", "0", "20"}, {"B", "10", "30"}} << "12"
                             << "A-B";
    QTest::newRow("no rows") << QList<QStringList>() << "20"
                             << "-----";
    // A bound that is no number leaves the soldier unlabelled: not "in no row".
    QTest::newRow("a lower bound no number")
        << QList<QStringList>{{"N", "0", "15"}, {"M", "x", "19"}, {"H", "19", "100"}} << "17"
        << "";
    // An empty bound counts as no number too. With 19 in its place, 17 would be M.
    QTest::newRow("an upper bound no number")
        << QList<QStringList>{{"N", "0", "15"}, {"M", "15", ""}, {"H", "19", "100"}} << "17"
        << "";
}

void TestCliList::storedRows() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, score);
    QFETCH(QString, self);
    TempHome home;
    {
        auto p = seededProvider();
        setRows(*p, rows);
        // No rank, name, battalion or review is stored, hence the run of empty cells and the
        // PENDING in the expected line.
        addSoldier(*p, {{"army_no", "1"}, {"score", score}, {"ExamStatus", "1"}});
    }
    const CliRun run = runCli(home.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHeader + QStringLiteral("1\t\t\t\t%1\t1\t%2\tPENDING\n").arg(score, self));
}

void TestCliList::orderFilterAndEscapes() {
    TempHome home;
    {
        auto p = seededProvider();
        // Inserted as 3, 1, 2 so that the expected output, in the same order, would differ from
        // one sorted by army number.
        addSoldier(*p, {{"army_no", "3"},
                        {"name", "Tab\there"},
                        {"bn", "1 BN"},
                        {"score", "20"},
                        {"ExamStatus", "1"}});
        // "1 bn" differs from "1 BN" in case alone; the filter below must leave this soldier out.
        addSoldier(*p,
                   {{"army_no", "1"}, {"name", "Two\nlines"}, {"bn", "1 bn"}, {"ExamStatus", "0"}});
        // The review is labelled even though the exam was left midway: the two evaluation cells do
        // not depend on each other.
        addSoldier(*p, {{"army_no", "2"},
                        {"rank", "Nk"},
                        {"bn", "1 BN"},
                        {"score", "0"},
                        {"ExamStatus", "2"},
                        {"jcoreview", "25.00"}});
    }
    const QString first =
        QStringLiteral("3\t\tTab\\there\t1 BN\t20\t1\tMODERATE STRESS\tPENDING\n");
    const QString second = QStringLiteral("1\t\tTwo\\nlines\t1 bn\t\t0\tEXAM NOT GIVEN\tPENDING\n");
    const QString third =
        QStringLiteral("2\tNk\t\t1 BN\t0\t2\tEXAM LEFT IN MID WAY\tMODERATE STRESS\n");

    CliRun run = runCli(home.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHeader + first + second + third);

    run = runCli(home.path(),
                 {QStringLiteral("list"), QStringLiteral("--bn"), QStringLiteral("1 BN")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHeader + first + third);

    // A battalion no soldier or battalion row has is a typo, not an empty list.
    run = runCli(home.path(),
                 {QStringLiteral("list"), QStringLiteral("--bn"), QStringLiteral("1 B")});
    // The refusal comes before any output: not even the header is printed.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("brevane-cli: no battalion 1 B\n"));
}

// A stored value cannot drive the terminal: control characters come out as \xHH,
// and a backslash doubled, so a stored "\t" stays told apart from a tab.
void TestCliList::controlCharactersAreEscaped_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("escape sequence") << QStringLiteral("\x1b[2J\x1b]0;owned\x07")
                                     << QStringLiteral("\\x1b[2J\\x1b]0;owned\\x07");
    // The length is given because a plain C string would end at the NUL and lose the "b".
    QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << QStringLiteral("a\\x00b");
    // U+009B is a single character that terminals can read as the start of a control sequence, so
    // C1 controls need escaping as much as ESC does.
    QTest::newRow("DEL and C1") << QStringLiteral("x\x7f\u009by") << QStringLiteral("x\\x7f\\x9by");
    QTest::newRow("tab and line breaks")
        << QStringLiteral("a\tb\r\nc") << QStringLiteral("a\\tb\\r\\nc");
    QTest::newRow("backslash doubled")
        << QStringLiteral("a\\tb\\") << QStringLiteral("a\\\\tb\\\\");
    // Two stored characters become four: the doubled backslash, then \t for the tab.
    QTest::newRow("backslash before a tab") << QStringLiteral("\\\t") << QStringLiteral("\\\\\\t");
    // U+00A0 directly follows the C1 range, which ends at U+009F, and must come through unchanged.
    QTest::newRow("printable kept") << QString::fromUtf8("R\u0101m \u2013 \u00a0")
                                    << QString::fromUtf8("R\u0101m \u2013 \u00a0");
}

void TestCliList::controlCharactersAreEscaped() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TempHome home;
    {
        auto p = seededProvider();
        addSoldier(*p, {{"army_no", "1"}, {"name", stored}, {"ExamStatus", "0"}});
    }
    const CliRun run = runCli(home.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             kHeader + QStringLiteral("1\t\t%1\t\t\t0\tEXAM NOT GIVEN\tPENDING\n").arg(shown));
}

void TestCliList::namedDatabase() {
    TempHome home;
    const QString file = home.path() + QStringLiteral("/other.db");
    {
        CommonProvider p;
        // Only this named file is prepared, not the database of the home, so soldier 7 can reach
        // the output through --db alone.
        QVERIFY(startDatabase(p, file).ok);
        QVERIFY(p.deletetable(Schema::Criteria));
        addSoldier(p, {{"army_no", "7"}, {"score", "20"}, {"ExamStatus", "1"}});
    }
    const CliRun run = runCli(home.path(), {QStringLiteral("list"), QStringLiteral("--db"), file});
    QCOMPARE(run.exitCode, 0);
    // A database without category rows.
    QCOMPARE(run.out, kHeader + QStringLiteral("7\t\t\t\t20\t1\t-----\tPENDING\n"));
}

void TestCliList::unreadableDatabase() {
    TempHome home;
    {
        auto p = seededProvider();
        // The command must report the missing table instead of listing nobody with exit code 0.
        exec(*p, QStringLiteral("DROP TABLE Users"));
    }
    CliRun run = runCli(home.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(QStringLiteral("the database has no Users table")),
             qPrintable(run.err));

    // The Users table is still missing, yet the code is 2 and not 1: a surplus argument is refused
    // before the database matters.
    run = runCli(home.path(), {QStringLiteral("list"), QStringLiteral("extra")});
    QCOMPARE(run.exitCode, 2);
}

// A guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCliList)
#include "tst_cli_list.moc"
