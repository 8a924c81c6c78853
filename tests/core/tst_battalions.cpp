// Adding battalions and deleting one with its soldiers, against a real database file.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QSignalSpy>
#include <QTest>

#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Goes straight through insertdata() rather than addbn(), so a test can have a battalion in place
// without filling the screen's text fields. A failing QVERIFY returns from this helper alone: the
// test is marked as failed, but the caller carries on.
void addBattalion(CommonProvider& p, const QString& name) {
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", name}, {"postedstr", "800"}}));
}

// The soldier is tied to the battalion by its name in bn, not by an id. That is why deletion() can
// store a name in another letter case and get soldiers that are not deleted.
void addSoldier(CommonProvider& p, const QString& armyNo, const QString& bn) {
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", armyNo}, {"bn", bn}, {"ExamStatus", "0"}}));
}

// The id is given when the row is inserted, so the tests look it up by name instead of assuming a
// number.
QString bnId(CommonProvider& p, const QString& name) {
    return scalar(p, QStringLiteral("SELECT id FROM Bataliyan WHERE bnname = '%1'").arg(name));
}

// Each recorded emission is a list of arguments, and the text is the first of them. The texts keep
// the order of emission, so one comparison with a list checks number, wording and order together.
QStringList messages(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& call : spy) {
        out << call.at(0).toString();
    }
    return out;
}

// The operator chose `name` on the battalion screen.
void choose(CommonProvider& p, const QString& name) {
    QVERIFY(p.getbnlist());
    p.addedbn = name;
    // Name and id have to describe the same row: soldiers carry the name, while the battalion's
    // own row is found by its id.
    p.selectedBnId = bnId(p, name);
}

}  // namespace

// Each test builds its own home and provider, so nothing carries over from one test or data row to
// the next. A slot ending in _data supplies the rows for the slot of the same name, which then
// runs once per row.
class TestBattalions : public QObject {
    Q_OBJECT

  private slots:
    void addbn_data();
    void addbn();
    void failedInsertWarnsAndKeepsTheTexts();
    void selectBnIsListedOnce();
    void deletion_data();
    void deletion();
    void deletionFailingMidwayChangesNothing_data();
    void deletionFailingMidwayChangesNothing();
    void failedCommitLeavesNoTransactionOpen();
    void deletingAVanishedBattalionFails();
};

void TestBattalions::addbn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("strength");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("warning");
    // Kept apart from result because an exact duplicate returns true and still stores nothing.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("fieldsEmptied");

    // The list holds "1 JAK RIF" already.
    QTest::newRow("new") << "14 RAJPUT"
                         << "790" << true << "" << true << true;
    // Names are compared exactly as typed. Another letter case or surrounding blanks make a
    // different battalion, and the row is stored with them.
    QTest::newRow("other case is new") << "1 jak rif"
                                       << "790" << true << "" << true << true;
    QTest::newRow("surrounding blanks are new") << " 1 JAK RIF "
                                                << "790" << true << "" << true << true;
    // The strength is kept as text, so words are accepted; an empty text is refused.
    QTest::newRow("strength in letters") << "2 SIKH"
                                         << "EIGHT HUNDRED" << true << "" << true << true;
    // The duplicate counts as handled: the call returns true and the fields are emptied, but there
    // is a warning and no new row. The blank at the end of the warning is part of the compared
    // text.
    QTest::newRow("exact duplicate") << "1 JAK RIF"
                                     << "790" << true << "BN ADDED ALREADY " << false << true;
    QTest::newRow("no name") << ""
                             << "790" << false << "PLEASE ENTER BN/REGT NAME" << false << false;
    QTest::newRow("no strength") << "2 SIKH"
                                 << "" << false << "PLEASE ENTER POSTED STR" << false << false;
}

void TestBattalions::addbn() {
    QFETCH(QString, name);
    QFETCH(QString, strength);
    QFETCH(bool, result);
    QFETCH(QString, warning);
    QFETCH(bool, stored);
    QFETCH(bool, fieldsEmptied);

    // Locals are destroyed in reverse order, so the provider goes before the home that its
    // database file lies in.
    TempHome home;
    auto p = seededProvider();
    addBattalion(*p, QStringLiteral("1 JAK RIF"));
    QVERIFY(p->getbnlist());
    // The spies start after the setup, so they record just the notices sent by the call under
    // test.
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    p->bnNameCtrl.setText(name);
    p->postedStrCtrl.setText(strength);

    QCOMPARE(p->addbn(), result);
    QCOMPARE(p->lastAddOk, result);
    // The saving flag has to be down again on each way out, including the early refusals for a
    // missing name or strength.
    QVERIFY(!p->isBnSaving);
    // An empty warning in the data means that no signal was sent at all, not a signal with an
    // empty text.
    QCOMPARE(messages(warnings), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(messages(successes),
             stored ? QStringList{QStringLiteral("BN ADDED SUCCESSFULLY")} : QStringList());
    const QString count = scalar(*p, QStringLiteral("SELECT count(*) FROM Bataliyan"));
    // One battalion was there before the call, so a stored row makes two and a refused one leaves
    // one.
    QCOMPARE(count, stored ? QStringLiteral("2") : QStringLiteral("1"));
    if (stored) {
        // The highest id comes first, so the value compared belongs to the row just added, for
        // example "14 RAJPUT|790". Blanks around the name must survive too.
        QCOMPARE(scalar(*p, QStringLiteral("SELECT bnname || '|' || postedstr FROM Bataliyan "
                                           "ORDER BY id DESC")),
                 name + QLatin1Char('|') + strength);
        QVERIFY(p->bnNames.contains(name));  // the list was read again
    }
    QCOMPARE(p->bnNameCtrl.isEmpty() && p->postedStrCtrl.isEmpty(), fieldsEmptied);
    // The check above is also satisfied when just one of the two fields was emptied, so both texts
    // are compared one by one. For "no name" the typed strength 790 must still be there.
    if (!fieldsEmptied) {
        QCOMPARE(p->bnNameCtrl.text(), name);
        QCOMPARE(p->postedStrCtrl.text(), strength);
    }
}

void TestBattalions::failedInsertWarnsAndKeepsTheTexts() {
    TempHome home;
    auto p = seededProvider();
    // RAISE(ABORT) makes SQLite refuse the insert with this message, which gives a repeatable
    // failure without a disk that is really full. The trigger comes after the seeding, since its
    // table must exist.
    exec(*p, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Bataliyan "
                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    p->bnNameCtrl.setText(QStringLiteral("14 RAJPUT"));
    p->postedStrCtrl.setText(QStringLiteral("790"));

    QVERIFY(!p->addbn());
    QVERIFY(!p->lastAddOk);
    QVERIFY(!p->isBnSaving);
    QCOMPARE(successes.count(), 0);
    QCOMPARE(warnings.count(), 1);
    // The start of the warning and the database's own message are checked separately, so wording
    // between or around them may vary.
    QVERIFY(warnings.at(0).at(0).toString().startsWith(QStringLiteral("BN NOT ADDED: ")));
    QVERIFY(warnings.at(0).at(0).toString().contains(QStringLiteral("disk is full")));
    QCOMPARE(p->bnNameCtrl.text(), QStringLiteral("14 RAJPUT"));
    QCOMPARE(p->postedStrCtrl.text(), QStringLiteral("790"));
}

void TestBattalions::selectBnIsListedOnce() {
    TempHome home;
    auto p = seededProvider();
    addBattalion(*p, QStringLiteral("1 JAK RIF"));
    QVERIFY(p->getbnlist());
    // "SELECT BN" is also the heading that deletion() expects at the front of bnNames. When a
    // battalion really has that name, the list holds it once, in its place after "1 JAK RIF", with
    // no second entry at the front.
    p->bnNameCtrl.setText(QStringLiteral("SELECT BN"));
    p->postedStrCtrl.setText(QStringLiteral("1"));
    QVERIFY(p->addbn());
    QCOMPARE(p->bnNames, (QStringList{QStringLiteral("1 JAK RIF"), QStringLiteral("SELECT BN")}));
}

void TestBattalions::deletion_data() {
    QTest::addColumn<bool>("loadSoldiers");
    // Battalion name given to A1 and A2.
    QTest::addColumn<QString>("soldierBn");
    QTest::addColumn<QStringList>("soldiersLeft");

    // The chosen battalion is "1 JAK RIF"; soldier "B1" of "14 RAJPUT" is never touched.
    QTest::newRow("soldiers loaded") << true << "1 JAK RIF" << QStringList{QStringLiteral("B1")};
    // Nothing loaded since start: only the battalion row goes.
    QTest::newRow("nothing loaded")
        << false << "1 JAK RIF"
        << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")};
    // The look-up ignores case, the delete does not: the soldiers stay.
    QTest::newRow("name differs in case")
        << true << "1 jak rif"
        << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")};
}

void TestBattalions::deletion() {
    QFETCH(bool, loadSoldiers);
    QFETCH(QString, soldierBn);
    QFETCH(QStringList, soldiersLeft);

    TempHome home;
    auto p = seededProvider();
    addBattalion(*p, QStringLiteral("1 JAK RIF"));
    addBattalion(*p, QStringLiteral("14 RAJPUT"));
    addSoldier(*p, QStringLiteral("A1"), soldierBn);
    addSoldier(*p, QStringLiteral("B1"), QStringLiteral("14 RAJPUT"));
    // Added after B1, so the other battalion's soldier stands between the two that are to be
    // deleted.
    addSoldier(*p, QStringLiteral("A2"), soldierBn);
    if (loadSoldiers) {
        QVERIFY(p->getuserwithoutlimit());
    }
    choose(*p, QStringLiteral("1 JAK RIF"));
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);

    QVERIFY(p->deleteselectedBnUser());
    QCOMPARE(warnings.count(), 0);
    QCOMPARE(messages(successes), QStringList{QStringLiteral("BN DELETE SUCCESSFULLY ")});
    QCOMPARE(scalar(*p, QStringLiteral("SELECT group_concat(bnname) FROM Bataliyan")),
             QStringLiteral("14 RAJPUT"));
    // The inner query sorts first because group_concat() by itself promises no order. With all
    // three soldiers left the text is "A1,A2,B1".
    QCOMPARE(scalar(*p, QStringLiteral("SELECT group_concat(army_no) FROM "
                                       "(SELECT army_no FROM Users ORDER BY army_no)")),
             soldiersLeft.join(QLatin1Char(',')));
    // After a deletion the choice falls back to the heading, and the list read again starts with
    // that heading.
    QCOMPARE(p->addedbn, QStringLiteral("SELECT BN"));
    QCOMPARE(p->bnNames, (QStringList{QStringLiteral("SELECT BN"), QStringLiteral("14 RAJPUT")}));
    // The soldiers held in memory must match the database. The comparison is case-sensitive, so
    // those of "1 jak rif" pass it.
    for (const UserPtr& u : p->allUsers) {
        QVERIFY(u->bn != QLatin1String("1 JAK RIF"));
    }
}

void TestBattalions::deletionFailingMidwayChangesNothing_data() {
    QTest::addColumn<QString>("refusingTable");
    QTest::addColumn<QString>("warning");
    QTest::newRow("battalion row refused") << "Bataliyan"
                                           << "BN NOT DELETED: ";
    QTest::newRow("soldiers refused") << "Users"
                                      << "USERS NOT DELETED: ";
}

void TestBattalions::deletionFailingMidwayChangesNothing() {
    QFETCH(QString, refusingTable);
    QFETCH(QString, warning);

    TempHome home;
    auto p = seededProvider();
    addBattalion(*p, QStringLiteral("1 JAK RIF"));
    addSoldier(*p, QStringLiteral("A1"), QStringLiteral("1 JAK RIF"));
    addSoldier(*p, QStringLiteral("A2"), QStringLiteral("1 JAK RIF"));
    // Needed for the "soldiers refused" row: soldiers that were not loaded are not deleted, so the
    // trigger on Users would not fire.
    QVERIFY(p->getuserwithoutlimit());
    choose(*p, QStringLiteral("1 JAK RIF"));
    // The trigger refuses the delete in one of the two tables, so whatever was already deleted
    // from the other has to be undone.
    exec(*p, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 "
                            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END")
                 .arg(refusingTable));
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);

    QVERIFY(!p->deleteselectedBnUser());
    QCOMPARE(successes.count(), 0);
    QCOMPARE(warnings.count(), 1);
    QVERIFY(warnings.at(0).at(0).toString().startsWith(warning));
    QVERIFY(warnings.at(0).at(0).toString().contains(QStringLiteral("database is locked")));
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Users")), QStringLiteral("2"));
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Bataliyan")), QStringLiteral("1"));
    // The choice and the lists in memory stay as they were too, so the operator can try again.
    QCOMPARE(p->addedbn, QStringLiteral("1 JAK RIF"));
    QCOMPARE(p->allUsers.size(), 2);
    QVERIFY(p->bnNames.contains(QStringLiteral("1 JAK RIF")));
}

// Another program reads the file while the battalion is deleted: the commit cannot
// get the file and fails. All of the deletion is undone, the operator is told why,
// and the next write really reaches the file.
void TestBattalions::failedCommitLeavesNoTransactionOpen() {
    TempHome home;
    auto p = seededProvider();
    addBattalion(*p, QStringLiteral("1 JAK RIF"));
    addSoldier(*p, QStringLiteral("A1"), QStringLiteral("1 JAK RIF"));
    addSoldier(*p, QStringLiteral("A2"), QStringLiteral("1 JAK RIF"));
    QVERIFY(p->getuserwithoutlimit());
    choose(*p, QStringLiteral("1 JAK RIF"));
    // Milliseconds that SQLite waits for a lock before it gives up; a short wait keeps the test
    // quick.
    p->database->setBusyTimeout(50);
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    {
        SQLite::Database reader(home.databaseFile().toStdString(), SQLite::OPEN_READONLY);
        reader.exec("BEGIN");
        SQLite::Statement read(reader, "SELECT count(*) FROM Users");
        // BEGIN alone takes no lock. This first step reads the table and takes the shared lock,
        // which the open transaction then holds while the deletion tries to commit.
        QVERIFY(read.executeStep());

        QVERIFY(!p->deleteselectedBnUser());
        QCOMPARE(messages(successes), QStringList());
        QCOMPARE(warnings.count(), 1);
        QVERIFY2(
            warnings.at(0).at(0).toString().contains(QStringLiteral("in use by another program")),
            qPrintable(warnings.at(0).at(0).toString()));
        // SQLite keeps a transaction open when its COMMIT fails as busy, so it has to be rolled
        // back explicitly. A value of 1 means that no transaction is open.
        QCOMPARE(sqlite3_get_autocommit(p->database->getHandle()), 1);
        // The statement is reset before COMMIT because an unfinished read would keep the shared
        // lock, and the insert below would then fail as well.
        read.reset();
        reader.exec("COMMIT");
    }
    p->bnNameCtrl.setText(QStringLiteral("2 SIKH"));
    p->postedStrCtrl.setText(QStringLiteral("700"));
    QVERIFY(p->addbn());
    QCOMPARE(messages(successes), QStringList{QStringLiteral("BN ADDED SUCCESSFULLY")});

    // A second connection sees committed data only. The provider's own connection would also show
    // rows from a transaction that was still open.
    SQLite::Database fresh(home.databaseFile().toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(fresh.execAndGet("SELECT group_concat(bnname, '|') FROM Bataliyan").getString(),
             std::string("1 JAK RIF|2 SIKH"));
    QCOMPARE(fresh.execAndGet("SELECT count(*) FROM Users").getInt(), 2);
}

// The row went away meanwhile (another program): no success for nothing.
void TestBattalions::deletingAVanishedBattalionFails() {
    TempHome home;
    auto p = seededProvider();
    addBattalion(*p, QStringLiteral("1 JAK RIF"));
    choose(*p, QStringLiteral("1 JAK RIF"));
    {
        SQLite::Database other(home.databaseFile().toStdString(), SQLite::OPEN_READWRITE);
        // The provider still holds the name and id of the row removed here. A DELETE that matches
        // nothing is no error in SQLite, so the missing row has to be noticed from the number of
        // rows changed or by looking it up.
        other.exec("DELETE FROM Bataliyan");
    }
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    QVERIFY(!p->deleteselectedBn());
    QCOMPARE(successes.count(), 0);
    QCOMPARE(messages(warnings),
             QStringList{QStringLiteral(
                 "BN NOT DELETED: the battalion 1 JAK RIF is no longer in the database")});
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBattalions)
#include "tst_battalions.moc"
