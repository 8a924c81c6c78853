// The made-up soldiers for trying the program out: how many, what their rows hold
// (exactly what the screens would have written), all or nothing, and the same
// soldiers for the same seed.
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "Classification.h"
#include "CommonProvider.h"
#include "DemoData.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Seed 11 unless a test passes its own, so a failing run can be repeated. The year is fixed at
// 2024 because the induction dates are checked against it below. `force` keeps its default here;
// the tests that need it set it on the returned value.
DemoOptions options(int soldiers, int battalions, int examined, quint32 seed = 11) {
    DemoOptions o;
    o.soldiers = soldiers;
    o.battalions = battalions;
    o.examinedPercent = examined;
    o.seed = seed;
    o.year = 2024;
    return o;
}

// A failed read comes back as an empty list, and a loop over it would check nothing. The tests
// therefore also compare counts or demand a number of results.
QList<Row> rows(CommonProvider& p, const QString& table) {
    const auto read = p.getdata(false, table);
    return read.value_or(QList<Row>());
}

// The table name goes into the SQL as it stands, so callers pass the Schema constants. An answer
// that is not a number counts as 0.
int count(CommonProvider& p, const QString& table) {
    return scalar(p, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Every value of every soldier, NULL spelled out.
QStringList dump(CommonProvider& p) {
    // One string per soldier, with the columns in the order of the schema, so that two dumps can
    // be compared position by position. NULL needs its own mark because toString() gives an empty
    // string for it, and a column changed from NULL to empty would go unnoticed.
    QStringList out;
    for (const Row& row : rows(p, Schema::Users)) {
        QStringList values;
        for (const QString& column : Schema::columns(Schema::Users)) {
            values << (row.value(column).isNull() ? QStringLiteral("<NULL>")
                                                  : row.value(column).toString());
        }
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Tells NULL from stored empty text, which toString() would not.
bool isNull(const Row& row, const QString& column) {
    return row.value(column).isNull();
}

}  // namespace

// Each test body creates its TempHome before the provider. Locals are destroyed in reverse order,
// so the provider goes before the home it was created in. Qt Test runs a slot once for each row of
// the `_data` slot of the same name.
class TestDemoData : public QObject {
    Q_OBJECT

  private slots:
    void counts_data();
    void counts();
    void rowsAsTheScreensWriteThem();
    void loadsAndClassifies();
    void refusesSoldiersUnlessForced();
    void forceKeepsArmyNumbersUnique();
    void sameSeedSameSoldiers();
    void allOrNothing();
    void emptyQuestionnaire();
    void invalidOptions_data();
    void invalidOptions();
};

// Besides an ordinary mix, the rows take both ends of the percentage, a single battalion, and
// fewer soldiers than battalions, where some battalions must stay without anybody.
void TestDemoData::counts_data() {
    QTest::addColumn<int>("soldiers");
    QTest::addColumn<int>("battalions");
    QTest::addColumn<int>("examined");
    QTest::newRow("500 in 5, 70 % examined") << 500 << 5 << 70;
    QTest::newRow("none examined") << 40 << 2 << 0;
    QTest::newRow("all examined") << 25 << 1 << 100;
    QTest::newRow("more battalions than soldiers") << 3 << 20 << 50;
}

void TestDemoData::counts() {
    QFETCH(int, soldiers);
    QFETCH(int, battalions);
    QFETCH(int, examined);
    TempHome home;
    auto p = seededProvider();
    const DemoSummary done = addDemoData(*p, options(soldiers, battalions, examined));
    QVERIFY2(done.ok, qPrintable(done.error));

    QCOMPARE(count(*p, Schema::Users), soldiers);
    QCOMPARE(count(*p, Schema::Bataliyan), battalions);
    QCOMPARE(done.soldiers, soldiers);
    QCOMPARE(done.battalions, battalions);
    QCOMPARE(done.newBattalions, battalions);
    // The three outcomes of an examination exclude each other and cover everybody: for the first
    // row they must add up to 500.
    QCOMPARE(done.examined + done.notExamined + done.leftMidway, soldiers);

    QHash<QString, int> byStatus;
    QHash<QString, int> byBattalion;
    int reviewed = 0;
    for (const Row& row : rows(*p, Schema::Users)) {
        ++byStatus[row.value("ExamStatus").toString()];
        ++byBattalion[row.value("bn").toString()];
        // A soldier without a review has NULL here, which reads as empty text and adds 0.
        reviewed += row.value("isjcoreview").toString() == QLatin1String("1") ? 1 : 0;
    }
    // The summary is held against the stored rows. value() gives 0 for a status nobody has, so
    // these lines also hold when a group is empty.
    QCOMPARE(byStatus.value("1"), done.examined);
    QCOMPARE(byStatus.value("0"), done.notExamined);
    QCOMPARE(byStatus.value("2"), done.leftMidway);
    QCOMPARE(reviewed, done.reviewed);
    // At 0 and 100 percent the number examined is known exactly. For the shares in between, only
    // the sum and the match with the stored rows are checked.
    if (examined == 0) {
        QCOMPARE(done.examined, 0);
    }
    if (examined == 100) {
        QCOMPARE(done.examined, soldiers);
    }

    // Every soldier belongs to a stored battalion; the shares differ by one at most.
    QSet<QString> names;
    for (const Row& bn : rows(*p, Schema::Bataliyan)) {
        names.insert(bn.value("bnname").toString());
        // The posted strength may exceed the soldiers made up for a battalion but not fall below
        // them. A battalion nobody belongs to is looked up as 0.
        QVERIFY(bn.value("postedstr").toInt() >= byBattalion.value(bn.value("bnname").toString()));
    }
    // A set drops duplicates, so equal sizes show that the battalion names are distinct.
    QCOMPARE(names.size(), battalions);
    for (auto it = byBattalion.cbegin(); it != byBattalion.cend(); ++it) {
        QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
        // Integer division gives the base share: 500 in 5 is 100, so 99 to 101 pass. For 3 in 20
        // it is 0, and as only battalions with a soldier are in this hash, each must have exactly
        // one.
        QVERIFY(qAbs(it.value() - soldiers / battalions) <= 1);
    }
}

// Every row as the roster form, the examination and the review form leave it,
// with the answers taken from the questionnaire as it is stored now.
void TestDemoData::rowsAsTheScreensWriteThem() {
    TempHome home;
    auto p = seededProvider();
    // The questionnaire is changed before the soldiers are made up: three questions left, falling
    // values in one, wider ones and quotation marks in another. Answers taken from a built-in copy
    // of the questions would not match these rows.
    exec(*p, "DELETE FROM Questionnaire WHERE id > 3");
    exec(*p, "UPDATE Questionnaire SET valuea='3', valueb='2', valuec='1', valued='0' WHERE id=2");
    exec(*p,
         "UPDATE Questionnaire SET valuea='0', valueb='5', valuec='10', valued='15', "
         "question='Naya \"sawal\"' WHERE id=3");
    const QList<Row> questions = rows(*p, Schema::Questionnaire);
    QCOMPARE(questions.size(), 3);

    const DemoSummary done = addDemoData(*p, options(300, 3, 60));
    QVERIFY2(done.ok, qPrintable(done.error));
    // All three statuses, and soldiers with and without a review, must occur. Otherwise a branch
    // of the loop below could pass without having run.
    QVERIFY(done.examined > 0 && done.notExamined > 0 && done.leftMidway > 0);
    QVERIFY(done.reviewed > 0 && done.reviewed < 300);

    static const QRegularExpression date(
        QStringLiteral("^\\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4}$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    static const QRegularExpression review(QStringLiteral("^\\d{1,2}\\.\\d\\d$"));
    const QStringList loanCounts = p->countOptionsFromZero;
    const QStringList simCounts = p->countOptionsFromOne;
    QSet<QString> armyNos;
    QSet<qint64> scores;
    for (const Row& row : rows(*p, Schema::Users)) {
        // Reads a column as text, with NULL as empty text. Where that difference matters, isNull()
        // is asked instead.
        const auto text = [&](const char* column) { return row.value(column).toString(); };
        const QString who = text("army_no");
        QVERIFY2(
            !text("rank").isEmpty() && !text("name").isEmpty() && !text("coy_sqn_bty").isEmpty(),
            qPrintable(who));
        QVERIFY2(date.match(text("dt_of_indn")).hasMatch(), qPrintable(text("dt_of_indn")));
        // The C locale reads the English month names whatever the machine's language. A day that
        // does not exist, such as 31 Feb, fits the pattern but gives an invalid date with year 0,
        // so the next comparison fails. Twelve years of service must mean a date in 2012.
        const QDate indn = QLocale::c().toDate(text("dt_of_indn"), QStringLiteral("dd MMM yyyy"));
        QCOMPARE(indn.year(), 2024 - text("service").toInt());
        QVERIFY(digits.match(text("service")).hasMatch());
        QVERIFY(digits.match(text("leave")).hasMatch());
        QVERIFY(p->medCatOptions.contains(text("med_cat")));
        QVERIFY(p->maritalStatusOptions.contains(text("marital_staus")));
        QVERIFY2(!armyNos.contains(who), qPrintable(who));
        armyNos.insert(who);

        const QString status = text("ExamStatus");
        if (status == QLatin1String("1")) {
            const QList<Questiondata> answers = parseAnswerList(text("answerlist"));
            // The sizes must agree before the loop uses one index for both lists; on a mismatch
            // QCOMPARE leaves the test here.
            QCOMPARE(answers.size(), questions.size());
            qint64 sum = 0;
            for (qsizetype i = 0; i < answers.size(); ++i) {
                const QuestionsModal q = QuestionsModal::fromJson(questions[i]);
                QCOMPARE(answers[i].id, q.id);
                QCOMPARE(answers[i].question, std::optional<QString>(q.question));
                // The answer holds the value of the chosen option, not its letter. A missing
                // answer turns into "?", which is none of the values, so the test ends before the
                // optional is dereferenced in the sum.
                QVERIFY(QStringList({q.valuea, q.valueb, q.valuec, q.valued})
                            .contains(answers[i].answer.value_or("?")));
                sum += answers[i].answer->toLongLong();
            }
            // The score is the plain sum of the chosen values, stored as text: answers worth 1, 2
            // and 10 give "13".
            QCOMPARE(text("score"), QString::number(sum));
            scores.insert(sum);
            // The answer list as the examination encodes it.
            QCOMPARE(text("answerlist"), encodeAnswerList(answers));
            QVERIFY(loanCounts.contains(text("loancount")));
            // Comparing two truth values checks both directions: no loan status with a count of 0,
            // and a status with any other count. The SIM cards follow the same rule, except that
            // their lowest count is 1.
            QCOMPARE(text("loanstatus").isEmpty(), text("loancount") == QLatin1String("0"));
            QVERIFY(simCounts.contains(text("simcount")));
            QCOMPARE(text("simcardstatus").isEmpty(), text("simcount") == QLatin1String("1"));
            QVERIFY(!isNull(row, "suggestion"));
        } else if (status == QLatin1String("2")) {
            // An examination left midway has a score of 0, while one never begun has NULL. Neither
            // has an answer list.
            QCOMPARE(text("score"), QStringLiteral("0"));
            QVERIFY(isNull(row, "answerlist") && isNull(row, "loancount"));
        } else {
            QCOMPARE(status, QStringLiteral("0"));
            QVERIFY(isNull(row, "score") && isNull(row, "answerlist") && isNull(row, "suggestion"));
        }

        // The three review columns are filled together or not at all, so a soldier without a
        // review is done here.
        if (isNull(row, "isjcoreview")) {
            QVERIFY(isNull(row, "jcoreview") && isNull(row, "jcoanswervalue"));
            continue;
        }
        QCOMPARE(text("isjcoreview"), QStringLiteral("1"));
        const QStringList ratings = text("jcoanswervalue").split(QLatin1Char(','));
        QCOMPARE(ratings.size(), 6);
        int total = 0;
        for (const QString& r : ratings) {
            // Turning the number back into text rejects spellings that toInt() accepts: "07" reads
            // as 7 but does not equal "7".
            QVERIFY2(r.toInt() >= 1 && r.toInt() <= 10 && QString::number(r.toInt()) == r,
                     qPrintable(r));
            total += r.toInt();
        }
        QVERIFY2(review.match(text("jcoreview")).hasMatch(), qPrintable(text("jcoreview")));
        // The review value is the sum of the six ratings times 0.833, to two decimals: a total of
        // 41 gives 34.153, stored as 34.15. Rounding moves it by 0.005 at most; the rest of the
        // tolerance is for floating point.
        QVERIFY(qAbs(text("jcoreview").toDouble() - total * 0.833) < 0.0051);
    }
    // The answers spread: not every examined soldier has the same score.
    QVERIFY(scores.size() > 5);
}

// The loaders read the made-up soldiers and label them like real ones.
void TestDemoData::loadsAndClassifies() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(addDemoData(*p, options(400, 4, 70)).ok);

    QVERIFY(p->getbnlist());
    QCOMPARE(p->bnNames.size(), 5);  // "SELECT BN" and the four battalions
    // As the data page loads and labels them, all on one page.
    QVERIFY(p->getuserdata(0, false));
    QCOMPARE(p->allUsers.size(), 400);
    QCOMPARE(p->userList.size(), 400);
    // The labels are read only after both calls have run. The list holds all 400 soldiers at this
    // point, so every one of them is labelled below.
    QVERIFY(p->getscorevalue());
    QVERIFY(p->jcoreviewvalue(p->userList));
    QSet<QString> selfLabels;
    QSet<QString> reviewLabels;
    for (const UserPtr& u : std::as_const(p->userList)) {
        selfLabels.insert(Classification::selfEvaluationText(*u, p->criteriaList));
        reviewLabels.insert(u->jcoCategory);
    }
    // Each of these labels must occur at least once among the 400, so the made-up answers have to
    // reach from normal to extremely severe.
    for (const char* label : {"EXAM NOT GIVEN", "EXAM LEFT IN MID WAY", "NORMAL STRESS",
                              "MODERATE STRESS", "EXTREMELY SEVERE STRESS"}) {
        QVERIFY2(selfLabels.contains(label), label);
    }
    QVERIFY(!selfLabels.contains(QString()));
    for (const char* label : {"PENDING", "NORMAL STRESS", "MILD STRESS", "SEVERE STRESS"}) {
        QVERIFY2(reviewLabels.contains(label), label);
    }
    QVERIFY(p->userCategoryList.contains("MILD STRESS"));
    QVERIFY(p->rankFilterOptions.contains("SEP") && p->rankFilterOptions.contains("NB SUB"));
}

void TestDemoData::refusesSoldiersUnlessForced() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->insertdata(
        Schema::Users,
        {{"army_no", "15512345"}, {"bn", "4 MADRAS"}, {"name", "Ram"}, {"ExamStatus", "0"}}));
    const QStringList before = dump(*p);

    const DemoSummary refused = addDemoData(*p, options(20, 2, 70));
    QVERIFY(!refused.ok);
    QVERIFY(refused.refused);
    QCOMPARE(refused.existingSoldiers, 1);
    QVERIFY2(refused.error.contains("1 soldiers already"), qPrintable(refused.error));
    // The whole dump is compared, not just the count, so a changed column of the soldier already
    // there would show.
    QCOMPARE(dump(*p), before);
    QCOMPARE(count(*p, Schema::Bataliyan), 0);

    DemoOptions forced = options(20, 2, 70);
    forced.force = true;
    const DemoSummary added = addDemoData(*p, forced);
    QVERIFY2(added.ok, qPrintable(added.error));
    QCOMPARE(count(*p, Schema::Users), 21);
    // The soldier entered first must still come first and be untouched; the made-up ones follow.
    QCOMPARE(dump(*p).constFirst(), before.constFirst());

    // A second forced run puts its soldiers into the battalions already there.
    forced.seed = 12;
    const DemoSummary again = addDemoData(*p, forced);
    QVERIFY(again.ok);
    // Both battalions exist from the run before, so none is new and the table stays at 2, while
    // the soldiers grow from 21 to 41.
    QCOMPARE(again.newBattalions, 0);
    QCOMPARE(count(*p, Schema::Bataliyan), 2);
    QCOMPARE(count(*p, Schema::Users), 41);
}

// The numbers a seed would give out are taken already: the soldiers get others.
void TestDemoData::forceKeepsArmyNumbersUnique() {
    // The numbers come from a first run with seed 77 in a home of its own. The inner block ends
    // that provider and home before the second ones are created.
    QStringList taken;
    {
        TempHome home;
        auto p = seededProvider();
        QVERIFY(addDemoData(*p, options(200, 2, 50, 77)).ok);
        for (const Row& row : rows(*p, Schema::Users)) {
            taken << row.value("army_no").toString();
        }
    }
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->inTransaction([&] {
        for (const QString& no : std::as_const(taken)) {
            if (!p->insertdata(Schema::Users, {{"army_no", no}, {"ExamStatus", "0"}})) {
                return false;
            }
        }
        return true;
    }));
    // The same seed and the same options as in the first run, so the numbers it would hand out are
    // the ones just stored.
    DemoOptions forced = options(200, 2, 50, 77);
    forced.force = true;
    QVERIFY(addDemoData(*p, forced).ok);
    // 200 taken and 200 new numbers make 400 different ones; a single reuse would lower the count.
    QCOMPARE(scalar(*p, "SELECT count(DISTINCT army_no) FROM Users"), QStringLiteral("400"));
}

void TestDemoData::sameSeedSameSoldiers() {
    QList<QStringList> runs;
    // Two runs with seed 5 must agree. The run with seed 6 must differ, or soldiers that ignore
    // the seed would pass as well.
    for (const quint32 seed : {5u, 5u, 6u}) {
        TempHome home;
        auto p = seededProvider();
        QVERIFY(addDemoData(*p, options(150, 3, 70, seed)).ok);
        // The battalions are added as one more string, so their names and posted strengths have to
        // repeat too.
        runs << dump(*p) + QStringList{scalar(*p,
                                              "SELECT group_concat(bnname || postedstr) "
                                              "FROM Bataliyan")};
    }
    QCOMPARE(runs[0], runs[1]);
    QVERIFY(runs[0] != runs[2]);
}

// A row that the database refuses halfway leaves no battalion and no soldier.
void TestDemoData::allOrNothing() {
    TempHome home;
    auto p = seededProvider();
    exec(*p,
         "CREATE TRIGGER full BEFORE INSERT ON Users WHEN (SELECT count(*) FROM Users) >= 30 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const DemoSummary done = addDemoData(*p, options(100, 4, 70));
    QVERIFY(!done.ok);
    // `refused` is kept for soldiers already in the database; an error while writing leaves it
    // false.
    QVERIFY(!done.refused);
    QVERIFY2(done.error.contains("disk full"), qPrintable(done.error));
    QCOMPARE(count(*p, Schema::Users), 0);
    QCOMPARE(count(*p, Schema::Bataliyan), 0);
    // The connection is usable afterwards.
    exec(*p, "DROP TRIGGER full");
    // This run is not forced, so it would be refused if the failed one had left a soldier behind.
    QVERIFY(addDemoData(*p, options(10, 1, 70)).ok);
}

// With no questions nobody can have finished an examination.
void TestDemoData::emptyQuestionnaire() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->deletetable(Schema::Questionnaire));
    const DemoSummary done = addDemoData(*p, options(10, 1, 70));
    QVERIFY(!done.ok);
    QVERIFY2(done.error.contains("questionnaire is empty"), qPrintable(done.error));
    QCOMPARE(count(*p, Schema::Users), 0);

    // Nobody is examined at 0 percent, so no answers are needed and the empty questionnaire does
    // not matter.
    const DemoSummary unexamined = addDemoData(*p, options(10, 1, 0));
    QVERIFY(unexamined.ok);
    QCOMPARE(unexamined.examined, 0);
}

// Each row breaks one option only, by a single step past its limit, so the word expected in the
// error shows which option was refused.
void TestDemoData::invalidOptions_data() {
    QTest::addColumn<int>("soldiers");
    QTest::addColumn<int>("battalions");
    QTest::addColumn<int>("examined");
    QTest::addColumn<QString>("error");
    QTest::newRow("no soldiers") << 0 << 1 << 70 << "soldiers";
    QTest::newRow("too many soldiers") << kDemoMaxSoldiers + 1 << 1 << 70 << "soldiers";
    QTest::newRow("no battalions") << 10 << 0 << 70 << "battalions";
    QTest::newRow("too many battalions") << 10 << kDemoMaxBattalions + 1 << 70 << "battalions";
    QTest::newRow("negative share") << 10 << 1 << -1 << "percentage";
    QTest::newRow("share above 100") << 10 << 1 << 101 << "percentage";
}

void TestDemoData::invalidOptions() {
    QFETCH(int, soldiers);
    QFETCH(int, battalions);
    QFETCH(int, examined);
    QFETCH(QString, error);
    TempHome home;
    auto p = seededProvider();
    const DemoSummary done = addDemoData(*p, options(soldiers, battalions, examined));
    QVERIFY(!done.ok);
    QVERIFY2(done.error.contains(error), qPrintable(done.error));
    QCOMPARE(count(*p, Schema::Users), 0);
    QCOMPARE(count(*p, Schema::Bataliyan), 0);
}

// No window is needed, so the test runs on a QCoreApplication without a display. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
