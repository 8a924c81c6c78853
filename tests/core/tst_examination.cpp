// The examination from finding the soldier to the stored row and his personnel file,
// and the page rules of the examination screen.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "CommonProvider.h"
#include "ExamRules.h"
#include "Schema.h"
#include "TestSupport.h"

using ExamRules::Page;
using ExamRules::Position;

namespace {

const QString kBn = QStringLiteral("5 RAJ RIF");

void addSoldier(CommonProvider& p, const Assignments& values) {
    QVERIFY(p.insertdata(Schema::Users, values));
}

// A provider with one battalion's soldiers (ids 1 and 2) and a soldier of another
// battalion (id 3), loaded as the army-number screen loads them.
std::unique_ptr<CommonProvider> rosterProvider() {
    auto p = seededProvider();
    p->addedbn = kBn;
    addSoldier(*p, {{"army_no", "15512345A"},
                    {"rank", "NK"},
                    {"name", "RAM SINGH"},
                    {"bn", kBn},
                    {"ExamStatus", "0"}});
    addSoldier(*p, {{"army_no", "15598765K"}, {"name", "MOHAN LAL"}, {"bn", kBn}});
    addSoldier(*p, {{"army_no", "14400001"}, {"name", "OTHER MAN"}, {"bn", "7 JAT"}});
    if (!p->getuserdata(0, false)) {
        qFatal("loading the soldiers failed");
    }
    return p;
}

// Selects the soldier with this army number as the entry screen does.
void select(CommonProvider& p, const QString& armyNo) {
    p.enterarynoctr.setText(armyNo);
    QVERIFY(p.getselecteduser());
    QVERIFY(p.selecteduser);
}

// Answers every loaded question with option `option` (0 = A .. 3 = D).
void answerAll(CommonProvider& p, int option) {
    for (QuestionsModal& q : p.allQuestions) {
        const QString weights[4] = {q.valuea, q.valueb, q.valuec, q.valued};
        q.answer = weights[option];
    }
}

QString column(CommonProvider& p, const QString& name, int id = 1) {
    return scalar(p, QStringLiteral("SELECT %1 FROM Users WHERE id = %2").arg(name).arg(id));
}

void replaceQuestions(CommonProvider& p, const QList<QStringList>& rows) {
    QVERIFY(p.deletetable(Schema::Questionnaire));
    for (const QStringList& r : rows) {
        QVERIFY(p.insertdata(Schema::Questionnaire, {{"question", r[0]},
                                                     {"labela", "a"},
                                                     {"labelb", "b"},
                                                     {"labelc", "c"},
                                                     {"labeld", "d"},
                                                     {"valuea", r[1]},
                                                     {"valueb", r[2]},
                                                     {"valuec", "2"},
                                                     {"valued", "3"}}));
    }
}

}  // namespace

class TestExamination : public QObject {
    Q_OBJECT

  private slots:
    void findingTheSoldier_data();
    void findingTheSoldier();
    void theChosenBattalionComesFirst();
    void anEmptyListKeepsTheSoldier();
    void openingMarksLeftMidway();
    void scoreOfTheSeedQuestionnaire_data();
    void scoreOfTheSeedQuestionnaire();
    void answerListBytes();
    void weightsThatAreNoWholeNumber();
    void textsAreStoredUnchanged();
    void hiddenFollowUpTextIsStored();
    void pageRules_data();
    void pageRules();
    void pagesInOrder();
    void storeFailures();
    void personnelFileOfTheExaminedSoldier();
};

// Exact matching: case and blanks count; another battalion's soldier is found (his
// name shows) but is not among the numbers that may start an examination.
void TestExamination::findingTheSoldier_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");  // "" for nobody
    QTest::addColumn<bool>("mayStart");

    QTest::newRow("exact") << "15512345A"
                           << "RAM SINGH" << true;
    QTest::newRow("leading blank") << " 15512345A"
                                   << "" << false;
    QTest::newRow("trailing blank") << "15512345A "
                                    << "" << false;
    QTest::newRow("other case") << "15512345a"
                                << "" << false;
    QTest::newRow("part of a number") << "15512"
                                      << "" << false;
    QTest::newRow("another battalion") << "14400001"
                                       << "OTHER MAN" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestExamination::findingTheSoldier() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, mayStart);
    TempHome home;
    auto p = rosterProvider();
    select(*p, "15598765K");  // an earlier match must not linger
    p->enterarynoctr.setText(typed);
    QVERIFY(p->getselecteduser());
    QCOMPARE(p->selecteduser ? p->selecteduser->name.toString() : QString(), name);
    QCOMPARE(p->armyNoList.contains(typed), mayStart);

    // The army-number screen asks the table instead of holding every soldier: the same
    // soldier, and the same numbers that may start an examination.
    select(*p, "15598765K");
    p->finalUserList.clear();
    p->armyNoList.clear();
    p->enterarynoctr.setText(typed);
    QVERIFY(p->lookupselecteduser());
    QCOMPARE(p->selecteduser ? p->selecteduser->name.toString() : QString(), name);
    QVERIFY(p->getarmynolist());
    QCOMPARE(p->armyNoList, (QStringList{"15512345A", "15598765K"}));
    QCOMPARE(p->armyNoList.contains(typed), mayStart);
}

// An army number repeated in another battalion (an edit or an import can do that)
// must not send the examination to the other soldier.
void TestExamination::theChosenBattalionComesFirst() {
    TempHome home;
    auto p = seededProvider();
    p->addedbn = kBn;
    addSoldier(*p, {{"army_no", "777"}, {"name", "ELSEWHERE"}, {"bn", "7 JAT"}});
    addSoldier(*p, {{"army_no", "777"}, {"name", "OURS"}, {"bn", kBn}});
    QVERIFY(p->getuserdata(0, false));
    select(*p, "777");
    QCOMPARE(p->selecteduser->name, QStringLiteral("OURS"));
    QCOMPARE(*p->selecteduser->id, qint64(2));

    // Asked of the table, the same; with no soldier of the battalion, the first by id.
    p->selecteduser.reset();
    QVERIFY(p->lookupselecteduser());
    QVERIFY(p->selecteduser);
    QCOMPARE(*p->selecteduser->id, qint64(2));
    p->addedbn = QStringLiteral("9 GR");
    QVERIFY(p->lookupselecteduser());
    QCOMPARE(p->selecteduser->name, QStringLiteral("ELSEWHERE"));
}

void TestExamination::anEmptyListKeepsTheSoldier() {
    TempHome home;
    auto p = rosterProvider();
    select(*p, "15512345A");
    p->finalUserList.clear();
    p->enterarynoctr.setText("nobody");
    QVERIFY(p->getselecteduser());
    QVERIFY(p->selecteduser);
    QCOMPARE(p->selecteduser->name, QStringLiteral("RAM SINGH"));
}

// Opening wipes an earlier result's score and status, not its answers.
void TestExamination::openingMarksLeftMidway() {
    TempHome home;
    auto p = rosterProvider();
    exec(*p, "UPDATE Users SET score = '30', ExamStatus = '1', answerlist = '[]' WHERE id = 1");
    select(*p, "15512345A");
    QVERIFY(p->updatestatus());
    QCOMPARE(column(*p, "ExamStatus"), QStringLiteral("2"));
    QCOMPARE(column(*p, "score"), QStringLiteral("0"));
    QCOMPARE(column(*p, "answerlist"), QStringLiteral("[]"));
    QCOMPARE(column(*p, "ExamStatus", 2), QString());  // nobody else is touched

    p->selecteduser.reset();
    QVERIFY(!p->updatestatus());
}

void TestExamination::scoreOfTheSeedQuestionnaire_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("score");
    QTest::newRow("all A (0)") << 0 << "0";
    QTest::newRow("all B (1)") << 1 << "42";
    QTest::newRow("all D (3)") << 3 << "126";
}

void TestExamination::scoreOfTheSeedQuestionnaire() {
    QFETCH(int, option);
    QFETCH(QString, score);
    TempHome home;
    auto p = rosterProvider();
    select(*p, "15512345A");
    QVERIFY(p->updatestatus());
    QVERIFY(p->getallques());
    QCOMPARE(p->allQuestions.size(), 42);
    answerAll(*p, option);
    p->selectedLoanCount = "0";
    p->selectedSimCount = "1";
    QVERIFY(p->submintusertest("1"));
    QCOMPARE(column(*p, "score"), score);
    QCOMPARE(column(*p, "ExamStatus"), QStringLiteral("1"));
    QCOMPARE(p->isSubmittingTest, false);
    QCOMPARE(parseAnswerList(column(*p, "answerlist")).size(), 42);
}

// No blanks, keys id, answer, question, non-ASCII as itself, only the escapes JSON needs.
void TestExamination::answerListBytes() {
    TempHome home;
    auto p = rosterProvider();
    replaceQuestions(*p, {{"Main dukhi aur udas mahsus kar raha hun", "0", "1"},
                          {QString::fromUtf8("Bina \"kaam\" \u2013 thaka\\hua\nhun"), "0", "1"}});
    QVERIFY(p->getallques());
    p->allQuestions[0].answer = "2";
    p->allQuestions[1].answer = "0";
    QVERIFY(p->submintusertest("1"));
    QCOMPARE(column(*p, "answerlist").toUtf8(),
             QByteArray("[{\"id\":1,\"answer\":\"2\",\"question\":\"Main dukhi aur udas mahsus kar "
                        "raha hun\"},{\"id\":2,\"answer\":\"0\",\"question\":\"Bina \\\"kaam\\\" "
                        "\xE2\x80\x93 thaka\\\\hua\\nhun\"}]"));
    QCOMPARE(column(*p, "score"), QStringLiteral("2"));
}

// Only an edited or imported questionnaire holds such weights: they count as 0, the
// store still completes and keeps the weight text in the answers.
void TestExamination::weightsThatAreNoWholeNumber() {
    TempHome home;
    auto p = rosterProvider();
    replaceQuestions(*p, {{"q1", "2.5", "1"}, {"q2", "x", "1"}, {"q3", "", "1"}, {"q4", "0", "1"}});
    QVERIFY(p->getallques());
    answerAll(*p, 0);
    p->allQuestions[3].answer = "3";
    QVERIFY(p->submintusertest("1"));
    QCOMPARE(column(*p, "score"), QStringLiteral("3"));
    QCOMPARE(column(*p, "ExamStatus"), QStringLiteral("1"));
    const QList<Questiondata> stored = parseAnswerList(column(*p, "answerlist"));
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored[0].answer.value_or(QString()), QStringLiteral("2.5"));
    QCOMPARE(examinationScore(p->allQuestions, nullptr), qint64(3));
}

void TestExamination::textsAreStoredUnchanged() {
    TempHome home;
    auto p = rosterProvider();
    QVERIFY(p->getallques());
    answerAll(*p, 1);
    const QString suggestion = QString::fromUtf8(
        "Sab theek hai, \"shukriya\"\r\nJai Hind' -- \u0928\u092e\u0938\u094d\u0924\u0947");
    const QString loan = QStringLiteral("'); DROP TABLE Users; --");
    p->suggestionCtrl.setText(suggestion);
    p->loanAboutCtrl.setText(loan);
    p->simPurposeCtrl.setText(QStringLiteral("O'Brien's \"phone\""));
    p->selectedLoanCount = "More Than 3";
    p->selectedSimCount = "More Than 3";
    QVERIFY(p->submintusertest("1"));
    QCOMPARE(column(*p, "suggestion"), suggestion);
    QCOMPARE(column(*p, "loanstatus"), loan);
    QCOMPARE(column(*p, "simcardstatus"), QStringLiteral("O'Brien's \"phone\""));
    QCOMPARE(column(*p, "loancount"), QStringLiteral("More Than 3"));
    QCOMPARE(column(*p, "simcount"), QStringLiteral("More Than 3"));
    QCOMPARE(scalar(*p, "SELECT COUNT(*) FROM Users"), QStringLiteral("3"));
    // Only the suggestion is emptied once stored.
    QCOMPARE(p->suggestionCtrl.text(), QString());
    QCOMPARE(p->loanAboutCtrl.text(), loan);
}

// A follow-up box hidden again by a smaller count keeps its text, and it is stored.
void TestExamination::hiddenFollowUpTextIsStored() {
    TempHome home;
    auto p = rosterProvider();
    QVERIFY(p->getallques());
    answerAll(*p, 0);
    p->loanAboutCtrl.setText("bank loan");
    p->simPurposeCtrl.setText("office phone");
    p->selectedLoanCount = "0";
    p->selectedSimCount = "1";
    QVERIFY(!ExamRules::showsLoanAbout(p->selectedLoanCount));
    QVERIFY(!ExamRules::showsSimPurpose(p->selectedSimCount));
    QVERIFY(p->submintusertest("1"));
    QCOMPARE(column(*p, "loanstatus"), QStringLiteral("bank loan"));
    QCOMPARE(column(*p, "simcardstatus"), QStringLiteral("office phone"));
    QCOMPARE(column(*p, "loancount"), QStringLiteral("0"));
    QCOMPARE(column(*p, "simcount"), QStringLiteral("1"));

    // Nothing chosen is stored as "".
    p->selectedLoanCount.reset();
    p->selectedSimCount.reset();
    QVERIFY(p->submintusertest("1"));
    QCOMPARE(column(*p, "loancount"), QString());
    QCOMPARE(scalar(*p, "SELECT loancount IS NULL FROM Users WHERE id = 1"), QStringLiteral("0"));
}

void TestExamination::pageRules_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QVariant>("count");  // an invalid QVariant: nothing chosen
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("followUp");
    QTest::addColumn<QString>("warning");  // "" when the soldier may go on

    const QVariant none;
    const QString selectLoan = QStringLiteral("PLEASE SELECT LOAN COUNT");
    const QString aboutLoan = QStringLiteral("PLEASE ENTER LOAN ABOUT LOAN");
    const QString selectSim = QStringLiteral("PLEASE SELECT SIM COUNT");
    const QString whySim = QStringLiteral("PLEASE ENTER WHY YOU HAVE MORE THEN 1 SIM.");

    QTest::newRow("loans: none") << "loans" << none << "x" << 0 << false << selectLoan;
    QTest::newRow("loans: 0") << "loans" << QVariant("0") << "" << 0 << false << "";
    QTest::newRow("loans: 1, no text") << "loans" << QVariant("1") << "" << 1 << true << aboutLoan;
    QTest::newRow("loans: 1, text") << "loans" << QVariant("1") << "bank" << 1 << true << "";
    QTest::newRow("loans: 3, blank text") << "loans" << QVariant("3") << " " << 3 << true << "";
    QTest::newRow("loans: More Than 3, no text")
        << "loans" << QVariant("More Than 3") << "" << 4 << true << aboutLoan;
    QTest::newRow("sim: none") << "sim" << none << "" << 0 << false << selectSim;
    QTest::newRow("sim: 1") << "sim" << QVariant("1") << "" << 1 << false << "";
    QTest::newRow("sim: 2, no text") << "sim" << QVariant("2") << "" << 2 << true << whySim;
    QTest::newRow("sim: 3, text") << "sim" << QVariant("3") << "family" << 3 << true << "";
    QTest::newRow("sim: More Than 3, no text")
        << "sim" << QVariant("More Than 3") << "" << 4 << true << whySim;
}

void TestExamination::pageRules() {
    QFETCH(QString, page);
    QFETCH(QVariant, count);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, followUp);
    QFETCH(QString, warning);
    const std::optional<QString> chosen =
        count.isValid() ? std::optional<QString>(count.toString()) : std::nullopt;
    QCOMPARE(ExamRules::countValue(chosen), value);
    const bool loans = page == QLatin1String("loans");
    QCOMPARE(loans ? ExamRules::showsLoanAbout(chosen) : ExamRules::showsSimPurpose(chosen),
             followUp);
    const auto shown =
        loans ? ExamRules::loanWarning(chosen, text) : ExamRules::simWarning(chosen, text);
    QCOMPARE(shown.value_or(QString()), warning);
}

// 42 questions: pages 1 to 42, then 43 loans, 44 SIM cards, 45 suggestion; BACK is
// hidden on the first question only, and from the loans page leads to question 42.
void TestExamination::pagesInOrder() {
    const int count = 42;
    Position at;
    QVERIFY(!at.showsBack());
    QCOMPARE(Position::pageCount(count), 45);
    QList<int> numbers;
    while (at.page(count) != Page::Suggestion) {
        numbers << at.pageNumber(count);
        at.forward(count);
        QVERIFY(at.showsBack());
    }
    numbers << at.pageNumber(count);
    QCOMPARE(numbers.size(), 45);
    QCOMPARE(numbers.first(), 1);
    QCOMPARE(numbers.mid(41), (QList<int>{42, 43, 44, 45}));

    at.back(count);
    QCOMPARE(at.page(count), Page::Sim);
    at.back(count);
    QCOMPARE(at.page(count), Page::Loans);
    at.back(count);
    QCOMPARE(at.page(count), Page::Question);
    QCOMPARE(at.pageNumber(count), 42);
    at.forward(count);
    QCOMPARE(at.page(count), Page::Loans);  // and not the page last seen after it

    Position first;
    first.back(count);
    QCOMPARE(first.questionIndex, 0);

    QuestionsModal q;
    QCOMPARE(ExamRules::questionWarning(q).value_or(QString()),
             QStringLiteral("PLEASE SELECT ANSWER"));
    q.answer = "0";
    QVERIFY(!ExamRules::questionWarning(q));
}

// A store that cannot happen says why and reports no success.
void TestExamination::storeFailures() {
    TempHome home;
    auto p = rosterProvider();
    QVERIFY(p->getallques());
    answerAll(*p, 3);
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);

    // Already storing: nothing is written.
    p->isSubmittingTest = true;
    QVERIFY(!p->submintusertest("1"));
    QCOMPARE(column(*p, "score"), QString());
    p->isSubmittingTest = false;

    // The soldier's row has gone meanwhile.
    p->suggestionCtrl.setText("kept");
    QVERIFY(!p->submintusertest("99"));
    QCOMPARE(p->isSubmittingTest, false);
    QCOMPARE(p->suggestionCtrl.text(), QStringLiteral("kept"));
    QCOMPARE(warnings.count(), 1);
    QVERIFY(warnings.first().first().toString().startsWith("EXAMINATION NOT SAVED: "));

    // The table cannot be written.
    exec(*p, "DROP TABLE Users");
    QVERIFY(!p->submintusertest("1"));
    QCOMPARE(p->isSubmittingTest, false);
    QCOMPARE(warnings.count(), 2);
}

// The file after the examination holds the soldier as now stored: the battalion and
// the army number typed, not a namesake elsewhere.
void TestExamination::personnelFileOfTheExaminedSoldier() {
    TempHome home;
    auto p = rosterProvider();
    addSoldier(*p, {{"army_no", "15512345A"}, {"name", "NAMESAKE"}, {"bn", "7 JAT"}});
    QVERIFY(p->getuserdata(0, false));
    select(*p, "15512345A");
    QVERIFY(p->updatestatus());
    QVERIFY(p->getallques());
    answerAll(*p, 2);
    p->suggestionCtrl.setText("a, b");
    p->selectedLoanCount = "0";
    p->selectedSimCount = "2";
    p->simPurposeCtrl.setText("duty");
    QVERIFY(p->submintusertest(QString::number(*p->selecteduser->id)));
    QVERIFY(p->exportexamineduser());

    QCOMPARE(QFileInfo(p->lastExportPath).absolutePath(), home.downloadsDir());
    QVERIFY(p->lastExportPath.endsWith("BREVANEAll-USERS.csv"));
    QFile file(p->lastExportPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1],
             QByteArray("15512345A,NK,RAM SINGH,,5 RAJ RIF,,,,,,\"a, b\",84,EXAM APPEARED,0,-1,,2,"
                        "duty,0,"));
}

QTEST_GUILESS_MAIN(TestExamination)
#include "tst_examination.moc"
