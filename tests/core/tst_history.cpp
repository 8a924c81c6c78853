// Screening history: the schema brought up to date, every completed examination and
// review kept, history that follows a soldier's row, merging it, and who is due.
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <cstdio>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "DatabaseFile.h"
#include "History.h"
#include "Migration.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "TestSupport.h"

namespace {

// Follows screening results through the life of a database: upgrading a schema 0 file, storing an
// examination or review in both the soldier's row and its history table, carrying history through
// edits, deletions and merges, and judging from it who is due or has become worse. Database tests
// open a provider with seededProvider() or startDatabase(), act through its own methods, often by
// way of finish() and review(), and compare rows read back as text by rowsOf() or dump(). Where an
// upgrade must write nothing, the file's bytes are compared before and after. The rule tables for
// dueRule() and trend() need no database.
const QString kBn = QStringLiteral("5 RAJ RIF");

// A database made by the program before history was kept (schema 0): demo soldiers,
// some examined, some left midway, some not examined, some reviewed.
const QString kFixture = QStringLiteral(BREVANE_FIXTURES "/schema-0.db");

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every row of `table` as SQL quotes it, in id order, id included.
QStringList dump(SQLite::Database& db, const QString& table) {
    // SQL quote() keeps types apart: NULL, the number 1 and the text '1' come out differently, so
    // a migration that merely changed a type would show. The id goes first because the column list
    // is extended with it here.
    QStringList quoted{QStringLiteral("quote(id)")};
    for (const QString& column : Schema::columns(table)) {
        quoted << QStringLiteral("quote(%1)").arg(column);
    }
    // Joins the columns into one text for each row. quote() turns NULL into the word NULL, so a
    // missing value cannot make the whole concatenation NULL.
    SQLite::Statement query(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                                    .arg(quoted.join(QStringLiteral(" || '|' || ")), table)
                                    .toStdString());
    QStringList rows;
    while (query.executeStep()) {
        rows << QString::fromUtf8(query.getColumn(0).getText());
    }
    return rows;
}

QStringList columnsOf(SQLite::Database& db, const QString& table) {
    SQLite::Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(table).toStdString());
    QStringList names;
    while (info.executeStep()) {
        names << QString::fromUtf8(info.getColumn(1).getText());
    }
    return names;
}

// Fields are joined with "|" and NULL is written as a word, so it stays distinct from the empty
// text that marks an unknown date in history.
QStringList rowsOf(SQLite::Database& db, const QString& sql) {
    SQLite::Statement query(db, sql.toStdString());
    QStringList rows;
    while (query.executeStep()) {
        QStringList fields;
        for (int i = 0; i < query.getColumnCount(); ++i) {
            fields << (query.getColumn(i).isNull()
                           ? QStringLiteral("NULL")
                           : QString::fromUtf8(query.getColumn(i).getText()));
        }
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList rowsOf(CommonProvider& p, const QString& sql) {
    return rowsOf(*p.database, sql);
}

// Works on a copy so that the shared fixture is never upgraded. QFile::copy does not overwrite, so
// one home takes one copy. It ends the run with qFatal because QVERIFY cannot be used in a
// function that returns a value.
QString fixtureCopy(const TempHome& home) {
    const QString path = home.path() + QStringLiteral("/old.db");
    if (!QFile::copy(kFixture, path)) {
        qFatal("cannot copy the fixture %s", qPrintable(kFixture));
    }
    // The copy inherits the fixture's permissions, and a read-only source tree would make it
    // impossible to migrate.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Returns the id of the new row, read before anything else is inserted on this connection.
// ExamStatus starts at "0", not examined; a finished examination has "1" and one left midway "2".
qint64 addSoldier(CommonProvider& p, const QString& armyNo, const QString& bn = kBn) {
    if (!p.insertdata(Schema::Users,
                      {{"army_no", armyNo}, {"name", "RAM"}, {"bn", bn}, {"ExamStatus", "0"}})) {
        qFatal("cannot add a soldier");
    }
    return p.database->getLastInsertRowid();
}

// FINISH of an examination of soldier `id` with every question answered `weight`.
bool finish(CommonProvider& p, qint64 id, int weight, const QString& suggestion = {}) {
    if (p.allQuestions.isEmpty() && !p.getallques()) {
        return false;
    }
    // All questions get the same weight, which makes the score easy to foresee: with the 42 seeded
    // questions, weight 1 gives 42, weight 2 gives 84 and weight 3 gives 126.
    for (QuestionsModal& q : p.allQuestions) {
        q.answer = QString::number(weight);
    }
    // Set even when empty, so that the suggestion of an earlier call does not reach this
    // examination.
    p.suggestionCtrl.setText(suggestion);
    return p.submintusertest(QString::number(id));
}

bool review(CommonProvider& p, qint64 id, const QString& score, const QString& ratings) {
    // storejcoreview() takes no soldier as an argument; it works on the selected one, and the id
    // is all that is filled in here.
    p.selecteduser = std::make_shared<UsersModal>();
    p.selecteduser->id = id;
    return p.storejcoreview(score, ratings);
}

// Applies no zone of its own: the result is in UTC only if the text says so with its "Z", and that
// is what the callers check.
QDateTime utc(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT

  private slots:
    void migratesTodaysDatabase();
    void migratesOnItsOwnConnection();
    void migrationOfAReplacedFileStoresNothing();
    void newDatabaseAtCurrentVersion();
    void newerVersionRefusedUntouched();
    void failedMigrationStoresNothing();
    void finishKeepsEveryResult();
    void failedHistoryStoresNeither_data();
    void failedHistoryStoresNeither();
    void reviewKeepsEveryReview();
    void historyFollowsTheRow_data();
    void historyFollowsTheRow();
    void mergeBringsHistoryOnce();
    void mergeOfOlderInstallation();
    void soldierHistoryLabelled();
    void dueRule_data();
    void dueRule();
    void dueList();
    void trend_data();
    void trend();
    void worseningOfAPage();
};

void TestHistory::migratesTodaysDatabase() {
    TempHome home;
    const QString path = fixtureCopy(home);
    // One slot for each of the four tables that existed before history: their rows and column
    // names before the upgrade, to be compared with those after it.
    QStringList tables[4];
    QStringList columns[4];
    QStringList examined;
    QStringList reviewed;
    {
        // Opened in a block of its own, so that this connection is closed before startDatabase()
        // opens and upgrades the same file.
        SQLite::Database before(path.toStdString());
        QCOMPARE(Migration::storedVersion(before), 0);
        for (int i = 0; i < 4; ++i) {
            tables[i] = dump(before, Schema::tables()[i]);
            columns[i] = columnsOf(before, Schema::tables()[i]);
        }
        // The fixture has every kind of soldier the migration must tell apart.
        for (const char* status : {"0", "1", "2"}) {
            QVERIFY2(!rowsOf(before, QStringLiteral("SELECT id FROM Users WHERE ExamStatus = '%1'")
                                         .arg(QLatin1String(status)))
                          .isEmpty(),
                     status);
        }
        QVERIFY(!rowsOf(before, "SELECT id FROM Users WHERE isjcoreview = '1'").isEmpty());
        // IS NOT also matches rows where the column is NULL; a plain <> would leave them out.
        QVERIFY(!rowsOf(before, "SELECT id FROM Users WHERE isjcoreview IS NOT '1'").isEmpty());
        // What the migration should copy: one entry for each completed examination, in id order.
        // The empty text stands for the date, which the old schema never stored.
        examined = rowsOf(before,
                          "SELECT army_no, bn, '', score, answerlist, loancount, loanstatus, "
                          "simcount, simcardstatus, suggestion FROM Users WHERE ExamStatus = '1' "
                          "ORDER BY id");
        // Reviews are chosen by isjcoreview alone, whatever the examination status is, so a
        // soldier can have an entry in one history and none in the other.
        reviewed = rowsOf(before,
                          "SELECT army_no, bn, '', jcoreview, jcoanswervalue FROM Users WHERE "
                          "isjcoreview = '1' ORDER BY id");
    }

    CommonProvider p;
    const DatabaseStart start = startDatabase(p, path);
    QVERIFY2(start.ok, qPrintable(start.error));
    QVERIFY(!start.created);
    QCOMPARE(Migration::storedVersion(*p.database), Migration::currentVersion());
    // The four tables exactly as they were, columns and rows.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(columnsOf(*p.database, Schema::tables()[i]), columns[i]);
        QCOMPARE(dump(*p.database, Schema::tables()[i]), tables[i]);
    }
    // Sorted by the history table's own id, which shows that entries were copied in the order of
    // the soldiers' rows.
    QCOMPARE(rowsOf(p,
                    "SELECT army_no, bn, taken, score, answerlist, loancount, loanstatus, "
                    "simcount, simcardstatus, suggestion FROM ExamHistory ORDER BY id"),
             examined);
    QCOMPARE(rowsOf(p,
                    "SELECT army_no, bn, taken, jcoreview, jcoanswervalue FROM ReviewHistory "
                    "ORDER BY id"),
             reviewed);
    QCOMPARE(rowsOf(p, "PRAGMA integrity_check"), QStringList{"ok"});

    // A second start finds nothing to do.
    const QByteArray migrated = fileBytes(path);
    p.database.reset();
    CommonProvider again;
    QVERIFY(startDatabase(again, path).ok);
    // The connection is closed before the bytes are read, so that anything written on closing
    // would be seen too.
    again.database.reset();
    QCOMPARE(fileBytes(path), migrated);
}

// What the splash screen runs off the interface thread before opening the database.
void TestHistory::migratesOnItsOwnConnection() {
    TempHome home;
    const QString path = fixtureCopy(home);
    // An empty text means success; otherwise the function returns the reason.
    QCOMPARE(bringFileUpToDate(path), QString());
    {
        SQLite::Database db(path.toStdString());
        QCOMPARE(Migration::storedVersion(db), Migration::currentVersion());
        // The fixture holds 15 completed examinations, and each becomes one entry.
        QCOMPARE(rowsOf(db, "SELECT count(*) FROM ExamHistory"), QStringList{"15"});
    }
    // Nothing there: nothing to do, and nothing made.
    const QString missing = home.path() + QStringLiteral("/none.db");
    QCOMPARE(bringFileUpToDate(missing), QString());
    QVERIFY(!QFile::exists(missing));
    // A newer file: refused as the start refuses it, unchanged.
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // The schema version is kept in the file as user_version; one above the current version
        // stands for a file made by a later program.
        db.exec(QStringLiteral("PRAGMA user_version = %1")
                    .arg(Migration::currentVersion() + 1)
                    .toStdString());
    }
    const QByteArray before = fileBytes(path);
    QVERIFY(bringFileUpToDate(path).contains(QStringLiteral("newer than this version")));
    // The version was raised before these bytes were read, so equality shows that the refusal
    // itself wrote nothing.
    QCOMPARE(fileBytes(path), before);
}

// Another database renamed over the file after the program opened it: the migration
// stores nothing, neither in the file it opened nor in the one now at its name, and
// says why.
void TestHistory::migrationOfAReplacedFileStoresNothing() {
    TempHome home;
    const QString path = fixtureCopy(home);
    const QString opened = home.path() + QStringLiteral("/opened.db");
    // A second name for the file the program opens, to read it after the replacement.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(opened).constData()), 0);
    const QString other = home.path() + QStringLiteral("/other.db");
    QVERIFY(QFile::copy(path, other));
    // Opened before the rename: from here on the connection holds the first file, while its path
    // will lead to another.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE, 0, DatabaseFile::vfsName());
    // rename() puts the copy at the name in one step; the descriptor held by SQLite still refers
    // to the file that was there.
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
             0);
    const QByteArray replacement = fileBytes(path);

    // SQLite finds it when the first write begins; one found later is found before the
    // commit. Either way the operator reads that the file was replaced.
    const QString refused = Migration::bringUpToDate(db);
    QVERIFY2(refused.contains(QStringLiteral("replaced")), qPrintable(refused));
    QCOMPARE(Migration::storedVersion(db), 0);
    // Nonzero means that no transaction is open, so the refused migration has not left one hanging
    // on the caller's connection.
    QVERIFY(sqlite3_get_autocommit(db.getHandle()));
    QCOMPARE(fileBytes(path), replacement);
    // Read through the second name and a new connection, so the answer comes from the file itself
    // and not from what the first connection remembers.
    SQLite::Database first(opened.toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(Migration::storedVersion(first), 0);
}

void TestHistory::newDatabaseAtCurrentVersion() {
    TempHome home;
    auto p = seededProvider();
    QCOMPARE(Migration::storedVersion(*p->database), Migration::currentVersion());
    QVERIFY(Migration::hasTable(*p->database, History::ExamTable));
    QVERIFY(Migration::hasTable(*p->database, History::ReviewTable));
    // A new database starts at the current version with both history tables in place, and no entry
    // is made for soldiers who do not exist.
    QCOMPARE(rowsOf(*p, "SELECT count(*) FROM ExamHistory"), QStringList{"0"});
}

void TestHistory::newerVersionRefusedUntouched() {
    TempHome home;
    const QString path = home.path() + QStringLiteral("/newer.db");
    {
        // The block closes the maker's connection, so the raised version is in the file before its
        // bytes are taken.
        CommonProvider maker;
        QVERIFY(startDatabase(maker, path).ok);
        exec(maker,
             QStringLiteral("PRAGMA user_version = %1").arg(Migration::currentVersion() + 1));
    }
    const QByteArray before = fileBytes(path);
    CommonProvider p;
    const DatabaseStart start = startDatabase(p, path);
    QVERIFY(!start.ok);
    // A refused file must not stay open in the provider, where later calls could write to it.
    QVERIFY(!p.database);
    QVERIFY2(start.error.contains(QStringLiteral("newer than this version of the program knows")),
             qPrintable(start.error));
    QCOMPARE(fileBytes(path), before);
    // SQLite keeps a journal beside the file during a write; one left here would mean that a write
    // was begun and not ended.
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestHistory::failedMigrationStoresNothing() {
    TempHome home;
    const QString path = fixtureCopy(home);
    // A table in the way that the copy of the completed examinations cannot fill.
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // The stored version is still 0, so the migration does run, and then meets a table of the
        // right name without the columns it needs.
        db.exec("CREATE TABLE ExamHistory (unexpected TEXT)");
    }
    const QByteArray before = fileBytes(path);
    CommonProvider p;
    const DatabaseStart start = startDatabase(p, path);
    QVERIFY(!start.ok);
    QVERIFY2(start.error.startsWith(QStringLiteral("the database could not be brought up to date")),
             qPrintable(start.error));
    // Equal bytes show that the version and any steps done before the failure were undone as well.
    QCOMPARE(fileBytes(path), before);
}

void TestHistory::finishKeepsEveryResult() {
    TempHome home;
    auto p = seededProvider();
    const qint64 id = addSoldier(*p, "15512345A");
    // Taken on both sides of the examination, these two moments bracket the time that the history
    // entry must carry.
    const QDateTime first = QDateTime::currentDateTimeUtc();
    QVERIFY(finish(*p, id, 1, "first"));
    const QDateTime firstDone = QDateTime::currentDateTimeUtc();

    // The re-examination is opened by mistake and left: the row says "left midway",
    // the completed result stays in the history.
    p->selecteduser = std::make_shared<UsersModal>();
    p->selecteduser->id = id;
    // Opening the examination again resets the soldier's row to score 0 and status 2, so from here
    // on the completed score of 42 is found in the history alone.
    QVERIFY(p->updatestatus());
    QCOMPARE(
        rowsOf(*p, QStringLiteral("SELECT score, ExamStatus FROM Users WHERE id = %1").arg(id)),
        QStringList{"0|2"});
    const QStringList kept = rowsOf(*p,
                                    "SELECT army_no, bn, score, answerlist, suggestion, taken "
                                    "FROM ExamHistory");
    QCOMPARE(kept.size(), 1);
    // Splitting at "|" works because none of the stored values contains one. The order is that of
    // the SELECT: 3 is the answer list, 4 the suggestion and 5 the moment.
    const QStringList fields = kept[0].split(QLatin1Char('|'));
    QCOMPARE(fields.mid(0, 3), (QStringList{"15512345A", kBn, "42"}));
    QCOMPARE(fields[3], seedAnswerText(allWeights(1)));
    QCOMPARE(fields[4], QStringLiteral("first"));
    const QDateTime taken = utc(fields[5]);
    QVERIFY2(taken.isValid() && taken.timeSpec() == Qt::UTC, qPrintable(fields[5]));
    // The moment is stored as text in milliseconds; one millisecond on each side allows for
    // rounding.
    QVERIFY(taken >= first.addMSecs(-1) && taken <= firstDone.addMSecs(1));

    QVERIFY(finish(*p, id, 2, "second"));
    // The moments share one ISO format in UTC, so sorting them as text sorts them by time: the
    // second examination, 2 x 42 = 84, comes first.
    QCOMPARE(rowsOf(*p, "SELECT score, suggestion FROM ExamHistory ORDER BY taken DESC"),
             (QStringList{"84|second", "42|first"}));
    const auto history = p->historyof(kBn, "15512345A");
    QVERIFY(history);
    QCOMPARE(history->exams.size(), 2);
    // historyof() gives the newest first as well, and callers rely on index 0 being the latest.
    QCOMPARE(history->exams[0].score, QStringLiteral("84"));
    QCOMPARE(history->exams[1].score, QStringLiteral("42"));
}

void TestHistory::failedHistoryStoresNeither_data() {
    QTest::addColumn<bool>("examination");
    QTest::newRow("examination") << true;
    QTest::newRow("review") << false;
}

void TestHistory::failedHistoryStoresNeither() {
    QFETCH(bool, examination);
    TempHome home;
    auto p = seededProvider();
    const qint64 id = addSoldier(*p, "15512345A");
    const QString table = examination ? History::ExamTable : History::ReviewTable;
    // The trigger makes the history insert fail while the update of the soldier's row could still
    // succeed. ABORT undoes the failing statement alone and leaves an open transaction open, so
    // keeping the two together is the work of the code that stores them.
    exec(*p, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT "
                            "RAISE(ABORT, 'the disk could not be written'); END")
                 .arg(table));
    const QStringList before = dump(*p->database, Schema::Users);
    const bool stored = examination ? finish(*p, id, 1) : review(*p, id, "25.00", "5,5,5,5,5,5");
    QVERIFY(!stored);
    // The whole Users table is compared, so neither the score, the status nor the review fields
    // may have moved without a history entry.
    QCOMPARE(dump(*p->database, Schema::Users), before);
    QCOMPARE(rowsOf(*p, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"0"});
    // The connection is usable afterwards.
    exec(*p, QStringLiteral("DROP TRIGGER refuse"));
    // The same action succeeds once the trigger is gone: the failure left no transaction open and
    // no state that blocks a retry.
    QVERIFY(examination ? finish(*p, id, 1) : review(*p, id, "25.00", "5,5,5,5,5,5"));
    QCOMPARE(rowsOf(*p, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"1"});
}

void TestHistory::reviewKeepsEveryReview() {
    TempHome home;
    auto p = seededProvider();
    const qint64 id = addSoldier(*p, "JC-100200A");
    QVERIFY(review(*p, id, "24.99", "5,5,5,5,5,5"));
    QVERIFY(review(*p, id, "41.65", "8,8,9,8,8,9"));
    QCOMPARE(rowsOf(*p,
                    "SELECT army_no, bn, jcoreview, jcoanswervalue FROM ReviewHistory ORDER "
                    "BY taken DESC"),
             (QStringList{"JC-100200A|5 RAJ RIF|41.65|8,8,9,8,8,9",
                          "JC-100200A|5 RAJ RIF|24.99|5,5,5,5,5,5"}));
    const auto history = p->historyof(kBn, "JC-100200A");
    QVERIFY(history);
    QCOMPARE(history->reviews.size(), 2);
    // Review scores run the opposite way to examination scores: 41.65 is normal and 24.99
    // moderate, while an examination with 42 is extremely severe and one with 0 normal.
    QCOMPARE(history->reviews[0].band, QStringLiteral("NORMAL STRESS"));
    QCOMPARE(history->reviews[1].band, QStringLiteral("MODERATE STRESS"));
}

void TestHistory::historyFollowsTheRow_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("left");  // army_no|bn of the history rows afterwards

    QTest::newRow("soldier deleted") << "delete" << QStringList{"B2|5 RAJ RIF"};
    // History is tied to army number and battalion, not to a row id, so it must stay as long as
    // another row carries the same pair.
    QTest::newRow("soldier deleted, a row of the same army number stays")
        << "delete one of two" << QStringList{"A1|5 RAJ RIF", "B2|5 RAJ RIF"};
    QTest::newRow("battalion deleted with its soldiers")
        << "delete battalion" << QStringList{"B2|5 RAJ RIF"};
    QTest::newRow("DELETE ALL") << "delete all" << QStringList{};
    QTest::newRow("army number corrected")
        << "edit" << QStringList{"A1X|5 RAJ RIF", "B2|5 RAJ RIF"};
    // A change that leaves the army number alone must neither drop the entries nor double them.
    QTest::newRow("name corrected") << "edit name" << QStringList{"A1|5 RAJ RIF", "B2|5 RAJ RIF"};
}

void TestHistory::historyFollowsTheRow() {
    QFETCH(QString, change);
    QFETCH(QStringList, left);
    TempHome home;
    auto p = seededProvider();
    // A1 gets an examination and a review, so both history tables are exercised; B2, in another
    // battalion, shows that no change reaches beyond its target.
    const qint64 a1 = addSoldier(*p, "A1", "7 JAT");
    const qint64 b2 = addSoldier(*p, "B2");
    QVERIFY(p->insertdata(Schema::Bataliyan, {{"bnname", "7 JAT"}, {"postedstr", "800"}}));
    QVERIFY(finish(*p, a1, 1));
    QVERIFY(review(*p, a1, "25.00", "5,5,5,5,5,5"));
    QVERIFY(finish(*p, b2, 1));
    // History is read back with the battalion the test named, so the rows of A1
    // carry "7 JAT"; bring them to kBn to compare one list.
    const auto historyRows = [&] {
        QStringList rows = rowsOf(*p,
                                  "SELECT army_no, bn FROM ExamHistory UNION ALL SELECT "
                                  "army_no, bn FROM ReviewHistory");
        // Once the battalion is replaced, an examination and a review of one soldier read the
        // same, and removing duplicates leaves one line for each army number. The final sort makes
        // the result independent of the order in which the tables return rows.
        rows.replaceInStrings(QStringLiteral("|7 JAT"), QStringLiteral("|") + kBn);
        rows.removeDuplicates();
        rows.sort();
        return rows;
    };
    QCOMPARE(historyRows(), (QStringList{"A1|5 RAJ RIF", "B2|5 RAJ RIF"}));

    if (change == "delete") {
        QVERIFY(p->deleteuser(QString::number(a1)));
    } else if (change == "delete one of two") {
        // A second row with the same army number and battalion; deleting the first must now leave
        // the history in place.
        addSoldier(*p, "A1", "7 JAT");
        QVERIFY(p->deleteuser(QString::number(a1)));
    } else if (change == "delete battalion") {
        // The provider's lists are loaded first, then the battalion is named by text and by row
        // id, because deleteselectedBnUser() takes no arguments and works from that state.
        QVERIFY(p->getuserwithoutlimit());
        QVERIFY(p->getbnlist());
        p->addedbn = QStringLiteral("7 JAT");
        p->selectedBnId = scalar(*p, "SELECT id FROM Bataliyan WHERE bnname = '7 JAT'");
        QVERIFY(p->deleteselectedBnUser());
    } else if (change == "delete all") {
        QVERIFY(p->deletealluser());
    } else if (change == "edit" || change == "edit name") {
        // updateusers() reads the new values from the provider's text controllers. Both edit cases
        // change the name; "edit" alone changes the army number, from A1 to A1X.
        p->addedbn = QStringLiteral("7 JAT");
        p->armyNoCtrl.setText(change == "edit" ? QStringLiteral("A1X") : QStringLiteral("A1"));
        p->nameCtrl.setText(QStringLiteral("RAM SINGH"));
        QVERIFY(p->updateusers(QString::number(a1)));
    }
    QCOMPARE(historyRows(), left);
}

void TestHistory::mergeBringsHistoryOnce() {
    TempHome home;
    auto ours = seededProvider();
    const qint64 here = addSoldier(*ours, "a1");
    QVERIFY(finish(*ours, here, 1));

    CommonProvider other;
    // A second, complete installation in the same home under another file name, filled through the
    // same program code as ours.
    const QString otherPath = home.path() + QStringLiteral("/other.db");
    QVERIFY(startDatabase(other, otherPath).ok);
    // "A1" is our "a1" in other letters; "N9" is new here.
    const qint64 there = addSoldier(other, "A1");
    QVERIFY(finish(other, there, 2));
    QVERIFY(review(other, there, "30.00", "6,6,6,6,6,6"));
    const qint64 newcomer = addSoldier(other, "N9", "9 NEW");
    // Two examinations with weights 0 and 3 give the scores 0 and 126, so a newcomer must bring
    // all of the history and not just the latest result.
    QVERIFY(finish(other, newcomer, 0));
    QVERIFY(finish(other, newcomer, 3));

    const Merge::Outcome first = ours->mergeDatabase(otherPath);
    QVERIFY2(first.ok, qPrintable(first.error));
    // N9 is the one added; A1 matches our a1 despite the letter case and counts as updated.
    QCOMPARE(PersonnelImport::countsLine(first.counts),
             QStringLiteral("added 1, updated 1, skipped 0"));
    // The other installation's entries of "A1" come under our soldier "a1".
    QCOMPARE(rowsOf(*ours, "SELECT army_no, bn, score FROM ExamHistory ORDER BY army_no, score"),
             (QStringList{"N9|9 NEW|0", "N9|9 NEW|126", "a1|5 RAJ RIF|42", "a1|5 RAJ RIF|84"}));
    QCOMPARE(rowsOf(*ours, "SELECT army_no, bn, jcoreview FROM ReviewHistory"),
             QStringList{"a1|5 RAJ RIF|30.00"});
    // Ids are part of this snapshot, so entries deleted and inserted again would show. The five
    // empty texts pad the review's six columns to the eleven of ExamHistory, as UNION ALL needs
    // equal counts.
    const QStringList once = rowsOf(*ours,
                                    "SELECT * FROM ExamHistory UNION ALL SELECT id, "
                                    "army_no, bn, taken, jcoreview, jcoanswervalue, "
                                    "'', '', '', '', '' FROM ReviewHistory");

    // The same file a second time: the entries are recognised as already present and nothing is
    // added.
    const Merge::Outcome second = ours->mergeDatabase(otherPath);
    QVERIFY2(second.ok, qPrintable(second.error));
    QCOMPARE(rowsOf(*ours,
                    "SELECT * FROM ExamHistory UNION ALL SELECT id, army_no, bn, taken, "
                    "jcoreview, jcoanswervalue, '', '', '', '', '' FROM ReviewHistory"),
             once);
}

void TestHistory::mergeOfOlderInstallation() {
    TempHome home;
    auto ours = seededProvider();
    // A copy of the old installation's file, merged as it is (it is only read).
    const QString old = fixtureCopy(home);
    const QByteArray before = fileBytes(old);
    QStringList examined;
    QStringList reviewed;
    {
        SQLite::Database source(old.toStdString());
        examined = rowsOf(source,
                          "SELECT army_no, bn, '', score FROM Users WHERE ExamStatus = '1' "
                          "ORDER BY id");
        reviewed = rowsOf(source,
                          "SELECT army_no, bn, '', jcoreview FROM Users WHERE "
                          "isjcoreview = '1' ORDER BY id");
    }
    // The second round expects the same lists again. These entries have an empty date, so they
    // must be recognised as present without a moment to compare.
    for (int round = 0; round < 2; ++round) {
        const Merge::Outcome outcome = ours->mergeDatabase(old);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(rowsOf(*ours, "SELECT army_no, bn, taken, score FROM ExamHistory ORDER BY id"),
                 examined);
        QCOMPARE(
            rowsOf(*ours, "SELECT army_no, bn, taken, jcoreview FROM ReviewHistory ORDER BY id"),
            reviewed);
    }
    // The source is neither upgraded nor touched by the merge, so the old installation can go on
    // using it.
    QCOMPARE(fileBytes(old), before);
    // Merging from schema 0 must not carry the old version number into our database.
    QCOMPARE(Migration::storedVersion(*ours->database), Migration::currentVersion());

    // A newer installation's file is refused.
    const QString newer = home.path() + QStringLiteral("/newer.db");
    {
        CommonProvider maker;
        QVERIFY(startDatabase(maker, newer).ok);
        exec(maker,
             QStringLiteral("PRAGMA user_version = %1").arg(Migration::currentVersion() + 1));
    }
    const Merge::Outcome refused = ours->mergeDatabase(newer);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(QStringLiteral("newer than this version of the program")),
             qPrintable(refused.error));
}

void TestHistory::soldierHistoryLabelled() {
    TempHome home;
    auto p = seededProvider();
    const qint64 id = addSoldier(*p, "15512345A");
    // Stored before history was kept, then examined twice.
    exec(*p, QStringLiteral("INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist) "
                            "VALUES ('15512345A', '%1', '', '20', '[]')")
                 .arg(kBn));
    QVERIFY(finish(*p, id, 0));
    QVERIFY(finish(*p, id, 1));
    const auto history = p->historyof(kBn, "15512345A");
    QVERIFY(history);
    QCOMPARE(history->exams.size(), 3);
    // Newest first: weight 1 gives 42, weight 0 gives 0, and the undated entry with 20 comes last.
    QCOMPARE(history->exams[0].category, QStringLiteral("EXTREMELY SEVERE STRESS"));  // 42
    QCOMPARE(history->exams[1].category, QStringLiteral("NORMAL STRESS"));            // 0
    QCOMPARE(history->exams[2].category, QStringLiteral("MODERATE STRESS"));          // 20
    QCOMPARE(history->exams[2].when, History::BeforeHistoryLabel);
    // The label shows the day alone, taken in UTC like the stored moment, so the expected day is
    // worked out in UTC too.
    QCOMPARE(history->exams[0].when,
             QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(history->exams[0].subscales);
    // Every answer is 1, so a scale's sum equals its number of questions: the Stress scale takes
    // 14 of the 42.
    QCOMPARE((*history->exams[0].subscales)[Subscales::Scale::Stress].sum, 14);
    // An empty answer list has nothing to add up, so the result is absent instead of a row of
    // zeros.
    QVERIFY(!history->exams[2].subscales);

    // Labels follow today's category rows, never stored ones.
    QVERIFY(setCriteriaRows(*p, {{"LOW", "0", "30"}, {"HIGH", "31", "200"}}));
    const auto relabelled = p->historyof(kBn, "15512345A");
    QVERIFY(relabelled);
    QCOMPARE(relabelled->exams[0].category, QStringLiteral("HIGH"));
    QCOMPARE(relabelled->exams[2].category, QStringLiteral("LOW"));
}

void TestHistory::dueRule_data() {
    QTest::addColumn<QString>("latest");  // "none" for no history row
    QTest::addColumn<QString>("examStatus");
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("monthsSince");

    // Today is 15 December 2026.
    QTest::newRow("never examined") << "none"
                                    << "0" << 6 << true << "NEVER" << 0;
    QTest::newRow("left midway, never completed") << "none"
                                                  << "2" << 6 << true << "NEVER" << 0;
    // The row says completed but no history entry exists: the soldier was examined at an unknown
    // time, which differs from NEVER, though both are due.
    QTest::newRow("appeared where no history was kept") << "none"
                                                        << "1" << 6 << true << "UNKNOWN" << 0;
    QTest::newRow("before history") << ""
                                    << "1" << 6 << true << "UNKNOWN" << 0;
    // 15 June plus six months is 15 December, the fixed day of the test: due on the very day the
    // months are full.
    QTest::newRow("exactly six months") << "2026-06-15T09:00:00.000Z"
                                        << "1" << 6 << true << "2026-06-15" << 6;
    // 16 June plus six months is 16 December, one day ahead, so five full months count and the
    // soldier is not yet due.
    QTest::newRow("one day less than six months") << "2026-06-16T00:00:00.000Z"
                                                  << "1" << 6 << false << "2026-06-16" << 5;
    // The last millisecond of 14 June still belongs to the 14th; the time of day plays no part in
    // the rule.
    QTest::newRow("one day more than six months") << "2026-06-14T23:59:59.999Z"
                                                  << "1" << 6 << true << "2026-06-14" << 6;
    QTest::newRow("three months, due after three") << "2026-09-15T12:00:00.000Z"
                                                   << "1" << 3 << true << "2026-09-15" << 3;
    QTest::newRow("yesterday, due after one month") << "2026-12-14T12:00:00.000Z"
                                                    << "1" << 1 << false << "2026-12-14" << 0;
    // With zero months any past examination is due at once, even one of the same day.
    QTest::newRow("today, due after zero months") << "2026-12-15T08:00:00.000Z"
                                                  << "1" << 0 << true << "2026-12-15" << 0;
    // 02:00 at +05:30 is 20:30 UTC on the 15th, so six months are full. Read as the 16th it would
    // not be due.
    QTest::newRow("a moment in another zone counts in UTC")
        << "2026-06-16T02:00:00+05:30"
        << "1" << 6 << true << "2026-06-15" << 6;
    // Text that cannot be read as a moment is treated like an empty one: due, with the date
    // unknown, so that a damaged entry does not hide a soldier.
    QTest::newRow("a moment that is no date") << "yesterday"
                                              << "1" << 6 << true << "UNKNOWN" << 0;
}

void TestHistory::dueRule() {
    QFETCH(QString, latest);
    QFETCH(QString, examStatus);
    QFETCH(int, months);
    QFETCH(bool, due);
    QFETCH(QString, label);
    QFETCH(int, monthsSince);
    // Two cases must stay apart: no history entry at all is nullopt, while an entry without a date
    // is an empty text.
    const std::optional<QString> moment =
        latest == QLatin1String("none") ? std::nullopt : std::optional(latest);
    // The day is passed in, so the expected values do not drift with the calendar.
    const History::DueState state =
        History::dueState(moment, examStatus, months, QDate(2026, 12, 15));
    QCOMPARE(state.due, due);
    QCOMPARE(History::lastExamLabel(state), label);
    QCOMPARE(state.monthsSince, monthsSince);
}

void TestHistory::dueList() {
    TempHome home;
    auto p = seededProvider();
    // In UTC, because the rule counts days in UTC; a local date could be a day off around
    // midnight.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // Inserts the entry with a chosen moment, which finish() cannot do. The soldier's row stays at
    // status 0, so being due has to follow from the history.
    const auto examinedOn = [&](const QString& armyNo, const QString& bn, const QString& taken) {
        addSoldier(*p, armyNo, bn);
        exec(*p, QStringLiteral("INSERT INTO ExamHistory (army_no, bn, taken, score) VALUES "
                                "('%1', '%2', '%3', '10')")
                     .arg(armyNo, bn, taken));
    };
    const QString old =
        QDateTime(today.addMonths(-7), QTime(10, 0), QTimeZone::utc()).toString(Qt::ISODateWithMs);
    const QString recent =
        QDateTime(today.addMonths(-1), QTime(10, 0), QTimeZone::utc()).toString(Qt::ISODateWithMs);
    examinedOn("OLD1", kBn, old);
    examinedOn("NEW1", kBn, recent);
    // Twice examined: the latest counts.
    examinedOn("BOTH", "7 JAT", old);
    exec(*p, QStringLiteral("INSERT INTO ExamHistory (army_no, bn, taken, score) VALUES "
                            "('BOTH', '7 JAT', '%1', '12')")
                 .arg(recent));
    addSoldier(*p, "NONE", "7 JAT");

    // Runs the list with a limit of six months, for one battalion or, with nullopt, for all, and
    // turns each soldier into one line of text.
    const auto due = [&](const std::optional<QString>& bn) {
        QStringList lines;
        History::forEachDue(*p->database, bn, 6, today, [&](const History::DueSoldier& s) {
            lines << s.armyNo + QLatin1Char('|') + History::lastExamLabel(s.state) +
                         QLatin1Char('|') + QString::number(s.state.monthsSince);
        });
        return lines;
    };
    // NEW1 and BOTH are absent: their latest examination is one month old, even though BOTH also
    // has an entry of seven months.
    QCOMPARE(
        due(std::nullopt),
        (QStringList{"OLD1|" + today.addMonths(-7).toString("yyyy-MM-dd") + "|7", "NONE|NEVER|0"}));
    // The same call limited to one battalion drops OLD1, who belongs to the other.
    QCOMPARE(due(QStringLiteral("7 JAT")), QStringList{"NONE|NEVER|0"});
}

void TestHistory::trend_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("worse");

    // The default names form a scale of normal, mild, moderate, severe and extremely severe; a
    // result counts as worse from two steps up. Normal to moderate is two, normal to mild just
    // one.
    QTest::newRow("two steps worse") << "NORMAL STRESS"
                                     << "MODERATE STRESS" << true;
    QTest::newRow("one step worse") << "NORMAL STRESS"
                                    << "MILD STRESS" << false;
    QTest::newRow("three steps worse") << "MILD STRESS"
                                       << "EXTREMELY SEVERE STRESS" << true;
    QTest::newRow("four steps worse") << "NORMAL STRESS"
                                      << "EXTREMELY SEVERE STRESS" << true;
    QTest::newRow("same") << "SEVERE STRESS"
                          << "SEVERE STRESS" << false;
    QTest::newRow("two steps better") << "SEVERE STRESS"
                                      << "MILD STRESS" << false;
    // A name outside the default scale has no place on it, so no distance can be measured and the
    // answer is false, whichever side it is on.
    QTest::newRow("not a default name before") << "LOW"
                                               << "SEVERE STRESS" << false;
    QTest::newRow("not a default name now") << "NORMAL STRESS"
                                            << "NO CATEGORY" << false;
    // A label joined from two categories is not taken apart, although each half alone would be two
    // or more steps worse.
    QTest::newRow("joined labels") << "NORMAL STRESS"
                                   << "MODERATE STRESS-SEVERE STRESS" << false;
    // Names are compared letter for letter, so another case counts as an unknown name.
    QTest::newRow("other case") << "normal stress"
                                << "MODERATE STRESS" << false;
}

void TestHistory::trend() {
    QFETCH(QString, before);
    QFETCH(QString, latest);
    QFETCH(bool, worse);
    QCOMPARE(History::worseThanBefore(before, latest), worse);
}

void TestHistory::worseningOfAPage() {
    TempHome home;
    auto p = seededProvider();
    const qint64 worse = addSoldier(*p, "W1");
    const qint64 steady = addSoldier(*p, "S1");
    const qint64 once = addSoldier(*p, "O1");
    QVERIFY(finish(*p, worse, 0));   // 0: NORMAL
    // From 0 to 42 is normal to extremely severe, four steps, well over the two needed for the
    // mark.
    QVERIFY(finish(*p, worse, 1));   // 42: EXTREMELY SEVERE
    QVERIFY(finish(*p, steady, 1));  // 42
    QVERIFY(finish(*p, steady, 1));  // 42
    // With a single examination there is nothing to compare, so a high score alone gives no mark.
    QVERIFY(finish(*p, once, 1));    // only one examination
    // A re-examination started and left after worsening keeps the mark: the history
    // says what was completed.
    p->selecteduser = std::make_shared<UsersModal>();
    p->selecteduser->id = worse;
    // This sets the row's score to 0 and its status to 2; a comparison that used the row instead
    // of the history would lose the worsening.
    QVERIFY(p->updatestatus());
    // Loads the soldiers into finalUserList, the list that worseningof() is asked about next.
    QVERIFY(p->getuserdata(0, false));
    const auto marked = p->worseningof(p->finalUserList);
    QVERIFY(marked);
    // The result is a set of row ids: S1 with two equal scores and O1 with one examination are
    // left out.
    QCOMPARE(*marked, QSet<qint64>{worse});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows
// has to come after the class, because it holds the code generated for it.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
