// The personnel file read back into the database: what is stored, what is kept,
// and that a refused, broken, failing or cancelled import stores nothing.
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Csv.h"
#include "PersonnelCsv.h"
#include "Schema.h"
#include "TestSupport.h"
#include "UsersReader.h"

using Rows = QList<QStringList>;
using Status = PersonnelImport::Outcome::Status;
// Lets the status be a test data column: addColumn<Status> and QFETCH in refusedFiles and
// pickFileReloadsInEveryCase handle the value through its metatype. The macro has to stay at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(Status)

namespace {

// A full row of the file for one soldier, not reviewed.
QStringList soldierRow(const QString& armyNo, const QString& bn = QStringLiteral("5 RAJ RIF")) {
    // Twenty cells in file order. Tests overwrite some by index: 14 is the review result ("-1"
    // here) and 15 the review answers (empty here), so a change in the order of cells breaks them
    // silently.
    return {armyNo,      "NK",          "Ram Singh",     "A COY", bn,
            "12",        "05 Aug 2013", "SHAPE 1",       "10",    "MARRIED",
            "theek hai", "20",          "EXAM APPEARED", "0",     "-1",
            "",          "1",           "ghar se baat",  "0",     ""};
}

// The header counts as row 1 in the import's messages, so the first soldier given here is row 2.
Rows withHeader(const Rows& rows) {
    Rows all{PersonnelCsv::headers()};
    all << rows;
    return all;
}

// The stored columns the file carries, in file order (ExamStatus as stored),
// NULL shown as "NULL".
QStringList stored(CommonProvider& p, const QString& armyNo) {
    // Built from the import's own column list, so index i here is cell i of the file; reviewRule
    // relies on that when it cuts out columns 14 and 15.
    QStringList names;
    for (const auto& column : PersonnelImport::fileColumns()) {
        // getText() gives an empty string for NULL, so without ifnull a column left NULL could not
        // be told from one stored as empty text.
        names << QStringLiteral("ifnull(%1, 'NULL')").arg(QLatin1String(column.name));
    }
    // Column names cannot be bound as parameters, so they are joined into the SQL; the army number
    // is bound.
    const QString sql =
        QStringLiteral("SELECT %1 FROM Users WHERE army_no = ?").arg(names.join(','));
    SQLite::Statement query(*p.database, sql.toStdString());
    query.bind(1, armyNo.toStdString());
    QStringList values;
    // Reads the first match only. An unknown army number gives an empty list, which then fails the
    // comparison with any full row.
    if (query.executeStep()) {
        for (int i = 0; i < query.getColumnCount(); ++i) {
            values << QString::fromUtf8(query.getColumn(i).getText());
        }
    }
    return values;
}

// The table name goes into the SQL as it is, so pass only the Schema constants.
int count(CommonProvider& p, const QString& table) {
    return scalar(p, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Every battalion as "name/posted strength", in id order.
QStringList battalions(CommonProvider& p) {
    QStringList list;
    SQLite::Statement query(*p.database, "SELECT bnname, postedstr FROM Bataliyan ORDER BY id");
    while (query.executeStep()) {
        list << QString::fromUtf8(query.getColumn(0).getText()) + '/' +
                    QString::fromUtf8(query.getColumn(1).getText());
    }
    return list;
}

// SQLite reports autocommit off for as long as a transaction is open. True after a failed or
// cancelled import therefore means its transaction was really ended, not just left uncommitted.
bool inAutocommit(CommonProvider& p) {
    return sqlite3_get_autocommit(p.database->getHandle()) != 0;
}

// The personnel file of everyone stored, as the data page exports it.
QByteArray exportAll(CommonProvider& p) {
    return Csv::encode(PersonnelCsv::table(readUsers(*p.database, AnswerLists::Skip)));
}

// A soldier stored with a review (and particulars the file will not change).
void storeReviewed(CommonProvider& p, const QString& armyNo, const QString& review,
                   const QString& answers) {
    // A review of "-1" means not reviewed and stores isjcoreview "0"; any other value stores "1".
    // Score 15 and status 1 are fixed, so an import that wrongly copied the file's score of 20
    // would show. QVERIFY returns from this helper only, which is why it has to be void.
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", armyNo},
                                         {"name", "Old Name"},
                                         {"bn", "5 RAJ RIF"},
                                         {"score", "15"},
                                         {"ExamStatus", "1"},
                                         {"isjcoreview", review == "-1" ? "0" : "1"},
                                         {"jcoreview", review},
                                         {"jcoanswervalue", answers}}));
}

}  // namespace

// The import run against real SQLite databases. Each test body makes its own TempHome and
// provider, so the tests share no state and can run alone or in any order. Qt pairs a slot ending
// in _data with the slot of the same name and runs that one once for each row of the table.
class TestImport : public QObject {
    Q_OBJECT

  private slots:
    void roundTrip();
    void rowMapping_data();
    void rowMapping();
    void armyNumbersIgnoreCase();
    void reviewRule_data();
    void reviewRule();
    void battalionsIgnoreCase();
    void refusedFiles_data();
    void refusedFiles();
    void failureInTheMiddleStoresNothing();
    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void progressIsReported();
    void pickFileLeavesTheLastRowInTheSharedFields();
    void pickFileReloadsInEveryCase_data();
    void pickFileReloadsInEveryCase();
    void useraddbycsvAndUpdatejcoreview();
};

// Export, import into an empty database, export again: the same bytes; each
// battalion once; a second import adds nothing and changes nothing.
void TestImport::roundTrip() {
    // Declared before the providers, so it is destroyed after them and the folder outlives the
    // databases opened in it.
    TempHome home;
    auto source = seededProvider();
    // Values that a reader converting or trimming text would change: leading zeros ("007", "07"),
    // number-like text ("1e3", "40.00"), outer blanks (" 42 "), quotes with both kinds of line
    // break, and non-Latin letters. The five soldiers name only two battalions, one of them in two
    // spellings.
    const QList<Assignments> soldiers{
        {{"army_no", "007"},
         {"rank", "NK"},
         {"name", "Ram"},
         {"bn", "5 RAJ RIF"},
         {"suggestion", "a, \"b\"\r\nc\nd"},
         {"score", "20"},
         {"ExamStatus", "1"},
         {"isjcoreview", "1"},
         {"jcoreview", "41.50"},
         {"jcoanswervalue", "5,5,5,5,5,5"},
         {"simcount", "More Than 3"},
         {"simcardstatus", "ghar"},
         {"loancount", "0"},
         {"loanstatus", ""}},
        {{"army_no", "AB12"},
         {"name", QString::fromUtf8("R\u0101m \u0939\u093f")},
         {"bn", "7 JAT"},
         {"ExamStatus", "0"}},
        {{"army_no", "15000001"},
         {"bn", "5 raj rif"},
         {"score", "0"},
         {"ExamStatus", "2"},
         {"dt_of_indn", "05 Aug 2013"},
         {"service", "07"},
         {"leave", "1e3"}},
        {{"army_no", " 42 "},
         {"bn", "7 JAT"},
         {"ExamStatus", "1"},
         {"score", "40.00"},
         {"isjcoreview", "1"},
         {"jcoreview", "0.00"},
         {"jcoanswervalue", "1,1,1,1,1,1"}},
        // A text that begins with U+FEFF (zero-width no-break space) keeps it.
        {{"army_no", QString(QChar(0xFEFF)) + "43"},
         {"name", QString(QChar(0xFEFF)) + "Ram"},
         {"bn", "7 JAT"},
         {"ExamStatus", "0"}},
    };
    for (const Assignments& soldier : soldiers) {
        QVERIFY(source->insertdata(Schema::Users, soldier));
    }
    const QByteArray exported = exportAll(*source);
    // EF BB BF is U+FEFF in UTF-8; the line break before it shows it belongs to the cell and is
    // not a mark at the start of the file. The literal is split because "\xBF43" would be read as
    // one longer hex escape.
    QVERIFY(
        exported.contains("\r\n\xEF\xBB\xBF"
                          "43,"));
    QVERIFY(
        exported.contains(",\xEF\xBB\xBF"
                          "Ram,"));
    // The name has to contain BREVANEAll-USERS.csv in this case; text in front of it, such as a
    // date and time, is accepted.
    const QString file =
        writeBytes(home.path() + "/01-01-2025-10-00-00BREVANEAll-USERS.csv", exported);

    // A bare provider on a new database file, so whatever the second export contains came through
    // the file.
    CommonProvider target;
    QVERIFY(startDatabase(target, home.path() + "/target.db").ok);
    const PersonnelImport::Outcome first = target.importPersonnel(file);
    QCOMPARE(first.status, Status::Imported);
    QCOMPARE(first.message, QStringLiteral("added 5, updated 0, skipped 0"));
    // Comparing whole exports covers all columns of all soldiers at once, and their order too.
    QCOMPARE(exportAll(target), exported);
    // "5 raj rif" of the third soldier finds the battalion made for the first one, whose spelling
    // stays. Battalions made by an import get posted strength "000".
    QCOMPARE(battalions(target), QStringList({"5 RAJ RIF/000", "7 JAT/000"}));

    // All five are found by army number now. The two reviews equal the stored ones and the other
    // three rows carry none, so all five count as skipped, none as updated.
    const PersonnelImport::Outcome second = target.importPersonnel(file);
    QCOMPARE(second.status, Status::Imported);
    QCOMPARE(second.message, QStringLiteral("added 0, updated 0, skipped 5"));
    QCOMPARE(exportAll(target), exported);
    QCOMPARE(count(target, Schema::Bataliyan), 2);
}

void TestImport::rowMapping_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("expected");  // empty: the row is skipped

    // Eleven cells, the fewest a row may have to be stored; the cases below append further cells
    // to it.
    const QByteArray particulars = "AB1,NK,Ram,A COY,5 RAJ,12,05 Aug 2013,SHAPE 1,10,MARRIED,ok";
    const QStringList base{"AB1", "NK",          "Ram",     "A COY", "5 RAJ",
                           "12",  "05 Aug 2013", "SHAPE 1", "10",    "MARRIED"};
    // Takes the nine values after the suggestion: score, exam status, isjcoreview, review,
    // answers, SIM count and text, loan count and text. With the eleven particulars that makes the
    // twenty stored columns.
    const auto row = [&](const QStringList& rest) { return base + QStringList{"ok"} + rest; };

    // Missing cells are stored as empty text, not NULL, apart from two defaults: exam status "1"
    // and isjcoreview "0".
    QTest::newRow("11 cells: defaults")
        << particulars << row({"", "1", "0", "", "", "", "", "", ""});
    QTest::newRow("12 cells: score, status 1")
        << particulars + ",33" << row({"33", "1", "0", "", "", "", "", "", ""});
    QTest::newRow("EXAM APPEARED")
        << particulars + ",33,EXAM APPEARED" << row({"33", "1", "0", "", "", "", "", "", ""});
    QTest::newRow("empty STATUS") << particulars + ",33,"
                                  << row({"33", "1", "0", "", "", "", "", "", ""});
    // The words of the STATUS cell are stored as a code: EXAM NOT GIVEN is 0, EXAM APPEARED is 1,
    // EXAM LEFT IN MID WAY is 2. An empty or missing cell gives 1.
    QTest::newRow("EXAM NOT GIVEN")
        << particulars + ",,EXAM NOT GIVEN" << row({"", "0", "0", "", "", "", "", "", ""});
    QTest::newRow("EXAM LEFT IN MID WAY")
        << particulars + ",0,EXAM LEFT IN MID WAY" << row({"0", "2", "0", "", "", "", "", "", ""});
    // The words are compared with case, so this text is not recognised and falls back to 1 instead
    // of 0.
    QTest::newRow("status words in another case")
        << particulars + ",0,exam not given" << row({"0", "1", "0", "", "", "", "", "", ""});
    // The answers contain commas, so they are quoted in the file and must arrive as one cell;
    // split up, they would run into the SIM and loan columns.
    QTest::newRow("16 cells") << particulars + ",20,EXAM APPEARED,1,25.00,\"5,5,5,5,5,5\""
                              << row({"20", "1", "1", "25.00", "5,5,5,5,5,5", "", "", "", ""});
    QTest::newRow("all 20 cells") << particulars +
                                         ",20,EXAM APPEARED,1,25.00,x,2,sim,More Than 3,loan"
                                  << row({"20", "1", "1", "25.00", "x", "2", "sim", "More Than 3",
                                          "loan"});
    QTest::newRow("cells beyond 20 ignored")
        << particulars + ",20,EXAM APPEARED,1,25.00,x,2,sim,3,loan,extra,more"
        << row({"20", "1", "1", "25.00", "x", "2", "sim", "3", "loan"});
    // Numbers stay text: "012" does not become 12, nor "40.00" 40. The empty cell after 41.50 is
    // STATUS and gives the default 1.
    QTest::newRow("leading zeros and decimals kept")
        << QByteArray(
               "007,NK,Ram,A COY,5 RAJ,012,05 Aug 2013,SHAPE 1,010,MARRIED,ok,41.50,,0,40.00")
        << QStringList{"007",     "NK",  "Ram",     "A COY", "5 RAJ", "012", "05 Aug 2013",
                       "SHAPE 1", "010", "MARRIED", "ok",    "41.50", "1",   "0",
                       "40.00",   "",    "",        "",      "",      ""};
    // A doubled quote becomes one, and CRLF and LF inside quotes are kept as they are without
    // ending the row. The suggestion is the eleventh cell, so the defaults follow it.
    QTest::newRow("quoted cells with comma, quote, line breaks")
        << QByteArray(
               "AB1,NK,\"Singh, Ram\",A COY,5 RAJ,12,05 Aug 2013,SHAPE 1,10,MARRIED,"
               "\"he said \"\"no\"\"\r\nthen\nleft\"")
        << QStringList{"AB1",
                       "NK",
                       "Singh, Ram",
                       "A COY",
                       "5 RAJ",
                       "12",
                       "05 Aug 2013",
                       "SHAPE 1",
                       "10",
                       "MARRIED",
                       "he said \"no\"\r\nthen\nleft",
                       "",
                       "1",
                       "0",
                       "",
                       "",
                       "",
                       "",
                       "",
                       ""};
    // Neither the army number nor the service is trimmed. The five commas after " 12 " make five
    // empty cells, which brings the row to exactly eleven.
    QTest::newRow("blanks kept") << QByteArray(" AB1 ,NK,Ram,A COY,5 RAJ, 12 ,,,,,")
                                 << QStringList{" AB1 ", "NK", "Ram", "A COY", "5 RAJ", " 12 ", "",
                                                "",      "",   "",    "",      "",      "1",    "0",
                                                "",      "",   "",    "",      "",      ""};
    // One cell short of the eleven needed.
    QTest::newRow("10 cells: skipped")
        << QByteArray("AB1,NK,Ram,A COY,5 RAJ,12,d,m,10,MARRIED") << QStringList();
    // The file then ends in an empty line after the header's line end. It counts as a row and is
    // reported as skipped.
    QTest::newRow("empty line: skipped") << QByteArray("\r\n") << QStringList();
}

void TestImport::rowMapping() {
    QFETCH(QByteArray, row);
    QFETCH(QStringList, expected);
    TempHome home;
    auto p = seededProvider();
    // The row is appended as raw bytes, not encoded, so short rows and hand-written quoting reach
    // the reader unchanged.
    const QByteArray text = Csv::encode({PersonnelCsv::headers()}) + "\r\n" + row;
    const PersonnelImport::Outcome outcome =
        p->importPersonnel(writeBytes(home.path() + "/BREVANEAll-USERS.csv", text));
    QCOMPARE(outcome.status, Status::Imported);
    // A skipped row does not make the import fail. It also creates no battalion, although the
    // ten-cell row names one.
    if (expected.isEmpty()) {
        QCOMPARE(outcome.message, QStringLiteral("added 0, updated 0, skipped 1"));
        QCOMPARE(count(*p, Schema::Users), 0);
        QCOMPARE(count(*p, Schema::Bataliyan), 0);
        return;
    }
    QCOMPARE(outcome.message, QStringLiteral("added 1, updated 0, skipped 0"));
    // Looked up by the expected army number, so a number stored trimmed or in another form gives
    // an empty list and fails here.
    QCOMPARE(stored(*p, expected.first()), expected);
    // The file has no column for answerlist; an imported soldier leaves it NULL.
    QCOMPARE(scalar(*p, "SELECT ifnull(answerlist, 'NULL') FROM Users"), QStringLiteral("NULL"));
}

void TestImport::armyNumbersIgnoreCase() {
    TempHome home;
    auto p = seededProvider();
    // Inserted first, so this one gets id 1 and the duplicate id 2; the checks below select by
    // these ids.
    storeReviewed(*p, "ab12", "25.00", "5,5,5,5,5,5");
    storeReviewed(*p, "AB12", "10.00", "2,2,2,2,2,2");  // a later duplicate: not the one found
    // "Ab12" equals neither stored spelling, so an exact match cannot decide which of the two is
    // found.
    QStringList row = soldierRow("Ab12");
    // Cell 13, isjcoreview, stays "0" and the review is still taken over: cells 14 and 15 decide,
    // not the flag.
    row[14] = "30.00";
    row[15] = "6,6,6,6,6,6";
    const auto outcome = p->importPersonnel(writePersonnelFile(home.path(), withHeader({row})));
    QCOMPARE(outcome.message, QStringLiteral("added 0, updated 1, skipped 0"));
    QCOMPARE(scalar(*p, "SELECT jcoreview || '|' || jcoanswervalue FROM Users WHERE id = 1"),
             QStringLiteral("30.00|6,6,6,6,6,6"));
    QCOMPARE(scalar(*p, "SELECT jcoreview FROM Users WHERE id = 2"), QStringLiteral("10.00"));
    QCOMPARE(count(*p, Schema::Users), 2);
}

void TestImport::reviewRule_data() {
    QTest::addColumn<QString>("storedReview");
    QTest::addColumn<QString>("storedAnswers");
    QTest::addColumn<QByteArray>("tail");   // the cells after SUGGESTIONS
    QTest::addColumn<QString>("expected");  // review|answers afterwards
    QTest::addColumn<bool>("updated");

    // A result of "-1" with no answers counts as no review, so it must not wipe the stored 25.00.
    QTest::newRow("unreviewed row keeps a stored review")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,0,-1,,,,,") << "25.00|5,5,5,5,5,5"
        << false;
    QTest::newRow("empty review and result keep it")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,0,,") << "25.00|5,5,5,5,5,5" << false;
    // The flag alone is no review: it is 1 here, but the row ends before the result and the
    // answers.
    QTest::newRow("row without review cells keeps it")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,1") << "25.00|5,5,5,5,5,5" << false;
    QTest::newRow("review taken over")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,1,30.00,\"6,6,6,6,6,6\"")
        << "30.00|6,6,6,6,6,6" << true;
    QTest::newRow("review over an unreviewed soldier")
        << "-1"
        << "" << QByteArray(",20,EXAM APPEARED,1,30.00,\"6,6,6,6,6,6\"") << "30.00|6,6,6,6,6,6"
        << true;
    // Result and answers are replaced together. The empty answers cell clears the stored ones, so
    // 12.50 is never left beside answers that belong to 25.00.
    QTest::newRow("score without answers taken over")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,1,12.50,") << "12.50|" << true;
    // Answers alone make it a review, even with the result "-1", which then overwrites 25.00.
    QTest::newRow("answers with -1 taken over")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,1,-1,1") << "-1|1" << true;
    // Guards against treating zero as empty: only an empty or "-1" result counts as missing.
    QTest::newRow("0.00 is a review")
        << "-1"
        << "" << QByteArray(",20,EXAM APPEARED,1,0.00,") << "0.00|" << true;
    // A review equal to the stored one is counted as skipped, which is what lets a file be
    // imported twice with "updated 0".
    QTest::newRow("the same review again changes nothing")
        << "25.00"
        << "5,5,5,5,5,5" << QByteArray(",20,EXAM APPEARED,1,25.00,\"5,5,5,5,5,5\"")
        << "25.00|5,5,5,5,5,5" << false;
    QTest::newRow("unreviewed in both")
        << "-1"
        << "" << QByteArray(",20,EXAM APPEARED,0,-1,") << "-1|" << false;
}

// Only the review moves; the particulars, the score and isjcoreview stay.
void TestImport::reviewRule() {
    QFETCH(QString, storedReview);
    QFETCH(QString, storedAnswers);
    QFETCH(QByteArray, tail);
    QFETCH(QString, expected);
    QFETCH(bool, updated);
    TempHome home;
    auto p = seededProvider();
    storeReviewed(*p, "AB1", storedReview, storedAnswers);
    const QStringList before = stored(*p, "AB1");
    // The particulars differ from those of storeReviewed and the tail brings score 20 against the
    // stored 15, so a column copied by mistake shows up in the comparison below.
    const QByteArray text = Csv::encode({PersonnelCsv::headers()}) +
                            "\r\nAB1,SEP,New Name,B COY,9 NEW,3,d,m,1,UNMARRIED,s" + tail;
    const auto outcome =
        p->importPersonnel(writeBytes(home.path() + "/BREVANEAll-USERS.csv", text));
    QCOMPARE(outcome.status, Status::Imported);
    // The one row is counted either as updated or as skipped, never as both.
    QCOMPARE(outcome.counts.updated, qint64(updated ? 1 : 0));
    QCOMPARE(outcome.counts.skipped, qint64(updated ? 0 : 1));
    QCOMPARE(scalar(*p, "SELECT jcoreview || '|' || jcoanswervalue FROM Users"), expected);
    QStringList after = stored(*p, "AB1");
    QStringList unchanged = before;
    // Drops jcoreview and jcoanswervalue, the two columns an import may change. The eighteen left,
    // score and isjcoreview among them, must be as before.
    after.remove(14, 2);
    unchanged.remove(14, 2);
    QCOMPARE(after, unchanged);
    QCOMPARE(count(*p, Schema::Bataliyan), 0);  // a stored soldier makes no battalion
}

void TestImport::battalionsIgnoreCase() {
    TempHome home;
    auto p = seededProvider();
    // The strength 850 shows whether the stored battalion is reused; one made by the import would
    // have "000".
    QVERIFY(p->insertdata(Schema::Bataliyan, {{"bnname", "5 RAJ RIF"}, {"postedstr", "850"}}));
    // Row by row: "5 raj rif" finds the stored battalion, "7 JAT" creates one, "7 jat" finds the
    // one created a row earlier in the same import, and the empty name creates a battalion with an
    // empty name.
    const auto outcome = p->importPersonnel(writePersonnelFile(
        home.path(), withHeader({soldierRow("1", "5 raj rif"), soldierRow("2", "7 JAT"),
                                 soldierRow("3", "7 jat"), soldierRow("4", "")})));
    QCOMPARE(outcome.message, QStringLiteral("added 4, updated 0, skipped 0"));
    QCOMPARE(battalions(*p), QStringList({"5 RAJ RIF/850", "7 JAT/000", "/000"}));
    // Soldiers keep the spelling of their own row even when the battalion has another.
    // group_concat leaves out NULL, so the closing "|" also shows that the fourth soldier's
    // battalion is empty text.
    QCOMPARE(scalar(*p, "SELECT group_concat(bn, '|') FROM (SELECT bn FROM Users ORDER BY id)"),
             QStringLiteral("5 raj rif|7 JAT|7 jat|"));
}

void TestImport::refusedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("message");  // the start of the message

    const QByteArray header = Csv::encode({PersonnelCsv::headers()});
    // A complete row, so the first two cases are refused for their name alone.
    const QByteArray row = Csv::encode({soldierRow("N1")});
    QTest::newRow("other name") << "personnel.csv" << header + "\r\n" + row
                                << Status::NotPersonnelFile << "PLEASE SELECT A VALID FILE";
    QTest::newRow("name in another case")
        << "01-01-2025-brevaneall-users.csv" << header + "\r\n" + row << Status::NotPersonnelFile
        << "PLEASE SELECT A VALID FILE";
    QTest::newRow("header only") << "BREVANEAll-USERS.csv" << header << Status::NoSoldiers
                                 << "NO USERS FOUND TO IMPORT";
    QTest::newRow("header and line end") << "BREVANEAll-USERS.csv" << header + "\r\n"
                                         << Status::NoSoldiers << "NO USERS FOUND TO IMPORT";
    // With no header at all the file counts as one without soldiers, not as unreadable.
    QTest::newRow("empty file") << "BREVANEAll-USERS.csv" << QByteArray() << Status::NoSoldiers
                                << "NO USERS FOUND TO IMPORT";
    // E9 opens a three-byte sequence in UTF-8, but a plain "r" follows. The fault is in the last
    // row, so the good row before it must not count as imported either.
    QTest::newRow("invalid UTF-8 in the last row")
        << "BREVANEAll-USERS.csv" << header + "\r\n" + row + "\r\nN2,NK,J\xE9r\xF4me,,,,,,,,"
        << Status::Unreadable << "NOTHING IMPORTED: the file is not UTF-8 text";
    // For this case and the next the bytes are not used: the start of the name tells the test body
    // to make a folder or to create nothing.
    QTest::newRow("a folder") << "folder-BREVANEAll-USERS.csv" << QByteArray() << Status::Unreadable
                              << "NOTHING IMPORTED: cannot read folder-BREVANEAll-USERS.csv";
    QTest::newRow("missing") << "missing-BREVANEAll-USERS.csv" << QByteArray() << Status::Unreadable
                             << "NOTHING IMPORTED: cannot read missing-BREVANEAll-USERS.csv";
}

void TestImport::refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QFETCH(QString, message);
    TempHome home;
    auto p = seededProvider();
    // The same army number as in the table's good row, so a refused file that was applied anyway
    // would touch this soldier.
    storeReviewed(*p, "N1", "-1", "");
    const QString path = home.path() + '/' + name;
    if (name.startsWith("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (!name.startsWith("missing")) {
        writeBytes(path, bytes);
    }
    const QStringList before = stored(*p, "N1");
    const auto outcome = p->importPersonnel(path);
    QCOMPARE(outcome.status, status);
    // Only the start is compared, because the table holds just the beginning of each message; the
    // full text is printed if it differs.
    QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
    QCOMPARE(count(*p, Schema::Users), 1);
    QCOMPARE(stored(*p, "N1"), before);
    QCOMPARE(count(*p, Schema::Bataliyan), 0);
    QVERIFY(inAutocommit(*p));
}

void TestImport::failureInTheMiddleStoresNothing() {
    TempHome home;
    auto p = seededProvider();
    storeReviewed(*p, "S1", "25.00", "5,5,5,5,5,5");
    // Makes the database itself refuse one insert, so the error arises inside the running import
    // and its text has to reach the message.
    exec(*p,
         "CREATE TRIGGER refuse BEFORE INSERT ON Users WHEN NEW.army_no = 'BAD' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    QStringList review = soldierRow("S1");
    review[14] = "30.00";
    // The bad row comes after a new soldier with a new battalion and after a review update, and
    // before another good row, so there is work of each kind to undo.
    const auto outcome = p->importPersonnel(writePersonnelFile(
        home.path(),
        withHeader({soldierRow("N1", "NEW BN"), review, soldierRow("BAD"), soldierRow("N2")})));
    QCOMPARE(outcome.status, Status::Failed);
    // BAD is the third soldier and the header is row 1, hence row 4.
    QCOMPARE(outcome.message, QStringLiteral("NOTHING IMPORTED: row 4: refused by the test"));
    QCOMPARE(count(*p, Schema::Users), 1);
    QCOMPARE(scalar(*p, "SELECT jcoreview FROM Users"), QStringLiteral("25.00"));
    // The battalion made for N1 belongs to the same transaction and goes with it.
    QCOMPARE(count(*p, Schema::Bataliyan), 0);
    QVERIFY(inAutocommit(*p));
    // The busy flag has to be cleared on the failure path too.
    QVERIFY(!p->isInserting);
}

void TestImport::cancelStoresNothing_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("seen");  // rows done when the cancel was noticed
    // Progress comes every 256 rows. The cancel is set in the first report and noticed before the
    // one at 512.
    QTest::newRow("in the middle") << 1000 << qint64(256);
    // Fewer than 256 rows, so the only report comes after the last one. A cancel at that point
    // must still undo everything instead of committing.
    QTest::newRow("after the last row") << 10 << qint64(10);
}

void TestImport::cancelStoresNothing() {
    QFETCH(int, rows);
    QFETCH(qint64, seen);
    TempHome home;
    auto p = seededProvider();
    storeReviewed(*p, "S1", "25.00", "5,5,5,5,5,5");
    Rows file{PersonnelCsv::headers()};
    for (int i = 0; i < rows; ++i) {
        file << soldierRow(QString::number(i), QStringLiteral("BN %1").arg(i % 3));
    }
    std::atomic_bool cancel{false};
    qint64 lastSeen = 0;
    // The callback sets the flag during the import, as a user would. lastSeen is overwritten by
    // each report, so its final value also shows that no further report came after the cancel.
    const auto outcome = p->importPersonnel(
        writePersonnelFile(home.path(), file),
        [&](const PersonnelImport::Progress& at) {
            lastSeen = at.rows;
            cancel = true;
        },
        &cancel);
    QCOMPARE(outcome.status, Status::Cancelled);
    QCOMPARE(lastSeen, seen);
    // Only S1, stored before the import, is left; rows already inserted when the cancel came are
    // gone.
    QCOMPARE(count(*p, Schema::Users), 1);
    QCOMPARE(count(*p, Schema::Bataliyan), 0);
    QVERIFY(inAutocommit(*p));
}

void TestImport::progressIsReported() {
    TempHome home;
    auto p = seededProvider();
    Rows file{PersonnelCsv::headers()};
    // 600 is no multiple of 256: two full steps and a rest of 88, so the final report has to come
    // separately.
    for (int i = 0; i < 600; ++i) {
        file << soldierRow(QString::number(i));
    }
    const QString path = writePersonnelFile(home.path(), file);
    QList<PersonnelImport::Progress> reports;
    const auto outcome =
        p->importPersonnel(path, [&](const PersonnelImport::Progress& at) { reports << at; });
    QCOMPARE(outcome.message, QStringLiteral("added 600, updated 0, skipped 0"));
    QList<qint64> rows;
    for (const auto& at : reports) {
        rows << at.rows;
        QCOMPARE(at.totalBytes, QFileInfo(path).size());
        // The bytes never pass the file size, so a percentage worked out from them stays within
        // 100.
        QVERIFY(at.bytes > 0 && at.bytes <= at.totalBytes);
    }
    QCOMPARE(rows, QList<qint64>({256, 512, 600}));
    // The last report has to reach the full size, or a progress display would stop short of the
    // end.
    QCOMPARE(reports.last().bytes, reports.last().totalBytes);
}

void TestImport::pickFileLeavesTheLastRowInTheSharedFields() {
    TempHome home;
    auto p = seededProvider();
    storeReviewed(*p, "S1", "25.00", "5,5,5,5,5,5");
    // Differs from the first row in all twenty cells, so a field left over from that row is
    // noticed.
    const QStringList last{"S1",
                           "HAV",
                           "Mohan",
                           "C COY",
                           "LAST BN",
                           "9",
                           "01 Jan 2015",
                           "MED CAT",
                           "4",
                           "DIVORCED",
                           "sab theek",
                           "33",
                           "EXAM LEFT IN MID WAY",
                           "1",
                           "41.50",
                           "7,7,7,7,7,7",
                           "2",
                           "sim",
                           "More Than 3",
                           "loan"};
    // Not 0, so that the return to the first page can be seen.
    p->pageIndex = 3;
    // A new soldier, a stored one, then a row of one cell. The short row is last in the file but
    // is skipped, so the shared fields must hold the row before it.
    const auto outcome = p->pickFile(writePersonnelFile(
        home.path(), withHeader({soldierRow("N1", "FIRST BN"), last, {"short"}})));
    QCOMPARE(outcome.message, QStringLiteral("added 1, updated 1, skipped 1"));
    QCOMPARE(p->armyNoCtrl.text(), QStringLiteral("S1"));
    QCOMPARE(p->rankCtrl.text(), QStringLiteral("HAV"));
    QCOMPARE(p->nameCtrl.text(), QStringLiteral("Mohan"));
    QCOMPARE(p->coyCtrl.text(), QStringLiteral("C COY"));
    QCOMPARE(p->addedbn, QStringLiteral("LAST BN"));
    QCOMPARE(p->serviceCtrl.text(), QStringLiteral("9"));
    QCOMPARE(p->dateOfIndnCtrl.text(), QStringLiteral("01 Jan 2015"));
    QCOMPARE(p->medCatChoice, QStringLiteral("MED CAT"));
    QCOMPARE(p->leaveCtrl.text(), QStringLiteral("4"));
    QCOMPARE(p->maritalStatusChoice, QStringLiteral("DIVORCED"));
    QCOMPARE(p->importSuggestionCtrl.text(), QStringLiteral("sab theek"));
    QCOMPARE(p->importScoreCtrl.text(), QStringLiteral("33"));
    // The field holds the stored code 2, not the words of the file.
    QCOMPARE(p->importExamStatusCtrl.text(), QStringLiteral("2"));
    QCOMPARE(p->importIsjcoreview, QStringLiteral("1"));
    QCOMPARE(p->importJcoreview, QStringLiteral("41.50"));
    QCOMPARE(p->importJcoanswervalue, QStringLiteral("7,7,7,7,7,7"));
    QCOMPARE(p->selectedSimCount, std::optional<QString>("2"));
    QCOMPARE(p->simPurposeCtrl.text(), QStringLiteral("sim"));
    QCOMPARE(p->selectedLoanCount, std::optional<QString>("More Than 3"));
    QCOMPARE(p->loanAboutCtrl.text(), QStringLiteral("loan"));
    // "LAST BN" named a stored soldier only: no battalion for it.
    QCOMPARE(battalions(*p), QStringList({"FIRST BN/000"}));
    QCOMPARE(p->pageIndex, 0);
    QCOMPARE(p->allUsers.size(), 2);
    // Comes from the list read again after the import: it shows the new review, and the category
    // below goes with 41.50, not with the old 25.00.
    QCOMPARE(p->userList.first()->jcoreview, QStringLiteral("41.50"));
    QCOMPARE(p->userList.first()->jcoCategory, QStringLiteral("NORMAL STRESS"));
}

void TestImport::pickFileReloadsInEveryCase_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Status>("status");
    // No path is given here, so the name is not used.
    QTest::newRow("dialog cancelled") << false << QString() << Status::NoFile;
    // The file holds only a header, like the next one, but the name is checked first and decides
    // the status.
    QTest::newRow("refused name") << true << "soldiers.csv" << Status::NotPersonnelFile;
    QTest::newRow("header only") << true << "BREVANEAll-USERS.csv" << Status::NoSoldiers;
}

// The page is read again even when nothing was imported; the shared fields stay.
void TestImport::pickFileReloadsInEveryCase() {
    QFETCH(bool, chosen);
    QFETCH(QString, name);
    QFETCH(Status, status);
    TempHome home;
    auto p = seededProvider();
    storeReviewed(*p, "S1", "25.00", "5,5,5,5,5,5");
    // Set beforehand to show that an import which stored no row leaves the shared fields alone.
    p->addedbn = QStringLiteral("5 RAJ RIF");
    p->pageIndex = 2;
    // Stays empty when the dialog was cancelled; pickFile takes that as no file and still reloads.
    std::optional<QString> path;
    if (chosen) {
        path = writeBytes(home.path() + '/' + name, Csv::encode({PersonnelCsv::headers()}));
    }
    const auto outcome = p->pickFile(path);
    QCOMPARE(outcome.status, status);
    QCOMPARE(p->addedbn, QStringLiteral("5 RAJ RIF"));
    QCOMPARE(p->armyNoCtrl.text(), QString());
    QCOMPARE(p->pageIndex, 0);
    QCOMPARE(p->userList.size(), 1);
    // The loading flag must be down again when pickFile returns, also on these early ways out.
    QVERIFY(!p->isUserLoading);
}

void TestImport::useraddbycsvAndUpdatejcoreview() {
    TempHome home;
    auto p = seededProvider();
    // Fills the shared fields by hand, in place of a file row; useraddbycsv takes the soldier from
    // them and has no arguments.
    p->armyNoCtrl.setText("007");
    p->rankCtrl.setText("NK");
    p->addedbn = "5 RAJ RIF";
    p->importExamStatusCtrl.setText("2");
    p->importJcoreview = "-1";
    p->selectedSimCount = "1";
    QVERIFY(p->useraddbycsv());
    // Fields not set here show the provider's starting values: "MED CAT" and "MARRIED" for the two
    // choices, "0" for isjcoreview and empty text, not NULL, for the others.
    QCOMPARE(stored(*p, "007"),
             QStringList({"007", "NK", "",  "",  "5 RAJ RIF", "", "",  "MED CAT", "", "MARRIED",
                          "",    "",   "2", "0", "-1",        "", "1", "",        "", ""}));
    // updatejcoreview takes the answers from this field, not from an argument, so it has to be set
    // before the call.
    p->importJcoanswervalue = "4,4,4,4,4,4";
    QVERIFY(p->updatejcoreview("19.99", 1));
    // The result and the answers change, while isjcoreview stays 0, the same rule reviewRule
    // checks for a whole import.
    QCOMPARE(
        scalar(*p, "SELECT jcoreview || '|' || jcoanswervalue || '|' || isjcoreview FROM Users"),
        QStringLiteral("19.99|4,4,4,4,4,4|0"));
}

// Runs without a GUI application, so the tests need no display. The moc file included after it
// supplies the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
