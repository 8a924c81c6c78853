// The CSV reader shared by every import.
#include <QTest>

#include "Csv.h"
#include "CsvReader.h"

using Rows = QList<QStringList>;
// Test tables store their columns by meta-type, so the row list has to be declared as one before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(Csv::Fault)

namespace {

// A text handed over a few bytes at a time, as a file is read in chunks: every
// place where a chunk can end falls somewhere inside a cell, a quote or a CR LF.
class ChunkedSource : public Csv::Source {
  public:
    // Only a view is kept, so the text must outlive the source.
    ChunkedSource(QByteArrayView text, qsizetype chunk) : m_text(text), m_chunk(chunk) {}
    qsizetype read(char* into, qsizetype max) override {
        // The caller's room, the chunk size and the bytes left each limit a read. Five bytes in
        // chunks of 2 arrive as 2, 2 and 1; after that the result is 0, which marks the end.
        const qsizetype n = std::min({max, m_chunk, m_text.size() - m_at});
        std::copy_n(m_text.data() + m_at, n, into);
        m_at += n;
        return n;
    }

  private:
    QByteArrayView m_text;
    qsizetype m_chunk;
    qsizetype m_at = 0;
};

// A source that hands over its text in one read, then fails.
class FailingSource : public Csv::Source {
  public:
    // The text is held as a view and must outlive the source. It should also fit into one read,
    // because whatever exceeds the caller's room is never handed over.
    explicit FailingSource(QByteArrayView text) : m_text(text) {}
    qsizetype read(char* into, qsizetype max) override {
        // A negative count means failure, as distinct from the 0 of a normal end. The reader then
        // takes the reason from error().
        if (m_done) {
            return -1;
        }
        m_done = true;
        const qsizetype n = std::min(max, m_text.size());
        std::copy_n(m_text.data(), n, into);
        return n;
    }
    QString error() const override { return QStringLiteral("Input/output error"); }

  private:
    QByteArrayView m_text;
    bool m_done = false;
};

// Collects the rows of a source through the callback, which returns true to ask for the next one.
// The caller can also get the full result, to look at the fault and its text.
Rows readStream(Csv::Source& source, Csv::ReadResult* result = nullptr) {
    Rows rows;
    const Csv::ReadResult read = Csv::read(source, [&rows](const QStringList& cells, qsizetype) {
        rows << cells;
        return true;
    });
    if (result) {
        *result = read;
    }
    // Rows delivered before a fault are dropped, so a failed read never looks like a shorter file.
    return read.ok ? rows : Rows{};
}

}  // namespace

// Most inputs go through the reader twice, once as a whole text and once from a ChunkedSource, and
// both ways must give the same rows or the same error. That guards the state the reader carries
// from one chunk to the next.
class TestCsvReader : public QObject {
    Q_OBJECT

  private slots:
    void rows_data();
    void rows();
    void writerOutputReadsBack();
    void invalidUtf8_data();
    void invalidUtf8();
    void refused_data();
    void refused();
    void rowLengthLimit_data();
    void rowLengthLimit();
    void runawayQuote();
    void failingSource();
    void stopsWhenAsked();
    void reportsProgress();
};

void TestCsvReader::rows_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Rows>("expected");

    // No text means no rows, whereas an empty line further down counts as a row with one empty
    // cell.
    QTest::newRow("empty") << QByteArray() << Rows{};
    QTest::newRow("one cell") << QByteArray("a") << Rows{{"a"}};
    QTest::newRow("CR LF between rows") << QByteArray("a,b\r\nc,d") << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF at the end starts no row")
        << QByteArray("a,b\r\nc,d\r\n") << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("empty line in the middle")
        << QByteArray("a\r\n\r\nb") << Rows{{"a"}, {""}, {"b"}};
    // Only the pair CR LF ends a row. Either character alone is ordinary cell content.
    QTest::newRow("lone LF and CR stay in the cell")
        << QByteArray("a\nb,c\rd\r\ne") << Rows{{"a\nb", "c\rd"}, {"e"}};
    QTest::newRow("trailing comma gives an empty cell") << QByteArray("a,") << Rows{{"a", ""}};
    QTest::newRow("empty cells") << QByteArray(",,") << Rows{{"", "", ""}};
    // Inside quotes a comma and a CR LF are content, and two quotes stand for one. The row
    // therefore ends at the second CR LF, just before z.
    QTest::newRow("quoted comma, quote, CR LF")
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\"\r\nz")
        << Rows{{"a,b", "say \"hi\"", "x\r\ny"}, {"z"}};
    QTest::newRow("quoted empty cell") << QByteArray("\"\",a") << Rows{{"", "a"}};
    QTest::newRow("text after a closing quote is kept")
        << QByteArray("\"ab\"cd,e") << Rows{{"abcd", "e"}};
    // A quote opens a quoted cell only as the cell's first character; later it is plain text.
    QTest::newRow("quote inside an unquoted cell") << QByteArray("ab\"c,d") << Rows{{"ab\"c", "d"}};
    QTest::newRow("quote closed on a later line")
        << QByteArray("a,\"b,c\r\nd\"\r\ne") << Rows{{"a", "b,c\r\nd"}, {"e"}};
    // Of the three quotes after the letter, the first two make one quote character and the third
    // closes the cell.
    QTest::newRow("doubled quote at the end of a quoted cell")
        << QByteArray("\"a\"\"\",b") << Rows{{"a\"", "b"}};
    QTest::newRow("quoted cell at the very end") << QByteArray("a,\"b\"") << Rows{{"a", "b"}};
    // Cells are not trimmed or converted, so leading zeros, blanks and exponents survive for the
    // importers to judge.
    QTest::newRow("numbers stay as written")
        << QByteArray("007,41.50, 3 ,1e3") << Rows{{"007", "41.50", " 3 ", "1e3"}};
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the A of ARMY is one.
    QTest::newRow("byte-order mark dropped") << QByteArray(
                                                    "\xEF\xBB\xBF"
                                                    "ARMY NO.,RANK")
                                             << Rows{{"ARMY NO.", "RANK"}};
    QTest::newRow("only the byte-order mark") << QByteArray("\xEF\xBB\xBF") << Rows{};
    // Once the mark is dropped, an empty line is left, and that is a row with one empty cell.
    QTest::newRow("byte-order mark and a line end") << QByteArray("\xEF\xBB\xBF\r\n") << Rows{{""}};
    // Each of these characters takes three bytes, so chunks of 1 and 2 bytes cut them in the
    // middle.
    QTest::newRow("non-ASCII text")
        << QByteArray("\xE0\xA4\xB9\xE0\xA4\xBF,\xE2\x80\x93") << Rows{{"हि", "–"}};
}

// The same rows whether the text is read whole or in chunks of any size.
void TestCsvReader::rows() {
    QFETCH(QByteArray, text);
    QFETCH(Rows, expected);
    QString error;
    QCOMPARE(Csv::readAll(text, &error), expected);
    QCOMPARE(error, QString());
    for (const qsizetype chunk : {1, 2, 3, 7}) {
        ChunkedSource source(text, chunk);
        Csv::ReadResult result;
        QCOMPARE(readStream(source, &result), expected);
        QVERIFY2(result.ok, qPrintable(result.error));
        // The reported count must equal the number of rows delivered.
        QCOMPARE(result.rows, expected.size());
    }
}

void TestCsvReader::writerOutputReadsBack() {
    const Rows rows{{"HEAD", "ER"},
                    {"a,b", "\"q\"", "line\r\nbreak", "", "lone\nlf"},
                    {"", ""},
                    {"last", "007"}};
    // The cells hold what the writer has to protect (a comma, quotes, a line break) and what must
    // not be lost: empty cells, a lone line feed, and rows of different lengths.
    QCOMPARE(Csv::readAll(Csv::encode(rows)), rows);
}

void TestCsvReader::invalidUtf8_data() {
    QTest::addColumn<QByteArray>("text");
    // 0xE9 announces a three-byte sequence in UTF-8, but a plain r follows it.
    QTest::newRow("Latin-1 byte") << QByteArray("NAIK,J\xE9r\xF4me");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80");
    // These two bytes spell U+002F in a longer form than needed, which UTF-8 forbids.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    // Decodes to U+D800, half of a surrogate pair, which is not a character by itself.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    // Decodes to U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    // The first two bytes of a three-byte sequence are valid so far; only the end of the text
    // shows that the third is missing.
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
    QCOMPARE(result.fault, Csv::Fault::NotUtf8);
    QVERIFY(result.error.contains(QStringLiteral("UTF-8")));
    QCOMPARE(called, 0);
    // In chunks the same fault is found at the same byte, however the chunks cut
    // its sequence.
    for (const qsizetype chunk : {1, 2, 3}) {
        ChunkedSource source(text, chunk);
        Csv::ReadResult streamed;
        readStream(source, &streamed);
        QCOMPARE(streamed.fault, Csv::Fault::NotUtf8);
        // The whole error text must agree, not just the kind of fault.
        QCOMPARE(streamed.error, result.error);
    }
}

// A quote still open at the end of the text would swallow every row after it: the
// text is refused, naming the row where the quote was opened.
void TestCsvReader::refused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("open at the end")
        << QByteArray("a,\"b,c\r\nd") << "row 1: a quoted cell is never closed";
    // The header is row 1, so the cell opened before RAM is in row 3. The seven lines after it all
    // fall inside the open cell.
    QTest::newRow("third row of ten")
        << QByteArray("H,N\r\n1,A\r\n2,\"RAM\r\n4,B\r\n5,C\r\n6,D\r\n7,E\r\n8,F\r\n9,G\r\n10,H")
        << "row 3: a quoted cell is never closed";
    QTest::newRow("a quote as the last byte")
        << QByteArray("a\r\nb,\"") << "row 2: a quoted cell is never closed";
    // The last two quotes stand for one quote character, so the cell is still open when the text
    // ends.
    QTest::newRow("a doubled quote does not close it")
        << QByteArray("\"a\"\"") << "row 1: a quoted cell is never closed";
    QTest::newRow("line end inside the open quote")
        << QByteArray("\"a\r\n") << "row 1: a quoted cell is never closed";
}

void TestCsvReader::refused() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    int called = 0;
    const Csv::ReadResult whole = Csv::read(text, [&called](const QStringList&, qsizetype) {
        ++called;
        return true;
    });
    QVERIFY(!whole.ok);
    QCOMPARE(whole.fault, Csv::Fault::UnclosedQuote);
    QCOMPARE(whole.error, error);
    QString readAllError;
    // readAll hands back nothing on a fault, even when complete rows came before it.
    QCOMPARE(Csv::readAll(text, &readAllError), Rows{});
    QCOMPARE(readAllError, error);
    for (const qsizetype chunk : {1, 2, 5}) {
        ChunkedSource source(text, chunk);
        Csv::ReadResult streamed;
        readStream(source, &streamed);
        QCOMPARE(streamed.fault, Csv::Fault::UnclosedQuote);
        QCOMPARE(streamed.error, error);
    }
}

// The longest row read, and one byte more, whole and in chunks.
void TestCsvReader::rowLengthLimit_data() {
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("lineEnd");
    QTest::addColumn<QString>("error");
    // The limit counts the bytes of the row without its CR LF: a row of exactly this length passes
    // whether or not a line end follows.
    const qsizetype limit = Csv::kMaxRowBytes;
    const QString tooLong = QStringLiteral("row 2 is longer than 8 MB");
    QTest::newRow("one below") << limit - 1 << true << QString();
    QTest::newRow("equal") << limit << true << QString();
    QTest::newRow("equal, last row") << limit << false << QString();
    QTest::newRow("one above") << limit + 1 << true << tooLong;
    QTest::newRow("one above, last row") << limit + 1 << false << tooLong;
}

void TestCsvReader::rowLengthLimit() {
    QFETCH(qsizetype, length);
    QFETCH(bool, lineEnd);
    QFETCH(QString, error);
    // The short first row puts the long one in row 2, the number that the error must name. There
    // is no quote in the text, so the plain form of the message is expected.
    QByteArray text = "head\r\n" + QByteArray(length, 'x');
    if (lineEnd) {
        text += "\r\nlast";
    }
    // A large chunk, an odd one that keeps shifting against the row, and one bigger than the whole
    // text, which is length + 12 bytes at most.
    for (const qsizetype chunk : {qsizetype(1) << 20, qsizetype(4093), length + 100}) {
        ChunkedSource source(text, chunk);
        Csv::ReadResult result;
        const Rows rows = readStream(source, &result);
        QCOMPARE(result.error, error);
        QCOMPARE(result.ok, error.isEmpty());
        if (result.ok) {
            QCOMPARE(rows.size(), lineEnd ? 3 : 2);
            // The cell is plain ASCII, so its characters and its bytes have the same count.
            QCOMPARE(rows[1].constFirst().size(), length);
        } else {
            QCOMPARE(result.fault, Csv::Fault::RowTooLong);
        }
    }
}

// A row still unfinished past the limit that holds a quote most likely began a
// quoted cell that is never closed; the reason says so.
void TestCsvReader::runawayQuote() {
    Csv::ReadResult result;
    // Three times the limit leaves no doubt that the row is still unfinished when the reader gives
    // up.
    const QByteArray runsOn = "a,\"" + QByteArray(3 * Csv::kMaxRowBytes, 'x');
    ChunkedSource open(runsOn, qsizetype(1) << 20);
    readStream(open, &result);
    QCOMPARE(result.fault, Csv::Fault::RowTooLong);
    QCOMPARE(result.error,
             QStringLiteral(
                 "row 1 runs on for more than 8 MB (is the closing quote of a cell missing?)"));
}

void TestCsvReader::failingSource() {
    // One row is complete before the failure. The read must still end as Unreadable and not take
    // the failure for the end of the text.
    FailingSource source("a,b\r\nc");
    Csv::ReadResult result;
    readStream(source, &result);
    QVERIFY(!result.ok);
    QCOMPARE(result.fault, Csv::Fault::Unreadable);
    QCOMPARE(result.error, QStringLiteral("Input/output error"));
}

void TestCsvReader::stopsWhenAsked() {
    QStringList seen;
    const Csv::ReadResult result =
        Csv::read("a\r\nb\r\nc", [&seen](const QStringList& cells, qsizetype) {
            seen << cells.first();
            // After "a" the list has one entry and reading goes on; after "b" it has two and the
            // callback returns false. That counts as success with stopped set, and "c" is never
            // delivered.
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
    // The position passed with a row lies just after its line end: "ab" and CR LF make 4 bytes,
    // and the second row ends at 8.
    QCOMPARE(consumed, QList<qsizetype>({4, 8}));
    // Counted from the start of the text, also when it comes in chunks.
    consumed.clear();
    // When the first row is complete, two chunks, or 6 bytes, have been read. The callback must
    // still get 4, the place in the text and not the amount read.
    ChunkedSource source(text, 3);
    Csv::read(source, [&consumed](const QStringList&, qsizetype at) {
        consumed << at;
        return true;
    });
    QCOMPARE(consumed, QList<qsizetype>({4, 8}));
}

// The reader needs no window, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
