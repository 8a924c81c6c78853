// Loading battalions, personnel and questions from a real database file, and the
// choice lists and labels derived from them.
#include <SQLiteCpp/Statement.h>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "CommonProvider.h"
#include "Disposal.h"
#include "Schema.h"
#include "TestSupport.h"
#include "UsersReader.h"

namespace {

// Tests store rows through a seeded provider, run one of its loading operations and compare its
// public lists, labels, flags and error text with expected values. The helpers insert soldiers and
// battalions and flatten records into string lists, so that one comparison checks content, order
// and number together. TempHome is declared before the provider in the tests, which means it is
// destroyed after it. The later tests read the Users table twice, once by mapping generic rows and
// once by the quick reader, and require equal records from both. Expected ids rest on Users and
// Bataliyan being empty after seeding.
void addSoldier(CommonProvider& p, const Assignments& values) {
    // QVERIFY returns only from the function it stands in, so a failed insert marks the test as
    // failed while the calling test runs on.
    QVERIFY(p.insertdata(Schema::Users, values));
}

// Numbers start at 1, so in an empty Users table the soldier A7 gets id 7; pages() relies on that
// match. ExamStatus is "0", which the load labels as an exam not given.
void addSoldiers(CommonProvider& p, int count, const QString& bn = QStringLiteral("1 BN")) {
    for (int i = 1; i <= count; ++i) {
        addSoldier(p, {{"army_no", QStringLiteral("A%1").arg(i)}, {"bn", bn}, {"ExamStatus", "0"}});
    }
}

// The posted strength is a filler value that no test here compares.
void addBattalion(CommonProvider& p, const QString& name) {
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", name}, {"postedstr", "800"}}));
}

QStringList armyNos(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->army_no;
    }
    return out;
}

// Labels come out in list order, with empty and repeated ones kept, so a comparison also shows
// which soldier got which label.
QStringList scoreLabels(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->scoreCategory;
    }
    return out;
}

// Every field of a record, as text, for comparing two ways of reading a row.
QStringList fields(const UsersModal& u) {
    // The order is relied on: readerMatchesRowMapping picks positions 0, 10, 11, 15 and 21 for id,
    // army number, score, review and SIM card status. A field inserted before any of these shifts
    // those positions. A missing id gets a text of its own, so it cannot be taken for id 0.
    return {u.id ? QString::number(*u.id) : QStringLiteral("<none>"),
            u.rank,
            u.name,
            u.coy_sqn_bty,
            u.bn,
            u.service,
            u.dt_of_indn,
            u.med_cat,
            u.leave,
            u.marital_staus,
            u.army_no,
            u.score,
            u.ExamStatus,
            u.scoreCategory,
            u.suggestion,
            u.jcoreview,
            u.jcoCategory,
            u.jcoanswervalue,
            u.isjcoreview,
            u.simcount,
            u.loancount,
            u.simcardstatus,
            u.loanstatus,
            encodeAnswerList(u.answerlist)};
}

using Operation = std::function<bool(CommonProvider&)>;

// How a test reads every soldier.
enum class ReadMode { AnswersRead, AnswersSkipped, AnswersSkippedWithoutIndex, SomeColumns };

}  // namespace

// The declarations let these two types travel through test data columns, which hold their values
// as QVariant. They stand outside the namespace because the macro specialises a Qt template and
// has to be used at global scope.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(ReadMode)

class TestLoading : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs private slots in the order declared. A slot ending in _data fills the table for
    // the slot of the same name, which then runs once for each row, so the two names have to stay
    // in step.
    void emptyTables();
    void battalionNames_data();
    void battalionNames();
    void choiceListsKeepEachValueOnce();
    void pages_data();
    void pages();
    void pageRecordsAreFreshAndShared();
    void reloadLetsGoOfThePreviousSoldiersFirst();
    void armyNoList_data();
    void armyNoList();
    void labelsUseTheStoredCategoryRows();
    void labelsFollowChangedRows();
    void unreadableNumbersDoNotStopTheLoad();
    void scoreOperationsWriteTheirOwnFields();
    void getalluserDropsTheFilterResult();
    void questionsStartWithoutAnswers();
    void criteriaRows();
    void busyFlags_data();
    void busyFlags();
    void databaseErrors_data();
    void databaseErrors();
    void readerMatchesRowMapping_data();
    void readerMatchesRowMapping();
    void bigTablesReadInParts();
    void readerReadsAnswerListsAsJson_data();
    void readerReadsAnswerListsAsJson();
};

// With no rows the load still succeeds. The filter lists keep their heading as the only entry,
// while chartBnOptions and rankSuggestions carry no heading and end up empty.
void TestLoading::emptyTables() {
    TempHome home;
    auto p = seededProvider();
    // Seeding stores questions, so they are removed here to give getallques() an empty table.
    QVERIFY(p->deletetable(Schema::Questionnaire));
    // Values left from before show the two behaviours apart: a load that finds no battalion leaves
    // chartBn as it was, while getallques() must throw the leftover question away.
    p->chartBn = QStringLiteral("EARLIER");
    p->allQuestions.append(QuestionsModal());

    QVERIFY(p->getuserdata(0, true));
    QVERIFY(p->allUsers.isEmpty());
    QVERIFY(p->userList.isEmpty());
    QVERIFY(p->finalUserList.isEmpty());
    QCOMPARE(p->bnFilterOptions, QStringList{"Bn"});
    QCOMPARE(p->coyFilterOptions, QStringList{"COY/SQN/BTY"});
    QCOMPARE(p->rankFilterOptions, QStringList{"RANK"});
    QCOMPARE(p->serviceFilterOptions, QStringList{"SERVICE"});
    QVERIFY(p->chartBnOptions.isEmpty());
    QVERIFY(p->rankSuggestions.isEmpty());
    QVERIFY(p->existingArmyNos.isEmpty());
    QVERIFY(p->armyNoList.isEmpty());
    QCOMPARE(p->chartBn, QStringLiteral("EARLIER"));
    QCOMPARE(p->bnNames, QStringList{"SELECT BN"});
    QVERIFY(p->bnList.isEmpty());
    QCOMPARE(p->userCategoryList, QStringList{"CRITERIA"});
    QVERIFY(!p->isUserLoading);
    QVERIFY(!p->isBnLoading);

    QVERIFY(p->getallques());
    QVERIFY(p->allQuestions.isEmpty());
    QVERIFY(!p->isQuestionLoading);
}

void TestLoading::battalionNames_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("heading first")
        << QStringList{"2 BN", "1 BN"} << QStringList{"SELECT BN", "2 BN", "1 BN"};
    // Names are compared exactly. Of the five stored, only the third, a second "1 BN", is dropped;
    // other case, a trailing blank and an empty name each count as a name of their own.
    QTest::newRow("each name once, exact") << QStringList{"1 BN", "1 bn", "1 BN", "1 BN ", ""}
                                           << QStringList{"SELECT BN", "1 BN", "1 bn", "1 BN ", ""};
    // When a stored battalion bears the heading's text, no second heading is put in front and the
    // stored order stands, so the heading is not necessarily the first entry.
    QTest::newRow("a battalion named SELECT BN keeps its place")
        << QStringList{"1 BN", "SELECT BN", "2 BN"} << QStringList{"1 BN", "SELECT BN", "2 BN"};
    QTest::newRow("heading in another case is a name")
        << QStringList{"select bn"} << QStringList{"SELECT BN", "select bn"};
}

// The two results differ on duplicates: bnNames holds each name once, while bnList has one record
// for each stored row, in id order.
void TestLoading::battalionNames() {
    QFETCH(QStringList, stored);
    QFETCH(QStringList, names);
    TempHome home;
    auto p = seededProvider();
    for (const QString& name : stored) {
        addBattalion(*p, name);
    }
    QVERIFY(p->getbnlist());
    QCOMPARE(p->bnNames, names);
    QCOMPARE(p->bnList.size(), stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        QCOMPARE(p->bnList[i].bnname, stored[i]);
        QCOMPARE(p->bnList[i].id, std::optional<qint64>(i + 1));
    }
}

// Values appear in the order first met and are compared exactly. The ranks Sep, SEP, Sep, Nk, sep
// therefore give four choices, with only the second "Sep" dropped.
void TestLoading::choiceListsKeepEachValueOnce() {
    TempHome home;
    auto p = seededProvider();
    // The third row repeats the first in full, so each column meets a duplicate. The empty company
    // and empty service check that an empty value is offered as a choice too, and only once.
    const QList<QStringList> soldiers{
        // army_no, rank, coy_sqn_bty, bn, service
        {"A1", "Sep", "A COY", "2 BN", "5"}, {"A2", "SEP", "", "1 BN", "5 "},
        {"A1", "Sep", "A COY", "2 BN", "5"}, {"A3", "Nk", "a coy", "1 BN", ""},
        {"A4", "sep", "", "2 BN ", "12"},
    };
    for (const QStringList& s : soldiers) {
        addSoldier(*p, {{"ExamStatus", "0"},
                        {"army_no", s[0]},
                        {"rank", s[1]},
                        {"coy_sqn_bty", s[2]},
                        {"bn", s[3]},
                        {"service", s[4]}});
    }
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(p->rankFilterOptions, (QStringList{"RANK", "Sep", "SEP", "Nk", "sep"}));
    QCOMPARE(p->rankSuggestions, (QStringList{"Sep", "SEP", "Nk", "sep"}));
    QCOMPARE(p->coyFilterOptions, (QStringList{"COY/SQN/BTY", "A COY", "", "a coy"}));
    QCOMPARE(p->serviceFilterOptions, (QStringList{"SERVICE", "5", "5 ", "", "12"}));
    QCOMPARE(p->bnFilterOptions, (QStringList{"Bn", "2 BN", "1 BN", "2 BN "}));
    QCOMPARE(p->chartBnOptions, (QStringList{"2 BN", "1 BN", "2 BN "}));
    // On a fresh provider the load chooses the first battalion met, here the one of soldier A1,
    // and not the first by name.
    QCOMPARE(p->chartBn, QStringLiteral("2 BN"));
    // The army numbers are the roster form's: gathered for it, not by the data page.
    QVERIFY(p->existingArmyNos.isEmpty());
    // Five soldiers give four army numbers because A1 is stored twice. The rank suggestions are
    // compared again since this second gathering must not append to the ones already there.
    QVERIFY(p->getallbnusers());
    QCOMPARE(p->existingArmyNos, (QStringList{"A1", "A2", "A3", "A4"}));
    QCOMPARE(p->rankSuggestions, (QStringList{"Sep", "SEP", "Nk", "sep"}));
}

void TestLoading::pages_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<QStringList>("page");

    // Both ends are included: range(11, 20) gives the ten numbers A11 to A20.
    const auto range = [](int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i) {
            list << QStringLiteral("A%1").arg(i);
        }
        return list;
    };
    // A page holds ten soldiers, and the offset counts soldiers, not pages: offset 20 of 25 leaves
    // A21 to A25. An offset at or beyond the end is no error and gives an empty page.
    QTest::newRow("first page") << 25 << 0 << true << range(1, 10);
    QTest::newRow("second page") << 25 << 10 << true << range(11, 20);
    QTest::newRow("offset 20 of 25") << 25 << 20 << true << range(21, 25);
    QTest::newRow("offset at the end") << 20 << 20 << true << QStringList();
    QTest::newRow("offset past the end") << 25 << 40 << true << QStringList();
    QTest::newRow("whole table") << 25 << 0 << false << range(1, 25);
}

void TestLoading::pages() {
    QFETCH(int, stored);
    QFETCH(int, offset);
    QFETCH(bool, paged);
    QFETCH(QStringList, page);
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, stored);
    QVERIFY(p->getuserdata(offset, paged));
    QCOMPARE(armyNos(p->userList), page);
    QCOMPARE(armyNos(p->finalUserList), page);
    // Paging limits only the lists on show; allUsers holds the whole table whatever the offset.
    QCOMPARE(p->allUsers.size(), stored);
    QCOMPARE(p->pageOffset, offset);
    for (const UserPtr& u : std::as_const(p->userList)) {
        // The id is worked out from the army number, "A12" giving 12, which checks that id and
        // text come from the same row.
        QCOMPARE(u->id, std::optional<qint64>(u->army_no.toString().mid(1).toLongLong()));
    }
}

// The page and the list on show are one list of records; allUsers has records of
// its own, and a page load labels only its reviews.
void TestLoading::pageRecordsAreFreshAndShared() {
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p,
               {{"army_no", "A1"}, {"score", "20"}, {"ExamStatus", "1"}, {"jcoreview", "15.00"}});
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(p->userList.size(), 1);
    // Addresses are compared, not contents, because two separate records with equal fields would
    // look the same yet not share later changes.
    QCOMPARE(p->finalUserList.constFirst().get(), p->userList.constFirst().get());
    QVERIFY(p->allUsers.constFirst().get() != p->userList.constFirst().get());
    // The two lists are labelled differently by one load: allUsers gets the score label and its
    // review stays PENDING, while the page gets the review label and its score label stays empty
    // until getscorevalue() runs.
    QCOMPARE(p->allUsers.constFirst()->scoreCategory, QStringLiteral("MODERATE STRESS"));
    QCOMPARE(p->userList.constFirst()->scoreCategory, QString());
    QCOMPARE(p->userList.constFirst()->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(p->allUsers.constFirst()->jcoCategory, QStringLiteral("PENDING"));

    // Holding the old record keeps its memory in use. Without that, the new record could be given
    // the same address and the pointer comparison below would fail for no real reason.
    const UserPtr earlier = p->userList.constFirst();
    earlier->scoreCategory = QStringLiteral("STALE");
    QVERIFY(p->getuserdata(0, true));
    QVERIFY(p->userList.constFirst().get() != earlier.get());
    QCOMPARE(p->userList.constFirst()->scoreCategory, QString());
}

// A formation is never held twice: a load hands the previous soldiers to the helper
// thread and waits until they are freed before it reads (waitForDisposal); records
// another list still holds stay.
void TestLoading::reloadLetsGoOfThePreviousSoldiersFirst() {
    UserList doomed;
    UserList kept;
    for (int i = 0; i < 2'500; ++i) {
        doomed.append(std::make_shared<UsersModal>());
        kept.append(std::make_shared<UsersModal>());
    }
    // Weak pointers watch the records without keeping them alive; a shared pointer here would
    // itself prevent the release being tested.
    const std::weak_ptr<UsersModal> first = doomed.constFirst();
    const std::weak_ptr<UsersModal> last = doomed.constLast();
    const std::weak_ptr<UsersModal> held = kept.constFirst();
    // A second list holds the same records, so disposing of kept takes away one owner and the
    // records must survive.
    const UserList other = kept;
    // The exchange leaves an empty list behind and hands over the only owner, so the last release
    // happens on the helper thread and not here.
    disposeInBackground(std::exchange(doomed, UserList()));
    disposeInBackground(std::exchange(kept, UserList()));
    // Without this wait the checks below would race with the helper thread and could find records
    // that are not yet freed.
    waitForDisposal();
    QVERIFY(first.expired());
    QVERIFY(last.expired());
    QVERIFY(!held.expired());
    QCOMPARE(other.size(), 2'500);

    // The same through a load: the records of the one before are gone once it is back.
    TempHome home;
    auto p = seededProvider();
    // One recursive statement writes all 2500 soldiers, instead of 2500 separate calls of
    // insertdata().
    p->database->exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
        "INSERT INTO Users (army_no, bn, ExamStatus) SELECT 'A' || i, '1 BN', '0' FROM n");
    QVERIFY(p->getuserdata(0, true));
    // The last record is watched, so its expiry shows that the release had reached the end of the
    // list when the second load returned.
    const std::weak_ptr<UsersModal> loaded = p->allUsers.constLast();
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(p->allUsers.size(), 2'500);
    QVERIFY(loaded.expired());
}

void TestLoading::armyNoList_data() {
    QTest::addColumn<QString>("addedbn");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<QStringList>("expected");

    QStringList firstBn;
    for (int i = 1; i <= 12; ++i) {
        firstBn << QStringLiteral("A%1").arg(i);
    }
    QTest::newRow("chosen battalion, whole table") << "1 BN" << false << firstBn;
    // The list is built from the soldiers of the loaded page, so A11 and A12 are missing although
    // they belong to the chosen battalion.
    QTest::newRow("chosen battalion, page") << "1 BN" << true << firstBn.mid(0, 10);
    QTest::newRow("other battalion") << "2 BN" << false << QStringList{"B1", "B2"};
    // The heading is no stored battalion and therefore matches nobody, which gives an empty list
    // and not everyone.
    QTest::newRow("no battalion chosen") << "SELECT BN" << false << QStringList();
    QTest::newRow("exact name only") << "1 bn" << false << QStringList();
}

void TestLoading::armyNoList() {
    QFETCH(QString, addedbn);
    QFETCH(bool, paged);
    QFETCH(QStringList, expected);
    TempHome home;
    auto p = seededProvider();
    // The soldiers of 1 BN go in first so that they fill the first page of ten; the expected page
    // list depends on this order.
    addSoldiers(*p, 12, QStringLiteral("1 BN"));
    addSoldier(*p, {{"army_no", "B1"}, {"bn", "2 BN"}, {"ExamStatus", "0"}});
    addSoldier(*p, {{"army_no", "B2"}, {"bn", "2 BN"}, {"ExamStatus", "0"}});
    addSoldier(*p, {{"army_no", "B1"}, {"bn", "2 BN"}, {"ExamStatus", "0"}});  // a duplicate number
    // The choice has to be in place before the load, since armyNoList is filled while the load
    // runs.
    p->addedbn = addedbn;
    QVERIFY(p->getuserdata(0, paged));
    QCOMPARE(p->armyNoList, expected);
}

// Whatever an earlier screen left in criteriaList, a load labels every soldier
// against the rows stored in the Criteria table.
void TestLoading::labelsUseTheStoredCategoryRows() {
    TempHome home;
    auto p = seededProvider();
    // Each pair is a score and an exam status. Status 0 or 2 decides the label without regard to
    // the score, while status 1 looks the score up: 16 is mild, 20 moderate, 126 extremely severe,
    // and 14 falls in no stored range and stays without a label.
    const QList<QStringList> soldiers{{"20", "1"}, {"", "0"},   {"16", "1"},
                                      {"0", "2"},  {"14", "1"}, {"126", "1"}};
    for (const QStringList& s : soldiers) {
        addSoldier(*p, {{"score", s[0]}, {"ExamStatus", s[1]}});
    }
    // The range 0 to 1000 covers every score used here, so if the load took the leftover row,
    // STALE would show up among the labels.
    CriteriaListmodal stale;
    stale.name = QStringLiteral("STALE");
    stale.firstvalue = QStringLiteral("0");
    stale.secondvalue = QStringLiteral("1000");
    p->criteriaList = {stale};

    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(scoreLabels(p->allUsers),
             (QStringList{"MODERATE STRESS", "EXAM NOT GIVEN", "MILD STRESS",
                          "EXAM LEFT IN MID WAY", "", "EXTREMELY SEVERE STRESS"}));
    // Categories are listed in the order the soldiers bring them up, after the heading. The empty
    // label of score 14 adds no entry, and NORMAL STRESS is absent because no soldier has it.
    QCOMPARE(p->userCategoryList,
             (QStringList{"CRITERIA", "MODERATE STRESS", "EXAM NOT GIVEN", "MILD STRESS",
                          "EXAM LEFT IN MID WAY", "EXTREMELY SEVERE STRESS"}));
    QCOMPARE(p->criteriaList.size(), 5);
    QCOMPARE(p->criteriaNames, (QStringList{"NORMAL STRESS", "MILD STRESS", "MODERATE STRESS",
                                            "SEVERE STRESS", "EXTREMELY SEVERE STRESS"}));

    // The data page then labels its own page with its own variant.
    QVERIFY(p->getscorevalue());
    QCOMPARE(scoreLabels(p->userList),
             (QStringList{"MODERATE STRESS", "EXAM NOT GIVEN", "MILD STRESS",
                          "EXAM LEFT IN MID WAY", "", "EXTREMELY SEVERE STRESS"}));
}

void TestLoading::labelsFollowChangedRows() {
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {{"score", "12"}, {"ExamStatus", "1"}});
    addSoldier(*p, {{"score", "20"}, {"ExamStatus", "1"}});
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(scoreLabels(p->allUsers), (QStringList{"NORMAL STRESS", "MODERATE STRESS"}));

    QVERIFY(p->deletetable(Schema::Criteria));
    // The two ranges overlap on purpose. Score 12 lies in both 0 to 20 and 10 to 30, so its label
    // joins the names as "A-B". Score 20 gets only "B", which shows that the upper bound does not
    // belong to the range.
    QVERIFY(p->insertdata(Schema::Criteria,
                          {{"name", "A"}, {"firstvalue", "0"}, {"secondvalue", "20"}}));
    QVERIFY(p->insertdata(Schema::Criteria,
                          {{"name", "B"}, {"firstvalue", "10"}, {"secondvalue", "30"}}));
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(scoreLabels(p->allUsers), (QStringList{"A-B", "B"}));
    // A joined label adds its names one by one, so the choices are A and B and never "A-B".
    QCOMPARE(p->userCategoryList, (QStringList{"CRITERIA", "A", "B"}));

    QVERIFY(p->deletetable(Schema::Criteria));
    QVERIFY(p->getuserdata(0, true));
    QCOMPARE(scoreLabels(p->allUsers), (QStringList{"", ""}));
    QCOMPARE(p->userCategoryList, QStringList{"CRITERIA"});
    // The two labellings differ once no category rows are left: the load leaves the label empty,
    // while getscorevalue() writes dashes.
    QVERIFY(p->getscorevalue());
    QCOMPARE(scoreLabels(p->userList), (QStringList{"-----", "-----"}));
}

void TestLoading::unreadableNumbersDoNotStopTheLoad() {
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {{"score", "20"}, {"ExamStatus", "1"}, {"jcoreview", "10.00"}});
    addSoldier(*p, {{"score", "twenty"}, {"ExamStatus", "1"}, {"jcoreview", "ten"}});
    addSoldier(*p, {{"score", "30"}, {"ExamStatus", "1"}, {"jcoreview", "45.50"}});
    // The load's labelling meets the score; the page's reviews meet the review.
    QTest::ignoreMessage(QtWarningMsg, "Invalid double \"twenty\"");
    QTest::ignoreMessage(QtWarningMsg, "Invalid double \"ten\"");

    // The whole table is loaded so that all three soldiers are in userList, where the reviews are
    // labelled.
    QVERIFY(p->getuserdata(0, false));
    QVERIFY(!p->isUserLoading);
    QCOMPARE(scoreLabels(p->allUsers), (QStringList{"MODERATE STRESS", "", "SEVERE STRESS"}));
    QCOMPARE(p->userCategoryList, (QStringList{"CRITERIA", "MODERATE STRESS", "SEVERE STRESS"}));
    // Reviews run the opposite way to scores: a low review of 10.00 is severe and 45.50 is normal,
    // whereas score 30 is severe. A review that cannot be read counts as pending.
    QCOMPARE(p->userList[0]->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(p->userList[1]->jcoCategory, QStringLiteral("PENDING"));
    QCOMPARE(p->userList[2]->jcoCategory, QStringLiteral("NORMAL STRESS"));
}

void TestLoading::scoreOperationsWriteTheirOwnFields() {
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {{"score", "0"}, {"ExamStatus", "2"}});
    QVERIFY(p->getuserdata(0, true));

    // A marker value shows whether the operation writes the category list at all, even if it would
    // write the same text as before.
    p->userCategoryList = QStringList{"UNTOUCHED"};
    QVERIFY(p->getscorevalue());
    QCOMPARE(p->userList[0]->scoreCategory, QStringLiteral("EXAM LEFT IN MID WAY"));
    QCOMPARE(p->userCategoryList, QStringList{"UNTOUCHED"});

    // The record is copied, so the label written next lands in a separate soldier and the one in
    // userList is left alone.
    const UserList other{std::make_shared<UsersModal>(*p->userList[0])};
    QVERIFY(p->getscorevalue_for_dropdown(other));
    // This variant goes by the score alone: status 2 is ignored and score 0 falls in the normal
    // range. It also offers every stored category, not just those in use.
    QCOMPARE(other[0]->scoreCategory, QStringLiteral("NORMAL STRESS"));
    QCOMPARE(p->userCategoryList,
             (QStringList{"CRITERIA", "NORMAL STRESS", "MILD STRESS", "MODERATE STRESS",
                          "SEVERE STRESS", "EXTREMELY SEVERE STRESS"}));
    // With no soldiers the list is emptied completely, heading included, unlike getscorevalue2()
    // below, which keeps the heading.
    QVERIFY(p->getscorevalue_for_dropdown({}));
    QVERIFY(p->userCategoryList.isEmpty());

    p->allUsers.clear();
    QVERIFY(p->getscorevalue2());
    QCOMPARE(p->userCategoryList, QStringList{"CRITERIA"});
}

void TestLoading::getalluserDropsTheFilterResult() {
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 3);
    QVERIFY(p->getuserdata(0, true));
    // This stands for a filter that left one soldier on show.
    p->finalUserList = {p->allUsers[2]};
    // The review changes after the load, so the label MILD STRESS below can only come from
    // getalluser() labelling again.
    p->userList[1]->jcoreview = QStringLiteral("35");
    p->getalluser();
    QCOMPARE(p->finalUserList, p->userList);
    QCOMPARE(p->finalUserList[1]->jcoCategory, QStringLiteral("MILD STRESS"));
}

void TestLoading::questionsStartWithoutAnswers() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->getallques());
    QCOMPARE(p->allQuestions.size(), p->fixedQuestions.size());
    for (qsizetype i = 0; i < p->allQuestions.size(); ++i) {
        QCOMPARE(p->allQuestions[i].id, std::optional<qint64>(i + 1));
        QCOMPARE(p->allQuestions[i].question, p->fixedQuestions[i].question);
    }
    // Answers live only in the loaded records. The next load builds the questions anew from the
    // table, which clears this one.
    p->allQuestions[0].answer = QStringLiteral("2");
    QVERIFY(p->getallques());
    QCOMPARE(p->allQuestions[0].answer, QString());
}

void TestLoading::criteriaRows() {
    TempHome home;
    auto p = seededProvider();
    // The added row repeats a name and has no upper value. Category names are not reduced to one
    // of each, so MILD STRESS appears twice, and the missing value is read as an empty string.
    QVERIFY(p->insertdata(Schema::Criteria, {{"name", "MILD STRESS"}, {"firstvalue", "100"}}));
    // Leftovers of earlier chart work are planted here because getcriteria() has to reset them
    // along with reading the rows.
    p->lowervalue = 12.0;
    p->chartData.append(SalesData());
    QVERIFY(p->getcriteria());
    QCOMPARE(p->lowervalue, 0.0);
    QVERIFY(p->chartData.isEmpty());
    QCOMPARE(p->criteriaList.size(), 6);
    QCOMPARE(p->criteriaList[5].secondvalue, QString());
    QCOMPARE(p->criteriaNames,
             (QStringList{"NORMAL STRESS", "MILD STRESS", "MODERATE STRESS", "SEVERE STRESS",
                          "EXTREMELY SEVERE STRESS", "MILD STRESS"}));
    QVERIFY(!p->isCriteriaLoading);
}

// Each loader's busy flag is set while it runs and cleared when it ends.
void TestLoading::busyFlags_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("flag");

    // The lambda is wrapped in Operation because a data column accepts only its declared type, and
    // a bare lambda has a type of its own.
    QTest::newRow("getuserdata") << Operation([](CommonProvider& p) {
        return p.getuserdata(0, true);
    }) << "isUserLoading";
    QTest::newRow("getbnlist") << Operation([](CommonProvider& p) { return p.getbnlist(); })
                               << "isBnLoading";
    QTest::newRow("getallques") << Operation([](CommonProvider& p) { return p.getallques(); })
                                << "isQuestionLoading";
    QTest::newRow("getcriteria") << Operation([](CommonProvider& p) { return p.getcriteria(); })
                                 << "isCriteriaLoading";
}

namespace {
// Any text other than the first three names reads isCriteriaLoading, so the names in the data
// tables must match these spellings exactly.
bool flagValue(const CommonProvider& p, const QString& flag) {
    if (flag == QLatin1String("isUserLoading")) {
        return p.isUserLoading;
    }
    if (flag == QLatin1String("isBnLoading")) {
        return p.isBnLoading;
    }
    if (flag == QLatin1String("isQuestionLoading")) {
        return p.isQuestionLoading;
    }
    return p.isCriteriaLoading;
}
}  // namespace

void TestLoading::busyFlags() {
    QFETCH(Operation, operation);
    QFETCH(QString, flag);
    TempHome home;
    auto p = seededProvider();
    addSoldiers(*p, 2);
    QList<bool> seen;
    // The flag is sampled at each notification, while the operation is still running. A true among
    // the samples shows that listeners could see the busy state, and the last one shows they were
    // told after it was cleared.
    connect(p.get(), &CommonProvider::changed, this, [&] { seen << flagValue(*p, flag); });
    QVERIFY(operation(*p));
    // This check comes before constLast(), which must not be called on an empty list.
    QVERIFY(seen.contains(true));
    QCOMPARE(seen.constLast(), false);
    QCOMPARE(flagValue(*p, flag), false);
}

// A failing statement ends the operation: false, the reason kept, the busy flag
// cleared, the listeners told.
void TestLoading::databaseErrors_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("flag");

    // The page load is paired with three tables because it reads all of them: the soldiers, the
    // battalions and the category rows. Losing any one has to fail the whole load.
    const Operation page = [](CommonProvider& p) { return p.getuserdata(0, true); };
    QTest::newRow("no Users table") << "Users" << page << "isUserLoading";
    QTest::newRow("no Bataliyan table") << "Bataliyan" << page << "isUserLoading";
    QTest::newRow("no Criteria table") << "Criteria" << page << "isUserLoading";
    QTest::newRow("getuserwithoutlimit, no Users table")
        << "Users" << Operation([](CommonProvider& p) { return p.getuserwithoutlimit(); })
        << "isUserLoading";
    QTest::newRow("getbnlist") << "Bataliyan"
                               << Operation([](CommonProvider& p) { return p.getbnlist(); })
                               << "isBnLoading";
    QTest::newRow("getallques") << "Questionnaire"
                                << Operation([](CommonProvider& p) { return p.getallques(); })
                                << "isQuestionLoading";
    QTest::newRow("getcriteria") << "Criteria"
                                 << Operation([](CommonProvider& p) { return p.getcriteria(); })
                                 << "isCriteriaLoading";
    QTest::newRow("getscorevalue")
        << "Criteria" << Operation([](CommonProvider& p) { return p.getscorevalue(); })
        << "isCriteriaLoading";
}

void TestLoading::databaseErrors() {
    QFETCH(QString, table);
    QFETCH(Operation, operation);
    QFETCH(QString, flag);
    TempHome home;
    auto p = seededProvider();
    exec(*p, QStringLiteral("DROP TABLE %1").arg(table));
    p->isUserLoading = false;  // as after an earlier load
    QSignalSpy notified(p.get(), &CommonProvider::changed);
    // The log carries the database's own words, while lastError() is checked for a plainer
    // sentence that names the table.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed:.*no such table"));

    QVERIFY(!operation(*p));
    QVERIFY2(p->lastError().contains(QStringLiteral("the database has no %1 table").arg(table)),
             qPrintable(p->lastError()));
    QCOMPARE(flagValue(*p, flag), false);
    QVERIFY(!notified.isEmpty());
}

// The quick reader of Users gives exactly what the row mapping gives.
void TestLoading::readerMatchesRowMapping_data() {
    QTest::addColumn<ReadMode>("mode");
    QTest::newRow("answer lists read") << ReadMode::AnswersRead;
    // The columns after the answer list then come from an index of their own, row for
    // row beside the rest: each must land in its own soldier's record.
    QTest::newRow("answer lists skipped") << ReadMode::AnswersSkipped;
    QTest::newRow("answer lists skipped, no index") << ReadMode::AnswersSkippedWithoutIndex;
    QTest::newRow("some columns, in batches") << ReadMode::SomeColumns;
}

// The rows mapped from getdata() are the reference, and the reader has to match them field by
// field in each mode. The stored rows cover NULLs, empty text, text outside ASCII, numbers, a very
// long row and a gap in the ids.
void TestLoading::readerMatchesRowMapping() {
    QFETCH(ReadMode, mode);
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {});  // every column NULL
    addSoldier(*p,
               {{"rank", "Sep"},
                {"name", "Ram Kumar"},
                {"coy_sqn_bty", ""},
                {"bn", "1 BN"},
                {"service", "12"},
                {"dt_of_indn", "01 Jan 2010"},
                {"med_cat", "SHAPE 1"},
                {"leave", "30"},
                {"marital_staus", "MARRIED"},
                {"army_no", "15512345"},
                {"suggestion", "null"},
                {"score", "34"},
                {"ExamStatus", "1"},
                {"answerlist", R"([{"id":1,"answer":"2","question":"Kya \"aap\" thik hain?"}])"},
                {"isjcoreview", "1"},
                {"jcoreview", "41.65"},
                {"jcoanswervalue", "7,7,7,7,7,7"},
                {"loanstatus", "ghar"},
                {"loancount", "2"},
                {"simcount", "More Than 3"},
                {"simcardstatus", "ghar\tse"}});
    addSoldier(*p, {{"jcoreview", ""}, {"isjcoreview", ""}, {"answerlist", "not json"}});
    addSoldier(*p, {{"name", QStringLiteral("\u0930\u093e\u092e")}});
    // Values stored as numbers by some other writer of the file.
    exec(*p, "INSERT INTO Users (score, jcoreview, service) VALUES (20, 12.5, 7)");
    // This row takes id 6 and is deleted only after id 7 exists, so a real gap is left between
    // soldiers.
    addSoldier(*p, {{"army_no", "deleted"}});
    // A whole questionnaire's answers: the row spills over several pages, and the
    // columns after the list lie on the last of them.
    QStringList answers;
    // Each answer takes about 236 characters, so the list comes to roughly 9,900.
    for (int i = 1; i <= 42; ++i) {
        answers << QStringLiteral(R"({"id":%1,"answer":"%2","question":"%3"})")
                       .arg(i)
                       .arg(i % 4)
                       .arg(QString(200, QLatin1Char('a' + i % 26)));
    }
    addSoldier(
        *p, {{"army_no", "15599999"},
             {"ExamStatus", "1"},
             {"answerlist", QLatin1Char('[') + answers.join(QLatin1Char(',')) + QLatin1Char(']')},
             {"isjcoreview", "1"},
             {"jcoreview", "12.00"},
             {"simcardstatus", "last"}});
    exec(*p, "DELETE FROM Users WHERE army_no = 'deleted'");
    addSoldier(*p, {{"army_no", "after a gap"}, {"loancount", "5"}});
    if (mode == ReadMode::AnswersSkippedWithoutIndex) {
        exec(*p, "DROP INDEX UsersAfterAnswers");
    }

    const auto rows = p->getdata(false, Schema::Users);
    QVERIFY(rows);
    // The list that is not JSON is reported by the row mapping, and again by a read
    // of the lists.
    const int warnings = mode == ReadMode::AnswersRead ? 2 : 1;
    for (int i = 0; i < warnings; ++i) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("answerlist is not a JSON array"));
    }
    QList<QStringList> expected;
    for (const Row& row : *rows) {
        UsersModal u = UsersModal::fromJson(row);
        // A read that skips the lists leaves them empty, so the reference is emptied as well to
        // keep the two comparable.
        if (mode != ReadMode::AnswersRead) {
            u.answerlist = QList<Questiondata>();
        }
        QStringList f = fields(u);
        // Columns that were not asked for are left out of the comparison. The id stays in,
        // although the request below does not name it.
        if (mode == ReadMode::SomeColumns) {
            // id, army number, score, review, SIM card status
            f = {f[0], f[10], f[11], f[15], f[21]};
        }
        expected << f;
    }
    UserList read;
    switch (mode) {
        case ReadMode::AnswersRead:
            read = readUsers(*p->database, AnswerLists::Read);
            break;
        case ReadMode::AnswersSkipped:
        case ReadMode::AnswersSkippedWithoutIndex:
            read = readUsers(*p->database, AnswerLists::Skip);
            break;
        case ReadMode::SomeColumns:
            // Batches are joined in the order they arrive, so the result can be compared like that
            // of a single read.
            readUsersInBatches(*p->database, AnswerLists::Skip,
                               {"army_no", "score", "jcoreview", "simcardstatus"}, 2,
                               [&](UserList& batch) {
                                   read += batch;
                                   return true;
                               });
            break;
    }
    QList<QStringList> got;
    for (const UserPtr& u : std::as_const(read)) {
        QStringList f = fields(*u);
        if (mode == ReadMode::SomeColumns) {
            f = {f[0], f[10], f[11], f[15], f[21]};
        }
        got << f;
    }
    // Equal sizes are required first, which keeps the index below within both lists.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i], expected[i]);
    }
    // Fixed values are checked as well, because both ways of reading could agree on the same wrong
    // result. A NULL or empty review reads as "-1", and a NULL isjcoreview as "0", even in the
    // mode that does not request that column.
    QCOMPARE(read[0]->jcoreview, QStringLiteral("-1"));
    QCOMPARE(read[0]->isjcoreview, QStringLiteral("0"));
    QCOMPARE(read[2]->jcoreview, QStringLiteral("-1"));
    QCOMPARE(read[4]->score, QStringLiteral("20"));
    QCOMPARE(read[5]->simcardstatus, QStringLiteral("last"));
    QCOMPARE(read[5]->jcoreview, QStringLiteral("12.00"));
    QCOMPARE(read[6]->army_no, QStringLiteral("after a gap"));
    // Eight soldiers were stored and the sixth deleted, so the seventh one read has id 8.
    QCOMPARE(read[6]->id, std::optional<qint64>(8));
}

// A big table may be read in parts by several connections at once: the soldiers
// still come whole, once each, in id order, also across gaps in the ids; and a
// transaction in progress sees its own changes.
void TestLoading::bigTablesReadInParts() {
    TempHome home;
    auto p = seededProvider();
    // Ids run from 3 to 180000 in steps of three and the army number holds a third of the id. Odd
    // numbers have the review 15.00 and even ones NULL, so each field can be checked from the id
    // alone.
    exec(*p,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
         "INSERT INTO Users (id, army_no, bn, score, ExamStatus, jcoreview) "
         "SELECT i * 3, 'A' || i, (i % 7) || ' BN', i % 120, '1', "
         "CASE WHEN i % 2 THEN '15.00' END FROM n");
    // This removes numbers 10000 to 30000, that is 20001 soldiers, and leaves 39999 around one
    // wide gap.
    exec(*p, "DELETE FROM Users WHERE id BETWEEN 30000 AND 90000");

    const auto expectedIds = [&] {
        QList<qint64> ids;
        for (qint64 i = 1; i <= 60000; ++i) {
            if (i * 3 < 30000 || i * 3 > 90000) {
                ids << i * 3;
            }
        }
        return ids;
    }();
    // Everything expected is derived from the id: 90003 gives A30001, which is odd and so has the
    // review 15.00. A soldier put together from two rows would break this.
    const auto check = [&](const UserList& read, const QList<qint64>& ids) {
        QCOMPARE(read.size(), ids.size());
        for (qsizetype k = 0; k < read.size(); ++k) {
            QCOMPARE(read[k]->id, std::optional<qint64>(ids[k]));
            QCOMPARE(read[k]->army_no, QStringLiteral("A%1").arg(ids[k] / 3));
            QCOMPARE(read[k]->jcoreview,
                     (ids[k] / 3) % 2 ? QStringLiteral("15.00") : QStringLiteral("-1"));
        }
    };
    check(readUsers(*p->database, AnswerLists::Skip), expectedIds);

    // The new row is not committed, so another connection could not see it; the read has to go
    // through the one holding the transaction. Its id is 3 times 166667, an odd number, so it fits
    // the same rule as the rest.
    QVERIFY(!p->inTransaction([&] {
        exec(*p, "INSERT INTO Users (id, army_no, jcoreview) VALUES (500001, 'A166667', '15.00')");
        const UserList read = readUsers(*p->database, AnswerLists::Skip);
        check(read, expectedIds + QList<qint64>{500001});
        return false;  // rolled back
    }));
    // Reading again shows that the rollback took the added soldier away and that later reads are
    // unaffected.
    check(readUsers(*p->database, AnswerLists::Skip), expectedIds);
}

// Answer lists in the form this program writes are read by a quick path; every
// other form by the JSON reader. Each case stores its lists one soldier after
// another (so later ones meet the texts of earlier ones) and both readings of
// every row must agree.
void TestLoading::readerReadsAnswerListsAsJson_data() {
    QTest::addColumn<QList<QByteArray>>("lists");

    const QByteArray one = R"([{"id":1,"answer":"2","question":"Main dukhi hun"}])";
    // The third list differs from the first two only in the answer, so a reader that reuses the
    // earlier text must still take the new answer.
    QTest::newRow("as written, repeated")
        << QList<QByteArray>{one, one, R"([{"id":1,"answer":"3","question":"Main dukhi hun"}])"};
    QTest::newRow("empty list") << QList<QByteArray>{"[]", one, "[]"};
    QTest::newRow("two answers") << QList<QByteArray>{
        R"([{"id":1,"answer":"0","question":"A"},{"id":2,"answer":"1","question":"B"}])",
        R"([{"id":1,"answer":"0","question":"A"},{"id":2,"answer":"1","question":"B"}])"};
    // The second text continues the first, and the third is only its beginning. Comparing just the
    // shared part would give a soldier the previous text.
    QTest::newRow("a text that begins like the previous one")
        << QList<QByteArray>{one, R"([{"id":1,"answer":"2","question":"Main dukhi hun aur"}])",
                             R"([{"id":1,"answer":"2","question":"Main dukhi"}])", one};
    // The last two lists test where a text ends: after a backslash the quote belongs to the text,
    // but after an escaped backslash it closes it.
    QTest::newRow("escapes") << QList<QByteArray>{
        R"([{"id":1,"answer":"2","question":"a \"b\" c\\ d\/e\n\t\r\b\f"}])",
        R"([{"id":1,"answer":"2","question":"a \"b\" c\\ d\/e\n\t\r\b\f"}])",
        R"([{"id":1,"answer":"2","question":"ends with a quote \""}])",
        R"([{"id":1,"answer":"2","question":"ends with a backslash \\"}])"};
    // The last two escapes are a surrogate pair and together form one character, so they have to
    // be decoded jointly.
    QTest::newRow("unicode escapes") << QList<QByteArray>{
        R"([{"id":1,"answer":"2","question":"\u00e9 \u0001 \ud83d\ude00"}])", one};
    QTest::newRow("characters outside ASCII") << QList<QByteArray>{
        QStringLiteral(R"([{"id":7,"answer":"2","question":"राम é"}])").toUtf8(), one};
    // The byte C3 opens a two-byte character that never continues, and FF and FE cannot occur in
    // UTF-8. The pieces are joined because raw string literals do not process hex escapes.
    QTest::newRow("bytes that are no UTF-8") << QList<QByteArray>{
        QByteArray(R"([{"id":1,"answer":"2","question":"a)") + "\xC3" + R"("}])",
        QByteArray(R"([{"id":1,"answer":")") + "\xff\xfe" + R"(","question":"b"}])"};
    // All of these are valid JSON but differ from the written form by a space, the key order, a
    // null, a missing, extra or repeated key, or the form of the id, such as 1e2 for 100.
    QTest::newRow("other forms of JSON")
        << QList<QByteArray>{R"([ {"id":1,"answer":"2","question":"A"} ])",
                             R"([{"answer":"2","id":1,"question":"A"}])",
                             R"([{"id":1,"answer":null,"question":"A"}])",
                             R"([{"id":1,"question":"A"}])",
                             R"([{"id":1.5,"answer":"2","question":"A"}])",
                             R"([{"id":1e2,"answer":"2","question":"A"}])",
                             R"([{"id":-3,"answer":"2","question":"A"}])",
                             R"([{"id":"4","answer":"2","question":"A"}])",
                             R"([{"id":1,"answer":"2","question":"A","extra":1}])",
                             R"([{"id":1,"answer":"2","question":"A","question":"B"}])"};
    // Some of these are valid JSON without being lists of answers, such as null, {} and [1,2].
    // Others break the syntax: a leading zero, text after the end, a trailing comma, a raw tab
    // inside a string.
    QTest::newRow("not lists of answers") << QList<QByteArray>{
        "",
        "null",
        "[",
        "[1,2]",
        "{}",
        R"([{"id":01,"answer":"2","question":"A"}])",
        R"([{"id":1,"answer":"2","question":"A"}]x)",
        R"([{"id":1,"answer":"2","question":"A"},])",
        QByteArray(R"([{"id":1,"answer":"2","question":"tab)") + "\t" + R"(here"}])"};
}

void TestLoading::readerReadsAnswerListsAsJson() {
    QFETCH(QList<QByteArray>, lists);
    TempHome home;
    auto p = seededProvider();
    SQLite::Statement insert(*p->database, "INSERT INTO Users (answerlist) VALUES (?)");
    for (const QByteArray& list : lists) {
        // The statement is prepared once and used for each list. SQLite refuses to bind to a
        // statement that has been run and not reset, so the reset comes first.
        insert.reset();
        insert.bind(1, list.toStdString());  // stored as text, byte for byte
        insert.exec();
    }
    // Unreadable lists are read as empty, with a console line each time.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.diag.warning=false"));
    const auto rows = p->getdata(false, Schema::Users);
    QVERIFY(rows);
    const UserList read = readUsers(*p->database);
    QList<UsersModal> mapped;
    for (const Row& row : *rows) {
        mapped.append(UsersModal::fromJson(row));
    }
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(read.size(), lists.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        // The encoded texts are compared first, then each part by itself, so a difference that the
        // encoding might hide is still found.
        QCOMPARE(encodeAnswerList(read[i]->answerlist), encodeAnswerList(mapped[i].answerlist));
        const auto& a = read[i]->answerlist;
        const auto& b = mapped[i].answerlist;
        QCOMPARE(a.size(), b.size());
        for (qsizetype k = 0; k < a.size(); ++k) {
            QCOMPARE(a[k].id, b[k].id);
            QCOMPARE(a[k].answer, b[k].answer);
            QCOMPARE(a[k].question, b[k].question);
        }
    }
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"
