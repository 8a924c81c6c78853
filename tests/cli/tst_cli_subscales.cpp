// brevane-cli subscales and report.
#include <QDir>
#include <QFile>
#include <QTest>

#include "CommonProvider.h"
#include "PdfText.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "TestSupport.h"

namespace {

// Checks two commands that read the stored answers: subscales, which prints a table of depression,
// anxiety and stress, and report, which writes one soldier's PDF. The tests share three soldiers,
// chosen so that one has a review, one left the exam midway and one has the highest score.
// threeSoldiers() fills the database of the current HOME, so a TempHome has to exist before it is
// called. Output, messages and exit codes are compared in full, and refused reports must leave no
// file behind.
const QString kHeader = QStringLiteral(
    "ARMY NO.\tBN\tSCORE\tDEPRESSION\tDEPRESSION BAND\tANXIETY\tANXIETY BAND\tSTRESS\t"
    "STRESS BAND\tSENIOR JCO EVALUATION\tDISAGREEMENT\n");
// Stands in for three scores and their three bands when there is no finished exam. It has no tab
// at either end, so the lines using it supply their own.
const QString kNone = QStringLiteral("\u2014\t\u2014\t\u2014\t\u2014\t\u2014\t\u2014");

// A failed insert marks the test as failed but returns from this helper only.
void addSoldier(CommonProvider& p, const Assignments& values) {
    QVERIFY(p.insertdata(Schema::Users, values));
}

// Three soldiers of two battalions in the database of the current HOME.
void threeSoldiers() {
    auto p = seededProvider();
    // Weight 1 throughout gives 14 in each subscale, and 3 x 14 is the stored score of 42. The
    // same 14 is MODERATE for depression and anxiety but NORMAL for stress, so this row also shows
    // that the bands differ by subscale.
    addSoldier(*p, {{"army_no", "A1"},
                    {"bn", "5 RAJ RIF"},
                    {"score", "42"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(allWeights(1))},
                    {"isjcoreview", "1"},
                    {"jcoreview", "45.00"}});
    // The answers would add up to 42 in each subscale, but status 2 means the exam was not
    // finished, so dashes are expected instead. The tab in the army number has to come out as \t,
    // or it would shift the columns.
    addSoldier(*p, {{"army_no", "B\t2"},
                    {"bn", "7 JAT"},
                    {"score", "0"},
                    {"ExamStatus", "2"},
                    {"answerlist", seedAnswerText(allWeights(3))}});
    // Weight 3 gives 42 in each subscale and 126 in all. There is no review, so the evaluation is
    // PENDING and the disagreement cell stays empty.
    addSoldier(*p, {{"army_no", "A3"},
                    {"bn", "5 RAJ RIF"},
                    {"score", "126"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(allWeights(3))}});
}

}  // namespace

class TestCliSubscales : public QObject {
    Q_OBJECT

  private slots:
    void subscalesOfEverySoldier();
    void subscalesOfOneBattalion();
    void reportWritesThePdf();
    void reportRefusals_data();
    void reportRefusals();
};

void TestCliSubscales::subscalesOfEverySoldier() {
    TempHome home;
    threeSoldiers();
    const CliRun run = runCli(home.path(), {"subscales"});
    // Compared before the exit code, so that a failure shows the command's own message.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             kHeader +
                 "A1\t5 RAJ RIF\t42\t14\tMODERATE\t14\tMODERATE\t14\tNORMAL\tNORMAL STRESS\t"
                 "DISAGREE\n"
                 "B\\t2\t7 JAT\t0\t" +
                 kNone +
                 "\tPENDING\t\n"
                 "A3\t5 RAJ RIF\t126\t42\tEXTREMELY SEVERE\t42\tEXTREMELY SEVERE\t42\t"
                 "EXTREMELY SEVERE\tPENDING\t\n");
}

void TestCliSubscales::subscalesOfOneBattalion() {
    TempHome home;
    threeSoldiers();
    const CliRun run = runCli(home.path(), {"subscales", "--bn", "7 JAT"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHeader + "B\\t2\t7 JAT\t0\t" + kNone + "\tPENDING\t\n");
    // Battalion names are matched with their case: "7 jat" is an unknown battalion, not an empty
    // result.
    const CliRun nobody = runCli(home.path(), {"subscales", "--bn", "7 jat"});
    QCOMPARE(nobody.exitCode, 1);
    QCOMPARE(nobody.out, QString());
    QCOMPARE(nobody.err, QStringLiteral("brevane-cli: no battalion 7 jat\n"));
}

void TestCliSubscales::reportWritesThePdf() {
    TempHome home;
    threeSoldiers();
    // The test does not create this folder; the command has to.
    const QString folder = home.path() + QStringLiteral("/reports");
    const CliRun run = runCli(home.path(), {"report", "A1", "--bn", "5 RAJ RIF", "--out", folder});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("A1-BREVANE-REPORT.pdf"));
    // The path is the whole output, which lets a script use it directly.
    QCOMPARE(run.out, path + '\n');
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    file.close();

    // Downloads by default, next to the first file under a name of its own.
    const CliRun again = runCli(home.path(), {"report", "A1", "--bn", "5 RAJ RIF"});
    QCOMPARE(again.exitCode, 0);
    // The copy in the reports folder does not count as a clash; the number is added only when the
    // target folder already has the name, as in the third run.
    QCOMPARE(again.out, home.downloadsDir() + QStringLiteral("/A1-BREVANE-REPORT.pdf\n"));
    const CliRun third = runCli(home.path(), {"report", "A1", "--bn", "5 RAJ RIF"});
    QCOMPARE(third.out, home.downloadsDir() + QStringLiteral("/A1-BREVANE-REPORT-2.pdf\n"));

    // When no text can be had from the PDF, the checks on its wording are skipped and those above
    // still hold.
    if (const auto text = pdfText(path)) {
        QVERIFY2(text->contains(QStringLiteral("ARMY NO A1")), qPrintable(*text));
        // The same figures the subscales command prints for A1.
        QVERIFY(text->contains(QStringLiteral("DEPRESSION 14 MODERATE")));
        QVERIFY(text->contains(QStringLiteral("BAND NORMAL STRESS")));
    }
}

void TestCliSubscales::reportRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    // Errors in the command line give 2, name the subcommand and point to --help. Names that are
    // not found in the database give 1.
    QTest::newRow("no battalion")
        << QStringList{"report", "A1"} << 2
        << "brevane-cli report: --bn NAME is required; see brevane-cli --help\n";
    QTest::newRow("no army number")
        << QStringList{"report", "--bn", "5 RAJ RIF"} << 2
        << "brevane-cli report: ARMY_NO is missing; see brevane-cli --help\n";
    // "5 RAJ" is the beginning of a stored name; a partial match must not be accepted.
    QTest::newRow("unknown battalion")
        << QStringList{"report", "A1", "--bn", "5 RAJ"} << 1 << "brevane-cli: no battalion 5 RAJ\n";
    // A1 exists, but in 5 RAJ RIF: the soldier is looked up within the battalion given.
    QTest::newRow("other battalion") << QStringList{"report", "A1", "--bn", "7 JAT"} << 1
                                     << "brevane-cli: no soldier with army number A1 in 7 JAT\n";
    QTest::newRow("unknown soldier")
        << QStringList{"report", "A9", "--bn", "5 RAJ RIF"} << 1
        << "brevane-cli: no soldier with army number A9 in 5 RAJ RIF\n";
}

void TestCliSubscales::reportRefusals() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    TempHome home;
    threeSoldiers();
    const CliRun run = runCli(home.path(), args);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString());
    // Downloads is where a report goes without --out, so a file written before the refusal would
    // show up here.
    QVERIFY(QDir(home.downloadsDir()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestCliSubscales)
#include "tst_cli_subscales.moc"
