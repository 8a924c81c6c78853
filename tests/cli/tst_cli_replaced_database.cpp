// brevane-cli import-personnel while another program renames another database over
// the file: the rows never reach the replacement, the command fails (exit 1) or is
// killed, and the next start finds the replacement as it was put there.
#include <signal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "DatabaseDigest.h"
#include "PersonnelCsv.h"
#include "TestSupport.h"

namespace {

QStringList soldierRow(int i) {
    return {QStringLiteral("R%1").arg(i),
            "NK",
            "Ram Singh",
            "A COY",
            "5 RAJ RIF",
            "12",
            "05 Aug 2013",
            "SHAPE 1",
            "10",
            "MARRIED",
            "theek hai",
            "20",
            "EXAM APPEARED",
            "0",
            "-1",
            "",
            "1",
            "ghar se baat",
            "0",
            ""};
}

}  // namespace

class TestCliReplacedDatabase : public QObject {
    Q_OBJECT

  private slots:
    void importWhileReplaced_data();
    void importWhileReplaced();
};

void TestCliReplacedDatabase::importWhileReplaced_data() {
    QTest::addColumn<bool>("kill");
    QTest::newRow("the import runs to its end") << false;
    QTest::newRow("the import is killed") << true;
}

void TestCliReplacedDatabase::importWhileReplaced() {
    QFETCH(bool, kill);
    TempHome home;
    QCOMPARE(runCli(home.path(), {"init"}).exitCode, 0);
    const QString database = home.databaseFile();

    // The replacement: another database of the program, with soldiers of its own.
    const QString otherDir = home.path() + "/other";
    QVERIFY(QDir().mkpath(otherDir));
    const QString other = otherDir + "/BrevaneDB.db";
    QCOMPARE(runCli(home.path(), {"init", "--db", other}).exitCode, 0);
    QList<QStringList> few{PersonnelCsv::headers()};
    for (int i = 0; i < 300; ++i) {
        few << soldierRow(1000000 + i);
    }
    QCOMPARE(
        runCli(home.path(), {"import-personnel", "--db", other, writePersonnelFile(otherDir, few)})
            .exitCode,
        0);
    const DatabaseDigest replacement = databaseDigest(other);
    QCOMPARE(replacement.problem, QString());

    // An import long enough to be caught in the middle.
    QList<QStringList> rows{PersonnelCsv::headers()};
    for (int i = 0; i < 200000; ++i) {
        rows << soldierRow(i);
    }
    const QString file = writePersonnelFile(home.path(), rows);
    const QString errors = home.path() + QStringLiteral("/errors.txt");
    const pid_t pid = startCli(home.path(), {"import-personnel", file}, errors);
    QVERIFY(pid > 0);
    const QString journal = database + "-journal";
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(journal).size() > 0; }, 60000));
    QCOMPARE(
        ::rename(QFile::encodeName(other).constData(), QFile::encodeName(database).constData()), 0);
    if (kill) {
        ::kill(pid, SIGKILL);
    }
    const CliEnd end = waitCli(pid);
    if (kill) {
        QVERIFY(end.killed || end.exitCode == 1);
    } else {
        QVERIFY(!end.killed);
        QCOMPARE(end.exitCode, 1);
        QFile told(errors);
        QVERIFY(told.open(QIODevice::ReadOnly));
        QCOMPARE(
            told.readAll(),
            QByteArray("brevane-cli: nothing was imported: the database file was replaced while "
                       "the data was being saved; nothing was saved\n"));
    }

    // The next start: the replacement as it was, and no journal of the removed file
    // left to be applied to it.
    const CliRun next = runCli(home.path(), {"list", "--bn", "5 RAJ RIF"});
    QCOMPARE(next.exitCode, 0);
    QCOMPARE(next.out.count('\n'), 300 + 1);
    QVERIFY(!QFileInfo::exists(journal));
    const DatabaseDigest after = databaseDigest(database);
    QCOMPARE(after.problem, QString());
    QVERIFY(after.digest == replacement.digest);
}

QTEST_GUILESS_MAIN(TestCliReplacedDatabase)
#include "tst_cli_replaced_database.moc"
