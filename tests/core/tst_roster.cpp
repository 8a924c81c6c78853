// The battalion roster: its pages, the form's rules, adding, editing and deleting
// soldiers, against a real database file.
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include "CommonProvider.h"
#include "RosterRules.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// The roster under test is this battalion's. Soldiers of the other one are there to be counted in
// the total and kept off the pages.
const QString kBn = QStringLiteral("1 JAK RIF");
const QString kOther = QStringLiteral("14 RAJPUT");

// `count` soldiers of the roster's battalion and `others` of another, interleaved.
void addSoldiers(CommonProvider& p, int count, int others) {
    // With 13 and 5 the order of insertion is A1, B1, ... A5, B5, A6 ... A13, so the roster's
    // soldiers do not sit in consecutive rows. A failing QVERIFY in here leaves only this helper,
    // and the calling test goes on with the failure recorded.
    for (int i = 1; i <= std::max(count, others); ++i) {
        if (i <= count) {
            QVERIFY(p.insertdata(
                Schema::Users,
                {{"army_no", QStringLiteral("A%1").arg(i)}, {"bn", kBn}, {"ExamStatus", "0"}}));
        }
        if (i <= others) {
            QVERIFY(p.insertdata(
                Schema::Users,
                {{"army_no", QStringLiteral("B%1").arg(i)}, {"bn", kOther}, {"ExamStatus", "0"}}));
        }
    }
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the members.
QStringList armyNos(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->army_no;
    }
    return out;
}

// Fills the form as an operator would. The battalion is not among these fields: the stored row
// takes it from addedbn, which a test sets itself.
void fillForm(CommonProvider& p, const QString& armyNo) {
    p.rankCtrl.setText(QStringLiteral("NK"));
    p.nameCtrl.setText(QStringLiteral("MOHAN LAL"));
    p.armyNoCtrl.setText(armyNo);
    p.coyCtrl.setText(QStringLiteral("B COY"));
    p.serviceCtrl.setText(QStringLiteral("12"));
    p.dateOfIndnCtrl.setText(QStringLiteral("05 Aug 2021"));
    p.leaveCtrl.setText(QStringLiteral("30"));
    p.medCatChoice = QStringLiteral("SHAPE 1");
    // Differs from MARRIED, the value clearfield() goes back to, so a choice that was ignored or
    // not reset shows up.
    p.maritalStatusChoice = QStringLiteral("DIVORCED");
}

// One row joined into one string. In SQL, || with a NULL gives NULL, so a single column left unset
// spoils the whole string and the comparison fails.
const QString kParticulars = QStringLiteral(
    "SELECT rank||'|'||name||'|'||coy_sqn_bty||'|'||bn||'|'||service||'|'||dt_of_indn||'|'||"
    "med_cat||'|'||leave||'|'||marital_staus||'|'||army_no FROM Users WHERE id = %1");
// The nine columns an edit must not touch. For the reason above, a test using this has to give
// every one of them a value.
const QString kResults = QStringLiteral(
    "SELECT ExamStatus||'|'||score||'|'||answerlist||'|'||suggestion||'|'||isjcoreview||'|'||"
    "jcoreview||'|'||jcoanswervalue||'|'||simcount||'|'||loancount FROM Users WHERE id = %1");

}  // namespace

// Each test that needs a database makes a TempHome and then a seededProvider(), so no soldiers
// carry over from one test to the next. The provider is declared second and so destroyed first.
// Tests set the provider's public fields, call one of its methods, then check both what it holds
// in memory and, by plain SQL, what reached the table.
class TestRoster : public QObject {
    Q_OBJECT

  private slots:
    void pages_data();
    void pages();
    void armyNoRule_data();
    void armyNoRule();
    void requiredFields();
    void addStoresTheFormAsNotExamined();
    void failedAddWarns();
    void editKeepsTheResults();
    void deleteOneSoldier();
    void changesOfAVanishedSoldierFail();
    void clearfieldEmptiesTheForm();
    void dateOfIndnIsEnglish_data();
    void dateOfIndnIsEnglish();
    void examCells_data();
    void examCells();
};

void TestRoster::pages_data() {
    QTest::addColumn<int>("soldiers");
    QTest::addColumn<int>("others");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");

    // In order of insertion: as sorted text, A10 would come before A2.
    QStringList tenOfThem;
    for (int i = 1; i <= 10; ++i) {
        tenOfThem << QStringLiteral("A%1").arg(i);
    }
    // The next button depends only on the page being full, so exactly ten soldiers still offer a
    // second page, which the following row shows to be empty.
    QTest::newRow("exactly ten, first page")
        << 10 << 0 << 0 << tenOfThem << "10 Out Of 10" << false << true;
    QTest::newRow("exactly ten, empty second page")
        << 10 << 0 << 1 << QStringList() << "10 Out Of 10" << true << false;
    // M counts the other battalion's soldiers too; they are never on this roster.
    QTest::newRow("three on page two")
        << 13 << 5 << 1 << QStringList{"A11", "A12", "A13"} << "13 Out Of 18" << true << false;
    QTest::newRow("empty roster") << 0 << 4 << 0 << QStringList() << "0 Out Of 4" << false << false;
}

void TestRoster::pages() {
    QFETCH(int, soldiers);
    QFETCH(int, others);
    QFETCH(int, pageIndex);
    QFETCH(QStringList, shown);
    QFETCH(QString, countLine);
    QFETCH(bool, prev);
    QFETCH(bool, next);

    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, soldiers, others);
    // getbnusers() takes no battalion, so this has to be set before the call.
    p->addedbn = kBn;
    p->pageIndex = pageIndex;

    // The argument is an offset in soldiers and not a page number: page index 1 asks for offset
    // 10.
    QVERIFY(p->getbnusers(pageIndex * RosterRules::kPageSize));
    QCOMPARE(p->pageOffset, pageIndex * RosterRules::kPageSize);
    QCOMPARE(armyNos(p->finalUserList), shown);
    // M is counted, not loaded: the roster reads its page and the count only.
    QCOMPARE(p->soldierCount, soldiers + others);
    QVERIFY(p->allUsers.isEmpty());
    const int onPage = int(p->finalUserList.size());
    // The first number is the soldiers up to the end of this page. Page index 1 with 3 shown gives
    // 10 + 3 = 13, and with 5 others the line reads "13 Out Of 18".
    QCOMPARE(RosterRules::countLine(p->pageIndex, onPage, int(p->soldierCount)), countLine);
    QCOMPARE(RosterRules::showsPrev(p->pageIndex), prev);
    QCOMPARE(RosterRules::showsNext(onPage), next);
    // The whole roster whatever the page: 13 soldiers here while finalUserList holds 3.
    QCOMPARE(p->bnusersgetfunction(false)->size(), soldiers);
}

void TestRoster::armyNoRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("message");

    // "JC100A" belongs to a soldier of the other battalion.
    QTest::newRow("empty, adding") << "" << true << "PLEASE ENTER ARMY NO ";
    QTest::newRow("empty, editing") << "" << false << "PLEASE ENTER ARMY NO ";
    QTest::newRow("taken, adding") << "JC100A" << true << "ARMY NO ALREADY EXIST";
    // While editing, a number already in the list is accepted, because the soldier's own is in it
    // too; otherwise an edit that left it alone would be refused.
    QTest::newRow("taken, editing") << "JC100A" << false << "";
    // The comparison is case-sensitive, and as the next row shows it is made on the whole number.
    QTest::newRow("other case, adding") << "jc100a" << true << "";
    QTest::newRow("part of one, adding") << "JC100" << true << "";
    QTest::newRow("new, adding") << "JC200B" << true << "";
}

void TestRoster::armyNoRule() {
    QFETCH(QString, typed);
    QFETCH(bool, adding);
    QFETCH(QString, message);

    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->insertdata(Schema::Users, {{"army_no", "JC100A"}, {"bn", kOther}}));
    p->addedbn = kBn;
    // Fills existingArmyNos from all battalions: the only soldier here belongs to the other one,
    // and his number is still found.
    QVERIFY(p->getrostersuggestions());
    QCOMPARE(p->existingArmyNos, QStringList{"JC100A"});
    // No message comes as an empty optional; value_or turns it into the empty string the rows use.
    QCOMPARE(RosterRules::armyNoMessage(typed, adding, p->existingArmyNos).value_or(QString()),
             message);
    // The table is asked the same question through the index, before the list is there.
    QCOMPARE(p->armynoinuse(typed), typed == QLatin1String("JC100A"));
}

void TestRoster::requiredFields() {
    const QString message = QStringLiteral("PLEASE ENTER RANK");
    QCOMPARE(RosterRules::required(QString(), message), std::optional(message));
    // Only an empty text is refused. The field is not trimmed, so a single blank counts as filled
    // in.
    QCOMPARE(RosterRules::required(QStringLiteral(" "), message), std::nullopt);
}

void TestRoster::addStoresTheFormAsNotExamined() {
    TempHome home;
    auto p = seededProvider();
    p->addedbn = kBn;
    fillForm(*p, QStringLiteral("JC123A"));

    QVERIFY(p->insertrosteruser());
    // The row just added has the highest id.
    const QString id = scalar(*p, QStringLiteral("SELECT max(id) FROM Users"));
    QCOMPARE(
        scalar(*p, kParticulars.arg(id)),
        QStringLiteral("NK|MOHAN LAL|B COY|1 JAK RIF|12|05 Aug 2021|SHAPE 1|30|DIVORCED|JC123A"));
    // The form has no examination field: the "0" is put in by the insert itself, as text and not
    // left NULL.
    QCOMPARE(scalar(*p, QStringLiteral("SELECT ExamStatus FROM Users WHERE id = %1").arg(id)),
             QStringLiteral("0"));
    // Every other column stays empty.
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Users WHERE id = %1 AND score IS NULL "
                                       "AND answerlist IS NULL AND suggestion IS NULL AND "
                                       "jcoreview IS NULL")
                            .arg(id)),
             QStringLiteral("1"));
    // The busy flag must be down again after a success, and the next test asks the same after a
    // failure.
    QVERIFY(!p->isInserting);
}

void TestRoster::failedAddWarns() {
    TempHome home;
    auto p = seededProvider();
    p->addedbn = kBn;
    fillForm(*p, QStringLiteral("JC123A"));
    // Makes SQLite itself refuse the insert, so the real error path runs. The trigger comes after
    // the provider is set up and meets only the insert under test.
    exec(*p, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Users "
                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    // A spy records only what is emitted after it is connected, so it is made before the call.
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);

    QVERIFY(!p->insertrosteruser());
    QCOMPARE(warnings.count(), 1);
    // Only the beginning is fixed; the rest carries the reason for the failure.
    QVERIFY(warnings.at(0).at(0).toString().startsWith(QStringLiteral("USER NOT ADDED: ")));
    QVERIFY(!p->isInserting);
    // The form keeps what was typed, so the operator can try again.
    QCOMPARE(p->armyNoCtrl.text(), QStringLiteral("JC123A"));
}

void TestRoster::editKeepsTheResults() {
    TempHome home;
    auto p = seededProvider();
    // Twelve soldiers ahead of the edited one make him the thirteenth, on the second page.
    addSoldiers(*p, 12, 0);
    QVERIFY(
        p->insertdata(Schema::Users, {{"army_no", "JC9A"},
                                      {"rank", "SEP"},
                                      {"bn", kBn},
                                      {"ExamStatus", "1"},
                                      {"score", "37"},
                                      {"answerlist", R"([{"id":1,"answer":"2","question":"Q"}])"},
                                      {"suggestion", "more leave"},
                                      {"isjcoreview", "1"},
                                      {"jcoreview", "41.65"},
                                      {"jcoanswervalue", "[8,9]"},
                                      {"simcount", "2"},
                                      {"loancount", "0"}}));
    const QString id = scalar(*p, QStringLiteral("SELECT max(id) FROM Users"));
    // Taken before the edit and compared with the same query after it, so the test need not spell
    // out the stored form of each value.
    const QString results = scalar(*p, kResults.arg(id));
    p->addedbn = kBn;
    // Puts the roster on its second page first. Without this an offset of 0 at the end would prove
    // nothing.
    QVERIFY(p->getbnusers(10));
    fillForm(*p, QStringLiteral("JC9B"));

    QVERIFY(p->updateusers(id));
    QCOMPARE(
        scalar(*p, kParticulars.arg(id)),
        QStringLiteral("NK|MOHAN LAL|B COY|1 JAK RIF|12|05 Aug 2021|SHAPE 1|30|DIVORCED|JC9B"));
    QCOMPARE(scalar(*p, kResults.arg(id)), results);
    // The roster is on its first page again.
    QCOMPARE(p->pageOffset, 0);
    QCOMPARE(p->finalUserList.first()->army_no, QStringLiteral("A1"));
}

void TestRoster::deleteOneSoldier() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 12, 0);
    p->addedbn = kBn;
    QVERIFY(p->getbnusers(10));
    QCOMPARE(armyNos(p->finalUserList), (QStringList{"A11", "A12"}));
    // The id is optional in the record but set for a soldier read from the table, so it can be
    // dereferenced.
    const QString id = QString::number(*p->finalUserList.first()->id);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);

    QVERIFY(p->deleteuser(id));
    // Unlike an edit, a delete leaves the roster on the page it was on: of the eleven left, A12 is
    // now the one at offset 10.
    QCOMPARE(armyNos(p->finalUserList), QStringList{"A12"});
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Users WHERE army_no = 'A11'")),
             QStringLiteral("0"));
    QCOMPARE(successes.count(), 1);
    QCOMPARE(successes.at(0).at(0).toString(), QStringLiteral("User Delete Successfully"));
}

// Another program deleted the soldier meanwhile: the edit and the delete match no
// row, and say so instead of reporting success.
void TestRoster::changesOfAVanishedSoldierFail() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 3, 0);
    p->addedbn = kBn;
    QVERIFY(p->getbnusers(0));
    // Read while the soldier is still there; the provider goes on holding him after the row is
    // gone.
    const QString id = QString::number(*p->finalUserList.first()->id);
    // Goes past the provider's own methods, as a second program would. SQLite reports no error for
    // an UPDATE or DELETE that matches nothing, so both methods have to notice that no row
    // changed.
    exec(*p, QStringLiteral("DELETE FROM Users WHERE id = %1").arg(id));
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);

    fillForm(*p, QStringLiteral("JC9B"));
    QVERIFY(!p->updateusers(id));
    QVERIFY(!p->deleteuser(id));
    QCOMPARE(successes.count(), 0);
    QCOMPARE(warnings.count(), 2);
    const QString gone = QStringLiteral(": the soldier %1 is no longer in the database").arg(id);
    QCOMPARE(warnings.at(0).at(0).toString(), QStringLiteral("USER NOT UPDATED") + gone);
    QCOMPARE(warnings.at(1).at(0).toString(), QStringLiteral("USER NOT DELETED") + gone);
    // mid(2) drops the leading ": ", leaving the bare reason that both warnings end with.
    QCOMPARE(p->lastError(), gone.mid(2));
    // The failed edit must not have stored the form as a new soldier either.
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Users WHERE army_no = 'JC9B'")),
             QStringLiteral("0"));
}

void TestRoster::clearfieldEmptiesTheForm() {
    TempHome home;
    auto p = seededProvider();
    fillForm(*p, QStringLiteral("JC1"));
    // fillForm() leaves this field alone, so it is filled here; otherwise its check below would
    // pass without any clearing.
    p->importExamStatusCtrl.setText(QStringLiteral("1"));
    QVERIFY(p->clearfield());
    for (TextField* field :
         {&p->rankCtrl, &p->nameCtrl, &p->armyNoCtrl, &p->coyCtrl, &p->dateOfIndnCtrl,
          &p->serviceCtrl, &p->leaveCtrl, &p->importExamStatusCtrl}) {
        QVERIFY(field->isEmpty());
    }
    // The two choices go back to fixed starting values instead of becoming empty.
    QCOMPARE(p->medCatChoice, QStringLiteral("MED CAT"));
    QCOMPARE(p->maritalStatusChoice, QStringLiteral("MARRIED"));
}

// The rows cover all twelve months, since a month's short name is what varies between languages.
// Days below ten keep their leading zero, as in "05 Mar 2021".
void TestRoster::dateOfIndnIsEnglish_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of the range") << RosterRules::firstIndnDate() << "01 Aug 1950";
    QTest::newRow("last of the range") << RosterRules::lastIndnDate() << "01 Aug 2050";
    QTest::newRow("March") << QDate(2021, 3, 5) << "05 Mar 2021";
    QTest::newRow("May") << QDate(1999, 5, 31) << "31 May 1999";
    QTest::newRow("December") << QDate(2010, 12, 9) << "09 Dec 2010";
    QTest::newRow("January") << QDate(2001, 1, 15) << "15 Jan 2001";
    // 2004 is a leap year, so the date is valid.
    QTest::newRow("February") << QDate(2004, 2, 29) << "29 Feb 2004";
    QTest::newRow("April") << QDate(2021, 4, 1) << "01 Apr 2021";
    QTest::newRow("June") << QDate(2021, 6, 30) << "30 Jun 2021";
    QTest::newRow("July") << QDate(2021, 7, 4) << "04 Jul 2021";
    QTest::newRow("September") << QDate(2021, 9, 5) << "05 Sep 2021";
    QTest::newRow("October") << QDate(2021, 10, 10) << "10 Oct 2021";
    QTest::newRow("November") << QDate(2021, 11, 11) << "11 Nov 2021";
}

void TestRoster::dateOfIndnIsEnglish() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale before;
    // Whatever the machine's language: German, and British English (which writes "Sept").
    for (const QLocale& language : {QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        QLocale::setDefault(language);
        const QString formatted = RosterRules::formatIndnDate(date);
        // Restored before the comparison: a failing QCOMPARE leaves the function at once and would
        // hand the foreign language on to the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(formatted, text);
    }
}

void TestRoster::examCells_data() {
    QTest::addColumn<QString>("examStatus");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("downloads");
    // The one status whose result can be downloaded; the other rows all offer the list instead.
    QTest::newRow("appeared") << "1"
                              << "EXAM APPEARED"
                              << "#189A2E"
                              << "TAP TO DOWNLOAD RESULT" << true;
    QTest::newRow("left midway") << "2"
                                 << "EXAM LEFT IN MID WAY"
                                 << "#FF9494"
                                 << "TAP TO VIEW ALL " << false;
    QTest::newRow("not given") << "0"
                               << "EXAM NOT GIVEN"
                               << "#FFFFFF"
                               << "TAP TO VIEW ALL " << false;
    QTest::newRow("empty") << ""
                           << "EXAM NOT GIVEN"
                           << "#FFFFFF"
                           << "TAP TO VIEW ALL " << false;
    // The status is compared as it stands: with a blank in front, "1" is not recognised and falls
    // to the default cell.
    QTest::newRow("anything else") << " 1"
                                   << "EXAM NOT GIVEN"
                                   << "#FFFFFF"
                                   << "TAP TO VIEW ALL " << false;
}

void TestRoster::examCells() {
    QFETCH(QString, examStatus);
    const RosterRules::ExamCell cell = RosterRules::examCell(examStatus);
    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(cell.text, "text");
    QTEST(cell.colour, "colour");
    QTEST(cell.hint, "hint");
    QTEST(cell.downloads, "downloads");
}

// Makes a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestRoster)
#include "tst_roster.moc"
