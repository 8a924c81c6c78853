// brevane-cli as a script sees it: exit statuses, the database it creates, its
// messages.
#include <SQLiteCpp/Database.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"

// Each test starts from an empty temporary home, so a database found there afterwards was made by
// the command under test. The paths are checked on disk as well as in the printed output.
class TestCliInit : public QObject {
    Q_OBJECT

  private slots:
    void initCreatesTheSeededDatabase();
    void initOpensAnExistingFileUnchanged();
    void initRefusesAnUnusablePath();
    void usageErrors_data();
    void usageErrors();
    void databasePathsAreFileNames_data();
    void databasePathsAreFileNames();
};

void TestCliInit::initCreatesTheSeededDatabase() {
    QTemporaryDir home;
    const CliRun run = runCli(home.path(), {"init"});
    QCOMPARE(run.exitCode, 0);
    const QString expected = home.path() + "/Documents/databases/BrevaneDB.db";
    QCOMPARE(run.out.trimmed(), expected);
    QCOMPARE(run.err, QString());
    QVERIFY(QFileInfo(expected).isFile());

    // Exactly the seed rows, nothing else.
    SQLite::Database db(expected.toStdString(), SQLite::OPEN_READONLY);
    // A table name cannot be a bound parameter in SQL, so it is joined into the text; the names
    // are the literals below.
    const auto count = [&](const char* table) {
        return db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt();
    };
    QCOMPARE(count("Questionnaire"), 42);
    QCOMPARE(count("Criteria"), 5);
    QCOMPARE(count("Users"), 0);
    QCOMPARE(count("Bataliyan"), 0);
}

void TestCliInit::initOpensAnExistingFileUnchanged() {
    QTemporaryDir home;
    // The folder "elsewhere" does not exist, so init has to create it along with the file.
    const QString db = home.path() + "/elsewhere/unit.db";
    QCOMPARE(runCli(home.path(), {"init", "--db", db}).exitCode, 0);
    // The lambda closes the file before the second init opens it, and gives an empty array when
    // reading fails.
    const QByteArray first = [&] {
        QFile f(db);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Without this check, a first read that failed would not be told apart from an empty database
    // file.
    QVERIFY(!first.isEmpty());
    const CliRun again = runCli(home.path(), {"init", "--db", db});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out.trimmed(), db);
    QFile f(db);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Comparing bytes is stricter than comparing rows: SQLite raises a change counter in the file
    // header when a write is committed, so even a rewrite of equal data could show.
    QCOMPARE(f.readAll(), first);
    // The default location was not touched.
    QVERIFY(!QFileInfo::exists(home.path() + "/Documents/databases/BrevaneDB.db"));
}

void TestCliInit::initRefusesAnUnusablePath() {
    QTemporaryDir home;
    // A regular file stands where the path needs a folder, which fails for root too, unlike the
    // permission case below.
    QFile blocker(home.path() + "/not-a-folder");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CliRun run = runCli(home.path(), {"init", "--db", home.path() + "/not-a-folder/x.db"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY(run.err.startsWith("brevane-cli: cannot open the database"));
    // One line feed means the reason comes as a single line, without further messages from
    // libraries.
    QCOMPARE(run.err.count('\n'), 1);

    // Root is not bound by permission bits and could create the file, so this part runs for
    // ordinary users.
    if (::geteuid() != 0) {
        QDir().mkpath(home.path() + "/ro");
        // Read and execute let the owner enter the folder but not create anything in it.
        QFile::setPermissions(home.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const CliRun ro = runCli(home.path(), {"init", "--db", home.path() + "/ro/x.db"});
        QCOMPARE(ro.exitCode, 1);
        QVERIFY(ro.err.contains("cannot"));
        QVERIFY(!QFileInfo::exists(home.path() + "/ro/x.db"));
    }
}

void TestCliInit::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList();
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("unknown option") << QStringList{"init", "--frob"};
    QTest::newRow("extra argument") << QStringList{"init", "extra"};
    QTest::newRow("db without value") << QStringList{"init", "--db"};
    QTest::newRow("empty db") << QStringList{"init", "--db", ""};
    // The check for an empty value is not special to init; other commands and --out refuse it as
    // well.
    QTest::newRow("empty db of list") << QStringList{"list", "--db", ""};
    QTest::newRow("empty out") << QStringList{"export-personnel", "--out", ""};
    // The form with "=" passes an empty value within one argument, and must be refused like a
    // separate empty one.
    QTest::newRow("empty out and db") << QStringList{"export-personnel", "--db=", "--out="};
}

void TestCliInit::usageErrors() {
    QFETCH(QStringList, args);
    QTemporaryDir home;
    const CliRun run = runCli(home.path(), args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.err.isEmpty());
    // An empty --db must not fall back to the default location, and no other usage error may
    // create a database there either.
    QVERIFY(!QFileInfo::exists(home.path() + "/Documents/databases/BrevaneDB.db"));
}

// --db names a file, never an SQLite URI: whatever it says, a plain file of that
// name is made next to where the command runs, owner-only and complete.
void TestCliInit::databasePathsAreFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("file: prefix") << "file:x.db";
    // Read as a URI, this would open a database in memory and leave no file; here the question
    // mark and what follows belong to the file name.
    QTest::newRow("memory mode") << "file:x.db?mode=memory";
    QTest::newRow("memory database") << ":memory:";
    QTest::newRow("memory URI") << "file::memory:";
}

void TestCliInit::databasePathsAreFileNames() {
    QFETCH(QString, name);
    QTemporaryDir home;
    const CliRun run = runCli(home.path(), {"init", "--db", name});
    QCOMPARE(run.exitCode, 0);
    const QString file = home.path() + "/" + name;
    QCOMPARE(run.out.trimmed(), file);
    // Hidden files are listed too, so the single entry also shows that no journal or other side
    // file was left.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QVERIFY(QFileInfo(file).isFile());
    // The mask keeps the group and other read and write bits, and the result must have none of
    // them set.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                         QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    // The path is absolute and starts with "/", so SQLite sees neither "file:" nor ":memory:" at
    // its start and opens the plain file.
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(db.execAndGet("SELECT count(*) FROM Questionnaire").getInt(), 42);

    // The same name reaches the same file again.
    const CliRun list = runCli(home.path(), {"list", "--db", name});
    // A successful list with no error output shows that a second command resolves the odd name in
    // the same way as init.
    QCOMPARE(list.exitCode, 0);
    QCOMPARE(list.err, QString());
}

QTEST_GUILESS_MAIN(TestCliInit)
#include "tst_cli_init.moc"
