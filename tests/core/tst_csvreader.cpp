// The CSV reader shared by every import.
#include <QTest>

#include "Csv.h"
#include "CsvReader.h"

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Rows)

class TestCsvReader : public QObject {
    Q_OBJECT

  private slots:
    void rows_data();
    void rows();
    void writerOutputReadsBack();
    void invalidUtf8_data();
    void invalidUtf8();
    void stopsWhenAsked();
    void reportsProgress();
};

void TestCsvReader::rows_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Rows>("expected");

    QTest::newRow("empty") << QByteArray() << Rows{};
    QTest::newRow("one cell") << QByteArray("a") << Rows{{"a"}};
    QTest::newRow("CR LF between rows") << QByteArray("a,b\r\nc,d") << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF at the end starts no row")
        << QByteArray("a,b\r\nc,d\r\n") << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("empty line in the middle")
        << QByteArray("a\r\n\r\nb") << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("lone LF and CR stay in the cell")
        << QByteArray("a\nb,c\rd\r\ne") << Rows{{"a\nb", "c\rd"}, {"e"}};
    QTest::newRow("trailing comma gives an empty cell") << QByteArray("a,") << Rows{{"a", ""}};
    QTest::newRow("empty cells") << QByteArray(",,") << Rows{{"", "", ""}};
    QTest::newRow("quoted comma, quote, CR LF")
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\"\r\nz")
        << Rows{{"a,b", "say \"hi\"", "x\r\ny"}, {"z"}};
    QTest::newRow("quoted empty cell") << QByteArray("\"\",a") << Rows{{"", "a"}};
    QTest::newRow("text after a closing quote is kept")
        << QByteArray("\"ab\"cd,e") << Rows{{"abcd", "e"}};
    QTest::newRow("quote inside an unquoted cell") << QByteArray("ab\"c,d") << Rows{{"ab\"c", "d"}};
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("a,\"b,c\r\nd") << Rows{{"a", "b,c\r\nd"}};
    QTest::newRow("numbers stay as written")
        << QByteArray("007,41.50, 3 ,1e3") << Rows{{"007", "41.50", " 3 ", "1e3"}};
    QTest::newRow("byte-order mark dropped") << QByteArray(
                                                    "\xEF\xBB\xBF"
                                                    "ARMY NO.,RANK")
                                             << Rows{{"ARMY NO.", "RANK"}};
    QTest::newRow("non-ASCII text")
        << QByteArray("\xE0\xA4\xB9\xE0\xA4\xBF,\xE2\x80\x93") << Rows{{"हि", "–"}};
}

void TestCsvReader::rows() {
    QFETCH(QByteArray, text);
    QFETCH(Rows, expected);
    QString error;
    QCOMPARE(Csv::readAll(text, &error), expected);
    QCOMPARE(error, QString());
}

void TestCsvReader::writerOutputReadsBack() {
    const Rows rows{{"HEAD", "ER"},
                    {"a,b", "\"q\"", "line\r\nbreak", "", "lone\nlf"},
                    {"", ""},
                    {"last", "007"}};
    QCOMPARE(Csv::readAll(Csv::encode(rows)), rows);
}

void TestCsvReader::invalidUtf8_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("Latin-1 byte") << QByteArray("NAIK,J\xE9r\xF4me");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("cut short at the end") << QByteArray("abc\xE2\x80");
}

void TestCsvReader::invalidUtf8() {
    QFETCH(QByteArray, text);
    QVERIFY(!Csv::isValidUtf8(text));
    int called = 0;
    const Csv::ReadResult result = Csv::read(text, [&called](const QStringList&, qsizetype) {
        ++called;
        return true;
    });
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(QStringLiteral("UTF-8")));
    QCOMPARE(called, 0);
}

void TestCsvReader::stopsWhenAsked() {
    QStringList seen;
    const Csv::ReadResult result =
        Csv::read("a\r\nb\r\nc", [&seen](const QStringList& cells, qsizetype) {
            seen << cells.first();
            return seen.size() < 2;
        });
    QVERIFY(result.ok);
    QVERIFY(result.stopped);
    QCOMPARE(seen, QStringList({"a", "b"}));
}

void TestCsvReader::reportsProgress() {
    const QByteArray text("ab\r\ncd\r\n");
    QList<qsizetype> consumed;
    Csv::read(text, [&consumed](const QStringList&, qsizetype at) {
        consumed << at;
        return true;
    });
    QCOMPARE(consumed, QList<qsizetype>({4, 8}));
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
