// brevane-cli import-personnel and merge as a script sees them: the counts on
// standard output, refusals on standard error with exit status 1.
#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Csv.h"
#include "PersonnelCsv.h"
#include "TestSupport.h"

namespace {

// Twenty cells in the order of the personnel headers. The default review, -1, is what an export
// writes for a soldier without one.
QStringList soldierRow(const QString& armyNo, const QString& review = QStringLiteral("-1")) {
    return {armyNo, "NK",      "Ram", "A COY", "5 RAJ RIF",     "12", "05 Aug 2013", "SHAPE 1",
            "10",   "MARRIED", "ok",  "20",    "EXAM APPEARED", "0",  review,        "",
            "1",    "",        "0",   ""};
}

int count(const QString& db, const char* sql) {
    // Opened read-only, so a missing database throws instead of being created empty. The
    // connection closes on return and cannot hold up the next command.
    SQLite::Database database(db.toStdString(), SQLite::OPEN_READONLY);
    return database.execAndGet(sql).getInt();
}

}  // namespace

// Each test prepares a temporary folder, runs the command as a process, and afterwards opens the
// database itself to confirm that the printed counts match what was stored. Status 0 means done, 1
// refused and 2 wrong usage.
class TestCliImport : public QObject {
    Q_OBJECT

  private slots:
    void importPrintsTheCounts();
    void importRefusals_data();
    void importRefusals();
    void mergePrintsTheCounts();
    void mergeRefusesAForeignFile();
    void usage_data();
    void usage();
};

void TestCliImport::importPrintsTheCounts() {
    QTemporaryDir home;
    const QString db = home.path() + "/unit.db";
    QCOMPARE(runCli(home.path(), {"init", "--db", db}).exitCode, 0);
    // Two full rows and one of two cells, which gives the counts of 2 added and 1 skipped; the
    // short row does not stop the others.
    const QString file = writePersonnelFile(
        home.path() + "/in",
        {PersonnelCsv::headers(), soldierRow("007"), soldierRow("AB1"), {"short", "row"}});
    const CliRun first = runCli(home.path(), {"import-personnel", "--db", db, file});
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, QStringLiteral("added 2, updated 0, skipped 1\n"));
    QCOMPARE(first.exitCode, 0);
    // Finding '007' shows that the number is kept as text with its leading zeros.
    QCOMPARE(count(db, "SELECT count(*) FROM Users WHERE army_no IN ('007', 'AB1')"), 2);
    // Both soldiers belong to 5 RAJ RIF, yet the battalion is stored once. A new database has no
    // battalions, so the import created this row.
    QCOMPARE(count(db, "SELECT count(*) FROM Bataliyan WHERE postedstr = '000'"), 1);

    // A relative path from the working folder; the stored soldier takes over his review.
    writePersonnelFile(home.path(), {PersonnelCsv::headers(), soldierRow("ab1", "30.00")},
                       "second-");
    // "ab1" finds the stored "AB1", so letter case does not matter and the row counts as updated,
    // not added. The prefix in the file name is fine because the name need only contain the
    // required part.
    const CliRun second =
        runCli(home.path(), {"import-personnel", "--db", db, "second-BREVANEAll-USERS.csv"});
    QCOMPARE(second.out, QStringLiteral("added 0, updated 1, skipped 0\n"));
    QCOMPARE(second.exitCode, 0);
    // The review was -1 after the first import, so a single 30.00 proves that the update reached
    // the stored row.
    QCOMPARE(count(db, "SELECT count(*) FROM Users WHERE jcoreview = '30.00'"), 1);
}

void TestCliImport::importRefusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // Encoded without a line break at the end, which is why the rows below add "\r\n" themselves.
    const QByteArray header = Csv::encode({PersonnelCsv::headers()});
    // The content is a valid file with one soldier, so the name alone causes the refusal.
    QTest::newRow("other name") << "soldiers.csv"
                                << header + "\r\n" + Csv::encode({soldierRow("1")})
                                << "the file name must contain BREVANEAll-USERS.csv";
    QTest::newRow("header only") << "BREVANEAll-USERS.csv" << header
                                 << "nothing was imported: the file holds no soldiers";
    // Offsets count from 0. After the header come "\r", "\n", "1", "," and "J" at +0 to +4, so the
    // first invalid byte is at header.size() + 5.
    QTest::newRow("not UTF-8") << "BREVANEAll-USERS.csv" << header + "\r\n1,J\xE9r\xF4me"
                               << QStringLiteral(
                                      "nothing was imported: the file is not UTF-8 text "
                                      "(invalid byte at offset %1)")
                                      .arg(header.size() + 5);
    // The header is row 1 and soldier 1 is row 2. The quote opened in row 3 swallows the soldiers
    // after it, and the message names the row where it began. Soldier 1 is complete, but is not
    // imported either.
    QTest::newRow("a quote never closed")
        << "BREVANEAll-USERS.csv"
        << header + "\r\n" + Csv::encode({soldierRow("1")}) + "\r\n2,NK,\"RAM\r\n" +
               Csv::encode({soldierRow("3"), soldierRow("4")})
        << "row 3: a quoted cell is never closed; nothing imported";
    // The bytes stay empty because the test creates a pipe for this name instead of writing a
    // file. The message gives the file name without its folder, though the full path is passed.
    QTest::newRow("a pipe") << "fifo-BREVANEAll-USERS.csv" << QByteArray()
                            << "nothing was imported: cannot read fifo-BREVANEAll-USERS.csv: it is "
                               "not a regular file (a device, a pipe or a socket)";
}

void TestCliImport::importRefusals() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir home;
    const QString db = home.path() + "/unit.db";
    // The database must exist with its tables before the import, or the final count of Users would
    // have nothing to read.
    QCOMPARE(runCli(home.path(), {"init", "--db", db}).exitCode, 0);
    QString file = home.path() + '/' + name;
    // The prefix of the name selects the pipe case.
    if (name.startsWith("fifo")) {
        // Nobody writes to it: reading would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        writeBytes(file, bytes);
    }
    const CliRun run = runCli(home.path(), {"import-personnel", "--db", db, file});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The whole of standard error is compared, so any extra line would fail the test.
    QCOMPARE(run.err, QStringLiteral("brevane-cli: ") + message + '\n');
    // A refusal leaves no soldier behind, even where the file had good rows before the bad one.
    QCOMPARE(count(db, "SELECT count(*) FROM Users"), 0);
}

void TestCliImport::mergePrintsTheCounts() {
    QTemporaryDir home;
    const QString ours = home.path() + "/ours.db";
    const QString theirs = home.path() + "/theirs.db";
    // This file fills the other database, with 007 reviewed and AB1 not.
    const QString file = writePersonnelFile(
        home.path(), {PersonnelCsv::headers(), soldierRow("007", "25.00"), soldierRow("AB1")});
    QCOMPARE(runCli(home.path(), {"init", "--db", theirs}).exitCode, 0);
    QCOMPARE(runCli(home.path(), {"init", "--db", ours}).exitCode, 0);
    QCOMPARE(runCli(home.path(), {"import-personnel", "--db", theirs, file}).exitCode, 0);
    // writePersonnelFile returns the path it wrote, which serves directly as the argument. The
    // prefix "ours-" keeps this file from replacing the first one in the same folder.
    QCOMPARE(runCli(home.path(),
                    {"import-personnel", "--db", ours,
                     writePersonnelFile(home.path(), {PersonnelCsv::headers(), soldierRow("ab1")},
                                        "ours-")})
                 .exitCode,
             0);
    // The database after --db receives the soldiers; the one named last is the source.
    const CliRun run = runCli(home.path(), {"merge", "--db", ours, theirs});
    QCOMPARE(run.err, QString());
    // 007 is new to ours and is added. AB1 is already there as "ab1" and is skipped, so ours ends
    // with 1 + 1 = 2 soldiers.
    QCOMPARE(run.out, QStringLiteral("added 1, updated 0, skipped 1\n"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(count(ours, "SELECT count(*) FROM Users"), 2);
}

void TestCliImport::mergeRefusesAForeignFile() {
    QTemporaryDir home;
    const QString ours = home.path() + "/ours.db";
    QCOMPARE(runCli(home.path(), {"init", "--db", ours}).exitCode, 0);
    const QString other = writeBytes(home.path() + "/other.db", "not a database at all");
    const CliRun run = runCli(home.path(), {"merge", "--db", ours, other});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The last part, "file is not a database", is SQLite's own text for a file without its format,
    // passed on after the program's explanation.
    QCOMPARE(run.err, QStringLiteral("brevane-cli: %1 is not merged: it is not a database of this "
                                     "program: file is not a database\n")
                          .arg(other));
}

void TestCliImport::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("import without a file")
        << QStringList{"import-personnel"} << "brevane-cli import-personnel: FILE is missing";
    // Neither "a" nor "b" exists, yet the complaint is about the second argument, so the arguments
    // are checked before any file is read.
    QTest::newRow("import with two files") << QStringList{"import-personnel", "a", "b"}
                                           << "brevane-cli import-personnel: unexpected argument "
                                              "\"b\"";
    QTest::newRow("merge without a file")
        << QStringList{"merge"} << "brevane-cli merge: OTHER.db is missing";
}

void TestCliImport::usage() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir home;
    // No database is prepared, since wrong usage has to be reported without one.
    const CliRun run = runCli(home.path(), args);
    // Status 2 lets a script tell a mistyped command from a refused file, which gives 1.
    QCOMPARE(run.exitCode, 2);
    // The rows hold just the part that differs; the pointer to the help is common to them.
    QCOMPARE(run.err, message + "; see brevane-cli --help\n");
}

// A main without a GUI suits tests that just start processes and read files.
QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cli_import.moc"
