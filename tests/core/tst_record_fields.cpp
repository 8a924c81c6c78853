// A soldier's record fields in their compact forms. A text reads back exactly what was
// put in (null and empty kept apart, short and long, ASCII and not), stored bytes read
// as the rest of the program reads them, and it compares and hashes as the texts it
// holds. An id is an optional number; an answer list a list, copied as a value.
#include <QtTest>
#include <memory>

#include "Records.h"
#include "Text.h"
#include "Utf8Text.h"

// Runs the compact field types through tables of awkward values and checks them against Qt's own
// types, which serve as the yardstick. Each slot ending in _data fills rows, and Qt Test runs the
// slot of the same name once for each row; the others run once. The tests share no state, so they
// can run in any order. A text goes in both as a QString and as UTF-8 bytes, and both ways must
// give equal values and equal hashes.
class TestRecordFields : public QObject {
    Q_OBJECT

  private slots:
    void readsBackWhatWasPut_data();
    void readsBackWhatWasPut();
    void storedBytes_data();
    void storedBytes();
    void comparesAsItsText_data();
    void comparesAsItsText();
    void copiesOutliveTheOriginal();
    void literalsAndSharedLabels();
    void soldierIdIsAnOptionalNumber_data();
    void soldierIdIsAnOptionalNumber();
    void answerListsAreValues();
};

void TestRecordFields::readsBackWhatWasPut_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("one byte") << QStringLiteral("0");
    QTest::newRow("6 bytes") << QStringLiteral("SHAPE1");
    QTest::newRow("7 bytes, the most kept in place") << QStringLiteral("PENDING");
    QTest::newRow("8 bytes, one over") << QStringLiteral("JC-5218L");
    QTest::newRow("a long text") << QStringLiteral("Bahan ki shaadi ka loan hai, thoda mushkil");
    // é and à take two bytes each in UTF-8, so these four characters make 1+2+1+2 = 6 bytes. The
    // next two rows add one ASCII byte each, which puts non-ASCII texts on both sides of the
    // seven-byte limit.
    QTest::newRow("non-ASCII, 6 bytes") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0");
    QTest::newRow("non-ASCII, 7 bytes") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0x");
    QTest::newRow("non-ASCII, 8 bytes") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0xy");
    QTest::newRow("Devanagari name")
        << QString::fromUtf8("\xe0\xa4\xb5\xe0\xa4\xbf\xe0\xa4\x9c\xe0\xa4\xaf");
    // U+FEFF is part of this text and must come back; a decoder that drops a leading byte order
    // mark would return only "A".
    QTest::newRow("a byte order mark first") << QString(QChar(0xFEFF)) + QStringLiteral("A");
    // One character of four bytes, a surrogate pair in QString. With " ok" it makes 7 bytes but 5
    // UTF-16 units.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xf0\x9f\x98\x80 ok");
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\\d");
}

void TestRecordFields::readsBackWhatWasPut() {
    QFETCH(QString, text);
    const Text field(text);
    QCOMPARE(field.toString(), text);
    // QString's == takes null and empty as equal, so the comparison above would pass even if one
    // came back as the other.
    QCOMPARE(field.toString().isNull(), text.isNull());
    QCOMPARE(field.isNull(), text.isNull());
    QCOMPARE(field.isEmpty(), text.isEmpty());
    QCOMPARE(QByteArray::fromStdString(field.toStdString()), text.toUtf8());
    // The same text through its stored bytes.
    const QByteArray utf8 = text.toUtf8();
    // A null text gives an empty view here, so this path is asked only for equality and not for
    // isNull().
    const Text stored = Text::fromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
    QCOMPARE(stored.toString(), text);
    QVERIFY(stored == field);
    QCOMPARE(qHash(stored), qHash(field));
}

void TestRecordFields::storedBytes_data() {
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << QByteArray("16081403W");
    // The literal is in two parts because a hex escape takes in every hex digit after it: "\x80c"
    // would be one escape.
    QTest::newRow("a lone continuation byte") << QByteArray(
        "ab\x80"
        "c");
    QTest::newRow("a sequence cut short, short text") << QByteArray("\xc3");
    // Ten ASCII bytes and two of a three-byte sequence make 12, too long to be kept in place; the
    // row before has one byte. Malformed input is thus tried in both lengths.
    QTest::newRow("a sequence cut short, long text") << QByteArray("BHUPENDER \xe0\xa4");
    QTest::newRow("an overlong form") << QByteArray("\xc0\xaf");
    QTest::newRow("a byte order mark first") << QByteArray("\xef\xbb\xbfX");
}

void TestRecordFields::storedBytes() {
    QFETCH(QByteArray, bytes);
    const Text field = Text::fromUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
    // The rows name no expected text: the rule is agreement with utf8Text, also on malformed
    // bytes.
    const QString expected = utf8Text(bytes);
    QCOMPARE(field.toString(), expected);
    // What reads the same is the same: equal to the text read, and to it put in again.
    QVERIFY(field == expected);
    QVERIFY(field == Text(expected));
    // The field began as possibly malformed bytes and the other as a proper QString. Equal values
    // need equal hashes, or a hash lookup would miss one of them.
    QCOMPARE(qHash(field), qHash(Text(expected)));
}

void TestRecordFields::comparesAsItsText_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    QTest::newRow("same") << QStringLiteral("1 MADRAS") << QStringLiteral("1 MADRAS");
    QTest::newRow("case counts") << QStringLiteral("HQ COY") << QStringLiteral("hq coy");
    QTest::newRow("a blank counts") << QStringLiteral("NB SUB") << QStringLiteral("NB SUB ");
    QTest::newRow("one shorter") << QStringLiteral("PENDIN") << QStringLiteral("PENDING");
    // One text is a prefix of the other and they fall on either side of the in-place limit.
    QTest::newRow("7 and 8 bytes") << QStringLiteral("PENDING") << QStringLiteral("PENDINGS");
    QTest::newRow("null and empty read the same") << QString() << QStringLiteral("");
    QTest::newRow("non-ASCII, equal")
        << QString::fromUtf8("d\xc3\xa9j\xc3\xa0") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0");
    // é is C3 A9 and è is C3 A8, so the two texts have the same length and differ in a single
    // byte.
    QTest::newRow("non-ASCII, not equal")
        << QString::fromUtf8("d\xc3\xa9j\xc3\xa0") << QString::fromUtf8("d\xc3\xa8j\xc3\xa0");
    QTest::newRow("Latin-1 against ASCII")
        << QString::fromUtf8("caf\xc3\xa9") << QStringLiteral("cafe");
}

void TestRecordFields::comparesAsItsText() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const bool equal = a == b;
    const Text ta(a);
    QCOMPARE(ta == b, equal);
    QCOMPARE(b == ta, equal);
    QCOMPARE(ta == QStringView(b), equal);
    QCOMPARE(ta == Text(b), equal);
    const QByteArray latin1 = b.toLatin1();
    // toLatin1() cannot hold every character, so the Latin-1 comparison is made only when the text
    // survives the round trip. A Devanagari row would skip it.
    if (QString::fromLatin1(latin1) == b) {
        QCOMPARE(ta == QLatin1StringView(latin1), equal);
    }
    const QByteArray utf8 = b.toUtf8();
    QCOMPARE(ta == utf8.constData(), equal);
    // Unequal texts may share a hash, so only equal ones are checked.
    if (equal) {
        QCOMPARE(qHash(ta), qHash(Text(b)));
    }
}

void TestRecordFields::copiesOutliveTheOriginal() {
    // Too long to be kept in place, so the copies below depend on storage outside the object.
    const QString long1 = QStringLiteral("Chutti time pe mil jaye to achha rahega");
    Text copy;
    Text moved;
    {
        // On the heap, so that the original is destroyed at the end of the block while copy and
        // moved live on.
        auto original = std::make_unique<Text>(long1);
        copy = *original;
        QCOMPARE(copy.identity(), original->identity());  // shared, not copied
        Text second(*original);
        moved = std::move(second);
        QVERIFY(second.isNull());  // NOLINT: a moved-from text is null
    }
    QCOMPARE(copy.toString(), long1);
    QCOMPARE(moved.toString(), long1);
    // Both variables came from the same original; giving one a new text must leave the other
    // alone.
    copy = QStringLiteral("SEP");
    QCOMPARE(copy.toString(), QStringLiteral("SEP"));
    QCOMPARE(moved.toString(), long1);
    // An assignment that let go of the old text before taking the new one would lose it here.
    moved = moved;  // NOLINT: assigned to itself, still there
    QCOMPARE(moved.toString(), long1);
    moved.clear();
    QVERIFY(moved.isNull());
}

void TestRecordFields::literalsAndSharedLabels() {
    QVERIFY(Text::ascii("PENDING") == Text(QStringLiteral("PENDING")));
    // Two texts built apart have one identity, so for a text this short it cannot be the address
    // of the object.
    QCOMPARE(Text::ascii("PENDING").identity(), Text(QStringLiteral("PENDING")).identity());
    QCOMPARE(Text::ascii("").toString(), QStringLiteral(""));
    QVERIFY(!Text::ascii("").isNull());

    SharedTexts shared;
    const QString label = QStringLiteral("NORMAL STRESS");
    const Text first = shared.get(label);
    // This constructor copies the characters into a new buffer, so the label must be found by its
    // content.
    const Text again = shared.get(QString(label.constData(), label.size()));  // another copy
    const Text other = shared.get(QStringLiteral("MILD STRESS"));
    QCOMPARE(again.identity(), first.identity());
    QVERIFY(other.identity() != first.identity());
    QCOMPARE(shared.get(label).identity(), first.identity());
    QCOMPARE(first.toString(), label);
    QCOMPARE(other.toString(), QStringLiteral("MILD STRESS"));
}

void TestRecordFields::soldierIdIsAnOptionalNumber_data() {
    QTest::addColumn<std::optional<qint64>>("id");

    QTest::newRow("none") << std::optional<qint64>();
    QTest::newRow("0") << std::optional<qint64>(0);
    QTest::newRow("1") << std::optional<qint64>(1);
    QTest::newRow("-1") << std::optional<qint64>(-1);
    QTest::newRow("the largest") << std::optional<qint64>(std::numeric_limits<qint64>::max());
    // The rows hold SoldierId to the range from min() + 1 to max(); min() itself is outside it.
    QTest::newRow("one above the smallest")
        << std::optional<qint64>(std::numeric_limits<qint64>::min() + 1);
}

void TestRecordFields::soldierIdIsAnOptionalNumber() {
    QFETCH(std::optional<qint64>, id);
    const SoldierId kept(id);
    QCOMPARE(std::optional<qint64>(kept), id);
    QCOMPARE(kept.has_value(), id.has_value());
    QCOMPARE(bool(kept), id.has_value());
    QCOMPARE(kept.value_or(7), id.value_or(7));
    QVERIFY(kept == id);
    // Only an absent id equals a default one, so the rows 0 and -1 show that neither number is
    // taken for "none".
    QCOMPARE(kept == SoldierId(), !id.has_value());
    if (id) {
        QCOMPARE(*kept, *id);
        QVERIFY(kept == *id);
        QVERIFY(!(kept == (*id ^ 1)));  // another number, with no overflow at the ends
    } else {
        QVERIFY(!(kept == qint64(0)));
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, kept.value());
    }
    UsersModal soldier;
    QVERIFY(!soldier.id.has_value());
    soldier.id = id;
    QCOMPARE(std::optional<qint64>(soldier.id), id);
    soldier.id = std::nullopt;
    QVERIFY(!soldier.id);
}

void TestRecordFields::answerListsAreValues() {
    Questiondata first;
    first.id = 1;
    first.answer = QStringLiteral("2");
    first.question = QStringLiteral("Main dukhi aur udas mahsus kar raha hun");
    UsersModal soldier;
    QVERIFY(soldier.answerlist.isEmpty());
    QCOMPARE(soldier.answerlist.size(), 0);
    // The same answer twice: the list keeps duplicates, hence the size of 2.
    soldier.answerlist = QList<Questiondata>{first, first};
    QCOMPARE(soldier.answerlist.size(), 2);

    UsersModal copy = soldier;  // a page's record copied for a pop-up
    soldier.answerlist.clear();
    QVERIFY(soldier.answerlist.isEmpty());
    QCOMPARE(copy.answerlist.size(), 2);
    QCOMPARE(copy.answerlist[1].question, first.question);
    const QList<Questiondata>& asList = copy.answerlist;
    QCOMPARE(asList.size(), 2);
    // Counts the rounds, since a loop that never ran would pass the comparison inside it.
    qsizetype seen = 0;
    for (const Questiondata& answer : copy.answerlist) {
        QCOMPARE(answer.answer, first.answer);
        ++seen;
    }
    QCOMPARE(seen, 2);
    copy = copy;  // NOLINT: assigned to itself, still there
    QCOMPARE(copy.answerlist.size(), 2);
    copy.answerlist = QList<Questiondata>();  // an empty list holds nothing
    QVERIFY(copy.answerlist.isEmpty());
}

// No application object is made; these tests need no event loop.
QTEST_APPLESS_MAIN(TestRecordFields)
#include "tst_record_fields.moc"
