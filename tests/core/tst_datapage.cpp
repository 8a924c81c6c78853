// The personnel data page's rules and operations: cell texts, colours and pop-ups,
// paging through the loaded soldiers, the marital-status and medical-category
// filter, and deleting all personnel data.
#include <QSignalSpy>
#include <QTest>

#include "CommonProvider.h"
#include "DataPageRules.h"
#include "RosterRules.h"
#include "Schema.h"
#include "TestSupport.h"

using namespace DataPageRules;

namespace {

// A QVERIFY that fails here marks the running test as failed but returns from this helper alone,
// so the caller goes on with a soldier missing and may report further failures.
void addSoldier(CommonProvider& p, const Assignments& values) {
    QVERIFY(p.insertdata(Schema::Users, values));
}

// Soldiers "A1".."An" of battalion `bn`, not yet examined.
void addSoldiers(CommonProvider& p, int count, const QString& bn = QStringLiteral("1 BN")) {
    // The numbers are not padded, so as text "A10" would sort before "A2". Expected pages such as
    // A1 to A10 therefore also show that soldiers come in the order they were stored, not in text
    // order.
    for (int i = 1; i <= count; ++i) {
        addSoldier(p, {{"army_no", QStringLiteral("A%1").arg(i)}, {"bn", bn}, {"ExamStatus", "0"}});
    }
}

// The list order is kept, so comparing the result with an expected list checks the sequence as
// well as who is in it.
QStringList armyNos(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->army_no;
    }
    return out;
}

// Sets the two loan fields and leaves the rest at their defaults; tests that need more fill them
// in on the returned copy.
UsersModal soldier(const QString& loancount, const QString& loanstatus) {
    UsersModal u;
    u.loancount = loancount;
    u.loanstatus = loanstatus;
    return u;
}

}  // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, running it once per row. Tests that need a database build their own TempHome and
// provider, so no test depends on what another one stored. TempHome is declared before the
// provider and so is destroyed after it.
class TestDataPage : public QObject {
    Q_OBJECT

  private slots:
    void headings();
    void countedCells_data();
    void countedCells();
    void suggestionCell_data();
    void suggestionCell();
    void evaluationColours_data();
    void evaluationColours();
    void popups_data();
    void popups();
    void pagesReadFromTheTable_data();
    void pagesReadFromTheTable();
    void pagingSeesAnotherProgramsChanges();
    void filter_data();
    void filter();
    void filterShowsCurrentLabels();
    void deleteAllEmptiesBothTables();
    void deleteAllIsAllOrNothing();
};

void TestDataPage::headings() {
    // The column constants index this list, so the size and the named positions are both checked:
    // a heading added or dropped without its constant would shift the texts under the wrong
    // columns.
    QCOMPARE(headers().size(), int(ColumnCount));
    QCOMPARE(headers().first(), QStringLiteral("ARMY NO."));
    QCOMPARE(headers()[Bn], QStringLiteral("Bn"));
    QCOMPARE(headers()[Leave], QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"));
    QCOMPARE(headers().last(), QStringLiteral("SENIOR JCO EVALUATION"));
}

// The loans and SIM cells: the count and "." when there is a count, a blank, the text.
void TestDataPage::countedCells_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::newRow("count and text") << "2"
                                    << "ghar ke liye"
                                    << "2. ghar ke liye";
    // Without a count the "." goes too but the blank stays, so the cell begins with a space.
    QTest::newRow("no count") << ""
                              << "ghar ke liye"
                              << " ghar ke liye";
    // The count is text, not a number, and is shown as it was stored.
    QTest::newRow("count only") << "More Than 3"
                                << ""
                                << "More Than 3. ";
    QTest::newRow("neither") << ""
                             << ""
                             << " ";
    // "0" counts as a count because it is not empty; a test for a number above zero would lose the
    // "0. " here.
    QTest::newRow("zero") << "0"
                          << "nahi"
                          << "0. nahi";
}

void TestDataPage::countedCells() {
    QFETCH(QString, count);
    QFETCH(QString, text);
    QFETCH(QString, cell);
    // Each row is checked against both columns, since loans and SIM follow the same rule from
    // different fields. The SIM pop-up must also repeat the cell text unchanged, with its leading
    // blank.
    QCOMPARE(cellText(soldier(count, text), Loans), cell);
    UsersModal sim;
    sim.simcount = count;
    sim.simcardstatus = text;
    QCOMPARE(cellText(sim, Sim), cell);
    QCOMPARE(popupFor(sim, Sim)->text, cell);
}

// Just the exact lower-case text "null" is shown as an empty cell. "Null" is kept as something a
// soldier may have written.
void TestDataPage::suggestionCell_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("null") << "null"
                          << "";
    QTest::newRow("Null is a text") << "Null"
                                    << "Null";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("text") << "chhutti chahiye"
                          << "chhutti chahiye";
}

void TestDataPage::suggestionCell() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    UsersModal u;
    u.suggestion = stored;
    QCOMPARE(cellText(u, Suggestion), shown);
    QCOMPARE(popupFor(u, Suggestion)->text, shown);
}

// The label must match as a whole and in the same case. "SEVERE STRESS" is also contained in
// "EXTREMELY SEVERE STRESS" and in the joined label, so a search within the text would give those
// rows the wrong colour.
void TestDataPage::evaluationColours_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("colour");
    QTest::newRow("severe") << "SEVERE STRESS"
                            << "#FF9494";
    QTest::newRow("extremely severe") << "EXTREMELY SEVERE STRESS"
                                      << "#FF0000";
    QTest::newRow("other") << "MODERATE STRESS"
                           << "#FFFFFF";
    QTest::newRow("pending") << "PENDING"
                             << "#FFFFFF";
    QTest::newRow("joined") << "SEVERE STRESS-EXTREMELY SEVERE STRESS"
                            << "#FFFFFF";
    QTest::newRow("other case") << "severe stress"
                                << "#FFFFFF";
}

void TestDataPage::evaluationColours() {
    QFETCH(QString, label);
    QFETCH(QString, colour);
    QCOMPARE(evaluationColour(label), colour);
}

void TestDataPage::popups_data() {
    // An empty title marks a column that has no pop-up at all.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("suggestion") << int(Suggestion) << "SUGGESTION"
                                << "ghar door hai";
    QTest::newRow("loans") << int(Loans) << "LOAN"
                           << "1. makaan";
    // The soldier in popups() gets no SIM count, hence the leading blank.
    QTest::newRow("sim") << int(Sim) << "SIM"
                         << " ghar se baat";
    // The stored label is "MILD STRESS-MODERATE STRESS"; the pop-up replaces the joining "-" with
    // a comma and a line break.
    QTest::newRow("joined label, each on a line") << int(SelfEvaluation) << "SELF EVALUATION"
                                                  << "MILD STRESS,\nMODERATE STRESS";
    QTest::newRow("review") << int(JcoEvaluation) << "SENIOR JCO EVALUATION"
                            << "SEVERE STRESS";
    QTest::newRow("army number: no pop-up") << int(ArmyNo) << ""
                                            << "";
    QTest::newRow("name: no pop-up") << int(Name) << ""
                                     << "";
}

void TestDataPage::popups() {
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // One soldier with all the pop-up fields filled serves every row, so a pop-up that reads the
    // wrong field shows a different text and fails.
    UsersModal u = soldier(QStringLiteral("1"), QStringLiteral("makaan"));
    u.army_no = QStringLiteral("A1");
    u.name = QStringLiteral("Ram");
    u.suggestion = QStringLiteral("ghar door hai");
    u.simcardstatus = QStringLiteral("ghar se baat");
    u.scoreCategory = QStringLiteral("MILD STRESS-MODERATE STRESS");
    u.jcoCategory = QStringLiteral("SEVERE STRESS");
    const auto popup = popupFor(u, column);
    if (title.isEmpty()) {
        // The pop-up must be absent, not merely empty, and the return keeps the checks below from
        // reading one that does not exist.
        QVERIFY(!popup);
        return;
    }
    QVERIFY(popup);
    QCOMPARE(popup->title, title);
    QCOMPARE(popup->text, text);
}

// "Prev" and "Next" read their page from the table, as records of their own with their
// review labelled, and count all soldiers; the list of every soldier stays as loaded.
void TestDataPage::pagesReadFromTheTable_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("page");
    QTest::newRow("first of 25") << 25 << 0 << QStringList{"A1", "A2", "A3", "A4", "A5",
                                                           "A6", "A7", "A8", "A9", "A10"};
    QTest::newRow("second of 25") << 25 << 10 << QStringList{"A11", "A12", "A13", "A14", "A15",
                                                             "A16", "A17", "A18", "A19", "A20"};
    QTest::newRow("third of 25") << 25 << 20 << QStringList{"A21", "A22", "A23", "A24", "A25"};
    // An offset at or past the end is not an error: getuserpage still returns true and the page is
    // empty, while soldierCount stays at the number stored.
    QTest::newRow("after exactly 10") << 10 << 10 << QStringList();
    QTest::newRow("far beyond the end") << 10 << 50 << QStringList();
}

void TestDataPage::pagesReadFromTheTable() {
    QFETCH(int, stored);
    QFETCH(int, offset);
    QFETCH(QStringList, page);
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, stored);
    // Gives all soldiers a review in one statement; 35.00 is labelled "MILD STRESS" below. They
    // have no score and ExamStatus "0", so their own evaluation stays empty.
    exec(*p, QStringLiteral("UPDATE Users SET jcoreview = '35.00'"));
    p->addedbn = QStringLiteral("1 BN");
    QVERIFY(p->getuserdata(0, true));
    // The copy holds the same pointers, so the later comparison fails if paging replaces the
    // loaded records, even by others with equal values.
    const UserList before = p->allUsers;

    QVERIFY(p->getuserpage(offset));
    QCOMPARE(armyNos(p->userList), page);
    QCOMPARE(p->finalUserList, p->userList);
    QCOMPARE(p->pageOffset, offset);
    QCOMPARE(p->armyNoList, page);
    QCOMPARE(p->soldierCount, stored);
    QCOMPARE(p->allUsers, before);
    for (const UserPtr& u : p->userList) {
        QCOMPARE(u->jcoCategory, QStringLiteral("MILD STRESS"));
        QCOMPARE(u->scoreCategory, QString());
        // The page's records must not be those of the full list, so labelling a page leaves the
        // loaded soldiers alone.
        QVERIFY(!p->allUsers.contains(u));
    }
}

// Another program adds and deletes soldiers between two page changes: the next page
// begins after the last soldier shown, whatever changed before it, shows the soldiers
// added at the end, and the count line counts what is stored now.
void TestDataPage::pagingSeesAnotherProgramsChanges() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 25);
    QVERIFY(p->getuserdata(0, true));
    // A second provider on the same database file plays the other program; what it writes does not
    // pass through the lists held by p.
    CommonProvider other;
    QVERIFY(other.intdb(p->databasePath()));

    // A soldier of the page on show goes, one comes at the end.
    exec(other, QStringLiteral("DELETE FROM Users WHERE army_no = 'A3'"));
    addSoldier(other, {{"army_no", "A26"}, {"bn", "2 BN"}});
    // The page number is set here by hand, while getuserpage takes the offset of the first row:
    // page 1 goes with offset 10.
    p->pageIndex = 1;
    QVERIFY(p->getuserpage(10));
    // With A3 gone, the first ten rows are A1, A2 and A4 to A11, so skipping ten rows would begin
    // at A12 and nobody would see A11. Continuing after A10, the last soldier shown, begins at
    // A11.
    QCOMPARE(armyNos(p->finalUserList),
             (QStringList{"A11", "A12", "A13", "A14", "A15", "A16", "A17", "A18", "A19", "A20"}));
    QCOMPARE(p->soldierCount, 25);

    // One of the page just left goes, another comes at the end: the last page shows both
    // that came.
    exec(other, QStringLiteral("DELETE FROM Users WHERE army_no = 'A12'"));
    addSoldier(other, {{"army_no", "A27"}, {"bn", "2 BN"}});
    p->pageIndex = 2;
    QVERIFY(p->getuserpage(20));
    // A3 and A12 are gone, so 18 rows precede A21 and skipping 20 would begin at A23. Continuing
    // after A20 gives A21 to A27. The count remains 25 because each deletion was matched by an
    // addition.
    QCOMPARE(armyNos(p->finalUserList),
             (QStringList{"A21", "A22", "A23", "A24", "A25", "A26", "A27"}));
    QCOMPARE(p->soldierCount, 25);

    // Back: the ten stored just before the page left.
    p->pageIndex = 1;
    QVERIFY(p->getuserpage(10));
    // Going back takes the ten rows that precede A21. A12 is missing, so the page reaches back to
    // A10, which the first page had shown before.
    QCOMPARE(armyNos(p->finalUserList),
             (QStringList{"A10", "A11", "A13", "A14", "A15", "A16", "A17", "A18", "A19", "A20"}));
    // And the first page as it is stored now.
    p->pageIndex = 0;
    QVERIFY(p->getuserpage(0));
    // Offset 0 starts at the beginning of the table, not relative to the page left, so A10 and A11
    // appear here as well as on the second page.
    QCOMPARE(armyNos(p->finalUserList),
             (QStringList{"A1", "A2", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11"}));
    QCOMPARE(
        RosterRules::countLine(p->pageIndex, int(p->finalUserList.size()), int(p->soldierCount)),
        QStringLiteral("10 Out Of 25"));
}

// Every soldier of every battalion that matches, in the order of all soldiers; the
// footer goes.
void TestDataPage::filter_data() {
    QTest::addColumn<QString>("marital");
    QTest::addColumn<bool>("notShape1Only");
    QTest::addColumn<QStringList>("expected");
    // "ALL TYPE" switches the marital condition off, so B1 with its lower-case "married" is
    // included.
    QTest::newRow("all types") << "ALL TYPE" << false
                               << QStringList{"A1", "A2", "A3", "B1", "B2", "B3"};
    QTest::newRow("married, both battalions")
        << "MARRIED" << false << QStringList{"A1", "A3", "B2"};
    QTest::newRow("married, not SHAPE 1") << "MARRIED" << true << QStringList{"A3", "B2"};
    // B1 is left out although it is not "SHAPE 1": its category is "MED CAT " with a trailing
    // blank, and the filter wants exactly "MED CAT".
    QTest::newRow("not SHAPE 1 of all types")
        << "ALL TYPE" << true << QStringList{"A3", "B2", "B3"};
    // No match is a valid result: the filter returns true and the list is empty.
    QTest::newRow("nobody") << "SEPARATED" << false << QStringList();
    QTest::newRow("exact text") << "DIVORCED" << false << QStringList{"B3"};
}

void TestDataPage::filter() {
    QFETCH(QString, marital);
    QFETCH(bool, notShape1Only);
    QFETCH(QStringList, expected);
    TempHome home;
    auto p = seededProvider();
    // B1 differs from the filter values by case in one field and by a trailing blank in the other,
    // so it shows that both comparisons are exact.
    const QList<QStringList> rows{
        {"A1", "1 BN", "MARRIED", "SHAPE 1"}, {"A2", "1 BN", "UNMARRIED", "SHAPE 1"},
        {"A3", "1 BN", "MARRIED", "MED CAT"}, {"B1", "2 BN", "married", "MED CAT "},
        {"B2", "2 BN", "MARRIED", "MED CAT"}, {"B3", "2 BN", "DIVORCED", "MED CAT"}};
    for (const QStringList& r : rows) {
        addSoldier(*p, {{"army_no", r[0]},
                        {"bn", r[1]},
                        {"marital_staus", r[2]},
                        {"med_cat", r[3]},
                        {"jcoreview", "5.00"}});
    }
    // The load must come first, because the filter picks its results from the records in allUsers.
    QVERIFY(p->getuserdata(0, true));
    p->maritalFilter = marital;
    p->notShape1Only = notShape1Only;
    // Created after the load, so that the signals counted come from the filter alone.
    QSignalSpy notified(p.get(), &CommonProvider::changed);
    QVERIFY(p->merriageNcatFilter());
    QVERIFY(!p->unfilteredView);
    QVERIFY(!notified.isEmpty());
    QCOMPARE(armyNos(p->finalUserList), expected);
    for (const UserPtr& u : p->finalUserList) {
        QCOMPARE(u->jcoCategory, QStringLiteral("EXTREMELY SEVERE STRESS"));
        // Unlike paging, the filter shows the loaded records themselves, not new ones.
        QVERIFY(p->allUsers.contains(u));
    }
}

// The filter shows the soldiers of all battalions with labels of the category rows
// stored now, although the page load that preceded it labelled only its page.
void TestDataPage::filterShowsCurrentLabels() {
    TempHome home;
    auto p = seededProvider();
    addSoldier(
        *p,
        {{"army_no", "A1"}, {"score", "20"}, {"ExamStatus", "1"}, {"marital_staus", "MARRIED"}});
    addSoldier(
        *p,
        {{"army_no", "A2"}, {"score", "12"}, {"ExamStatus", "1"}, {"marital_staus", "MARRIED"}});
    // With the lower limit at 10, a score of 12 falls under "MILD STRESS" as well as "NORMAL
    // STRESS", and A2 gets both labels joined by "-". A1 with 20 is labelled "MODERATE STRESS".
    exec(*p, QStringLiteral("UPDATE Criteria SET firstvalue = '10' WHERE name = 'MILD STRESS'"));
    QVERIFY(p->getuserdata(0, true));
    p->maritalFilter = QStringLiteral("MARRIED");
    QVERIFY(p->merriageNcatFilter());
    QCOMPARE(cellText(*p->finalUserList[0], SelfEvaluation), QStringLiteral("MODERATE STRESS"));
    QCOMPARE(cellText(*p->finalUserList[1], SelfEvaluation),
             QStringLiteral("NORMAL STRESS-MILD STRESS"));
}

void TestDataPage::deleteAllEmptiesBothTables() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 12);
    QVERIFY(p->insertdata(Schema::Bataliyan, {{"bnname", "1 BN"}, {"postedstr", "12"}}));
    // Starts on the second page, so that the return of pageIndex and pageOffset to 0 can be seen.
    QVERIFY(p->getuserdata(10, true));
    p->pageIndex = 1;
    QSignalSpy success(p.get(), &CommonProvider::successNotice);

    QVERIFY(p->deletealluser());
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Users")), QStringLiteral("0"));
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Bataliyan")), QStringLiteral("0"));
    QCOMPARE(success.size(), 1);
    QCOMPARE(success.first().first().toString(), QStringLiteral("Users Delete Successfully"));
    QVERIFY(p->finalUserList.isEmpty());
    QVERIFY(p->allUsers.isEmpty());
    // The prompt entry stays in the list of battalions when no battalion is left.
    QCOMPARE(p->bnNames, QStringList{"SELECT BN"});
    QCOMPARE(p->pageIndex, 0);
    QCOMPARE(p->pageOffset, 0);
}

// When the battalions cannot be deleted, the soldiers stay too, and the operator is
// told why instead of being told it worked.
void TestDataPage::deleteAllIsAllOrNothing() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 3);
    // The trigger below fires per deleted row, so without a battalion stored the deletion would
    // succeed and the test would check nothing.
    QVERIFY(p->insertdata(Schema::Bataliyan, {{"bnname", "1 BN"}, {"postedstr", "3"}}));
    // In SQLite, ABORT undoes just the statement that failed and keeps earlier ones of the same
    // transaction. If the soldiers were deleted first, they are still there afterwards only when
    // the whole transaction is rolled back.
    exec(*p, QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Bataliyan "
                            "BEGIN SELECT RAISE(ABORT, 'battalions are kept'); END"));
    QVERIFY(p->getuserdata(0, true));
    QSignalSpy success(p.get(), &CommonProvider::successNotice);
    QSignalSpy warning(p.get(), &CommonProvider::warningNotice);
    // Must be set before the call. It also demands the message: the test fails if no warning with
    // this text is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("battalions are kept"));

    QVERIFY(!p->deletealluser());
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Users")), QStringLiteral("3"));
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Bataliyan")), QStringLiteral("1"));
    QVERIFY(success.isEmpty());
    QCOMPARE(warning.size(), 1);
    // The notice carries the database's own reason after the fixed beginning.
    QVERIFY(warning.first().first().toString().startsWith(QStringLiteral("DATA NOT DELETED: ")));
    QVERIFY(warning.first().first().toString().contains(QStringLiteral("battalions are kept")));
    // The page on show must survive the failed deletion too, not just the rows in the table.
    QCOMPARE(p->finalUserList.size(), 3);
}

// Runs on a QCoreApplication, so the tests need no display. The .moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataPage)
#include "tst_datapage.moc"
