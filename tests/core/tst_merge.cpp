// Another installation's database merged into this one: everything carried, a
// soldier in both kept, a review taken over, and refusals that change nothing.
#include <sqlite3.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Every row of `table` with every column quoted as SQL shows it (NULL, 'text'),
// so that NULLs and types count too; `id` left out.
QStringList dump(CommonProvider& p, const QString& table) {
    // quote() also keeps the joined row whole: in SQL, joining with a NULL gives NULL, so one
    // unquoted empty column would wipe out the entire line.
    QStringList quoted;
    for (const QString& column : Schema::columns(table)) {
        quoted << QStringLiteral("quote(%1)").arg(column);
    }
    // A battalion row comes out as '7 JAT'|'850'. Sorting by id makes the order of insertion part
    // of the comparison, although the ids themselves are not shown.
    SQLite::Statement query(*p.database, QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                                             .arg(quoted.join(QStringLiteral(" || '|' || ")), table)
                                             .toStdString());
    QStringList rows;
    while (query.executeStep()) {
        rows << QString::fromUtf8(query.getColumn(0).getText());
    }
    return rows;
}

// A file that is missing, unreadable or a folder gives an empty array, the same before and after a
// merge. Comparing the bytes therefore says nothing about whether the file exists.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString answerList() {
    return encodeAnswerList({{1, QStringLiteral("Kya aap pareshan hain?"), QStringLiteral("2")},
                             {2, QStringLiteral("Neend aati hai?"), QStringLiteral("0")}});
}

// Another installation: its own database file beside ours.
struct Other {
    // Members are set up in the order they are declared, and both are ready when the constructor
    // body opens the database. The provider lives as long as the struct, so a test can still query
    // the other database after merging it.
    CommonProvider provider;
    QString path;

    explicit Other(const TempHome& home) : path(home.path() + QStringLiteral("/other.db")) {
        // Without the second database no test here means anything, so the whole run is ended.
        if (!startDatabase(provider, path).ok) {
            qFatal("cannot create the other database");
        }
    }
};

}  // namespace

// Each test builds our database and another one beside it in a TempHome, calls mergeDatabase() on
// ours with the path of the other, then compares the outcome, our rows and, in several tests, the
// bytes of the other file.
class TestMerge : public QObject {
    Q_OBJECT

  private slots:
    void carriesEverySoldierWhole();
    void soldierInBoth_data();
    void soldierInBoth();
    void refusals_data();
    void refusals();
    void otherWithJournalOrLog_data();
    void otherWithJournalOrLog();
    void failureStoresNothing();
};

void TestMerge::carriesEverySoldierWhole() {
    TempHome home;
    auto ours = seededProvider();
    Other other(home);
    CommonProvider& o = other.provider;
    QVERIFY(o.insertdata(Schema::Bataliyan, {{"bnname", "7 JAT"}, {"postedstr", "850"}}));
    // The soldier below names this battalion in small letters, so finding its strength of 600
    // needs a comparison that ignores case.
    QVERIFY(o.insertdata(Schema::Bataliyan, {{"bnname", "5 RAJ RIF"}, {"postedstr", "600"}}));
    // The values are ones easily spoiled on the way: leading zeros in "007", a comma, quotes and a
    // line end in the suggestion, and "41.50", whose last zero would be lost if it were turned
    // into a number.
    QVERIFY(o.insertdata(Schema::Users, {{"army_no", "007"},
                                         {"rank", "NK"},
                                         {"name", "Ram"},
                                         {"bn", "7 JAT"},
                                         {"suggestion", "a, \"b\"\r\nc"},
                                         {"score", "41"},
                                         {"ExamStatus", "1"},
                                         {"answerlist", answerList()},
                                         {"isjcoreview", "1"},
                                         {"jcoreview", "41.50"},
                                         {"jcoanswervalue", "5,5,5,5,5,5"},
                                         {"loancount", "0"},
                                         {"simcount", "More Than 3"}}));
    // The columns not named here must arrive just as they stand in the other row, which the full
    // dump below compares.
    QVERIFY(o.insertdata(Schema::Users, {{"army_no", "AB1"}, {"bn", "5 raj rif"}}));
    // No battalion row exists for "9 NEW"; the merge must create one.
    QVERIFY(o.insertdata(Schema::Users, {{"army_no", "AB2"}, {"bn", "9 NEW"}}));
    const QByteArray otherBefore = fileBytes(other.path);

    const Merge::Outcome first = ours->mergeDatabase(other.path);
    QVERIFY2(first.ok, qPrintable(first.error));
    // The counts are about soldiers: three battalions are added as well and do not appear in them.
    QCOMPARE(PersonnelImport::countsLine(first.counts),
             QStringLiteral("added 3, updated 0, skipped 0"));
    QCOMPARE(dump(*ours, Schema::Users), dump(o, Schema::Users));
    // Battalions appear in the order of the soldiers naming them and with the soldier's spelling.
    // "5 raj rif" gets 600 from "5 RAJ RIF", and "9 NEW", which had no row, gets '000'.
    QCOMPARE(dump(*ours, Schema::Bataliyan),
             QStringList({"'7 JAT'|'850'", "'5 raj rif'|'600'", "'9 NEW'|'000'"}));
    QCOMPARE(fileBytes(other.path), otherBefore);

    // Merging the same file again must change nothing. All three soldiers are found here, and the
    // review of "007" is already ours, so each counts as skipped.
    const Merge::Outcome second = ours->mergeDatabase(other.path);
    QCOMPARE(PersonnelImport::countsLine(second.counts),
             QStringLiteral("added 0, updated 0, skipped 3"));
    QCOMPARE(dump(*ours, Schema::Users).size(), 3);
    QCOMPARE(dump(*ours, Schema::Bataliyan).size(), 3);
}

void TestMerge::soldierInBoth_data() {
    QTest::addColumn<QString>("ourArmyNo");
    QTest::addColumn<QStringList>("ourReview");  // isjcoreview, jcoreview, jcoanswervalue
    QTest::addColumn<QStringList>("theirReview");
    // A second row of the same soldier in the other database: army number, then
    // its review; empty for none.
    QTest::addColumn<QStringList>("theirSecond");
    QTest::addColumn<QString>("expected");  // our review afterwards, as dumped
    // Qt Test checks that a value has exactly the type of its column. That is why the rows write
    // 1LL and 0LL: a plain 1 would be an int and stop the test.
    QTest::addColumn<qint64>("updated");
    QTest::addColumn<qint64>("skipped");

    // The unreviewed state as stored values: mark 0, score -1 and no ratings. An empty list is a
    // different case, where the columns are left out of the insert.
    const QStringList none{"0", "-1", ""};
    const QStringList ours{"1", "25.00", "5,5,5,5,5,5"};
    const QStringList theirs{"1", "30.00", "6,6,6,6,6,6"};
    const QStringList noSecond;
    QTest::newRow("review only there taken over")
        << "AB1" << none << theirs << noSecond << "'1'|'30.00'|'6,6,6,6,6,6'" << 1LL << 0LL;
    // The army numbers differ in case only. They must count as one soldier, so the row is updated
    // and none is added.
    QTest::newRow("army number in another case")
        << "ab1" << none << theirs << noSecond << "'1'|'30.00'|'6,6,6,6,6,6'" << 1LL << 0LL;
    // An empty list makes soldierInBoth() leave the three review columns unset, and a NULL mark
    // must be treated like 0.
    QTest::newRow("never reviewed here (NULLs)") << "AB1" << QStringList() << theirs << noSecond
                                                 << "'1'|'30.00'|'6,6,6,6,6,6'" << 1LL << 0LL;
    // The scores differ, 25.00 here and 30.00 there, so the dump shows whose review was kept.
    QTest::newRow("reviewed in both: ours kept")
        << "AB1" << ours << theirs << noSecond << "'1'|'25.00'|'5,5,5,5,5,5'" << 0LL << 1LL;
    // An unreviewed row there must not wipe out the review made here.
    QTest::newRow("review only here kept")
        << "AB1" << ours << none << noSecond << "'1'|'25.00'|'5,5,5,5,5,5'" << 0LL << 1LL;
    QTest::newRow("reviewed nowhere")
        << "AB1" << none << none << noSecond << "'0'|'-1'|''" << 0LL << 1LL;
    // Marked as reviewed there, though neither score nor ratings were kept.
    QTest::newRow("only the review mark there")
        << "AB1" << none << QStringList{"1", "-1", ""} << noSecond << "'1'|'-1'|''" << 1LL << 0LL;
    // The first of two rows of the soldier there brings its review; the second
    // (another letter case) changes nothing more.
    QTest::newRow("twice there, the first review wins")
        << "AB1" << none << QStringList{"1", "5.00", "6,6,6,0,0,0"}
        << QStringList{"ab1", "1", "8.33", "10,0,0,0,0,0"} << "'1'|'5.00'|'6,6,6,0,0,0'" << 1LL
        << 1LL;
}

// This database's row stays as it is (particulars, score, answers); only a review
// that the other alone holds comes over.
void TestMerge::soldierInBoth() {
    QFETCH(QString, ourArmyNo);
    QFETCH(QStringList, ourReview);
    QFETCH(QStringList, theirReview);
    QFETCH(QStringList, theirSecond);
    QFETCH(QString, expected);
    QFETCH(qint64, updated);
    QFETCH(qint64, skipped);
    TempHome home;
    auto ours = seededProvider();
    Other other(home);
    Assignments mine{{"army_no", ourArmyNo}, {"name", "Ours"}, {"bn", "7 JAT"}, {"score", "10"}};
    if (!ourReview.isEmpty()) {
        mine << std::pair<QString, QVariant>{"isjcoreview", ourReview[0]}
             << std::pair<QString, QVariant>{"jcoreview", ourReview[1]}
             << std::pair<QString, QVariant>{"jcoanswervalue", ourReview[2]};
    }
    QVERIFY(ours->insertdata(Schema::Users, mine));
    // Name, battalion, score and answers all differ from ours, so any field that was copied by
    // mistake would show in the comparisons below.
    QVERIFY(other.provider.insertdata(Schema::Users, {{"army_no", "AB1"},
                                                      {"name", "Theirs"},
                                                      {"bn", "8 NEW"},
                                                      {"score", "30"},
                                                      {"answerlist", answerList()},
                                                      {"isjcoreview", theirReview[0]},
                                                      {"jcoreview", theirReview[1]},
                                                      {"jcoanswervalue", theirReview[2]}}));
    // The second row is inserted after the first and so has the higher id, which is what makes the
    // first one's review the expected winner.
    if (!theirSecond.isEmpty()) {
        QVERIFY(other.provider.insertdata(Schema::Users, {{"army_no", theirSecond[0]},
                                                          {"name", "Theirs Again"},
                                                          {"bn", "8 NEW"},
                                                          {"isjcoreview", theirSecond[1]},
                                                          {"jcoreview", theirSecond[2]},
                                                          {"jcoanswervalue", theirSecond[3]}}));
    }
    const Merge::Outcome outcome = ours->mergeDatabase(other.path);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.counts.added, qint64(0));
    QCOMPARE(outcome.counts.updated, updated);
    QCOMPARE(outcome.counts.skipped, skipped);
    // No WHERE is needed: with nothing added, Users still holds the single row inserted above.
    QCOMPARE(scalar(*ours,
                    "SELECT quote(isjcoreview) || '|' || quote(jcoreview) || '|' || "
                    "quote(jcoanswervalue) FROM Users"),
             expected);
    // For "AB1" this gives "AB1Ours7 JAT10NULL". The answers must still be NULL, and quote() is
    // needed there since a bare NULL would turn the whole text into NULL.
    QCOMPARE(scalar(*ours, "SELECT army_no || name || bn || score || quote(answerlist) FROM Users"),
             ourArmyNo + QStringLiteral("Ours7 JAT10NULL"));
    // A soldier who is already here brings no battalion along: neither our "7 JAT" nor their "8
    // NEW" gets a row.
    QCOMPARE(dump(*ours, Schema::Bataliyan), QStringList());
}

void TestMerge::refusals_data() {
    // The kind tells refusals() which file to prepare. The reason is the end of the message, after
    // the path and " is not merged: ".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The part after the second colon is SQLite's own message for a file without its header.
    QTest::newRow("text file") << "text"
                               << "it is not a database of this program: file is not a database";
    QTest::newRow("database of another program")
        << "foreign"
        << "it is not a database of this program: it has no table Users";
    QTest::newRow("Users is a view")
        << "view"
        << "it is not a database of this program: its Users is not a table";
    QTest::newRow("a column missing")
        << "column"
        << "it is not a database of this program: its table Users has no column answerlist";
    QTest::newRow("no such file") << "missing"
                                  << "there is no such file";
    QTest::newRow("a folder") << "folder"
                              << "it is not a file";
    QTest::newRow("this database itself") << "self"
                                          << "it is this database itself";
    // The text in brackets is the system's message for the error EACCES.
    QTest::newRow("a file this user may not read") << "mode-000"
                                                   << "it cannot be read (Permission denied)";
}

void TestMerge::refusals() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempHome home;
    auto ours = seededProvider();
    // Our database starts with a soldier and a battalion, so a refused merge that deleted or
    // changed something would be seen.
    QVERIFY(ours->insertdata(Schema::Users, {{"army_no", "S1"}, {"bn", "7 JAT"}}));
    QVERIFY(ours->insertdata(Schema::Bataliyan, {{"bnname", "7 JAT"}, {"postedstr", "850"}}));
    QString path = home.path() + QStringLiteral("/other.db");
    if (kind == "text") {
        writeBytes(path, "ARMY NO.,RANK\r\nAB1,NK\r\n");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "self") {
        path = home.databaseFile();
    } else if (kind == "mode-000") {
        // File permissions do not hold back the superuser, so the file would be readable and the
        // expected refusal would not come.
        if (::geteuid() == 0) {
            QSKIP("the superuser reads every file");
        }
        writeBytes(path, "whatever");
        QVERIFY(QFile::setPermissions(path, {}));
    } else if (kind != "missing") {
        // The connection belongs to this branch and is closed at its end, before the merge opens
        // the file. For the kind "missing" no branch runs and no file is made.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (kind == "foreign") {
            db.exec("CREATE TABLE Soldiers (id INTEGER PRIMARY KEY, army_no TEXT)");
        } else {
            // The other tables are created as the program defines them, so the faulty Users is the
            // sole ground for refusal.
            for (const QString& table : Schema::tables()) {
                QString create = Schema::createStatement(table);
                if (table == Schema::Users && kind == "view") {
                    create = "CREATE VIEW Users AS SELECT 1 AS id";
                } else if (table == Schema::Users) {
                    // This relies on the exact spelling in Schema::createStatement(). If the
                    // column were written differently there, nothing would be replaced, the table
                    // would be complete and the row would fail.
                    create.replace(", answerlist TEXT", QString());
                }
                db.exec(create.toStdString());
            }
        }
    }
    const QByteArray otherBefore = fileBytes(path);
    const QStringList soldiers = dump(*ours, Schema::Users);
    const QStringList battalions = dump(*ours, Schema::Bataliyan);

    const Merge::Outcome outcome = ours->mergeDatabase(path);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.error, path + QStringLiteral(" is not merged: ") + reason);
    QCOMPARE(dump(*ours, Schema::Users), soldiers);
    QCOMPARE(dump(*ours, Schema::Bataliyan), battalions);
    QCOMPARE(fileBytes(path), otherBefore);
    // The missing file must still be missing: opening a path with SQLite's create flag would have
    // left a new file there.
    QCOMPARE(QFileInfo::exists(path), kind != "missing");
}

// The other installation's file left with a journal of an unfinished write (a
// crash there), or kept in write-ahead-log mode with rows still in its log: what
// it holds is merged, and nothing is written beside it (no new file, no change).
void TestMerge::otherWithJournalOrLog_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("merged");  // army numbers that come over
    // The rows J0 to J499 of the unfinished write must not come over, although some of them may
    // already be in the copied file.
    QTest::newRow("a journal of an unfinished write") << "journal" << QStringList{"O1", "O2"};
    QTest::newRow("write-ahead log with rows in the log")
        << "wal" << QStringList{"O1", "O2", "W1", "W2"};
    QTest::newRow("write-ahead log, no log file") << "wal-empty" << QStringList{"O1", "O2"};
}

void TestMerge::otherWithJournalOrLog() {
    QFETCH(QString, kind);
    QFETCH(QStringList, merged);
    TempHome home;
    auto ours = seededProvider();
    // The other installation's files are made in a folder of their own, then copied
    // beside ours, as they come from another computer.
    const QString made = home.path() + QStringLiteral("/made.db");
    {
        // The inner block closes the connection before the file is copied, so O1 and O2 are
        // committed and in the main file.
        SQLite::Database db(made.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (const QString& table : Schema::tables()) {
            db.exec(Schema::createStatement(table).toStdString());
        }
        db.exec("INSERT INTO Users (army_no, bn) VALUES ('O1', '7 JAT'), ('O2', '7 JAT')");
    }
    const QString path = home.path() + QStringLiteral("/other.db");
    QVERIFY(QFile::copy(made, path));
    if (kind == "journal") {
        // A write that spilled pages into the file before it was cut off.
        SQLite::Database db(made.toStdString(), SQLite::OPEN_READWRITE);
        // The 500 rows below hold 150,000 characters of names, far more than ten pages. SQLite
        // must therefore write changed pages to the file before any commit, and the journal keeps
        // their old content.
        db.exec("PRAGMA cache_size = 10");
        db.exec("BEGIN");
        for (int i = 0; i < 500; ++i) {
            db.exec(QStringLiteral("INSERT INTO Users (army_no, name) VALUES ('J%1', '%2')")
                        .arg(i)
                        .arg(QString(300, QLatin1Char('x')))
                        .toStdString());
        }
        // QFile::copy() does not overwrite an existing file, so the plain copy from above has to
        // go first.
        QFile::remove(path);
        QVERIFY(QFile::copy(made, path));
        // Both files are copied while the transaction is open, since its end removes the journal.
        // The pair then looks as after a crash, and the rollback below touches made.db alone.
        QVERIFY(QFile::copy(made + "-journal", path + "-journal"));
        db.exec("ROLLBACK");
    } else if (kind.startsWith("wal")) {
        SQLite::Database db(made.toStdString(), SQLite::OPEN_READWRITE);
        // The mode is recorded in the database file itself, so the copy is in write-ahead-log mode
        // too.
        db.exec("PRAGMA journal_mode = WAL");
        // Without automatic checkpoints W1 and W2 stay in the log. Closing the last connection
        // would also move them into the main file, so the copy is made while db is still open.
        db.exec("PRAGMA wal_autocheckpoint = 0");
        if (kind == "wal") {
            db.exec("INSERT INTO Users (army_no, bn) VALUES ('W1', '7 JAT'), ('W2', '7 JAT')");
        } else {
            // Moves the log's content into the main file and cuts the log to zero length, so the
            // main file can be copied alone and is complete.
            db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        QFile::remove(path);
        QVERIFY(QFile::copy(made, path));
        if (kind == "wal") {
            // The "-shm" file that belongs to the log is not copied. SQLite normally creates it
            // when opening such a database, and the file listing at the end would reveal that.
            QVERIFY(QFile::copy(made + "-wal", path + "-wal"));
        }
    }
    const QStringList filesBefore = QDir(home.path()).entryList(QDir::Files, QDir::Name);
    QHash<QString, QByteArray> bytesBefore;
    for (const QString& name : filesBefore) {
        // Only the other installation's files must keep their bytes; our own database has to
        // change in the merge.
        if (name.startsWith("other.db")) {
            bytesBefore.insert(name, fileBytes(home.path() + '/' + name));
        }
    }

    const Merge::Outcome outcome = ours->mergeDatabase(path);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    // The inner query sorts by id, so the joined text shows the order of arrival, for example
    // "O1,O2,W1,W2".
    QCOMPARE(scalar(*ours,
                    "SELECT group_concat(army_no, ',') FROM (SELECT army_no FROM Users "
                    "ORDER BY id)"),
             merged.join(','));
    // The same list of names means that no journal, log or "-shm" file was left behind and that
    // none of the copied ones was removed.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files, QDir::Name), filesBefore);
    for (auto it = bytesBefore.cbegin(); it != bytesBefore.cend(); ++it) {
        QVERIFY2(fileBytes(home.path() + '/' + it.key()) == it.value(), qPrintable(it.key()));
    }
}

void TestMerge::failureStoresNothing() {
    TempHome home;
    auto ours = seededProvider();
    Other other(home);
    // "N1" is merged before the bad row fails, so there is something to undo. Each army number
    // doubles as the battalion name, so a battalion left behind would show as well.
    for (const char* armyNo : {"N1", "BAD", "N2"}) {
        QVERIFY(other.provider.insertdata(Schema::Users, {{"army_no", armyNo}, {"bn", armyNo}}));
    }
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so taking
    // back "N1" is up to mergeDatabase().
    exec(*ours,
         "CREATE TRIGGER refuse BEFORE INSERT ON Users WHEN NEW.army_no = 'BAD' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    const Merge::Outcome outcome = ours->mergeDatabase(other.path);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.error, other.path + QStringLiteral(" is not merged: refused by the test"));
    QCOMPARE(dump(*ours, Schema::Users), QStringList());
    QCOMPARE(dump(*ours, Schema::Bataliyan), QStringList());
    // A nonzero result means that no transaction is open. Were one left open, later writes would
    // join it and be lost if it were never committed.
    QVERIFY(sqlite3_get_autocommit(ours->database->getHandle()) != 0);
}

// The merge needs no window, so these tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
