// Every writing command of brevane-cli killed (SIGKILL) at many points of its run on
// a database of a few thousand rows: after each kill the database is undamaged and
// holds what it held before or the whole result, an export's final name holds only
// the whole file, and the next start works without help.
#include <QTest>

#include "CrashScenarios.h"
#include "TestSupport.h"

using CrashScenarios::Command;
Q_DECLARE_METATYPE(Command)

class TestCliCrashSafety : public QObject {
    Q_OBJECT

  private slots:
    void killedAtManyPoints_data();
    void killedAtManyPoints();
};

void TestCliCrashSafety::killedAtManyPoints_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("rows");
    QTest::newRow("init") << Command::Init << 0;
    QTest::newRow("export-personnel") << Command::ExportPersonnel << 3000;
    QTest::newRow("import-personnel") << Command::ImportPersonnel << 3000;
    QTest::newRow("merge") << Command::Merge << 3000;
    QTest::newRow("import-questionnaire") << Command::ImportQuestionnaire << 2000;
    QTest::newRow("import-criteria") << Command::ImportCriteria << 2000;
    QTest::newRow("migration") << Command::Migrate << 3000;
}

void TestCliCrashSafety::killedAtManyPoints() {
    QFETCH(Command, command);
    QFETCH(int, rows);
    TempHome home;
    const CrashScenarios::Report report =
        CrashScenarios::killAtManyPoints(command, home.path(), rows);
    qInfo().noquote() << CrashScenarios::commandName(command) << report.summary();
    QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join(QLatin1Char('\n'))));
    QVERIFY(report.points > 0);
}

QTEST_GUILESS_MAIN(TestCliCrashSafety)
#include "tst_cli_crash_safety.moc"
