// brevane-cli export-personnel: the personnel file of every soldier, as the data page
// saves it.
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file, so callers that
// need content must check for it; exportPeakKb relies on such a result turning into the number 0.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Twenty columns, without a line break at the end: the expected rows bring their own leading
// "\r\n".
const QByteArray kHeader =
    "ARMY NO.,RANK,NAME,COY/ SQN/ BTY,BN,SERVICE,DATE OFINDN,MED CAT,"
    "LEAVE AVAILED THIS YEAR(AL/CL),MARITAL STATUS,SUGGESTIONS,SCORE,STATUS,SENIOR JCO REVIEW,"
    "REVIEW,REVIEW RESULT,SIM COUNT,ABOUT SIM,LOAN COUNT,ABOUT LOAN";

// Three soldiers of two battalions, stored out of army-number order.
void seedSoldiers() {
    // The provider lives until the function returns, so the rows are stored before a test starts
    // the command. A failing QVERIFY in a helper leaves just the helper; the calling test goes on
    // with the failure recorded.
    auto p = seededProvider();
    // The suggestion holds a comma, quotes and a line feed, and the answers hold commas, so both
    // cells must be quoted in the export.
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
    // Most columns are left out here, which shows what the export writes for a value that was not
    // stored.
    QVERIFY(p->insertdata(Schema::Users, {{"army_no", "1"}, {"bn", "7 JAT"}, {"ExamStatus", "0"}}));
    // A score of "0" must stay apart from a missing score, and the name has a letter outside ASCII
    // to show the file's encoding.
    QVERIFY(p->insertdata(Schema::Users, {{"army_no", "2"},
                                          {"name", QString::fromUtf8("R\u0101m")},
                                          {"bn", "7 JAT"},
                                          {"score", "0"},
                                          {"ExamStatus", "2"},
                                          {"loancount", "More Than 3"}}));
}

// `count` soldiers, each with a long suggestion, in one transaction.
void addManySoldiers(CommonProvider& p, int count) {
    QVERIFY(p.inTransaction([&] {
        // Prepared once and reused for each row, inside the transaction, which keeps tens of
        // thousands of inserts fast.
        SQLite::Statement insert(*p.database,
                                 "INSERT INTO Users (army_no, name, bn, suggestion, score, "
                                 "ExamStatus) VALUES (?, ?, '7 JAT', ?, '20', '1')");
        // These 300 bytes make up the bulk of a row: 2,000 soldiers give 600,000 bytes of
        // suggestions, 40,000 give 12,000,000.
        const std::string suggestion(300, 's');
        for (int i = 0; i < count; ++i) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset. On
            // the first pass the reset changes nothing.
            insert.reset();
            insert.bind(1, std::to_string(15000000 + i));
            insert.bind(2, "Soldier " + std::to_string(i));
            insert.bind(3, suggestion);
            insert.exec();
        }
        return true;
    }));
}

const QString kTime = QStringLiteral("/usr/bin/time");

// Peak memory of one export of every soldier of a database of `soldiers`, as GNU
// time sees it (it starts the export from a small process of its own, so the
// figure is the export's alone).
long exportPeakKb(int soldiers) {
    // A home of its own for each measurement, so the soldiers of one run do not add to the next.
    TempHome home;
    {
        // The inner scope closes the test's provider before the measured process opens the same
        // database.
        auto p = seededProvider();
        addManySoldiers(*p, soldiers);
    }
    const QString report = home.path() + QStringLiteral("/peak");
    QProcess process;
    process.setWorkingDirectory(home.path());
    // %M is the peak resident size in kilobytes. With -o it goes to a file of its own and cannot
    // mix with what the command prints on standard error.
    process.start(kTime, {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report,
                          QStringLiteral(BREVANE_CLI_PATH), QStringLiteral("export-personnel")});
    // GNU time passes on the exit status of the command it ran, so a failed export gives -1, as
    // does a process that did not start or took over two minutes.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        return -1;
    }
    // Text that is not a number becomes 0, which the caller rejects together with -1.
    return readAll(report).trimmed().toLong();
}

}  // namespace

// Each test makes its own home, stores soldiers through the provider or plain SQL, runs the built
// command as a separate process and then checks its exit status, its output and the file. Qt Test
// calls the slot ending in _data first, to supply the rows of the test it is named after.
class TestCliExport : public QObject {
    Q_OBJECT

  private slots:
    void writesEveryoneIntoDownloads();
    void sameBytesAsTheDataPage();
    void namedFolderAndNoReplacing();
    void unwritableFolder_data();
    void unwritableFolder();
    void storedValuesOfEveryKind();
    void memoryDoesNotGrowWithTheSoldiers();
    void fullDiskGivesTheSystemsReason();
};

void TestCliExport::writesEveryoneIntoDownloads() {
    TempHome home;
    seedSoldiers();
    const CliRun run = runCli(home.path(), {QStringLiteral("export-personnel")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QString path = run.out.trimmed();
    // Standard output is the path and one line feed, nothing more, so a script can use it
    // directly.
    QCOMPARE(run.out, path + '\n');
    QCOMPARE(QFileInfo(path).absolutePath(), home.downloadsDir());
    // Just the end of the name is fixed, because what stands before it differs between exports
    // into one folder.
    QVERIFY2(path.endsWith("BREVANEAll-USERS.csv"), qPrintable(path));
    // The rows keep the order of insertion, 3, 1, 2. Quotes are doubled inside a quoted cell, and
    // its line feed stays bare while rows are parted by "\r\n", with none after the last. A
    // missing JCO review flag becomes 0 and a missing review -1; the exam statuses 0, 1 and 2
    // become words.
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
    // This loads the records that getCsv is handed next, so it has to come first.
    QVERIFY(p->getuserwithoutlimit());
    // A separate folder keeps this file apart from the command's; lastExportPath then tells where
    // it went.
    QVERIFY(p->getCsv(p->allUsers, home.path() + QStringLiteral("/program")));
    QCOMPARE(readAll(run.out.trimmed()), readAll(p->lastExportPath));
}

void TestCliExport::namedFolderAndNoReplacing() {
    TempHome home;
    seedSoldiers();
    const QString folder = home.path() + QStringLiteral("/out/nested");
    // The first run names the folder relative to its working directory, the second by its full
    // path. Neither "out" nor "nested" exists yet, so the command has to create both.
    const CliRun first =
        runCli(home.path(), {QStringLiteral("export-personnel"), QStringLiteral("--out"),
                             QStringLiteral("out/nested")});
    const CliRun second =
        runCli(home.path(), {QStringLiteral("export-personnel"), QStringLiteral("--out"), folder});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(QFileInfo(first.out.trimmed()).absolutePath(), folder);
    // The second export picks another name instead of replacing the first file, hence two files
    // with equal content.
    QVERIFY(first.out != second.out);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    QCOMPARE(readAll(first.out.trimmed()), readAll(second.out.trimmed()));
    // With --out given, the default folder is not even created.
    QVERIFY(!QDir(home.downloadsDir()).exists());
}

void TestCliExport::unwritableFolder_data() {
    QTest::addColumn<QString>("out");
    // In this row a parent of the wanted folder is a regular file, so the folder cannot be
    // created; in the next the path itself exists but is no folder.
    QTest::newRow("a file in the way") << "blocker/sub";
    QTest::newRow("the folder is a file") << "blocker";
}

void TestCliExport::unwritableFolder() {
    QFETCH(QString, out);
    TempHome home;
    seedSoldiers();
    {
        // An empty file is enough to block the path; the scope closes it before the command runs.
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

// Values as other programs may have stored them: the file read row by row from the
// database is the one the program writes for the loaded records.
void TestCliExport::storedValuesOfEveryKind() {
    TempHome home;
    {
        auto p = seededProvider();
        // Plain SQL gets NULL, real numbers and blobs into columns that otherwise hold text. The
        // army numbers name the case each row stands for.
        exec(*p,
             "INSERT INTO Users (army_no, ExamStatus, score, isjcoreview, jcoreview) VALUES "
             "('status 3', '3', 2.5, NULL, ''), "
             "('status blank 1', ' 1', 17, '', NULL), "
             "('status 01', '01', -0.0, '1', 41.65), "
             "('status number', 1, 1e300, 1, '10.00'), "
             "('status 2.0', 2.0, X'3334', X'31', '3')");
        // The casts store text that is not valid UTF-8 and text with a zero byte inside, which an
        // SQL string literal could not carry.
        exec(*p,
             "INSERT INTO Users (army_no, name, suggestion, ExamStatus) VALUES "
             "('bytes', CAST(X'6AE9' AS TEXT), CAST(X'61006209' AS TEXT), '0'), "
             "('hindi', 'R\u0101m', 'a \"b\", c', '2')");
    }
    const CliRun run = runCli(home.path(), {QStringLiteral("export-personnel")});
    QCOMPARE(run.exitCode, 0);
    const QByteArray file = readAll(run.out.trimmed());

    auto p = seededProvider();
    QVERIFY(p->getuserwithoutlimit());
    QVERIFY(p->getCsv(p->allUsers, home.path() + QStringLiteral("/program")));
    QCOMPARE(file, readAll(p->lastExportPath));

    // STATUS is empty for anything but exactly "0", "1" or "2".
    const QList<QByteArray> lines = file.split('\n');
    // One header and seven soldiers. No cell here has a line feed, so splitting on it yields whole
    // rows, each but the last still ending in "\r".
    QCOMPARE(lines.size(), 8);
    // A NULL review flag is written as 0, whereas the empty string in the next row stays empty.
    // Both an empty and a NULL review become -1.
    QVERIFY(lines[1].startsWith("status 3,,,,,,,,,,,2.5,,0,-1,"));
    QVERIFY(lines[2].startsWith("status blank 1,,,,,,,,,,,17,,,-1,"));
    // The text for the score -0.0 is not pinned here; the comparison with the program's own file
    // covers it, as it does 1e300 below.
    QVERIFY(lines[3].startsWith("status 01,,,,,,,,,,,"));
    QVERIFY(lines[3].contains(",,1,41.65,"));
    QVERIFY(lines[4].startsWith("status number,"));
    // A status stored as the number 1 counts as "1", but 2.0 in the next row does not count as "2"
    // and leaves STATUS empty.
    QVERIFY(lines[4].contains(",EXAM APPEARED,1,10.00,"));
    QVERIFY(lines[5].contains(",34,,1,3,"));
    // The zero byte is appended as a character because a C string would end at it. The invalid
    // byte after "j" comes out as the UTF-8 replacement character.
    QVERIFY(lines[6].startsWith(QByteArray("bytes,,j\xEF\xBF\xBD,,,,,,,,a") + '\0' +
                                "b\t,,EXAM NOT GIVEN,"));
    QVERIFY(
        lines[7].startsWith("hindi,,R\xC4\x81m,,,,,,,,\"a \"\"b\"\", c\",,EXAM LEFT IN MID WAY,"));
}

// The file is written while the rows are read, never held whole in memory.
void TestCliExport::memoryDoesNotGrowWithTheSoldiers() {
    if (!QFileInfo(kTime).isExecutable()) {
        QSKIP("GNU time is not installed");
    }
    // Comparing two runs cancels the fixed cost of the process, such as its libraries.
    const long few = exportPeakKb(1'000);
    const long many = exportPeakKb(40'000);
    QVERIFY(few > 0 && many > 0);
    // 40,000 soldiers make a file of about 14 MB.
    QVERIFY2(many - few < 8 * 1024,
             qPrintable(
                 QStringLiteral("%1 kB for 1,000 soldiers, %2 kB for 40,000").arg(few).arg(many)));
}

// A full disk is reported with the system's own words, and leaves no file behind.
// The disk is a tiny memory file system of a private mount namespace.
void TestCliExport::fullDiskGivesTheSystemsReason() {
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        QSKIP("unshare is not installed");
    }
    TempHome home;
    {
        auto p = seededProvider();
        // Over 600,000 bytes of rows cannot fit on a disk of 128k, which is 131,072 bytes.
        addManySoldiers(*p, 2'000);
    }
    const QString disk = home.path() + QStringLiteral("/stick");
    QVERIFY(QDir().mkpath(disk));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This process is not started through runCli, so it gets its HOME here.
    env.insert(QStringLiteral("HOME"), home.path());
    process.setProcessEnvironment(env);
    // unshare -r maps the user to root, which permits the mount, and -m keeps it private, so it
    // vanishes with the process. The second "sh" fills $0, making the folder $1 and the command
    // $2. The export's status is saved before ls overwrites it, and 97 marks a failed mount.
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("mount -t tmpfs -o size=128k tmpfs \"$1\" || exit 97; "
                                  "\"$2\" export-personnel --out \"$1\"; status=$?; "
                                  "ls -A \"$1\"; exit $status"),
                   QStringLiteral("sh"), disk, QStringLiteral(BREVANE_CLI_PATH)});
    QVERIFY(process.waitForFinished(60000));
    // The command's own statuses in these tests are 0, 1 and 2, so a higher one comes from the
    // shell or the mount.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() == 97 ||
        process.exitCode() > 2) {
        QSKIP("no private mount namespace here");
    }
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral(": No space left on device")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("Unknown error")), qPrintable(err));
    // The listing by ls goes to the same stream, so empty output proves both that no path was
    // printed and that no partial file, hidden or not, was left.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QString());
}

// This main creates a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cli_export.moc"
