// The senior JCO review without a screen: the score of every rating total, the ratings
// restored from a stored text, the form's fixed texts, and storing a review.
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "CommonProvider.h"
#include "JcoReview.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Checks JCO review scoring, rating restoration, form texts and storage without a window. Expected
// scores come from integer arithmetic here, so they do not repeat the floating-point steps under
// test. The storage tests load three soldiers through a provider, select one, store a review, then
// compare the database row with the records held in memory. Both sides are reduced to the same
// three-text value, so one comparison covers them. Loading must come before selecting, and
// selecting before storing.
__extension__ typedef unsigned __int128 u128;

// A finite positive double as significand x 2^exponent, the significand a whole
// number of 53 bits: exact, no rounding.
struct Binary {
    quint64 significand;
    int exponent;
};

Binary binaryOf(double value) {
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    return {quint64(std::ldexp(fraction, 53)), exponent - 53};
}

// total x 0.833 as IEEE double multiplication gives it, worked out with integers:
// the exact product of the two significands rounded to 53 bits, ties to even.
Binary productOf(int total) {
    const Binary factor = binaryOf(0.833);
    quint64 product = quint64(total) * factor.significand;  // below 2^59
    int exponent = factor.exponent;
    int dropped = 0;
    // Counts how many low bits must go for the rest to fit in 53 bits. For total 15 the product is
    // 12.495 x 2^53, between 2^56 and 2^57, so four bits go and the exponent becomes -49.
    while ((product >> dropped) >= (quint64(1) << 53)) {
        ++dropped;
    }
    // With nothing dropped the product is already exact, and the shift by dropped - 1 below would
    // be negative.
    if (dropped > 0) {
        const quint64 half = quint64(1) << (dropped - 1);
        // The dropped bits have to be taken before the shift discards them, since they decide the
        // rounding.
        const quint64 rest = product & ((quint64(1) << dropped) - 1);
        product >>= dropped;
        if (rest > half || (rest == half && (product & 1))) {
            // Rounding up may carry to exactly 2^53, one bit too long. That is harmless because
            // the pair is used only for its value, which stays right.
            ++product;
        }
        exponent += dropped;
    }
    return {product, exponent};
}

// The score text worked out without floating point: total x 833 thousandths is the
// exact decimal product; only where that lies halfway between two hundredths does the
// binary product decide, by lying just above or just below the halfway point.
QString expectedScore(int total) {
    const qint64 thousandths = qint64(total) * 833;
    qint64 hundredths = thousandths / 10;
    const int digit = int(thousandths % 10);
    // Total 33 gives 27489 thousandths: 2748 hundredths and digit 9, hence 27.49. Total 30 gives
    // 24990, digit 0, and stays at 24.99.
    if (digit > 5) {
        ++hundredths;
    } else if (digit == 5) {
        // Within 6 to 60 this branch is reached by 15, 25, 35, 45 and 55, the totals whose product
        // with 833 ends in 5.
        const Binary product = productOf(total);
        // product = significand / 2^-exponent; halfway = thousandths / 1000.
        const u128 scaledProduct = u128(product.significand) * 1000;
        // Both sides are multiplied by 1000 and by 2^-exponent, so whole numbers are compared. The
        // exponent is negative here, which makes the shift count positive. Equality cannot occur
        // for these totals, because none of their halfway points is an exact binary fraction.
        const u128 scaledHalfway = u128(thousandths) << -product.exponent;
        if (scaledProduct > scaledHalfway) {
            ++hundredths;
        }
    }
    // The hundredths are padded to two digits, so 500 becomes 5.00 and not 5.0.
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// The name goes into the SQL text as it stands, so it must be a plain column name.
QString column(CommonProvider& p, const QString& name, int id) {
    return scalar(p, QStringLiteral("SELECT %1 FROM Users WHERE id = %2").arg(name).arg(id));
}

// Three soldiers (ids 1 to 3), loaded as the JCO list loads its first page.
std::unique_ptr<CommonProvider> listProvider() {
    auto p = seededProvider();
    for (const char* armyNo : {"JC101", "JC102", "JC103"}) {
        if (!p->insertdata(Schema::Users,
                           {{"army_no", armyNo}, {"name", "NAME"}, {"bn", "1 BN"}})) {
            qFatal("cannot add a soldier");
        }
    }
    if (!p->getuserdata(0, true)) {
        qFatal("loading the soldiers failed");
    }
    return p;
}

// The three review columns as text, compared together so that a partly stored review shows up as a
// difference.
struct Review {
    QString isjcoreview;
    QString jcoreview;
    QString jcoanswervalue;
    bool operator==(const Review&) const = default;
};

Review reviewOf(const UsersModal& u) {
    return {u.isjcoreview, u.jcoreview, u.jcoanswervalue};
}

Review storedReview(CommonProvider& p, int id) {
    return {column(p, "isjcoreview", id), column(p, "jcoreview", id),
            column(p, "jcoanswervalue", id)};
}

}  // namespace

namespace QTest {
template <>
char* toString(const Review& r) {
    return qstrdup(qPrintable(
        QStringLiteral("{%1 | %2 | %3}").arg(r.isjcoreview, r.jcoreview, r.jcoanswervalue)));
}
}  // namespace QTest

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// its namesake, which then runs once per row.
class TestJcoReview : public QObject {
    Q_OBJECT

  private slots:
    void scoreOfEveryTotal();
    void scoreExamples_data();
    void scoreExamples();
    void restoredRatings_data();
    void restoredRatings();
    void formTexts();
    void storingUpdatesRowAndRecords();
    void storingWhenTheListsLackTheSoldier();
    void failedStoreChangesNoRecord_data();
    void failedStoreChangesNoRecord();
};

void TestJcoReview::scoreOfEveryTotal() {
    // Six ratings of 1 to 10 give totals from 6 to 60, so the whole range is covered.
    for (int total = 6; total <= 60; ++total) {
        QCOMPARE(JcoReview::reviewScoreText(total), expectedScore(total));
    }
}

void TestJcoReview::scoreExamples_data() {
    QTest::addColumn<QStringList>("ratings");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("score");
    QTest::newRow("all 1") << QStringList{"1", "1", "1", "1", "1", "1"} << "1,1,1,1,1,1"
                           << "5.00";
    QTest::newRow("all 2") << QStringList{"2", "2", "2", "2", "2", "2"} << "2,2,2,2,2,2"
                           << "10.00";
    // 15 x 833 is 12495 thousandths, exactly halfway between 12.49 and 12.50 in decimal. The
    // binary product falls just below that, so the score rounds down.
    QTest::newRow("15: just below a half")
        << QStringList{"5", "2", "2", "2", "2", "2"} << "5,2,2,2,2,2"
        << "12.49";
    QTest::newRow("30") << QStringList{"5", "5", "5", "5", "5", "5"} << "5,5,5,5,5,5"
                        << "24.99";
    QTest::newRow("33") << QStringList{"3", "4", "5", "6", "7", "8"} << "3,4,5,6,7,8"
                        << "27.49";
    QTest::newRow("50") << QStringList{"10", "10", "10", "10", "5", "5"} << "10,10,10,10,5,5"
                        << "41.65";
    QTest::newRow("all 10") << QStringList{"10", "10", "10", "10", "10", "10"}
                            << "10,10,10,10,10,10"
                            << "49.98";
}

void TestJcoReview::scoreExamples() {
    QFETCH(QStringList, ratings);
    QFETCH(QString, answers);
    QFETCH(QString, score);
    QCOMPARE(JcoReview::answersText(ratings), answers);
    QCOMPARE(JcoReview::reviewScoreText(JcoReview::ratingTotal(ratings)), score);
}

void TestJcoReview::restoredRatings_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("ratings");  // empty: nothing restored
    QTest::newRow("nothing stored") << "" << QStringList();
    QTest::newRow("five pieces") << "1,2,3,4,5" << QStringList();
    QTest::newRow("seven pieces") << "1,2,3,4,5,6,7" << QStringList();
    QTest::newRow("six") << "7,8,6,9,10,5" << QStringList{"7", "8", "6", "9", "10", "5"};
    QTest::newRow("blank after a comma")
        << "3, 4,5,6,7,8" << QStringList{"3", "4", "5", "6", "7", "8"};
    // Six pieces, so the text is accepted; the blanks around 2 are trimmed, and 0, 11, x, the
    // empty piece and 7.5 each fall back to 1.
    QTest::newRow("pieces that are no rating")
        << "0,11,x, 2 ,,7.5" << QStringList{"1", "1", "1", "2", "1", "1"};
}

void TestJcoReview::restoredRatings() {
    QFETCH(QString, stored);
    QFETCH(QStringList, ratings);
    const std::optional<QStringList> restored = JcoReview::restoredRatings(stored);
    // An empty expected list stands for no result at all, as with a wrong number of pieces.
    QCOMPARE(restored.has_value(), !ratings.isEmpty());
    if (restored) {
        QCOMPARE(*restored, ratings);
    }
}

void TestJcoReview::formTexts() {
    const QList<JCOQuestionModal> questions = JcoReview::freshQuestions();
    QCOMPARE(questions.size(), 6);
    for (const JCOQuestionModal& q : questions) {
        QCOMPARE(q.value, QStringLiteral("1"));
        QCOMPARE(q.options, JcoReview::optionlist());
        QVERIFY(q.detail.startsWith(QLatin1Char('(')));
    }
    QCOMPARE(JcoReview::optionlist(),
             (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(questions[0].question, QStringLiteral("Discipline mein kaisa hai?"));
    QCOMPARE(questions[1].question, QStringLiteral("ka Military Bearing kaisa hai?"));
    QCOMPARE(questions[5].question, QStringLiteral(" ka koi loan chal raha hai?"));
    QCOMPARE(
        questions[4].detail,
        QStringLiteral("(Wife aur bachchon se baatcheet karna, unmarried ") + QChar(0x2013) +
            QStringLiteral(" mata/pita se baatcheet karna, ghar ki taraf zimmedari, ityadi) "));
    // Index 4 is left out because its text ends in a blank after the bracket, as compared in full
    // above.
    for (int i : {0, 1, 2, 3, 5}) {
        QVERIFY(questions[i].detail.endsWith(QStringLiteral("ityadi)")));
    }
}

void TestJcoReview::storingUpdatesRowAndRecords() {
    TempHome home;
    auto p = listProvider();
    // Holding the shared pointer lets the later checks tell whether the record was updated in
    // place or replaced by another object.
    const UserPtr soldier = p->finalUserList[1];
    p->selecteduser = soldier;
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);

    QVERIFY(p->storejcoreview("27.49", "3,4,5,6,7,8"));
    const Review first{"1", "27.49", "3,4,5,6,7,8"};
    QCOMPARE(storedReview(*p, 2), first);
    QCOMPARE(reviewOf(*p->allUsers[1]), first);
    QCOMPARE(reviewOf(*soldier), first);
    QCOMPARE(p->finalUserList[1], soldier);  // the very record, not a reloaded one
    QCOMPARE(p->selecteduser, soldier);
    QCOMPARE(reviewOf(*p->allUsers[0]), (Review{"0", "-1", ""}));
    // The untouched row reads as empty texts, while the record loaded from it carries 0 and -1 as
    // its defaults.
    QCOMPARE(storedReview(*p, 1), (Review{"", "", ""}));

    // A second review replaces the first.
    QVERIFY(p->storejcoreview("5.00", "1,1,1,1,1,1"));
    const Review second{"1", "5.00", "1,1,1,1,1,1"};
    QCOMPARE(storedReview(*p, 2), second);
    QCOMPARE(reviewOf(*p->allUsers[1]), second);
    QCOMPARE(reviewOf(*soldier), second);
    QCOMPARE(warnings.count(), 0);
    QCOMPARE(p->isJcoReviewSaving, false);
}

void TestJcoReview::storingWhenTheListsLackTheSoldier() {
    TempHome home;
    auto p = listProvider();
    // A record of soldier 3 that neither list holds, and lists that lost him.
    p->selecteduser = std::make_shared<UsersModal>(*p->finalUserList[2]);
    p->allUsers.clear();
    p->finalUserList.clear();

    QVERIFY(p->storejcoreview("49.98", "10,10,10,10,10,10"));
    const Review stored{"1", "49.98", "10,10,10,10,10,10"};
    QCOMPARE(storedReview(*p, 3), stored);
    // Only the page on show is read again, with the review as now stored.
    QVERIFY(p->allUsers.isEmpty());
    QCOMPARE(p->finalUserList.size(), 3);
    QCOMPARE(reviewOf(*p->finalUserList[2]), stored);
    QCOMPARE(reviewOf(*p->selecteduser), stored);
}

void TestJcoReview::failedStoreChangesNoRecord_data() {
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("reason");
    // The UPDATE is still valid SQL but matches no row, so success has to be judged by the rows
    // changed, not by the absence of an error.
    QTest::newRow("soldier deleted meanwhile") << "DELETE FROM Users WHERE id = 2"
                                               << "the soldier 2 is no longer in the database";
    QTest::newRow("table gone") << "DROP TABLE Users"
                                << "";  // the database's own words
}

void TestJcoReview::failedStoreChangesNoRecord() {
    QFETCH(QString, breakage);
    QFETCH(QString, reason);
    TempHome home;
    auto p = listProvider();
    p->selecteduser = p->finalUserList[1];
    // The breakage comes after loading, so the records are still in memory and can be checked for
    // unwanted changes.
    exec(*p, breakage);
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);

    QVERIFY(!p->storejcoreview("27.49", "3,4,5,6,7,8"));
    const Review untouched{"0", "-1", ""};
    QCOMPARE(reviewOf(*p->finalUserList[1]), untouched);
    QCOMPARE(reviewOf(*p->allUsers[1]), untouched);
    QCOMPARE(warnings.count(), 1);
    const QString message = warnings.first().first().toString();
    QVERIFY2(message.startsWith(QStringLiteral("REVIEW NOT SAVED: ")), qPrintable(message));
    // An empty reason means that only the prefix is checked, since the rest is the database's
    // wording.
    if (!reason.isEmpty()) {
        QCOMPARE(message, QStringLiteral("REVIEW NOT SAVED: ") + reason);
    }
    QCOMPARE(p->isJcoReviewSaving, false);

    // Nothing selected: told, nothing stored.
    p->selecteduser.reset();
    QVERIFY(!p->storejcoreview("5.00", "1,1,1,1,1,1"));
    // The spy keeps counting, so 2 means exactly one more notice for the missing selection.
    QCOMPARE(warnings.count(), 2);
}

QTEST_GUILESS_MAIN(TestJcoReview)
#include "tst_jco_review.moc"
