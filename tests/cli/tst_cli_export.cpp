// brevane-cli export-personnel: the personnel file of every soldier, as the data page
// saves it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHeader =
    "ARMY NO.,RANK,NAME,COY/ SQN/ BTY,BN,SERVICE,DATE OFINDN,MED CAT,"
    "LEAVE AVAILED THIS YEAR(AL/CL),MARITAL STATUS,SUGGESTIONS,SCORE,STATUS,SENIOR JCO REVIEW,"
    "REVIEW,REVIEW RESULT,SIM COUNT,ABOUT SIM,LOAN COUNT,ABOUT LOAN";

// Three soldiers of two battalions, stored out of army-number order.
void seedSoldiers() {
    auto p = seededProvider();
    QVERIFY(p->insertdata(Schema::Users, {{"army_no", "3"},
                                          {"rank", "NK"},
                                          {"name", "Ram"},
                                          {"bn", "5 RAJ RIF"},
                                          {"suggestion", "a, \"b\"\nc"},
                                          {"score", "20"},
                                          {"ExamStatus", "1"},
                                          {"isjcoreview", "1"},
                                          {"jcoreview", "25.00"},
                                          {"jcoanswervalue", "5,5,5,5,5,5"}}));
    QVERIFY(p->insertdata(Schema::Users, {{"army_no", "1"}, {"bn", "7 JAT"}, {"ExamStatus", "0"}}));
    QVERIFY(p->insertdata(Schema::Users, {{"army_no", "2"},
                                          {"name", QString::fromUtf8("R\u0101m")},
                                          {"bn", "7 JAT"},
                                          {"score", "0"},
                                          {"ExamStatus", "2"},
                                          {"loancount", "More Than 3"}}));
}

}  // namespace

class TestCliExport : public QObject {
    Q_OBJECT

  private slots:
    void writesEveryoneIntoDownloads();
    void sameBytesAsTheDataPage();
    void namedFolderAndNoReplacing();
    void unwritableFolder_data();
    void unwritableFolder();
};

void TestCliExport::writesEveryoneIntoDownloads() {
    TempHome home;
    seedSoldiers();
    const CliRun run = runCli(home.path(), {QStringLiteral("export-personnel")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QString path = run.out.trimmed();
    QCOMPARE(run.out, path + '\n');
    QCOMPARE(QFileInfo(path).absolutePath(), home.downloadsDir());
    QVERIFY2(path.endsWith("BREVANEAll-USERS.csv"), qPrintable(path));
    QCOMPARE(readAll(path),
             kHeader +
                 "\r\n3,NK,Ram,,5 RAJ RIF,,,,,,\"a, \"\"b\"\"\nc\",20,EXAM APPEARED,1,25.00,"
                 "\"5,5,5,5,5,5\",,,,\r\n"
                 "1,,,,7 JAT,,,,,,,,EXAM NOT GIVEN,0,-1,,,,,\r\n"
                 "2,,R\xC4\x81m,,7 JAT,,,,,,,0,EXAM LEFT IN MID WAY,0,-1,,,,More Than 3,");
}

// The same file the program writes for all of allUsers.
void TestCliExport::sameBytesAsTheDataPage() {
    TempHome home;
    seedSoldiers();
    const CliRun run = runCli(home.path(), {QStringLiteral("export-personnel")});
    QCOMPARE(run.exitCode, 0);

    auto p = seededProvider();
    QVERIFY(p->getuserwithoutlimit());
    QVERIFY(p->getCsv(p->allUsers, home.path() + QStringLiteral("/program")));
    QCOMPARE(readAll(run.out.trimmed()), readAll(p->lastExportPath));
}

void TestCliExport::namedFolderAndNoReplacing() {
    TempHome home;
    seedSoldiers();
    const QString folder = home.path() + QStringLiteral("/out/nested");
    const CliRun first =
        runCli(home.path(), {QStringLiteral("export-personnel"), QStringLiteral("--out"),
                             QStringLiteral("out/nested")});
    const CliRun second =
        runCli(home.path(), {QStringLiteral("export-personnel"), QStringLiteral("--out"), folder});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(QFileInfo(first.out.trimmed()).absolutePath(), folder);
    QVERIFY(first.out != second.out);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    QCOMPARE(readAll(first.out.trimmed()), readAll(second.out.trimmed()));
    QVERIFY(!QDir(home.downloadsDir()).exists());
}

void TestCliExport::unwritableFolder_data() {
    QTest::addColumn<QString>("out");
    QTest::newRow("a file in the way") << "blocker/sub";
    QTest::newRow("the folder is a file") << "blocker";
}

void TestCliExport::unwritableFolder() {
    QFETCH(QString, out);
    TempHome home;
    seedSoldiers();
    {
        QFile blocker(home.path() + QStringLiteral("/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const CliRun run =
        runCli(home.path(), {QStringLiteral("export-personnel"), QStringLiteral("--out"), out});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("brevane-cli: cannot write the personnel file into "),
             qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cli_export.moc"
