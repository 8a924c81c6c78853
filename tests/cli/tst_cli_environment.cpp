// brevane-cli in a damaged environment: a read-only database or folder, a full
// disk, a missing, unwritable or blocked Downloads, a database locked by another
// process, a file that is not a database, a missing table. Each run ends with a
// status and a message in plain words, and what was stored is still there.
#include <SQLiteCpp/Database.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Csv.h"
#include "DamagedEnvironment.h"
#include "DatabaseDigest.h"
#include "QuestionnaireCsv.h"
#include "TestSupport.h"

using namespace DamagedEnvironment;

namespace {

// The missing tables and the state of Downloads are prepared before the stored data is recorded.
// Write protection, the lock, the overwritten database and the full disk last only while the
// command under test runs.
enum class Damage {
    None,
    ReadOnlyFile,
    ReadOnlyFolder,
    FullDisk,
    DownloadsMissing,
    DownloadsUnwritable,
    DownloadsAFile,
    Locked,
    NotADatabase,
    NoCriteria,
    NoQuestionnaire,
};

// SQLite's own words, which the operator must not be left with.
const QStringList kSqliteWords{
    QStringLiteral("database is locked"), QStringLiteral("readonly database"),
    QStringLiteral("unable to open"),     QStringLiteral("file is not a database"),
    QStringLiteral("no such table"),      QStringLiteral("database or disk is full"),
    QStringLiteral("disk I/O error")};

// A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool dropTable(const QString& db, const QString& table) {
    try {
        // The connection is a temporary that closes at the end of the statement, so it holds no
        // lock when the command starts. Opened without the create flag, a missing file throws and
        // gives false instead of a new empty database. The table name goes into the text because
        // SQLite cannot bind identifiers.
        SQLite::Database(QFile::encodeName(db).toStdString(), SQLite::OPEN_READWRITE)
            .exec(QStringLiteral("DROP TABLE %1").arg(table).toStdString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Lets a Damage travel through the QVariant behind a test column. It has to stand at global scope,
// outside the unnamed namespace, and before the first addColumn<Damage>().
Q_DECLARE_METATYPE(Damage)

class TestCliEnvironment : public QObject {
    Q_OBJECT

  private slots:
    void damagedEnvironment_data();
    void damagedEnvironment();
};

// A row with an empty message expects a run that writes nothing to the error output; the other
// rows expect one line containing the message.
void TestCliEnvironment::damagedEnvironment_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");  // part of the error output; "" for none

    const QString readOnly = QStringLiteral("the database file is read-only");
    const QString folder = QStringLiteral("its folder");
    const QString full = QStringLiteral("the disk is full");
    const QString inUse = QStringLiteral("in use by another program");
    QTest::newRow("read-only file, read") << Damage::ReadOnlyFile << "list" << 0 << "";
    QTest::newRow("read-only file, import")
        << Damage::ReadOnlyFile << "import-personnel" << 1 << readOnly;
    QTest::newRow("read-only folder, read") << Damage::ReadOnlyFolder << "list" << 0 << "";
    QTest::newRow("read-only folder, import")
        << Damage::ReadOnlyFolder << "import-personnel" << 1 << folder;
    QTest::newRow("full disk, import") << Damage::FullDisk << "import-personnel" << 1 << full;
    // This is the operating system's wording for a write that found no space, not SQLite's, so it
    // is allowed in the message.
    QTest::newRow("full disk, export")
        << Damage::FullDisk << "export-personnel" << 1 << "No space left on device";
    QTest::newRow("Downloads missing") << Damage::DownloadsMissing << "export-personnel" << 0 << "";
    QTest::newRow("Downloads unwritable")
        << Damage::DownloadsUnwritable << "export-personnel" << 1 << "cannot create a file in";
    QTest::newRow("Downloads a file") << Damage::DownloadsAFile << "export-questionnaire" << 1
                                      << "a file of that name is in the way";
    QTest::newRow("locked, read") << Damage::Locked << "list" << 1 << inUse;
    QTest::newRow("locked, write") << Damage::Locked << "import-personnel" << 1 << inUse;
    QTest::newRow("not a database")
        << Damage::NotADatabase << "list" << 1 << "is not this program's database";
    // Even a plain listing fails without this table, so the row covers a read as well as the
    // export below.
    QTest::newRow("no Criteria, read")
        << Damage::NoCriteria << "list" << 1 << "the database has no Criteria table";
    QTest::newRow("no Criteria, export")
        << Damage::NoCriteria << "export-criteria" << 1 << "the database has no Criteria table";
    QTest::newRow("no Questionnaire, export") << Damage::NoQuestionnaire << "export-questionnaire"
                                              << 1 << "the database has no Questionnaire table";
    QTest::newRow("no Questionnaire, import") << Damage::NoQuestionnaire << "import-questionnaire"
                                              << 1 << "the database has no Questionnaire table";
}

void TestCliEnvironment::damagedEnvironment() {
    QFETCH(Damage, damage);
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // The rest of the body needs a small disk for this damage. Without one, the row takes its
    // result from a rerun on such a disk: skipped when none can be mounted, failed with the
    // rerun's output when that did not pass.
    if (damage == Damage::FullDisk && smallDisk().isEmpty()) {
        const Rerun rerun = rerunOnSmallDisk(4400);
        if (!rerun.available) {
            QSKIP(qPrintable(QStringLiteral("no small disk can be mounted here (%1): the full "
                                            "disk is not tried")
                                 .arg(rerun.output.trimmed())));
        }
        QVERIFY2(rerun.passed, qPrintable(rerun.output));
        return;
    }
    TempHome home;
    // For a full disk the home itself lies on the small disk, so the database, the fixtures and
    // the exports all compete for the same space.
    const QString base = damage == Damage::FullDisk ? smallDisk() : home.path();
    const QString dir = base + QStringLiteral("/db");
    const QString db = dir + QStringLiteral("/BrevaneDB.db");
    const QString fixtures = base + QStringLiteral("/fixtures");
    QVERIFY(QDir().mkpath(dir) && QDir().mkpath(fixtures));
    QString problem;
    // Gathers the errors of several set-up runs so that one check after the last is enough. The
    // trimmed output is returned because an export prints the path of the file it wrote, which is
    // later passed to the import.
    const auto make = [&](const QStringList& args) {
        const CliRun run = runCli(base, args);
        if (run.exitCode != 0) {
            problem += run.err;
        }
        return run.out.trimmed();
    };
    make({"demo", "--soldiers", "200", "--seed", "3", "--db", db});
    const QString other = fixtures + QStringLiteral("/other.db");
    // More soldiers and another seed than in the database under test, so importing them really has
    // something to write.
    make({"demo", "--soldiers", "300", "--seed", "4", "--db", other});
    const QString personnel = make({"export-personnel", "--db", other, "--out", fixtures});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QList<QStringList> questions{QuestionnaireCsv::headers()};
    questions << QStringList{"Kya aap thake hue hain?", "A", "B", "C", "D", "0", "1", "2", "3"};
    const QString questionnaire =
        writeBytes(fixtures + QStringLiteral("/01-01-2025-10-00-") + QuestionnaireCsv::FileEnding,
                   Csv::encode(questions));

    const QString downloads = base + QStringLiteral("/Downloads");
    // Damage that outlasts the run is done here, before the digest is taken; a table dropped
    // afterwards would look like data lost by the command.
    switch (damage) {
        case Damage::NoCriteria:
        case Damage::NoQuestionnaire: {
            const QString table = damage == Damage::NoCriteria ? QStringLiteral("Criteria")
                                                               : QStringLiteral("Questionnaire");
            QVERIFY(dropTable(db, table));
            break;
        }
        case Damage::DownloadsAFile:
            writeBytes(downloads, "not a folder");
            break;
        case Damage::DownloadsUnwritable:
            // The folder has to exist before it can be write-protected further down.
            QVERIFY(QDir().mkpath(downloads));
            break;
        case Damage::DownloadsMissing:
            // Confirms that the set-up did not create the folder as a side effect; its export went
            // to the fixtures through --out.
            QVERIFY(!QFileInfo::exists(downloads));
            break;
        default:
            break;
    }
    const DatabaseDigest before = databaseDigest(db);
    QVERIFY2(before.problem.isEmpty(), qPrintable(before.problem));
    // The raw bytes are kept as well as the digest, because the row that overwrites the database
    // has to put the file back exactly.
    const QByteArray beforeBytes = readBytes(db);

    QStringList args{command};
    // Only the imports take a file to read; list and the exports go on with the database option
    // alone.
    if (command == QStringLiteral("import-personnel")) {
        args << personnel;
    } else if (command == QStringLiteral("import-questionnaire")) {
        args << questionnaire;
    }
    args << QStringLiteral("--db") << db;
    if (damage == Damage::FullDisk && command == QStringLiteral("export-personnel")) {
        args << QStringLiteral("--out") << base + QStringLiteral("/out");
    }

    // Declared outside the block because the result is judged after the damage has been lifted.
    CliRun run;
    {
        // Both guards live only until the block ends, also when a check returns early. The digest
        // and the second run below need the path writable and the database unlocked again.
        std::unique_ptr<WriteProtected> protectedPath;
        std::unique_ptr<LockedByAnotherProcess> lock;
        if (damage == Damage::ReadOnlyFile || damage == Damage::ReadOnlyFolder ||
            damage == Damage::DownloadsUnwritable) {
            // Picks the database file, its folder or Downloads. Protecting only the folder leaves
            // the file itself writable, which is why the two cases expect different messages.
            protectedPath =
                std::make_unique<WriteProtected>(damage == Damage::ReadOnlyFile     ? db
                                                 : damage == Damage::ReadOnlyFolder ? dir
                                                                                    : downloads);
            // A path that cannot be protected here says nothing about the program, so the row is
            // skipped rather than failed.
            if (!protectedPath->ok()) {
                QSKIP(qPrintable(QStringLiteral("the path cannot be made read-only: ") +
                                 protectedPath->problem()));
            }
        } else if (damage == Damage::Locked) {
            lock = std::make_unique<LockedByAnotherProcess>(db);
            QVERIFY(lock->ok());
        } else if (damage == Damage::NotADatabase) {
            writeBytes(db, "army_no,name\n1,SOLDIER\n");
        } else if (damage == Damage::FullDisk) {
            // Filled only now: the databases and fixtures above were written to the same disk and
            // needed the room.
            QVERIFY(fillDisk(base));
        }
        run = runCli(base, args);
        if (damage == Damage::NotADatabase) {
            // The file that was there is untouched by the run; the stored data comes back.
            QCOMPARE(readBytes(db), QByteArray("army_no,name\n1,SOLDIER\n"));
            // Has to come before the digest below, which could not be read from the text file and
            // would be compared with the earlier one.
            writeBytes(db, beforeBytes);
        }
    }
    // Gives the space back before the database is read and the command repeated. The result is
    // ignored, as the other rows have no such file.
    QFile::remove(base + QStringLiteral("/ballast"));

    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    if (message.isEmpty()) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith(QStringLiteral("brevane-cli: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Exactly one newline, so the operator gets a single line and no second message from a
        // lower layer.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }
    // Checked for every row, so a message that has the expected words but also quotes SQLite still
    // fails.
    for (const QString& words : kSqliteWords) {
        QVERIFY2(!run.err.contains(words), qPrintable(run.err));
    }
    // Nothing stored is lost or changed, and the folder holds only the database.
    const DatabaseDigest after = databaseDigest(db);
    QVERIFY2(after.problem.isEmpty(), qPrintable(after.problem));
    // Compared where the command was to fail, since it must then have changed nothing. After a
    // success it is enough that the database still reads without a problem.
    if (exitCode != 0) {
        QCOMPARE(after.digest, before.digest);
    }
    // Hidden names are listed too, so a leftover journal or temporary file shows up. The fixtures,
    // Downloads and the export folder lie beside this folder and do not count.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("BrevaneDB.db")});
    // With the damage gone, the same command works.
    if (exitCode != 0 && damage != Damage::NoCriteria && damage != Damage::NoQuestionnaire &&
        damage != Damage::DownloadsAFile) {
        // Uses the same arguments as the failed run. The dropped tables and the file in place of
        // Downloads are left out because nothing above undoes them, so those commands would fail
        // again.
        const CliRun again = runCli(base, args);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    }
}

QTEST_GUILESS_MAIN(TestCliEnvironment)
#include "tst_cli_environment.moc"
