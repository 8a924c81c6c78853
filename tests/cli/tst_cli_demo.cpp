// brevane-cli demo: made-up soldiers from the command line.
#include <QFile>
#include <QTest>

#include "TestSupport.h"

namespace {

// Lines of `brevane-cli list` after its header: one per soldier.
QStringList soldiers(const QString& home, const QStringList& dbArgs = {}) {
    // With dbArgs empty the command line is just "list", so the rows come from the database the
    // program uses for this home.
    const CliRun run = runCli(home, QStringList{QStringLiteral("list")} + dbArgs);
    if (run.exitCode != 0) {
        // A failed run gives a one-entry list holding the error text, so the caller's comparison
        // fails and shows the reason instead of an unexplained empty list.
        return {QStringLiteral("list failed: ") + run.err};
    }
    QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header is an ordinary line of the output: 61 lines printed make 60 soldiers. The empty
    // part after the last newline was already dropped by the split.
    lines.removeFirst();
    return lines;
}

}  // namespace

class TestCliDemo : public QObject {
    Q_OBJECT

  private slots:
    void fillsTheProgramsDatabase();
    void refusesSoldiersUnlessForced();
    void sameSeedSameSoldiers();
    // Qt Test pairs this with usageErrors() by the _data suffix and runs that slot once per row.
    void usageErrors_data();
    void usageErrors();
};

void TestCliDemo::fillsTheProgramsDatabase() {
    TempHome home;
    QCOMPARE(runCli(home.path(), {"init"}).exitCode, 0);
    const CliRun run = runCli(home.path(), {"demo", "--soldiers", "60", "--battalions", "3",
                                            "--examined", "50", "--seed", "21"});
    QCOMPARE(run.exitCode, 0);
    // "3 new" holds because init has just made the database, so none of the three battalions was
    // there before.
    QVERIFY2(run.out.startsWith("added 60 soldiers in 3 battalions (3 new) to " +
                                home.databaseFile() + ", seed 21\n"),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(" reviewed by the senior JCO"), qPrintable(run.out));
    QCOMPARE(run.err, QString());
    QVERIFY(QFile::exists(home.databaseFile()));

    const QStringList lines = soldiers(home.path());
    QCOMPARE(lines.size(), 60);
    QSet<QString> battalions;
    for (const QString& line : lines) {
        // Sections count from 0, so this is the fourth tab-separated column. The set folds
        // repeats, and a size of 3 means every battalion asked for got at least one soldier.
        battalions.insert(line.section(QLatin1Char('\t'), 3, 3));
    }
    QCOMPARE(battalions.size(), 3);
}

void TestCliDemo::refusesSoldiersUnlessForced() {
    TempHome home;
    const QString db = home.path() + QStringLiteral("/unit.db");
    QCOMPARE(runCli(home.path(), {"init", "--db", db}).exitCode, 0);
    QCOMPARE(runCli(home.path(), {"demo", "--soldiers", "5", "--db", db}).exitCode, 0);
    const QStringList before = soldiers(home.path(), {"--db", db});

    // The same command as the one that just succeeded; only the soldiers already stored make it
    // fail.
    const CliRun refused = runCli(home.path(), {"demo", "--soldiers", "5", "--db", db});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.out, QString());
    QVERIFY2(refused.err.contains("holds 5 soldiers already") && refused.err.contains("--force"),
             qPrintable(refused.err));
    QCOMPARE(soldiers(home.path(), {"--db", db}), before);

    const CliRun forced = runCli(home.path(), {"demo", "--soldiers", "7", "--force", "--db", db});
    QCOMPARE(forced.exitCode, 0);
    const QStringList after = soldiers(home.path(), {"--db", db});
    // 5 kept and 7 added make 12. That the first five equal the earlier list shows that --force
    // adds to the soldiers and does not replace them.
    QCOMPARE(after.size(), 12);
    QCOMPARE(after.mid(0, 5), before);
}

void TestCliDemo::sameSeedSameSoldiers() {
    TempHome home;
    QStringList runs[3];
    const QStringList seeds{"99", "99", "100"};
    for (int i = 0; i < 3; ++i) {
        // Each run gets a database of its own, since a second demo into a filled one would be
        // refused without --force.
        const QString db = home.path() + QStringLiteral("/%1.db").arg(i);
        QCOMPARE(runCli(home.path(), {"init", "--db", db}).exitCode, 0);
        QCOMPARE(runCli(home.path(), {"demo", "--soldiers", "40", "--seed", seeds[i], "--db", db})
                     .exitCode,
                 0);
        runs[i] = soldiers(home.path(), {"--db", db});
    }
    // Checked before the lists are compared, because two failed listings with the same error text
    // would also be equal.
    QCOMPARE(runs[0].size(), 40);
    QCOMPARE(runs[0], runs[1]);
    QVERIFY(runs[0] != runs[2]);
}

void TestCliDemo::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no --soldiers") << QStringList{} << "--soldiers N is required";
    QTest::newRow("not a number") << QStringList{"--soldiers", "many"} << "whole number";
    QTest::newRow("none") << QStringList{"--soldiers", "0"} << "1 to 1000000";
    // Too large for a 32-bit integer, yet it must be reported as out of range, just like 0.
    QTest::newRow("too many") << QStringList{"--soldiers", "99999999999"} << "1 to 1000000";
    QTest::newRow("no battalions")
        << QStringList{"--soldiers", "5", "--battalions", "0"} << "battalions";
    QTest::newRow("share above 100")
        << QStringList{"--soldiers", "5", "--examined", "101"} << "percentage";
    QTest::newRow("negative seed") << QStringList{"--soldiers", "5", "--seed", "-1"} << "--seed";
    QTest::newRow("unknown option") << QStringList{"--soldiers", "5", "--wipe"} << "wipe";
}

void TestCliDemo::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TempHome home;
    const CliRun run = runCli(home.path(), QStringList{"demo"} + args);
    // Status 2 marks a wrong command line, apart from the 1 that a refused but well-formed command
    // ends with.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Nothing was created.
    QVERIFY(!QFile::exists(home.databaseFile()));
}

QTEST_GUILESS_MAIN(TestCliDemo)
#include "tst_cli_demo.moc"
