// The core operations in a damaged environment: a read-only database or folder, a
// full disk, a missing, unwritable or blocked Downloads, a database locked by
// another process, the database replaced while the program runs, a missing table.
// Each operation returns cleanly with a reason in plain words, and what was stored
// is still there.
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "DamagedEnvironment.h"
#include "DatabaseDigest.h"
#include "Paths.h"
#include "PersonnelCsv.h"
#include "PlainErrors.h"
#include "TestSupport.h"

#include <sqlite3.h>

using namespace DamagedEnvironment;

namespace {

// The kinds differ in when they strike. Missing tables and columns, protected paths and the
// Downloads cases are in place before the tested provider starts. A lock, a replaced or
// overwritten file and a full disk come once it has the database open.
enum class Damage {
    ReadOnlyFile,
    ReadOnlyFolder,
    FullDisk,
    DownloadsMissing,
    DownloadsUnwritable,
    DownloadsAFile,
    Locked,
    Replaced,
    Overwritten,
    NoCriteria,
    NoQuestionnaire,
    NoColumn,  // Users without simcardstatus
};

// What the damaged environment is tried on. run() turns each value into provider calls and reduces
// the result to success or failure.
enum class Operation { Read, Store, Import, Export, ReadCriteria, ReadQuestions };

// SQLite's own words, which the operator must not be left with.
const QStringList kSqliteWords{
    QStringLiteral("database is locked"), QStringLiteral("readonly database"),
    QStringLiteral("unable to open"),     QStringLiteral("file is not a database"),
    QStringLiteral("no such table"),      QStringLiteral("database or disk is full"),
    QStringLiteral("disk I/O error")};

// Runs `operation`; an import's outcome message goes to `said`.
bool run(CommonProvider& p, Operation operation, const QString& personnelFile, QString& said) {
    switch (operation) {
        case Operation::Read:
            return p.getuserwithoutlimit();
        case Operation::Store:
            // Every question gets its third value as the answer, so the examination is handed in
            // complete, together with a suggestion.
            p.allQuestions = p.fixedQuestions;
            for (QuestionsModal& q : p.allQuestions) {
                q.answer = q.valuec;
            }
            p.suggestionCtrl.setText(QStringLiteral("AARAM KAREIN"));
            return p.submintusertest(QStringLiteral("1"));
        case Operation::Import: {
            // An import explains itself in its outcome as well, so the message is kept for the
            // caller to search along with lastError().
            const PersonnelImport::Outcome outcome = p.importPersonnel(personnelFile);
            said = outcome.message;
            return outcome.status == PersonnelImport::Outcome::Status::Imported;
        }
        case Operation::Export: {
            // The soldiers are read back and converted first, as getCsv() takes a list of users
            // and not rows. If the read fails, the export goes on with an empty list.
            const auto all = p.getdata(false, QStringLiteral("Users"));
            UserList soldiers;
            for (const Row& row : all.value_or(QList<Row>{})) {
                soldiers.append(std::make_shared<UsersModal>(UsersModal::fromJson(row)));
            }
            return p.getCsv(soldiers);
        }
        case Operation::ReadCriteria:
            return p.getcriteria();
        case Operation::ReadQuestions:
            return p.getallques();
    }
    // Each operation returns from the switch; this line is for a value outside the enumeration.
    return false;
}

}  // namespace

// QFETCH and addColumn pass values through QVariant, so both enumerations have to be known to the
// meta-type system, outside the unnamed namespace.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Operation)

class TestEnvironment : public QObject {
    Q_OBJECT

  private slots:
    // The reasons go to the console too; the operator's words are checked here.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false")); }
    // Every row of damagedEnvironment() goes through the whole course of damage, operation, repair
    // and second attempt. plainReasons() tests the wording alone, without a database.
    void damagedEnvironment_data();
    void damagedEnvironment();
    void plainReasons_data();
    void plainReasons();
};

// Each row pairs one damage with one operation. The message is only a part of the expected text,
// and it stays empty where the operation should succeed.
void TestEnvironment::damagedEnvironment_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("message");  // part of lastError() when it fails

    const QString inUse = QStringLiteral("in use by another program");
    // Reading does not write to the file, so it must still work here.
    QTest::newRow("read-only file, read") << Damage::ReadOnlyFile << Operation::Read << true << "";
    QTest::newRow("read-only file, store")
        << Damage::ReadOnlyFile << Operation::Store << false << "the database file is read-only";
    QTest::newRow("read-only folder, store")
        << Damage::ReadOnlyFolder << Operation::Store << false << "its folder";
    QTest::newRow("full disk, import")
        << Damage::FullDisk << Operation::Import << false << "the disk is full";
    QTest::newRow("full disk, export")
        << Damage::FullDisk << Operation::Export << false << "No space left on device";
    QTest::newRow("full disk, store")
        << Damage::FullDisk << Operation::Store << false << "the disk is full";
    // A missing folder is no error for the export, unlike one that cannot be written to or a file
    // in its place.
    QTest::newRow("Downloads missing")
        << Damage::DownloadsMissing << Operation::Export << true << "";
    QTest::newRow("Downloads unwritable")
        << Damage::DownloadsUnwritable << Operation::Export << false << "cannot create a file in";
    QTest::newRow("Downloads a file") << Damage::DownloadsAFile << Operation::Export << false
                                      << "a file of that name is in the way";
    // The other process keeps even readers out, so the read fails as well as the store.
    QTest::newRow("locked, read") << Damage::Locked << Operation::Read << false << inUse;
    QTest::newRow("locked, store") << Damage::Locked << Operation::Store << false << inUse;
    // The open connection would go on writing to the file that was moved away, and the soldier's
    // answers would be missing from the database at the usual place. That must be reported as a
    // failure, not as saved.
    QTest::newRow("moved away and replaced, store")
        << Damage::Replaced << Operation::Store << false
        << "the database file was replaced while the data was being saved; nothing was saved";
    QTest::newRow("moved away and replaced, import")
        << Damage::Replaced << Operation::Import << false
        << "the database file was replaced while the data was being saved; nothing was saved";
    QTest::newRow("read-only folder, import")
        << Damage::ReadOnlyFolder << Operation::Import << false << "its folder";
    QTest::newRow("a column missing, import")
        << Damage::NoColumn << Operation::Import << false
        << "the database's Users table has no column simcardstatus";
    QTest::newRow("a column missing, store")
        << Damage::NoColumn << Operation::Store << false << "has no column simcardstatus";
    QTest::newRow("overwritten, read")
        << Damage::Overwritten << Operation::Read << false << "is not this program's database";
    QTest::newRow("no Criteria") << Damage::NoCriteria << Operation::ReadCriteria << false
                                 << "the database has no Criteria table";
    QTest::newRow("no Questionnaire") << Damage::NoQuestionnaire << Operation::ReadQuestions
                                      << false << "the database has no Questionnaire table";
}

void TestEnvironment::damagedEnvironment() {
    QFETCH(Damage, damage);
    QFETCH(Operation, operation);
    QFETCH(bool, succeeds);
    QFETCH(QString, message);

    // An empty smallDisk() means that this process is not running on the small disk yet. The test
    // is then started again there and its result taken over; in that second run smallDisk() is set
    // and the row goes through the steps below. Where no such disk can be mounted, the row is
    // skipped.
    if (damage == Damage::FullDisk && smallDisk().isEmpty()) {
        const Rerun rerun = rerunOnSmallDisk(1024);
        if (!rerun.available) {
            QSKIP(qPrintable(QStringLiteral("no small disk can be mounted here (%1): the full "
                                            "disk is not tried")
                                 .arg(rerun.output.trimmed())));
        }
        QVERIFY2(rerun.passed, qPrintable(rerun.output));
        return;
    }
    TempHome home;
    // HOME is changed before the paths are asked for and the first provider is made, so whatever
    // looks it up from here on finds the small disk.
    if (damage == Damage::FullDisk) {
        qputenv("HOME", QFile::encodeName(smallDisk()));
    }
    const QString db = home.databaseFile();
    const QString dir = QFileInfo(db).absolutePath();
    const QString downloads = home.downloadsDir();
    {
        // This provider only prepares the database. The block ends it before the digest is taken,
        // the path is protected and the tested provider starts.
        auto p = seededProvider();
        QVERIFY(p->inTransaction([&] {
            // Fifty soldiers, 14000000 to 14000049, spread over "0 BN", "1 BN" and "2 BN". They
            // are what must still be there after the damage.
            for (int i = 0; i < 50; ++i) {
                if (!p->insertdata(QStringLiteral("Users"),
                                   {{"army_no", QString::number(14'000'000 + i)},
                                    {"name", QStringLiteral("SOLDIER %1").arg(i)},
                                    {"bn", QStringLiteral("%1 BN").arg(i % 3)},
                                    {"ExamStatus", "0"}})) {
                    return false;
                }
            }
            return true;
        }));
        if (damage == Damage::NoColumn) {
            // A column cannot go while an index holds it.
            exec(*p, QStringLiteral("DROP INDEX UsersAfterAnswers"));
            exec(*p, QStringLiteral("ALTER TABLE Users DROP COLUMN simcardstatus"));
        }
        // The table goes before the first digest is taken, so the digest describes the damaged
        // database and a missing table is not counted as a loss later.
        if (damage == Damage::NoCriteria || damage == Damage::NoQuestionnaire) {
            exec(*p, damage == Damage::NoCriteria ? QStringLiteral("DROP TABLE Criteria")
                                                  : QStringLiteral("DROP TABLE Questionnaire"));
        }
    }
    // The header row, then 3000 soldiers numbered from 16000000 on, which cannot meet the stored
    // numbers from 14000000. The columns after the first five stay empty.
    QList<QStringList> rows{PersonnelCsv::headers()};
    for (int i = 0; i < 3000; ++i) {
        QStringList row(PersonnelCsv::headers().size());
        row[0] = QString::number(16'000'000 + i);
        row[1] = QStringLiteral("SEP");
        row[2] = QStringLiteral("NEW SOLDIER %1").arg(i);
        row[3] = QStringLiteral("A COY");
        row[4] = QStringLiteral("9 BN");
        rows << row;
    }
    const QString personnelFile = writePersonnelFile(home.path(), rows);
    // A file in the place of the folder in one case; in the other the folder must exist first,
    // since only an existing path can be protected.
    if (damage == Damage::DownloadsAFile) {
        writeBytes(downloads, "not a folder");
    } else if (damage == Damage::DownloadsUnwritable) {
        QVERIFY(QDir().mkpath(downloads));
    }
    // Taken after the preparations and before the protection, with no provider open. It is the
    // state that a failed operation must leave behind.
    const DatabaseDigest before = databaseDigest(db);
    QVERIFY2(before.problem.isEmpty(), qPrintable(before.problem));

    // Held by pointer so that the protection can be lifted in the middle of the test. If a check
    // fails before that, the destructor still does it on the way out.
    std::unique_ptr<WriteProtected> protectedPath;
    if (damage == Damage::ReadOnlyFile || damage == Damage::ReadOnlyFolder ||
        damage == Damage::DownloadsUnwritable) {
        protectedPath =
            std::make_unique<WriteProtected>(damage == Damage::ReadOnlyFile     ? db
                                             : damage == Damage::ReadOnlyFolder ? dir
                                                                                : downloads);
        if (!protectedPath->ok()) {
            QSKIP(qPrintable(QStringLiteral("the path cannot be made read-only: ") +
                             protectedPath->problem()));
        }
    }
    // The provider under test. It has to start in each of these environments, also with a
    // read-only file or a table missing; only the operation afterwards may fail.
    CommonProvider p;
    QVERIFY2(startDatabase(p, db).ok, qPrintable(p.lastError()));
    std::unique_ptr<LockedByAnotherProcess> lock;
    const QString moved = home.path() + QStringLiteral("/moved.db");
    const QByteArray notADatabase = "army_no,name\n1,SOLDIER\n";
    // These damages befall a program that is already running with its database open.
    switch (damage) {
        case Damage::Locked:
            lock = std::make_unique<LockedByAnotherProcess>(db);
            QVERIFY(lock->ok());
            break;
        case Damage::Replaced:
            // As a copy tool replacing the file does: the old one renamed away, a new one
            // in its place.
            QVERIFY(QFile::rename(db, moved));
            // The new file is plain text under the database's name. The connection opened before
            // still belongs to the renamed one.
            writeBytes(db, notADatabase);
            break;
        case Damage::Overwritten: {
            QFile file(db);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // ReadWrite does not cut the file short, so only its first 8192 bytes are lost, among
            // them the header by which SQLite knows a database. The braces close the file, which
            // writes out the buffer, before the operation runs.
            QVERIFY(file.write(QByteArray(8192, 'x')) == 8192);
            break;
        }
        case Damage::FullDisk:
            // Filled only after the start, so the start itself still had room.
            QVERIFY(fillDisk(smallDisk()));
            break;
        default:
            break;
    }
    // Created right before the operation, so a warning from the start is not taken for its own.
    QSignalSpy warnings(&p, &CommonProvider::warningNotice);
    QString said;
    const bool ok = run(p, operation, personnelFile, said);
    // The damage is undone before anything is checked, because the digest and the second attempt
    // need an accessible database and free space. Resetting a pointer that was never set does
    // nothing.
    lock.reset();
    protectedPath.reset();
    QFile::remove(smallDisk() + QStringLiteral("/ballast"));

    QCOMPARE(ok, succeeds);
    if (!succeeds) {
        // The reason may stand in the import's outcome, in lastError() or in the last warning, so
        // all three are joined. SQLite's own words are then forbidden in each of them.
        said += QLatin1Char(' ') + p.lastError() + QLatin1Char(' ') +
                (warnings.isEmpty() ? QString() : warnings.last().at(0).toString());
        QVERIFY2(said.contains(message), qPrintable(said));
        for (const QString& words : kSqliteWords) {
            QVERIFY2(!said.contains(words), qPrintable(said));
        }
    }
    // What was stored is all there, unchanged, and the program goes on with it.
    if (damage == Damage::Overwritten) {
        return;  // the test itself destroyed the file; the read only had to fail cleanly
    }
    // After a replacement the soldiers are in the renamed file, so that one is compared.
    const QString stored = damage == Damage::Replaced ? moved : db;
    const DatabaseDigest after = databaseDigest(stored);
    QVERIFY2(after.problem.isEmpty(), qPrintable(after.problem));
    // A failed operation must not have stored a part of its data, so the digest has to be the same
    // as before.
    if (!succeeds) {
        QCOMPARE(after.digest, before.digest);
    }
    if (damage == Damage::Replaced) {
        // The file that took the database's place is not the program's to write to: it must still
        // have its 23 bytes.
        QCOMPARE(QFile(db).size(), qint64(notADatabase.size()));
        return;
    }
    if (damage == Damage::ReadOnlyFile) {
        // SQLite opened the file for reading only; a new start opens it for writing.
        QVERIFY2(startDatabase(p, db).ok, qPrintable(p.lastError()));
    }
    // With the cause gone, the same operation must now succeed on the same provider. Left out are
    // the damages that the test does not undo: the missing tables and column, and the file in the
    // place of Downloads.
    if (damage != Damage::NoCriteria && damage != Damage::NoQuestionnaire &&
        damage != Damage::NoColumn && damage != Damage::DownloadsAFile) {
        QVERIFY2(run(p, operation, personnelFile, said), qPrintable(p.lastError() + said));
    }
}

// SQLite's result codes, primary and extended, and its messages about a file that
// lacks the program's tables or columns, in the operator's words; other messages
// keep their own.
void TestEnvironment::plainReasons_data() {
    // An extended code carries its primary code in the lowest byte: SQLITE_BUSY_SNAPSHOT is 517,
    // or 2 * 256 + 5, and 5 is SQLITE_BUSY. Variants without words of their own must get those of
    // the primary code.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("plain");  // the start of the plain reason

    const QString disk = QStringLiteral("the disk could not be read or written");
    const QString inUse = QStringLiteral("the database is in use by another program");
    QTest::newRow("I/O error") << SQLITE_IOERR << "disk I/O error" << disk;
    QTest::newRow("I/O error while writing") << SQLITE_IOERR_WRITE << "disk I/O error" << disk;
    QTest::newRow("I/O error on fsync") << SQLITE_IOERR_FSYNC << "disk I/O error" << disk;
    QTest::newRow("busy") << SQLITE_BUSY << "database is locked" << inUse;
    QTest::newRow("busy, snapshot") << SQLITE_BUSY_SNAPSHOT << "database is locked" << inUse;
    QTest::newRow("locked") << SQLITE_LOCKED << "database table is locked" << inUse;
    QTest::newRow("locked, shared cache")
        << SQLITE_LOCKED_SHAREDCACHE << "database table is locked" << inUse;
    QTest::newRow("full") << SQLITE_FULL << "database or disk is full"
                          << "the disk is full";
    // The three read-only rows have the same message from SQLite and differ only in the code, so
    // the code must decide between a protected file, a moved one and a protected folder.
    QTest::newRow("read-only") << SQLITE_READONLY << "attempt to write a readonly database"
                               << "the database file is read-only";
    QTest::newRow("read-only, moved")
        << SQLITE_READONLY_DBMOVED << "attempt to write a readonly database"
        << "the database file was moved, removed or replaced";
    QTest::newRow("read-only folder")
        << SQLITE_READONLY_DIRECTORY << "attempt to write a readonly database"
        << "the folder of the database is read-only";
    QTest::newRow("cannot open") << SQLITE_CANTOPEN << "unable to open database file"
                                 << "the database file or its folder cannot be opened";
    QTest::newRow("not a database") << SQLITE_NOTADB << "file is not a database"
                                    << "the file is not this program's database";
    QTest::newRow("damaged") << SQLITE_CORRUPT << "database disk image is malformed"
                             << "the database file is damaged";
    // SQLITE_ERROR alone says nothing about the cause, so here the message has to be read for the
    // name of the table or column.
    QTest::newRow("a table missing") << SQLITE_ERROR << "no such table: Criteria"
                                     << "the database has no Criteria table";
    QTest::newRow("a column missing in an insert")
        << SQLITE_ERROR << "table Users has no column named simcardstatus"
        << "the database's Users table has no column simcardstatus";
    QTest::newRow("a column missing in a query") << SQLITE_ERROR << "no such column: simcount"
                                                 << "the database has no column simcount";
    // The text of a constraint comes from the database's own rules and already tells the operator
    // something, so it passes unchanged.
    QTest::newRow("a refused value keeps its words") << SQLITE_CONSTRAINT << "refused by the test"
                                                     << "refused by the test";
}

void TestEnvironment::plainReasons() {
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, plain);
    const QString reason = PlainErrors::sqliteReason(code, message);
    // Only the start is compared, as a reason may go on after it, for example with advice.
    QVERIFY2(reason.startsWith(plain), qPrintable(reason));
}

// Runs on a QCoreApplication, so no display is needed for these tests either.
QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_environment.moc"
