// brevane-cli import-questionnaire, export-questionnaire, import-criteria and
// export-criteria: the screens' operations for scripts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "CommonProvider.h"
#include "TestSupport.h"

namespace {

// A file that cannot be opened reads as empty, so the caller's own comparison is what fails.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test macros return from this helper only: after a failed write the calling test is marked as
// failed but still runs on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The table name goes into the SQL text itself, because a bound value cannot stand for a table, so
// pass only fixed names.
QString count(const QString& table) {
    auto p = seededProvider();
    return scalar(*p, QStringLiteral("SELECT count(*) FROM %1").arg(table));
}

}  // namespace

// Each test makes its TempHome before it touches a database, and judges a command both by what it
// prints and by what it leaves behind.
class TestCliAdminFiles : public QObject {
    Q_OBJECT

  private slots:
    void exportThenImport_data();
    void exportThenImport();
    void importAddsAndCounts_data();
    void importAddsAndCounts();
    void refusals_data();
    void refusals();
    void namedDatabaseAndFolder();
};

// The numbers are the rows of the seeded tables. refusals() repeats them, so a change to the
// seeded data has to be made in both places.
void TestCliAdminFiles::exportThenImport_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::newRow("questionnaire") << "questionnaire"
                                   << "BREVANE-QUESTIONNAIRE.csv"
                                   << "Questionnaire" << 42;
    QTest::newRow("criteria") << "criteria"
                              << "BREVANE-CRITERIA.csv"
                              << "Criteria" << 5;
}

// A round trip: export twice, import the file over unchanged data, then import it again into an
// emptied table.
void TestCliAdminFiles::exportThenImport() {
    QFETCH(QString, kind);
    QFETCH(QString, ending);
    QFETCH(QString, table);
    QFETCH(int, rows);
    TempHome home;
    // Called for the database it sets up; the export commands refuse to run without one.
    seededProvider();
    const CliRun first = runCli(home.path(), {QStringLiteral("export-") + kind});
    const CliRun second = runCli(home.path(), {QStringLiteral("export-") + kind});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.err, QString());
    const QString path = first.out.trimmed();
    // Since path is the trimmed output, this demands exactly the path and one line end, with
    // nothing around them.
    QCOMPARE(first.out, path + '\n');
    QCOMPARE(QFileInfo(path).absolutePath(), home.downloadsDir());
    QVERIFY2(path.endsWith(ending), qPrintable(path));
    QVERIFY2(second.out.trimmed().endsWith(ending), qPrintable(second.out));
    // Two exports in a row must give two names, or the second would overwrite the first.
    QVERIFY(second.out != first.out);
    // Line ends are counted, not lines: a header and 42 questions make 43 lines with 42 breaks
    // between them, so the last line must end without one.
    QCOMPARE(readAll(path).count("\r\n"), rows);

    const CliRun again = runCli(home.path(), {QStringLiteral("import-") + kind, path});
    QCOMPARE(again.exitCode, 0);
    // Each row is in the table already, and a row found there counts as skipped, not as an error.
    QCOMPARE(again.out, QStringLiteral("added 0, skipped %1\n").arg(rows));

    // Emptied, the file brings every row back.
    {
        // The block ends the life of p before the import command opens the same database.
        auto p = seededProvider();
        exec(*p, QStringLiteral("DELETE FROM %1").arg(table));
    }
    const CliRun restored = runCli(home.path(), {QStringLiteral("import-") + kind, path});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(restored.out, QStringLiteral("added %1, skipped 0\n").arg(rows));
    QCOMPARE(count(table), QString::number(rows));
}

void TestCliAdminFiles::importAddsAndCounts_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("out");
    // Both NEW rows count as added although they are identical, while the third is skipped as a
    // question already in the table. So duplicates are sought among the stored rows, not within
    // the file. The last line has no line end and must still be read.
    QTest::newRow("questions") << "import-questionnaire"
                               << "x-BREVANE-QUESTIONNAIRE.csv"
                               << QByteArray(
                                      "H\r\nNEW,a,b,c,d,0,1,2,3\r\nNEW,a,b,c,d,0,1,2,3\r\n"
                                      "MAIN AAGE BADH HI NAHI PA RAHA THA.,a,b,c,d,0,1,2,3")
                               << "added 2, skipped 1\n";
    // Nothing in the file repeats "normal stress", so the skip comes from the seeded table. The
    // lone H shows that the first line is passed over as a header whatever it says.
    QTest::newRow("categories") << "import-criteria"
                                << "xBREVANE-CRITERIA.csv"
                                << QByteArray("H\r\nNEW,1,2\r\nnormal stress,0,5")
                                << "added 1, skipped 1\n";
}

void TestCliAdminFiles::importAddsAndCounts() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, out);
    TempHome home;
    seededProvider();
    // Written into the home folder but named to the command without a folder, so the name has to
    // resolve against that folder.
    writeFile(home.path() + QLatin1Char('/') + file, content);
    const CliRun run = runCli(home.path(), {command, file});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

// The err column holds only the start of the message, which lets the last row leave out the path
// that follows "cannot read".
void TestCliAdminFiles::refusals_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("err");
    // The content has the same shape as a row accepted in importAddsAndCounts, so only the file
    // name can cause the refusal.
    QTest::newRow("questionnaire name")
        << "import-questionnaire"
        << "questions.csv" << QByteArray("H\r\nQ,a,b,c,d,0,1,2,3")
        << "brevane-cli: the file name must contain BREVANE-QUESTIONNAIRE.csv\n";
    QTest::newRow("criteria name")
        << "import-criteria"
        << "criteria.csv" << QByteArray("H\r\nA,1,2")
        << "brevane-cli: the file name must contain BREVANE-CRITERIA.csv\n";
    // The header is row 1, so the good line is row 2 and the bad one row 3. The good line must not
    // be kept either, which the counts in refusals() check.
    QTest::newRow("bad weight") << "import-questionnaire"
                                << "x-BREVANE-QUESTIONNAIRE.csv"
                                << QByteArray("H\r\nQ,a,b,c,d,0,1,2,3\r\nR,a,b,c,d,0,1,two,3")
                                << "brevane-cli: nothing was imported: row 3: the weight of "
                                   "option C, \"two\", is not a whole number of at most 3 digits\n";
    QTest::newRow("bad value") << "import-criteria"
                               << "xBREVANE-CRITERIA.csv" << QByteArray("H\r\nA,1,2\r\nB,abc,4")
                               << "brevane-cli: nothing was imported: row 3: the lower value "
                                  "\"abc\" is not a number\n";
    QTest::newRow("missing file") << "import-criteria"
                                  << "" << QByteArray()
                                  << "brevane-cli: nothing was imported: cannot read ";
}

void TestCliAdminFiles::refusals() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, err);
    TempHome home;
    seededProvider();
    // An empty file column means that no file is written. The name used instead passes the check
    // of names, so the command gets as far as trying to read it.
    const QString name = file.isEmpty() ? QStringLiteral("gone-BREVANE-CRITERIA.csv") : file;
    if (!file.isEmpty()) {
        writeFile(home.path() + QLatin1Char('/') + file, content);
    }
    const CliRun run = runCli(home.path(), {command, name});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    // Both tables are counted whatever the command was, so a half-done import shows, and so does a
    // write to the wrong table.
    QCOMPARE(count(QStringLiteral("Questionnaire")), QStringLiteral("42"));
    QCOMPARE(count(QStringLiteral("Criteria")), QStringLiteral("5"));
}

// With --db given, neither an export nor an import may bring the default database into being.
void TestCliAdminFiles::namedDatabaseAndFolder() {
    TempHome home;
    const QString db = home.path() + QStringLiteral("/other.db");
    QCOMPARE(runCli(home.path(), {QStringLiteral("init"), QStringLiteral("--db"), db}).exitCode, 0);
    // The relative folder "out" is not made here: the command has to create it, below its working
    // folder.
    const CliRun exported =
        runCli(home.path(), {QStringLiteral("export-criteria"), QStringLiteral("--db"), db,
                             QStringLiteral("--out"), QStringLiteral("out")});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(QFileInfo(exported.out.trimmed()).absolutePath(),
             home.path() + QStringLiteral("/out"));
    QVERIFY(QFileInfo::exists(db));
    QVERIFY(!QFileInfo::exists(home.databaseFile()));

    writeFile(home.path() + QStringLiteral("/n-BREVANE-QUESTIONNAIRE.csv"),
              "H\r\nNEW,a,b,c,d,0,1,2,3");
    const CliRun imported = runCli(
        home.path(), {QStringLiteral("import-questionnaire"),
                      QStringLiteral("n-BREVANE-QUESTIONNAIRE.csv"), QStringLiteral("--db"), db});
    QCOMPARE(imported.out, QStringLiteral("added 1, skipped 0\n"));
    QVERIFY(!QFileInfo::exists(home.databaseFile()));
}

// Makes no GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliAdminFiles)
#include "tst_cli_admin_files.moc"
