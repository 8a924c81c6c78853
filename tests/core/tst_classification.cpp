// Score categories, examination states and review bands of loaded soldiers.
#include <QTest>

#include "Classification.h"
#include "CommonProvider.h"

using namespace Classification;

// Gives ScoreVariant the metatype QTest needs to hold it in a data column, as categories_data()
// does. The macro specialises a template, so it has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(ScoreVariant)

namespace {

// Sets just the three fields that the classification reads here and leaves both labels as
// UsersModal creates them: the tests count on scoreCategory starting empty and on jcoCategory
// starting as "PENDING". The default review "-1" lies in no band, so a score test never gets a
// review label by accident.
UserPtr soldier(const QString& score, const QString& examStatus,
                const QString& jcoreview = QStringLiteral("-1")) {
    auto u = std::make_shared<UsersModal>();
    u->score = score;
    u->ExamStatus = examStatus;
    u->jcoreview = jcoreview;
    return u;
}

// "N:0:15|M:15:19" -> rows named N and M with those bounds; "" -> no rows.
QList<CriteriaListmodal> rows(const QString& text) {
    // Each part needs both colons, because the three fields are indexed without a check. A bound
    // may still be empty or no number: "H:19:" splits into "H", "19" and "", which is how the
    // tests build unreadable rows.
    QList<CriteriaListmodal> list;
    // Splitting "" would give one empty part rather than none, and fields[1] would then be out of
    // range.
    if (text.isEmpty()) {
        return list;
    }
    for (const QString& part : text.split(QLatin1Char('|'))) {
        const QStringList fields = part.split(QLatin1Char(':'));
        CriteriaListmodal row;
        row.name = fields[0];
        row.firstvalue = fields[1];
        row.secondvalue = fields[2];
        list.append(row);
    }
    return list;
}

QList<CriteriaListmodal> defaultRows() {
    // Returned by value, so the list outlives the temporary provider it is taken from.
    return CommonProvider().fixedCriteria;
}

// The label a freshly loaded soldier ends with ("" when left unlabelled).
QString labelOf(ScoreVariant variant, const UserPtr& user, const QList<CriteriaListmodal>& rows) {
    // The list holds the same shared pointer as the caller, so the label written through it is
    // visible on user.
    const UserList users{user};
    // Labelling takes two steps: classifyScores() works out the labels, and applyScoreLabels()
    // writes them to the soldiers. Both must get the same list in the same order. A soldier for
    // whom no label was found keeps the one he had, so the result says something about this call
    // only if he arrives unlabelled.
    applyScoreLabels(users, classifyScores(variant, users, rows));
    return user->scoreCategory;
}

// Collects the labels in list order, so that a test can compare a whole list at once and see which
// soldier was left out.
QStringList labels(const UserList& users) {
    QStringList out;
    for (const UserPtr& u : users) {
        out << u->scoreCategory;
    }
    return out;
}

}  // namespace

// QTest runs the private slots in the order declared. A slot with a partner named like it plus
// _data runs once for each row that the partner adds; the others run once. The class has no
// fields, and the tests build their own soldiers, so no slot depends on another having run.
class TestClassification : public QObject {
    Q_OBJECT

  private slots:
    void examStates_data();
    void examStates();
    void matching_data();
    void matching();
    void noRows();
    void readNumber_data();
    void readNumber();
    void categories_data();
    void categories();
    void unreadableScoreOnlyLeavesThatSoldier();
    void unreadableBound();
    void reviewBands_data();
    void reviewBands();
    void unreadableReviewOnlyLeavesThatSoldier();
    void soldiersOfABandShareItsLabel();
    void selfEvaluationText_data();
    void selfEvaluationText();
};

// Each variant's own idea of "no score" and of the examination states, with the
// default rows behind them. "" means the soldier stays unlabelled.
void TestClassification::examStates_data() {
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("dataPage");
    QTest::addColumn<QString>("allUsers");
    QTest::addColumn<QString>("dropdown");

    // Held as QString because QTest checks the type of a streamed value against the type given to
    // addColumn().
    const QString notGiven = ExamNotGiven;
    const QString midway = ExamLeftMidway;
    QTest::newRow("fresh roster entry") << ""
                                        << "0" << notGiven << notGiven << notGiven;
    // The variants part here. For the data page and the all-users list a score of "0" with status
    // 2 means an examination broken off. The dropdown takes "0" as a real score, and 0 lies in the
    // first default row, 0 to 14.
    QTest::newRow("abandoned examination") << "0"
                                           << "2" << midway << midway << "NORMAL STRESS";
    // An empty status counts as not given on the data page alone. The other two find no state and
    // no readable score, so the soldier stays unlabelled.
    QTest::newRow("empty score, empty status") << ""
                                               << "" << notGiven << ""
                                               << "";
    QTest::newRow("empty score, status 2") << ""
                                           << "2" << midway << midway << midway;
    QTest::newRow("null score, status 0") << "null"
                                          << "0" << notGiven << notGiven << notGiven;
    QTest::newRow("null score, status 2") << "null"
                                          << "2" << midway << midway << midway;
    QTest::newRow("score 0, status 0") << "0"
                                       << "0" << notGiven << notGiven << "NORMAL STRESS";
    // With score "0" the empty status again matters to the data page alone; the all-users list now
    // has a number to place and puts 0 in the first row.
    QTest::newRow("score 0, empty status") << "0"
                                           << "" << notGiven << "NORMAL STRESS"
                                           << "NORMAL STRESS";
    // Status 1 makes "0" an earned score in all three variants.
    QTest::newRow("score 0, appeared") << "0"
                                       << "1"
                                       << "NORMAL STRESS"
                                       << "NORMAL STRESS"
                                       << "NORMAL STRESS";
    // Neither status 0 nor 2 applies, and an empty text is no number, so no label can be found.
    QTest::newRow("empty score, appeared") << ""
                                           << "1"
                                           << ""
                                           << ""
                                           << "";
    // The text "null" is matched with its case. "NULL" therefore passes as a score, fails to read
    // as a number and leaves the soldier unlabelled in spite of status 0.
    QTest::newRow("NULL is not null") << "NULL"
                                      << "0"
                                      << ""
                                      << ""
                                      << "";
    // The check for "no score" compares the exact text, whereas reading the number ignores blanks
    // around it. " 0" is thus not the special "0", and it is placed as the number 0 even with
    // status 2.
    QTest::newRow("blank around 0 is a score") << " 0"
                                               << "2"
                                               << "NORMAL STRESS"
                                               << "NORMAL STRESS"
                                               << "NORMAL STRESS";
    // The status is compared exactly too: "0 " is not "0", and the empty score then has nothing to
    // offer.
    QTest::newRow("status with a blank") << ""
                                         << "0 "
                                         << ""
                                         << ""
                                         << "";
    // A real score outweighs status 0: 20 lies in the row from 19 to 25.
    QTest::newRow("score with status 0") << "20"
                                         << "0"
                                         << "MODERATE STRESS"
                                         << "MODERATE STRESS"
                                         << "MODERATE STRESS";
    QTest::newRow("appeared") << "30"
                              << "1"
                              << "SEVERE STRESS"
                              << "SEVERE STRESS"
                              << "SEVERE STRESS";
}

void TestClassification::examStates() {
    QFETCH(QString, score);
    QFETCH(QString, status);
    QFETCH(QString, dataPage);
    QFETCH(QString, allUsers);
    QFETCH(QString, dropdown);
    const auto rows = defaultRows();
    // Each variant gets a new soldier. With a shared one, a label from the first call would
    // survive wherever a later variant finds none, and the rows expecting "" would fail.
    QCOMPARE(labelOf(ScoreVariant::DataPage, soldier(score, status), rows), dataPage);
    QCOMPARE(labelOf(ScoreVariant::AllUsers, soldier(score, status), rows), allUsers);
    QCOMPARE(labelOf(ScoreVariant::Dropdown, soldier(score, status), rows), dropdown);
}

void TestClassification::matching_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("label");

    const QString nmh = QStringLiteral("N:0:15|M:15:19|H:19:100");
    // A row covers its lower bound but not its upper one, so neighbours that share a bound never
    // both match: 15 belongs to M alone, and 18.999 is still M while 19 is H.
    QTest::newRow("inside the first row") << nmh << "14.5"
                                          << "N";
    QTest::newRow("lower bound included") << nmh << "15"
                                          << "M";
    QTest::newRow("upper bound excluded") << nmh << "18.999"
                                          << "M";
    QTest::newRow("next row starts") << nmh << "19"
                                     << "H";
    // 100 is outside H by the rule for upper bounds. It is labelled all the same, because a score
    // at or above the last row's upper bound takes the last row's name; 126 follows the same path.
    QTest::newRow("last upper bound") << nmh << "100"
                                      << "H";
    QTest::newRow("above every row") << nmh << "126"
                                     << "H";
    // There is no such catch-all at the lower end: below the first row a score stays unlabelled.
    QTest::newRow("below every row") << nmh << "-1"
                                     << "";
    QTest::newRow("zero") << nmh << "0"
                          << "N";

    const QString ab = QStringLiteral("A:0:20|B:10:30");
    // 12 lies in both 0 to 20 and 10 to 30, so the label joins both names with "-" in row order. 5
    // and 25 lie in one row each and get a plain name.
    QTest::newRow("overlap joins the names") << ab << "12"
                                             << "A-B";
    QTest::newRow("overlap, first only") << ab << "5"
                                         << "A";
    QTest::newRow("overlap, second only") << ab << "25"
                                          << "B";
    QTest::newRow("three rows overlapping") << "A:0:20|B:10:30|C:11:40"
                                            << "12"
                                            << "A-B-C";
    // The names are joined as they come, without dropping repeats.
    QTest::newRow("same name twice") << "A:0:20|A:10:30"
                                     << "12"
                                     << "A-A";
    // The last row's upper bound is tested ahead of the other rows. 30 is not below 20, so the
    // label is B, although A from 0 to 50 would hold 30.
    QTest::newRow("last row's bound wins") << "A:0:50|B:10:20"
                                           << "30"
                                           << "B";

    const QString defaults = QStringLiteral(
        "NORMAL STRESS:0:14|MILD STRESS:15:18|MODERATE STRESS:19:25|SEVERE STRESS:26:33|"
        "EXTREMELY SEVERE STRESS:34:100");
    // Each default row starts one above the previous upper bound, which is itself excluded. The
    // ranges from 14 up to 15, 18 up to 19, 25 up to 26 and 33 up to 34 therefore belong to no
    // row, and the whole scores 14, 18, 25 and 33 stay unlabelled.
    QTest::newRow("default gap 14") << defaults << "14"
                                    << "";
    QTest::newRow("default gap 18") << defaults << "18"
                                    << "";
    QTest::newRow("default gap 25") << defaults << "25"
                                    << "";
    QTest::newRow("default gap 33") << defaults << "33"
                                    << "";
    // 13 is the largest whole score in the first default row.
    QTest::newRow("default 13") << defaults << "13"
                                << "NORMAL STRESS";
    QTest::newRow("default 34") << defaults << "34"
                                << "EXTREMELY SEVERE STRESS";
    // The upper bound of the last default row has no gap after it, since the catch-all takes over
    // at 100.
    QTest::newRow("default 100") << defaults << "100"
                                 << "EXTREMELY SEVERE STRESS";
    QTest::newRow("default 126") << defaults << "126"
                                 << "EXTREMELY SEVERE STRESS";

    QTest::newRow("blanks around the score") << nmh << " 16 "
                                             << "M";
    // Scores go through the number reader, so 1.6e1 is 16 and lies in M.
    QTest::newRow("exponent") << nmh << "1.6e1"
                              << "M";
    QTest::newRow("sign") << nmh << "+16"
                          << "M";
    // Bounds are read like scores, with blanks around them ignored: " 0 " is 0, and "19 " is 19.
    QTest::newRow("blanks around the bounds") << "N: 0 :15|M: 15:19 "
                                              << "15"
                                              << "M";
    // ".5" reads as 0.5, which N excludes as its upper bound and M includes as its lower one.
    QTest::newRow("fractional bounds") << "N:0:0.5|M:0.5:1.5"
                                       << ".5"
                                       << "M";
}

void TestClassification::matching() {
    QFETCH(QString, rows);
    QFETCH(QString, score);
    QFETCH(QString, label);
    // The fetched string hides the helper of the same name, so the call needs the :: in front.
    const auto list = ::rows(rows);
    // The rule is the same in every variant.
    for (const auto variant :
         {ScoreVariant::DataPage, ScoreVariant::AllUsers, ScoreVariant::Dropdown}) {
        // Status 1 keeps the examination states out of the way; with another status, "0" could be
        // taken as a state instead of a score. A new soldier each time keeps one variant's label
        // from reaching the next.
        QCOMPARE(labelOf(variant, soldier(score, QStringLiteral("1")), list), label);
    }
}

// With an empty table the data page gives a label of its own, while the other two variants leave
// the soldier unlabelled.
void TestClassification::noRows() {
    QCOMPARE(labelOf(ScoreVariant::DataPage, soldier("20", "1"), {}), NoRowsLabel);
    QCOMPARE(labelOf(ScoreVariant::AllUsers, soldier("20", "1"), {}), QString());
    QCOMPARE(labelOf(ScoreVariant::Dropdown, soldier("20", "1"), {}), QString());
    // Nothing is read without rows, so an unreadable score is no error here.
    const UserList users{soldier("abc", "1")};
    const ScoreLabels result = classifyScores(ScoreVariant::DataPage, users, {});
    // Compared as an optional, so the label has to be present in the result and not merely read
    // the same.
    QCOMPARE(result.labels.value(0), std::optional<QString>(NoRowsLabel));
    QVERIFY(result.invalidNumbers.isEmpty());
    // The examination states need no rows.
    QCOMPARE(labelOf(ScoreVariant::DataPage, soldier("", "0"), {}), ExamNotGiven);
    QCOMPARE(labelOf(ScoreVariant::AllUsers, soldier("0", "2"), {}), ExamLeftMidway);
}

void TestClassification::readNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "20" << true << 20.0;
    QTest::newRow("negative") << "-1" << true << -1.0;
    QTest::newRow("plus and fraction") << "+2.5" << true << 2.5;
    QTest::newRow("two decimals") << "49.98" << true << 49.98;
    QTest::newRow("blanks around") << " \t3\n " << true << 3.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("negative exponent") << "1E-2" << true << 0.01;
    QTest::newRow("trailing point") << "1." << true << 1.0;
    QTest::newRow("leading point") << "-.5e+1" << true << -5.0;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    // A number beyond the range of double, which ends near 1.8e308, still counts as readable and
    // becomes infinity with its sign. It is not reported as invalid.
    QTest::newRow("too large") << "1e400" << true << qInf();
    QTest::newRow("too large, negative") << "-1e400" << true << -qInf();
    // The same overflow reached through 400 digits, without an exponent.
    QTest::newRow("too large, long digits") << QString(400, QLatin1Char('9')) << true << qInf();
    // Below the smallest double, near 4.9e-324, a number becomes 0 and stays readable.
    QTest::newRow("too small") << "1e-400" << true << 0.0;
    // A nonzero digit after 400 zeros is 1e-401, too small for a double even with no exponent
    // written.
    QTest::newRow("too small, long fraction")
        << QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1") << true
        << 0.0;

    // From here on the text is refused. The 0.0 is a filler that readNumber() never compares.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "  " << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
    QTest::newRow("null") << "null" << false << 0.0;
    // The decimal sign is the point, so a comma makes the text unreadable.
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("sign alone") << "+" << false << 0.0;
    QTest::newRow("two signs") << "--1" << false << 0.0;
    QTest::newRow("exponent alone") << "e5" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e+" << false << 0.0;
    QTest::newRow("trailing text") << "20abc" << false << 0.0;
    QTest::newRow("inner blank") << "1 0" << false << 0.0;
    // The words for infinity and NaN are refused, although "1e400" above does yield infinity. A
    // NaN would compare false with every bound.
    QTest::newRow("infinity") << "Infinity" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "NaN" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x14" << false << 0.0;
    // Arabic-Indic digits for 1 and 2: digits outside ASCII are not read.
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << false << 0.0;
}

void TestClassification::readNumber() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The qualification is needed: inside this class the plain name means the test slot, not the
    // function under test.
    const std::optional<double> read = Classification::readNumber(text);
    QCOMPARE(read.has_value(), ok);
    // Dereferencing an empty optional is undefined, so the value is looked at just for the
    // readable texts.
    if (ok) {
        // QCOMPARE allows doubles a small relative difference, but an infinity matches only an
        // infinity of the same sign.
        QCOMPARE(*read, value);
    }
}

// How each variant builds the category choices.
void TestClassification::categories_data() {
    QTest::addColumn<ScoreVariant>("variant");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<UserList>("users");
    QTest::addColumn<QStringList>("categories");

    const QString defaults = QStringLiteral(
        "NORMAL STRESS:0:14|MILD STRESS:15:18|MODERATE STRESS:19:25|SEVERE STRESS:26:33|"
        "EXTREMELY SEVERE STRESS:34:100");
    // Builds new soldiers at each call, since copies of one UserList would share them through
    // their pointers.
    const auto mixed = [] {
        return UserList{soldier("", "0"), soldier("20", "1"), soldier("16", "1"),
                        soldier("20", "1"), soldier("0", "2")};
    };

    // The all-users list opens with "CRITERIA" even without soldiers. The dropdown has no entries
    // at all until there is something to offer.
    QTest::newRow("all users, empty list")
        << ScoreVariant::AllUsers << defaults << UserList() << QStringList{"CRITERIA"};
    QTest::newRow("dropdown, empty list")
        << ScoreVariant::Dropdown << defaults << UserList() << QStringList();
    QTest::newRow("data page builds none")
        << ScoreVariant::DataPage << defaults << mixed() << QStringList();
    // Traced: the empty score with status 0 adds the first state, 20 adds MODERATE, 16 adds MILD,
    // the second 20 adds nothing, and "0" with status 2 adds the second state.
    QTest::newRow("all users, in order first met")
        << ScoreVariant::AllUsers << defaults << mixed()
        << QStringList{"CRITERIA", "EXAM NOT GIVEN", "MODERATE STRESS", "MILD STRESS",
                       "EXAM LEFT IN MID WAY"};
    // The first score, 20, adds its own label and then the names of the rows in table order,
    // leaving out MODERATE, which is already there. The last soldier's "0" is a score for this
    // variant, so he adds no examination state and his NORMAL is known already.
    QTest::newRow("dropdown adds every row name after the first score")
        << ScoreVariant::Dropdown << defaults << mixed()
        << QStringList{"CRITERIA",    "EXAM NOT GIVEN", "MODERATE STRESS",        "NORMAL STRESS",
                       "MILD STRESS", "SEVERE STRESS",  "EXTREMELY SEVERE STRESS"};
    // Without any score the row names are not offered; the states alone bring in the heading.
    QTest::newRow("dropdown, states only")
        << ScoreVariant::Dropdown << defaults << UserList{soldier("", "0"), soldier("", "2")}
        << QStringList{"CRITERIA", "EXAM NOT GIVEN", "EXAM LEFT IN MID WAY"};
    // The soldier is labelled "A-B", but the choices list A and B separately.
    QTest::newRow("joined label adds its parts")
        << ScoreVariant::AllUsers << "A:0:20|B:10:30" << UserList{soldier("12", "1")}
        << QStringList{"CRITERIA", "A", "B"};
    QTest::newRow("above every row adds the last name")
        << ScoreVariant::AllUsers << "A:0:20|B:10:30" << UserList{soldier("300", "1")}
        << QStringList{"CRITERIA", "B"};
    QTest::newRow("all users, score in a gap adds nothing")
        << ScoreVariant::AllUsers << defaults << UserList{soldier("14", "1")}
        << QStringList{"CRITERIA"};
    // 14 falls between 10 and 20 and gets no label. Being a readable score, it still brings in the
    // row names.
    QTest::newRow("dropdown, score in a gap still adds the row names")
        << ScoreVariant::Dropdown << "A:0:10|B:20:30" << UserList{soldier("14", "1")}
        << QStringList{"CRITERIA", "A", "B"};
    QTest::newRow("all users, no rows")
        << ScoreVariant::AllUsers << "" << UserList{soldier("20", "1"), soldier("", "0")}
        << QStringList{"CRITERIA", "EXAM NOT GIVEN"};
    // A score with no rows yields neither a label nor names, so not even the heading appears.
    QTest::newRow("dropdown, no rows, scores only")
        << ScoreVariant::Dropdown << "" << UserList{soldier("20", "1")} << QStringList();
    // "x" is no number and does not count as the first score; the row names wait for 20.
    QTest::newRow("dropdown, an unreadable first score offers the rows at the next")
        << ScoreVariant::Dropdown << defaults << UserList{soldier("x", "1"), soldier("20", "1")}
        << QStringList{"CRITERIA",    "MODERATE STRESS", "NORMAL STRESS",
                       "MILD STRESS", "SEVERE STRESS",   "EXTREMELY SEVERE STRESS"};
    // 25 lies in the third row, so A comes first. The names A, B, A then add just B.
    QTest::newRow("dropdown drops repeated row names")
        << ScoreVariant::Dropdown << "A:0:10|B:10:20|A:20:30" << UserList{soldier("25", "1")}
        << QStringList{"CRITERIA", "A", "B"};
}

void TestClassification::categories() {
    QFETCH(ScoreVariant, variant);
    QFETCH(QString, rows);
    QFETCH(UserList, users);
    QFETCH(QStringList, categories);
    QCOMPARE(classifyScores(variant, users, ::rows(rows)).categories, categories);
    // The calculator counts the soldiers without labelling them, to the same choices.
    const QList<CriteriaListmodal> rowList = ::rows(rows);
    // Uses the classifier directly: count() takes one soldier at a time, in list order because the
    // choices follow the order first met, and finish() is called after the last of them.
    ScoreClassifier counted(variant, rowList);
    for (const UserPtr& user : users) {
        counted.count(*user);
    }
    const ScoreLabels only = counted.finish();
    QCOMPARE(only.categories, categories);
    // Counting keeps no labels, so a result made this way cannot be used to label soldiers.
    QVERIFY(only.labels.isEmpty());
}

// One soldier whose score is no number stays unlabelled; the soldiers after him
// are still labelled and still count for the category choices.
void TestClassification::unreadableScoreOnlyLeavesThatSoldier() {
    // 20, 16 and 30 become MODERATE, MILD and SEVERE. The two soldiers with "abc" differ in their
    // starting label, to show that an unreadable score neither sets nor clears one.
    const UserList users{soldier("20", "1"), soldier("abc", "1"), soldier("16", "1"),
                         soldier("abc", "1"), soldier("30", "1")};
    users[1]->scoreCategory = QStringLiteral("OLD");
    const ScoreLabels result = classifyScores(ScoreVariant::AllUsers, users, defaultRows());
    applyScoreLabels(users, result);
    QCOMPARE(labels(users),
             (QStringList{"MODERATE STRESS", "OLD", "MILD STRESS", "", "SEVERE STRESS"}));
    // The text is reported once although two soldiers carry it.
    QCOMPARE(result.invalidNumbers, QStringList{"abc"});
    QCOMPARE(result.categories,
             (QStringList{"CRITERIA", "MODERATE STRESS", "MILD STRESS", "SEVERE STRESS"}));
}

void TestClassification::unreadableBound() {
    // Row B has a lower bound that is no number, between two sound rows. 35 is not below the last
    // bound, 30, and becomes C before B is looked at. 5 would fit A and 25 would fit C, but both
    // have to be checked against B and stay unlabelled.
    const auto list = rows(QStringLiteral("A:0:10|B:x:20|C:20:30"));
    const UserList users{soldier("5", "1"), soldier("35", "1"), soldier("25", "1"),
                         soldier("", "0")};
    const ScoreLabels result = classifyScores(ScoreVariant::AllUsers, users, list);
    applyScoreLabels(users, result);
    // Above the last bound needs no other row; a score walked past the broken row
    // cannot be placed.
    QCOMPARE(labels(users), (QStringList{"", "C", "", "EXAM NOT GIVEN"}));
    // Two soldiers ran into the same bound; it is listed once.
    QCOMPARE(result.invalidNumbers, QStringList{"x"});

    // Here the last upper bound is unreadable. It is needed for each score, so even 5, well inside
    // A, gets no label, while the examination state still does.
    const auto brokenLast = rows(QStringLiteral("A:0:10|B:10:oops"));
    const UserList more{soldier("5", "1"), soldier("", "0")};
    const ScoreLabels second = classifyScores(ScoreVariant::DataPage, more, brokenLast);
    applyScoreLabels(more, second);
    QCOMPARE(labels(more), (QStringList{"", "EXAM NOT GIVEN"}));
    QCOMPARE(second.invalidNumbers, QStringList{"oops"});
}

void TestClassification::reviewBands_data() {
    QTest::addColumn<QString>("review");
    QTest::addColumn<QString>("label");

    // The scale runs opposite to the scores: the lower the review, the more severe the label.
    // Bands start at 0, 10, 20, 30 and 40 and include their start, so 9.99 is still in the first
    // and 10 is in the second.
    QTest::newRow("0") << "0"
                       << "EXTREMELY SEVERE STRESS";
    QTest::newRow("9.99") << "9.99"
                          << "EXTREMELY SEVERE STRESS";
    QTest::newRow("10") << "10"
                        << "SEVERE STRESS";
    QTest::newRow("10.00") << "10.00"
                           << "SEVERE STRESS";
    QTest::newRow("20") << "20"
                        << "MODERATE STRESS";
    QTest::newRow("29.99") << "29.99"
                           << "MODERATE STRESS";
    QTest::newRow("30") << "30"
                        << "MILD STRESS";
    QTest::newRow("40") << "40"
                        << "NORMAL STRESS";
    QTest::newRow("49.98") << "49.98"
                           << "NORMAL STRESS";
    // The top band includes its end: 50 is NORMAL, and 50.01 is in no band. Score rows differ, as
    // they exclude the upper bound.
    QTest::newRow("50") << "50"
                        << "NORMAL STRESS";
    // "PENDING" is the label a new soldier starts with. It remains here because a review outside
    // the bands, or one that is no number, changes nothing.
    QTest::newRow("50.01") << "50.01"
                           << "PENDING";
    QTest::newRow("-1") << "-1"
                        << "PENDING";
    QTest::newRow("-0.01") << "-0.01"
                           << "PENDING";
    QTest::newRow("blanks") << " 25.00 "
                            << "MODERATE STRESS";
    QTest::newRow("not a number") << "abc"
                                  << "PENDING";
    QTest::newRow("empty") << ""
                           << "PENDING";
}

void TestClassification::reviewBands() {
    QFETCH(QString, review);
    QFETCH(QString, label);
    const UserList users{soldier("", "0", review)};
    // The same two steps as for scores: work out the labels, then write them to the same list.
    applyReviewLabels(users, classifyReviews(users, CommonProvider().jcoReviewBands));
    QCOMPARE(users[0]->jcoCategory, label);
    // The one-pass labelling of the data page's filter gives the same band.
    const UserList again{soldier("", "0", review)};
    labelReviews(again, CommonProvider().jcoReviewBands);
    QCOMPARE(again[0]->jcoCategory, label);
}

void TestClassification::unreadableReviewOnlyLeavesThatSoldier() {
    const UserList users{soldier("", "0", "10"), soldier("", "0", "x"), soldier("", "0", "45.00"),
                         soldier("", "0", "60")};
    // Labels set beforehand show what is kept: "x" cannot be read and 60 is in no band, so both
    // soldiers must come out as they went in. Just "x" is reported, because 60 is a sound number.
    users[1]->jcoCategory = QStringLiteral("SEVERE STRESS");
    users[3]->jcoCategory = QStringLiteral("MILD STRESS");
    const ReviewLabels result = classifyReviews(users, CommonProvider().jcoReviewBands);
    applyReviewLabels(users, result);
    QCOMPARE(users[0]->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(users[1]->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(users[2]->jcoCategory, QStringLiteral("NORMAL STRESS"));
    QCOMPARE(users[3]->jcoCategory, QStringLiteral("MILD STRESS"));  // in no band: unchanged
    QCOMPARE(result.invalidNumbers, QStringList{"x"});

    // The same in one pass; a text met twice is named once.
    const UserList again{soldier("", "0", "10"), soldier("", "0", "x"), soldier("", "0", "45.00"),
                         soldier("", "0", "60"), soldier("", "0", "x")};
    again[1]->jcoCategory = QStringLiteral("SEVERE STRESS");
    again[3]->jcoCategory = QStringLiteral("MILD STRESS");
    // labelReviews() writes the labels itself and returns the unreadable texts. The second and
    // fifth soldiers both carry "x", which appears once.
    QCOMPARE(labelReviews(again, CommonProvider().jcoReviewBands), QStringList{"x"});
    QCOMPARE(again[0]->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(again[1]->jcoCategory, QStringLiteral("SEVERE STRESS"));
    QCOMPARE(again[2]->jcoCategory, QStringLiteral("NORMAL STRESS"));
    QCOMPARE(again[3]->jcoCategory, QStringLiteral("MILD STRESS"));
}

// A formation's reviews are a few hundred texts, many alike in their first bytes; the
// soldiers of one band share one label text whatever order they come in, so a
// million of them do not hold a million copies.
void TestClassification::soldiersOfABandShareItsLabel() {
    UserList users;
    // Three rounds bring each of the 300 texts back after all the others, 900 soldiers in total,
    // so sharing has to hold for texts met again much later as well as for neighbours.
    for (int round = 0; round < 3; ++round) {
        for (int hundredths = 0; hundredths < 300; ++hundredths) {
            // 41.00 to 43.99: all NORMAL STRESS, the first two characters the same
            // for each hundred
            users.append(soldier("", "0", QString::number(41 + hundredths / 100.0, 'f', 2)));
        }
    }
    // The 901st soldier is in another band, which shows that sharing does not spread one label
    // over all soldiers.
    users.append(soldier("", "0", "10"));
    // An empty result means that every review was readable.
    QVERIFY(labelReviews(users, CommonProvider().jcoReviewBands).isEmpty());
    // Leaves out the last soldier, whose label differs on purpose.
    for (const UserPtr& u : users.first(900)) {
        QCOMPARE(u->jcoCategory, QStringLiteral("NORMAL STRESS"));
        // Equal text alone would also pass with 900 separate copies, so the identity is compared
        // with that of the first soldier.
        QCOMPARE(u->jcoCategory.identity(), users.first()->jcoCategory.identity());
    }
    QCOMPARE(users.last()->jcoCategory, QStringLiteral("SEVERE STRESS"));
}

void TestClassification::selfEvaluationText_data() {
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("criteria");  // rows() text, or "default"
    QTest::addColumn<QString>("shown");

    const QString all = QStringLiteral("default");
    // A soldier who already has a label is shown with it unchanged; the rows with a joined label,
    // "-----" or an examination state check the same.
    QTest::newRow("category") << "20"
                              << "1"
                              << "MODERATE STRESS" << all << "MODERATE STRESS";
    QTest::newRow("joined") << "12"
                            << "1"
                            << "A-B"
                            << "A:0:20|B:10:30"
                            << "A-B";
    // An empty label becomes "NO CATEGORY" when the score and the bounds can be read and still no
    // row fits: 14 is in the first default gap.
    QTest::newRow("score in a gap") << "14"
                                    << "1"
                                    << "" << all << "NO CATEGORY";
    QTest::newRow("score above a readable row") << "17"
                                                << "1"
                                                << ""
                                                << "N:0:15|M:20:30"
                                                << "NO CATEGORY";
    // Status 1 makes 0 a real score, and it lies below the first row, which starts at 5.
    QTest::newRow("score 0 of a finished examination") << "0"
                                                       << "1"
                                                       << ""
                                                       << "N:5:15|M:15:30"
                                                       << "NO CATEGORY";
    // With an unreadable bound it is unknown whether 17 has a category, so the text stays empty
    // instead of claiming that there is none.
    QTest::newRow("lower bound no number") << "17"
                                           << "1"
                                           << ""
                                           << "N:0:15|M:x:19|H:19:100"
                                           << "";
    QTest::newRow("upper bound no number") << "17"
                                           << "1"
                                           << ""
                                           << "N:0:15|M:15:abc|H:19:100"
                                           << "";
    // 17 would fit M, from 15 to 19, but the empty last bound prevents any placing, so this too
    // stays empty.
    QTest::newRow("last upper bound no number") << "17"
                                                << "1"
                                                << ""
                                                << "N:0:15|M:15:19|H:19:"
                                                << "";
    QTest::newRow("no rows") << "20"
                             << "1"
                             << "-----"
                             << ""
                             << "-----";
    // With no rows there is no bound that could be unreadable, so a readable score without a label
    // shows "NO CATEGORY".
    QTest::newRow("no rows, not yet labelled") << "20"
                                               << "1"
                                               << ""
                                               << ""
                                               << "NO CATEGORY";
    QTest::newRow("not given") << ""
                               << "0"
                               << "EXAM NOT GIVEN" << all << "EXAM NOT GIVEN";
    QTest::newRow("left midway") << "0"
                                 << "2"
                                 << "EXAM LEFT IN MID WAY" << all << "EXAM LEFT IN MID WAY";
    // For the data page this is an examination state, not a score. Until the labelling has run,
    // nothing is shown, rather than "NO CATEGORY".
    QTest::newRow("abandoned, not yet labelled") << "0"
                                                 << "2"
                                                 << "" << all << "";
    QTest::newRow("no score, empty status") << ""
                                            << ""
                                            << "" << all << "";
    // An unreadable score says nothing about categories, so the text stays empty; the empty score
    // in the last row is treated alike.
    QTest::newRow("score is no number") << "abc"
                                        << "1"
                                        << "" << all << "";
    QTest::newRow("empty score, appeared") << ""
                                           << "1"
                                           << "" << all << "";
}

void TestClassification::selfEvaluationText() {
    QFETCH(QString, score);
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(QString, criteria);
    QFETCH(QString, shown);
    const QList<CriteriaListmodal> table =
        criteria == QLatin1String("default") ? defaultRows() : rows(criteria);
    const UserPtr u = soldier(score, status);
    u->scoreCategory = label;
    // Checks the test data itself: where a row claims an empty label for a readable score, the
    // data page's labelling must agree. Cases that are unlabelled for another reason are skipped.
    // An empty table would yield NoRowsLabel, and an examination state its own label, so the
    // comparison with "" would fail for them.
    if (label.isEmpty() && !table.isEmpty() &&
        examState(ScoreVariant::DataPage, *u) == ExamState::Scored &&
        Classification::readNumber(score)) {
        // Unlabelled means the data page's labelling left it so.
        QCOMPARE(labelOf(ScoreVariant::DataPage, u, table), QString());
    }
    // Qualified for the same reason as readNumber(): the test slot has the function's name.
    QCOMPARE(Classification::selfEvaluationText(*u, table), shown);
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestClassification)
#include "tst_classification.moc"
