// The depression, anxiety and stress subscales, their disagreement mark, their file,
// and what the per-soldier report gathers.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "CommonProvider.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "SeedData.h"
#include "SoldierReport.h"
#include "Subscales.h"
#include "TestSupport.h"
#include "UsersReader.h"

using Subscales::Scale;

// Checks how 42 questionnaire answers become three subscale sums with bands, when a disagreement
// mark is set, and how both reach the saved CSV file and the per-soldier report. The early tests
// work on records and answer lists built in memory; the later ones insert soldiers into a seeded
// temporary database, load them without their answers and go through the provider. Helpers turn a
// wanted sum or a fixed pattern into weights, which the seed functions turn into answers. Tests
// with a matching _data slot run once for each of its rows. The declaration here lets the scale
// type serve as a column of such a table.
Q_DECLARE_METATYPE(Subscales::Scale)

namespace {

// Weights of 42 items giving `sum` on `scale` (threes first) and 0 everywhere else.
QList<int> weightsForSum(Scale scale, int sum) {
    // Works for sums from 0 to 42, since a scale has 14 items of at most 3. A sum of 10 becomes 3,
    // 3, 3, 1 and then zeros; anything above 42 would be left over and dropped without notice.
    QList<int> weights = allWeights(0);
    for (const int item : Subscales::items(scale)) {
        const int weight = qMin(3, sum);
        // Item numbers start at 1 and list positions at 0, hence the shift.
        weights[item - 1] = weight;
        sum -= weight;
    }
    return weights;
}

// Item k answered (k - 1) % 4: sums worked out by hand are 15, 25 and 21.
QList<int> cyclingWeights() {
    QList<int> weights;
    for (int k = 1; k <= 42; ++k) {
        // Items 1 to 5 get 0, 1, 2, 3, 0. The three sums differ, so a mix-up between the scales
        // shows in the result.
        weights << (k - 1) % 4;
    }
    return weights;
}

// The lines expected whenever there are no subscales to show: a dash stands in for both sum and
// band, which keeps "no result" apart from a true sum of 0.
QStringList noSubscales() {
    return {"DEPRESSION \u2014", "ANXIETY \u2014", "STRESS \u2014"};
}

// Goes through the optional result of fromAnswers, so a list that is refused comes out as the
// three dash lines instead of needing a separate check.
QStringList linesOf(const QList<Questiondata>& answers) {
    return Subscales::lines(Subscales::fromAnswers(answers));
}

// A failed QVERIFY returns from this helper only. The test is marked as failed, but its remaining
// lines still run.
void addSoldier(CommonProvider& p, const Assignments& values) {
    QVERIFY(p.insertdata(Schema::Users, values));
}

// A file that cannot be opened reads as empty, so the comparison with the expected content fails
// instead of the helper.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is no test itself; it fills the table for the slot of the same name.
class TestSubscales : public QObject {
    Q_OBJECT

  private slots:
    void itemsSplitTheSeedQuestionnaire();
    void answerLists_data();
    void answerLists();
    void bandEdges_data();
    void bandEdges();
    void onlyACompletedExaminationCounts();
    void disagreement_data();
    void disagreement();
    void fileRows();
    void recordsWithoutAnswersReadThemFromTheirRow();
    void subscalesFile();
    void findsTheSoldierOfTheBattalion();
    void reportGathersLabelsAndOptions();
    void reportRatingsOnlyWhenReviewed_data();
    void reportRatingsOnlyWhenReviewed();
};

void TestSubscales::itemsSplitTheSeedQuestionnaire() {
    QSet<int> seen;
    for (const Scale scale : Subscales::kScales) {
        for (const int item : Subscales::items(scale)) {
            // The number is passed as the message, so a failure names the item at fault.
            QVERIFY2(item >= 1 && item <= 42, qPrintable(QString::number(item)));
            QVERIFY2(!seen.contains(item), qPrintable(QString::number(item)));
            seen.insert(item);
        }
    }
    // With range and repeats already checked, a count of 42 proves that the scales cover the
    // questionnaire completely and without overlap.
    QCOMPARE(seen.size(), 42);
    // Items are told apart by their text, so no two seed questions may share one.
    QSet<QString> texts;
    for (const QuestionsModal& q : seedQuestions()) {
        texts.insert(q.question);
    }
    QCOMPARE(texts.size(), 42);
}

// Each row pairs a stored text with the three lines it must give. The first rows give valid lists,
// the next ones lists that must be refused as a whole, and the last ones unusual spellings of the
// JSON.
void TestSubscales::answerLists_data() {
    QTest::addColumn<QString>("stored");  // the answer list as stored in a row
    QTest::addColumn<QStringList>("lines");

    // Changes one answer in a copy, so that the shared zeros list stays intact for the rows that
    // follow. The item is counted from 1, and the change gets a reference to the copied element.
    const auto edited = [](const QList<Questiondata>& answers, int item, auto&& change) {
        QList<Questiondata> copy = answers;
        change(copy[item - 1]);
        return encodeAnswerList(copy);
    };
    const QList<Questiondata> zeros = seedAnswers();

    QTest::newRow("all 0") << seedAnswerText()
                           << QStringList{"DEPRESSION 0 NORMAL", "ANXIETY 0 NORMAL",
                                          "STRESS 0 NORMAL"};
    QTest::newRow("all 3") << seedAnswerText(allWeights(3))
                           << QStringList{"DEPRESSION 42 EXTREMELY SEVERE",
                                          "ANXIETY 42 EXTREMELY SEVERE",
                                          "STRESS 42 EXTREMELY SEVERE"};
    // One item of 3 per scale gives 3 everywhere. An item counted on the wrong scale would show as
    // a 6 next to a 0.
    QList<int> oneEach = allWeights(0);
    oneEach[2] = 3;  // item 3: depression
    oneEach[1] = 3;  // item 2: anxiety
    oneEach[0] = 3;  // item 1: stress
    QTest::newRow("one item of each at 3")
        << seedAnswerText(oneEach)
        << QStringList{"DEPRESSION 3 NORMAL", "ANXIETY 3 NORMAL", "STRESS 3 NORMAL"};
    const QStringList cycling{"DEPRESSION 15 MODERATE", "ANXIETY 25 EXTREMELY SEVERE",
                              "STRESS 21 MODERATE"};
    QTest::newRow("worked out by hand") << seedAnswerText(cyclingWeights()) << cycling;
    // Reversing moves item 1 to the last place. Equal sums show that the position in the list
    // plays no part.
    QList<Questiondata> reversed = seedAnswers(cyclingWeights());
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("questions reordered") << encodeAnswerList(reversed) << cycling;

    // Every real item weighs 1, so each scale must come to 14. The inserted question carries a 3
    // and pushes later items one place down; counting it, or counting by place, would change a
    // sum. The appended one has neither question nor answer and must not spoil the list.
    QList<Questiondata> extra = seedAnswers(allWeights(1));
    extra.insert(10,
                 Questiondata{43, QStringLiteral("Neend theek se aati hai?"), QStringLiteral("3")});
    extra.append(Questiondata{44, std::nullopt, std::nullopt});
    QTest::newRow("extra questions ignored")
        << encodeAnswerList(extra)
        << QStringList{"DEPRESSION 14 MODERATE", "ANXIETY 14 MODERATE", "STRESS 14 NORMAL"};

    // With 41 of the 42 items the list gives no subscales at all, not even for the two scales that
    // are still complete.
    QList<Questiondata> missing = zeros;
    missing.removeLast();
    QTest::newRow("an item missing") << encodeAnswerList(missing) << noSubscales();
    QTest::newRow("empty list") << "[]" << noSubscales();
    // One added full stop makes the text of item 7 unknown, which has the same effect as leaving
    // the item out.
    QTest::newRow("a question edited")
        << edited(zeros, 7, [](Questiondata& a) { a.question = *a.question + "."; })
        << noSubscales();
    QTest::newRow("a question in other case")
        << edited(zeros, 13, [](Questiondata& a) { a.question = a.question->toUpper(); })
        << noSubscales();
    // Index 20 is item 21, which now occurs twice with the same answer. Even a repeat that agrees
    // voids the list.
    QList<Questiondata> repeated = zeros;
    repeated.append(zeros[20]);
    QTest::newRow("an item twice") << encodeAnswerList(repeated) << noSubscales();
    // Only the single characters 0 to 3 count as weights. A lenient number conversion might take
    // "2.0" or " 2" as 2; the last entry is the Arabic-Indic digit three, which is a digit in
    // Unicode but not an accepted one.
    for (const char* answer : {"x", "", "4", "2.0", " 2", "-1", "\u0663"}) {
        QTest::addRow("answer \"%s\"", answer)
            << edited(zeros, 5, [&](Questiondata& a) { a.answer = QString::fromUtf8(answer); })
            << noSubscales();
    }
    // An answer that is absent is a different state from the empty string tested above, and is
    // refused as well.
    QTest::newRow("answer absent")
        << edited(zeros, 5, [](Questiondata& a) { a.answer.reset(); }) << noSubscales();

    // Stored in forms this program does not write: read in full, with the same result.
    const QStringList ones{"DEPRESSION 14 MODERATE", "ANXIETY 14 MODERATE", "STRESS 14 NORMAL"};
    // The rows below edit this text by search and replace, so their patterns must match the
    // compact form it is written in. A pattern that finds nothing leaves the text as it was, and
    // the row then only repeats the plain case.
    const QString written = seedAnswerText(allWeights(1));
    QTest::newRow("blanks between tokens")
        << QString(written).replace(R"(","question":")", R"(", "question" : ")") << ones;
    // Puts an unknown member x ahead of id in each object; readers must skip it and not expect id
    // to come first.
    QTest::newRow("members in another order")
        << QString(written).replace(R"({"id":)", R"({"x":0,"id":)") << ones;
    // The weight 1 without quotes counts the same as the string "1".
    QTest::newRow("answers as JSON numbers")
        << QString(written).replace(R"("answer":"1")", R"("answer":1)") << ones;
    // The added element has an answer that would void a real item, but its question belongs to no
    // scale, so it is ignored. Its escaped quotes must not end the string early.
    QTest::newRow("an escaped extra question")
        << QString(written).replace("[", R"([{"id":50,"answer":"x","question":"say \"hi\""},)")
        << ones;
    // Unlike an unknown question, an element that is a bare number voids the whole list.
    QTest::newRow("an element not an object")
        << QString(written).replace("[", "[7,") << noSubscales();
    // A complete list followed by a stray character is refused too, so reading must go on to the
    // end of the text.
    QTest::newRow("text after the list") << written + "x" << noSubscales();
    QTest::newRow("not JSON") << "answers" << noSubscales();
}

void TestSubscales::answerLists() {
    QFETCH(QString, stored);
    QFETCH(QStringList, lines);
    // The first way parses the whole list into answer records and then sums them.
    QCOMPARE(linesOf(parseAnswerList(stored)), lines);
    // The quick reader of stored lists agrees.
    const QByteArray utf8 = stored.toUtf8();
    // The argument is a pointer and a length into the buffer of utf8, so the bytes are kept in a
    // variable that outlives the call.
    QCOMPARE(
        Subscales::lines(Subscales::fromStoredAnswers({utf8.constData(), size_t(utf8.size())})),
        lines);
}

// Lists sums on both sides of each band limit, because an off-by-one in a limit shows only there.
// The limits differ by scale: 14 is MODERATE for depression and anxiety but still NORMAL for
// stress.
void TestSubscales::bandEdges_data() {
    QTest::addColumn<Scale>("scale");
    QTest::addColumn<int>("sum");
    QTest::addColumn<QString>("band");
    const struct {
        Scale scale;
        const char* name;
        std::initializer_list<std::pair<int, const char*>> edges;
    } tables[] = {
        {Scale::Depression,
         "depression",
         {{0, "NORMAL"},
          {9, "NORMAL"},
          {10, "MILD"},
          {13, "MILD"},
          {14, "MODERATE"},
          {20, "MODERATE"},
          {21, "SEVERE"},
          {27, "SEVERE"},
          {28, "EXTREMELY SEVERE"},
          {42, "EXTREMELY SEVERE"}}},
        {Scale::Anxiety,
         "anxiety",
         {{7, "NORMAL"},
          {8, "MILD"},
          {9, "MILD"},
          {10, "MODERATE"},
          {14, "MODERATE"},
          {15, "SEVERE"},
          {19, "SEVERE"},
          {20, "EXTREMELY SEVERE"}}},
        {Scale::Stress,
         "stress",
         {{14, "NORMAL"},
          {15, "MILD"},
          {18, "MILD"},
          {19, "MODERATE"},
          {25, "MODERATE"},
          {26, "SEVERE"},
          {33, "SEVERE"},
          {34, "EXTREMELY SEVERE"}}},
    };
    for (const auto& table : tables) {
        for (const auto& [sum, band] : table.edges) {
            // The row name joins scale and sum, as in "anxiety 15", so a failure points straight
            // at the limit.
            QTest::addRow("%s %d", table.name, sum) << table.scale << sum << QString(band);
        }
    }
}

void TestSubscales::bandEdges() {
    QFETCH(Scale, scale);
    QFETCH(int, sum);
    QFETCH(QString, band);
    // Only the scale under test gets weights, so the answers add up to exactly the wanted sum
    // there.
    const auto result = Subscales::fromAnswers(seedAnswers(weightsForSum(scale, sum)));
    // Must come before the loop, which dereferences the optional.
    QVERIFY(result);
    for (const Scale other : Subscales::kScales) {
        const Subscales::Value& value = (*result)[other];
        // The other two scales have to stay at 0 and NORMAL; this catches an item that is credited
        // to a second scale.
        QCOMPARE(value.sum, other == scale ? sum : 0);
        QCOMPARE(value.band, other == scale ? band : QStringLiteral("NORMAL"));
    }
}

void TestSubscales::onlyACompletedExaminationCounts() {
    UsersModal soldier;
    // The answers are complete throughout, so the status alone decides whether there is a result.
    soldier.answerlist = seedAnswers(allWeights(2));
    for (const char* status : {"0", "2", "", "1 "}) {
        soldier.ExamStatus = QString::fromLatin1(status);
        // The status must equal "1" exactly; even a trailing blank rules the examination out.
        QVERIFY2(!Subscales::ofSoldier(soldier), status);
    }
    soldier.ExamStatus = QStringLiteral("1");
    // 14 items of 2 make 28 on each scale. That reaches EXTREMELY SEVERE for depression, which
    // starts at 28, and for anxiety, which starts at 20, while stress stays SEVERE up to 33.
    QCOMPARE(Subscales::lines(Subscales::ofSoldier(soldier)),
             QStringList({"DEPRESSION 28 EXTREMELY SEVERE", "ANXIETY 28 EXTREMELY SEVERE",
                          "STRESS 28 SEVERE"}));
}

// The categories form a ladder from NORMAL over MILD, MODERATE and SEVERE to EXTREMELY SEVERE. Two
// or more steps between the two evaluations set the mark, whichever is higher. From NORMAL to
// MODERATE is two steps; from MILD to NORMAL is one and gives no mark.
void TestSubscales::disagreement_data() {
    QTest::addColumn<QString>("self");
    QTest::addColumn<QString>("jco");
    QTest::addColumn<QString>("mark");
    QTest::newRow("two steps apart") << "NORMAL STRESS"
                                     << "MODERATE STRESS"
                                     << "DISAGREE";
    QTest::newRow("three steps apart") << "NORMAL STRESS"
                                       << "SEVERE STRESS"
                                       << "DISAGREE";
    QTest::newRow("JCO lower") << "EXTREMELY SEVERE STRESS"
                               << "MODERATE STRESS"
                               << "DISAGREE";
    QTest::newRow("far ends") << "EXTREMELY SEVERE STRESS"
                              << "NORMAL STRESS"
                              << "DISAGREE";
    QTest::newRow("one step") << "MILD STRESS"
                              << "NORMAL STRESS"
                              << "";
    QTest::newRow("same") << "SEVERE STRESS"
                          << "SEVERE STRESS"
                          << "";
    // PENDING has no place on the ladder, so there is no distance to measure and the mark stays
    // empty.
    QTest::newRow("not reviewed") << "NORMAL STRESS"
                                  << "PENDING"
                                  << "";
    // A category that is not spelled exactly like a known one cannot be placed either. The next
    // row shows that this includes upper and lower case.
    QTest::newRow("renamed category") << "LOW"
                                      << "SEVERE STRESS"
                                      << "";
    QTest::newRow("other case") << "normal stress"
                                << "SEVERE STRESS"
                                << "";
    QTest::newRow("left midway") << "EXAM LEFT IN MID WAY"
                                 << "SEVERE STRESS"
                                 << "";
}

void TestSubscales::disagreement() {
    QFETCH(QString, self);
    QFETCH(QString, jco);
    QFETCH(QString, mark);
    UsersModal soldier;
    // Status and score are the same for all rows, so differences in the mark come from the two
    // categories only.
    soldier.ExamStatus = QStringLiteral("1");
    soldier.score = QStringLiteral("10");
    soldier.scoreCategory = self;
    soldier.jcoCategory = jco;
    QCOMPARE(Subscales::disagreement(soldier), mark);
}

void TestSubscales::fileRows() {
    UsersModal soldier;
    soldier.army_no = QStringLiteral("15512345A");
    soldier.bn = QStringLiteral("5 RAJ RIF");
    soldier.score = QStringLiteral("61");
    soldier.ExamStatus = QStringLiteral("1");
    soldier.scoreCategory = QStringLiteral("NORMAL STRESS");
    soldier.jcoCategory = QStringLiteral("SEVERE STRESS");
    soldier.answerlist = seedAnswers(cyclingWeights());
    // The row holds number, battalion and score, then sum and band for each scale, then the JCO
    // category and the mark. NORMAL against SEVERE is three steps, hence DISAGREE.
    QCOMPARE(Subscales::row(soldier, Subscales::ofSoldier(soldier)),
             QStringList({"15512345A", "5 RAJ RIF", "61", "15", "MODERATE", "25",
                          "EXTREMELY SEVERE", "21", "MODERATE", "SEVERE STRESS", "DISAGREE"}));
    // The same record is used again with its answers still in place, so the dashes that follow
    // come from the status and not from missing answers. The JCO category is still printed, but
    // the mark goes, as the self evaluation is no longer a band.
    soldier.ExamStatus = QStringLiteral("2");
    soldier.score = QStringLiteral("0");
    soldier.scoreCategory = QStringLiteral("EXAM LEFT IN MID WAY");
    QCOMPARE(Subscales::row(soldier, Subscales::ofSoldier(soldier)),
             QStringList({"15512345A", "5 RAJ RIF", "0", "\u2014", "\u2014", "\u2014", "\u2014",
                          "\u2014", "\u2014", "SEVERE STRESS", ""}));
    // Must equal the number of cells in the rows above, or the columns of the file would shift
    // against their headings.
    QCOMPARE(Subscales::headers().size(), 11);
}

void TestSubscales::recordsWithoutAnswersReadThemFromTheirRow() {
    TempHome home;
    auto p = seededProvider();
    // A1 is completed with answers, A2 has answers but status 2, and A3 is completed with none
    // stored. Only the first can give subscales.
    addSoldier(*p, {{"army_no", "A1"}, {"ExamStatus", "1"}, {"answerlist", seedAnswerText()}});
    addSoldier(*p, {{"army_no", "A2"}, {"ExamStatus", "2"}, {"answerlist", seedAnswerText()}});
    addSoldier(*p, {{"army_no", "A3"}, {"ExamStatus", "1"}});
    // Skip leaves the answer lists out of the loaded records, so the subscale lines have to fetch
    // them from the database.
    const UserList bulk = readUsers(*p->database, AnswerLists::Skip);
    QCOMPARE(bulk.size(), 3);
    QVERIFY(bulk[0]->answerlist.isEmpty());
    QCOMPARE(p->subscalelines(*bulk[0]),
             QStringList({"DEPRESSION 0 NORMAL", "ANXIETY 0 NORMAL", "STRESS 0 NORMAL"}));
    QCOMPARE(p->subscalelines(*bulk[1]), noSubscales());
    QCOMPARE(p->subscalelines(*bulk[2]), noSubscales());

    // A soldier deleted since the load has no subscales, and says why.
    exec(*p, "DELETE FROM Users WHERE army_no = 'A1'");
    // The record in memory still says completed; only the read of its row can find out that the
    // soldier is gone.
    QCOMPARE(p->subscalelines(*bulk[0]), noSubscales());
    QCOMPARE(p->lastError(), QStringLiteral("the soldier is no longer in the database"));
}

void TestSubscales::subscalesFile() {
    TempHome home;
    auto p = seededProvider();
    // Four soldiers cover the forms a line can take: evaluations that agree, evaluations that
    // disagree, an examination left midway with a comma in the army number, and a completed one
    // whose stored answers are not a list.
    addSoldier(*p, {{"army_no", "A1"},
                    {"bn", "5 RAJ RIF"},
                    {"score", "61"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(cyclingWeights())},
                    {"isjcoreview", "1"},
                    {"jcoreview", "5.00"}});
    addSoldier(*p, {{"army_no", "A2"},
                    {"bn", "5 RAJ RIF"},
                    {"score", "10"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(weightsForSum(Scale::Stress, 10))},
                    {"isjcoreview", "1"},
                    {"jcoreview", "15.00"}});
    addSoldier(*p, {{"army_no", "A,3"},
                    {"bn", "7 JAT"},
                    {"score", "0"},
                    {"ExamStatus", "2"},
                    {"answerlist", seedAnswerText()}});
    addSoldier(*p, {{"army_no", "A4"}, {"bn", "7 JAT"}, {"ExamStatus", "1"}, {"answerlist", "{}"}});
    UserList soldiers = readUsers(*p->database, AnswerLists::Skip);
    // getscorevalue takes no list, so the soldiers are handed to the provider first. Both
    // evaluations are worked out before saving, because the last two columns are read from the
    // categories held in the records.
    p->userList = soldiers;
    QVERIFY(p->getscorevalue());
    QVERIFY(p->jcoreviewvalue(soldiers));

    // The folder does not exist yet in the temporary home; saving has to create it.
    const QString folder = home.path() + "/out";
    QVERIFY2(p->savesubscales(soldiers, folder), qPrintable(p->lastError()));
    // The busy flag must be down again once the call returns.
    QVERIFY(!p->isExporting);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The name starts with date and time in groups of digits, followed by a fixed ending.
    QVERIFY2(
        QRegularExpression("^\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\dBREVANE-SUBSCALES\\.csv$")
            .match(files.first())
            .hasMatch(),
        qPrintable(files.first()));
    QCOMPARE(p->lastExportPath, QDir(folder).absoluteFilePath(files.first()));
    // Only the owner may read or write the file.
    QCOMPARE(unixMode(p->lastExportPath), 0600);
    // The dash is given as its UTF-8 bytes, since the file is compared byte by byte.
    const QByteArray dash = QByteArray("\xE2\x80\x94");
    // Lines are parted by CR LF with none after the last. The comma in "A,3" forces quotes around
    // that cell. A score that was never stored stays an empty cell, while missing subscales become
    // dashes.
    QCOMPARE(readAll(p->lastExportPath),
             QByteArray("ARMY NO.,BN,SCORE,DEPRESSION,DEPRESSION BAND,ANXIETY,ANXIETY BAND,"
                        "STRESS,STRESS BAND,SENIOR JCO EVALUATION,DISAGREEMENT\r\n"
                        "A1,5 RAJ RIF,61,15,MODERATE,25,EXTREMELY SEVERE,21,MODERATE,"
                        "EXTREMELY SEVERE STRESS,\r\n"
                        "A2,5 RAJ RIF,10,0,NORMAL,0,NORMAL,10,NORMAL,SEVERE STRESS,DISAGREE\r\n"
                        "\"A,3\",7 JAT,0,") +
                 dash + "," + dash + "," + dash + "," + dash + "," + dash + "," + dash +
                 ",PENDING,\r\nA4,7 JAT,," + dash + "," + dash + "," + dash + "," + dash + "," +
                 dash + "," + dash + ",PENDING,");

    // A second file never replaces the first.
    QVERIFY(p->savesubscales(soldiers, folder));
    // The second call follows at once, so the time in the name may well be the same; there must
    // still be two files.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void TestSubscales::findsTheSoldierOfTheBattalion() {
    TempHome home;
    auto p = seededProvider();
    // The army number A1 occurs in two battalions and twice within one. The lookup must respect
    // the battalion and then take the row inserted first.
    addSoldier(*p, {{"army_no", "A1"}, {"bn", "7 JAT"}, {"name", "OTHER"}});
    addSoldier(*p, {{"army_no", "A1"},
                    {"bn", "5 RAJ RIF"},
                    {"name", "FIRST"},
                    {"answerlist", seedAnswerText()}});
    addSoldier(*p, {{"army_no", "A1"}, {"bn", "5 RAJ RIF"}, {"name", "SECOND"}});
    const UserPtr found = p->findsoldier("A1", "5 RAJ RIF");
    QVERIFY(found);
    QCOMPARE(found->name, QStringLiteral("FIRST"));
    // Unlike the bulk load with Skip, this lookup brings the answers along.
    QCOMPARE(found->answerlist.size(), 42);
    // The quote and dashes are matched as plain text: no battalion has that name, and the message
    // repeats it unchanged.
    QVERIFY(!p->findsoldier("A1", "5 RAJ RIF'--"));
    QCOMPARE(p->lastError(), QStringLiteral("no soldier with army number A1 in 5 RAJ RIF'--"));
    // Army numbers are compared with regard to case.
    QVERIFY(!p->findsoldier("a1", "5 RAJ RIF"));
}

void TestSubscales::reportGathersLabelsAndOptions() {
    TempHome home;
    auto p = seededProvider();
    // Question 2 has been reworded since; question 3 gives two options the same weight.
    QVERIFY(p->updatequery({{"question", "Reworded"}}, 2, Schema::Questionnaire));
    // Options c and d of question 3 now both weigh 3, so the stored weight no longer tells which
    // one was chosen.
    QVERIFY(p->updatequery({{"valuec", "3"}}, 3, Schema::Questionnaire));
    // 41 items of 1 and one of 3 add up to 44, the score stored below.
    QList<int> weights = allWeights(1);
    weights[2] = 3;
    addSoldier(*p, {{"army_no", "A1"},
                    {"bn", "5 RAJ RIF"},
                    {"score", "44"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(weights)},
                    {"isjcoreview", "1"},
                    {"jcoreview", "45.00"},
                    {"jcoanswervalue", "9, 9,9,9,9 ,9"}});
    const UserList bulk = readUsers(*p->database, AnswerLists::Skip);
    // A copy taken before the call, to show afterwards that the report fills in categories on its
    // own record.
    const UsersModal before = *bulk.first();
    const auto report = p->soldierreport(*bulk.first());
    QVERIFY(report);
    QCOMPARE(bulk.first()->scoreCategory, before.scoreCategory);  // the caller's record is kept
    QCOMPARE(report->soldier.scoreCategory, QStringLiteral("EXTREMELY SEVERE STRESS"));
    QCOMPARE(report->selfEvaluation, QStringLiteral("EXTREMELY SEVERE STRESS"));
    // A review score runs the other way from the examination score: 45.00 is NORMAL here, while
    // 5.00 is EXTREMELY SEVERE in the file test. With a self evaluation at the far end the two
    // disagree.
    QCOMPARE(report->soldier.jcoCategory, QStringLiteral("NORMAL STRESS"));
    QCOMPARE(Subscales::disagreement(report->soldier), QStringLiteral("DISAGREE"));
    QCOMPARE(report->answers.size(), 42);
    const QString b = QStringLiteral("Kabhi-Kabhi mere saath aise hota hain.");
    QCOMPARE(report->answers[0].label, b);
    QCOMPARE(report->answers[0].weight, QStringLiteral("1"));
    // The report keeps the wording that was answered. As no current question has that text any
    // more, its option label cannot be looked up and becomes a dash.
    QCOMPARE(report->answers[1].question, seedQuestions()[1].question);
    QCOMPARE(report->answers[1].label, QStringLiteral("\u2014"));
    // Both labels that fit the weight are shown, joined by a slash, instead of picking one.
    QCOMPARE(report->answers[2].label, QStringLiteral("Aise mere saath aksar hota rehta hain. / "
                                                      "Aise lagbhag hamesha mere saath hota "
                                                      "rehta hain."));
    QCOMPARE(report->answers[2].weight, QStringLiteral("3"));
    QVERIFY(report->subscales);
    QVERIFY(report->reviewed);
    QCOMPARE(report->ratings.size(), 6);
    // The fifth rating is stored as "9 " with a blank, so this shows that the pieces are trimmed
    // after the split.
    QCOMPARE(report->ratings[4].rating, QStringLiteral("9"));
}

// Ratings are given only for a reviewed soldier with exactly six values; five give none at all.
// The values themselves are not checked, so "x" and 11 pass through as stored.
void TestSubscales::reportRatingsOnlyWhenReviewed_data() {
    QTest::addColumn<QString>("isjcoreview");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("ratings");
    QTest::newRow("reviewed") << "1"
                              << "7,8,6,9,10,5" << QStringList{"7", "8", "6", "9", "10", "5"};
    QTest::newRow("not reviewed") << "0"
                                  << "7,8,6,9,10,5" << QStringList();
    QTest::newRow("five ratings") << "1"
                                  << "7,8,6,9,10" << QStringList();
    QTest::newRow("kept as stored")
        << "1"
        << "x,8,6,9,10,11" << QStringList{"x", "8", "6", "9", "10", "11"};
}

void TestSubscales::reportRatingsOnlyWhenReviewed() {
    QFETCH(QString, isjcoreview);
    QFETCH(QString, stored);
    QFETCH(QStringList, ratings);
    UsersModal soldier;
    soldier.rank = QStringLiteral("NK");
    soldier.name = QStringLiteral("RAM SINGH");
    soldier.isjcoreview = isjcoreview;
    soldier.jcoanswervalue = stored;
    // Works on the record alone, so this test needs no database.
    const QList<ReportRating> got = Report::ratings(soldier);
    QStringList values;
    for (const ReportRating& r : got) {
        values << r.rating;
    }
    QCOMPARE(values, ratings);
    // The rows without ratings have no first element to look at. Where there is one, its question
    // must start with the soldier's rank and name.
    if (!got.isEmpty()) {
        QCOMPARE(got[0].question, QStringLiteral("NK RAM SINGH Discipline mein kaisa hai?"));
    }
}

// Runs with a core application only, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSubscales)
#include "tst_subscales.moc"
