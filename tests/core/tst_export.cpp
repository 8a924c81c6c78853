// The CSV writer, export file names and the two export operations.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "CommonProvider.h"
#include "Csv.h"
#include "ExportFiles.h"
#include "Paths.h"
#include "PersonnelCsv.h"
#include "QuestionnaireCsv.h"
#include "TestSupport.h"

namespace {

// A file that cannot be opened reads as empty bytes, so a missing export fails a comparison with
// expected text instead of stopping the test. Opening without the Text flag keeps CR LF pairs as
// they stand on disk.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted by name, so a whole listing can be compared with a fixed list whatever order the file
// system returns.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// _data slot sharing its name. Tests that export through a provider create a TempHome first: the
// files then land in that home's downloads folder, and since locals are destroyed in reverse
// order, the provider goes before the home it writes to.
class TestExport : public QObject {
    Q_OBJECT

  private slots:
    void cells_data();
    void cells();
    void rowsAndEncoding();
    void timestamps_data();
    void timestamps();
    void safeNameParts_data();
    void safeNameParts();
    void writeNewNeverReplaces();
    void personnelFileBytes();
    void personnelFileOfNobodyHoldsTheHeader();
    void twoPersonnelExportsKeepBothFiles();
    void resultFileBytes();
    void resultFileNameCarriesTheArmyNumber();
    void unwritableDownloadsIsReported();
};

// A comma, a quote, CR or LF puts the cell in quotes, and a quote inside is doubled: say "hi"
// becomes "say ""hi""". Outer blanks, semicolons and non-ASCII text call for no quoting.
void TestExport::cells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "NK Ram"
                           << "NK Ram";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("CR") << "a\rb"
                        << "\"a\rb\"";
    QTest::newRow("LF") << "a\nb"
                        << "\"a\nb\"";
    QTest::newRow("blanks kept bare") << " x "
                                      << " x ";
    QTest::newRow("semicolon bare") << "a;b"
                                    << "a;b";
    QTest::newRow("non-ASCII") << QString::fromUtf8("\u0939\u093f \u2013")
                               << QString::fromUtf8("\u0939\u093f \u2013");
}

void TestExport::cells() {
    QFETCH(QString, cell);
    QFETCH(QString, encoded);
    QCOMPARE(Csv::encodeCell(cell), encoded);
}

void TestExport::rowsAndEncoding() {
    // No rows at all give no bytes, not an empty line.
    QCOMPARE(Csv::encode({}), QByteArray());
    // CR LF stands between rows and not after the last one. The output is UTF-8 without a byte
    // order mark, so é ends it as C3 A9, and an empty first cell shows as a bare leading comma.
    QCOMPARE(Csv::encode({{"a", "b"}, {"", "c,d"}, {QString::fromUtf8("\u00e9")}}),
             QByteArray("a,b\r\n,\"c,d\"\r\n\xC3\xA9"));
}

void TestExport::timestamps_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("questionnaireStem");  // the stamp without its seconds
    QTest::newRow("afternoon") << QDateTime(QDate(2025, 12, 14), QTime(15, 7, 9))
                               << "14-12-2025-03-07-09"
                               << "14-12-2025-03-07-";
    // The hour runs on a 12-hour clock with no AM or PM mark, so 03:07:09 gives the same time part
    // as 15:07:09 in the row above. Two exports twelve hours apart on one day can therefore share
    // a stamp, which is one reason names need a number on collision.
    QTest::newRow("night") << QDateTime(QDate(2025, 1, 2), QTime(3, 7, 9)) << "02-01-2025-03-07-09"
                           << "02-01-2025-03-07-";
    // Hour 0 is written as 12, not 00, just as noon is.
    QTest::newRow("midnight") << QDateTime(QDate(2026, 3, 4), QTime(0, 0, 5))
                              << "04-03-2026-12-00-05"
                              << "04-03-2026-12-00-";
    QTest::newRow("noon") << QDateTime(QDate(2026, 3, 4), QTime(12, 59, 59))
                          << "04-03-2026-12-59-59"
                          << "04-03-2026-12-59-";
    QTest::newRow("5 March 2025, 14:07:09")
        << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)) << "05-03-2025-02-07-09"
        << "05-03-2025-02-07-";
}

void TestExport::timestamps() {
    QFETCH(QDateTime, when);
    QFETCH(QString, stamp);
    QFETCH(QString, questionnaireStem);
    QCOMPARE(ExportFiles::timestamp(when), stamp);
    QCOMPARE(QuestionnaireCsv::fileStem(when), questionnaireStem);
}

void TestExport::safeNameParts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("army number") << "JC-123456K"
                                 << "JC-123456K";
    // Each separator becomes one underscore while the dots stay: without separators the text can
    // no longer lead to another folder.
    QTest::newRow("slash") << "../../etc/passwd"
                           << ".._.._etc_passwd";
    QTest::newRow("backslash") << "a\\b"
                               << "a_b";
    QTest::newRow("newline") << "a\nb"
                             << "a_b";
    // Replacing separators would leave this text as it is, and it names the parent folder, so here
    // the dots themselves are replaced.
    QTest::newRow("dot dot") << ".."
                             << "__";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("\u0939") << QString::fromUtf8("\u0939");
}

void TestExport::safeNameParts() {
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(ExportFiles::safeNamePart(text), safe);
}

void TestExport::writeNewNeverReplaces() {
    TempHome home;
    const QString dir = home.path() + "/out/deeper";  // created when missing
    const auto first =
        ExportFiles::writeNew(dir, "14-12-2025-03-07-09", "BREVANEAll-USERS.csv", "1");
    const auto second =
        ExportFiles::writeNew(dir, "14-12-2025-03-07-09", "BREVANEAll-USERS.csv", "2");
    // Another stem starts its own numbering: this file gets its plain name although two files
    // already share the stamp, and the fourth call is the first to collide with it.
    const auto third = ExportFiles::writeNew(dir, "14-12-2025-03-07-09-JC1", ".csv", "3");
    const auto fourth = ExportFiles::writeNew(dir, "14-12-2025-03-07-09-JC1", ".csv", "4");
    QVERIFY(first.ok && second.ok && third.ok && fourth.ok);
    // On a collision the number goes between stem and suffix, giving "-2BREVANEAll-USERS.csv" and
    // "-JC1-2.csv", so the ending stays intact. In this listing "-" sorts before "." and before
    // "B", which puts each numbered file ahead of its plain one.
    QCOMPARE(
        filesIn(dir),
        QStringList({"14-12-2025-03-07-09-2BREVANEAll-USERS.csv", "14-12-2025-03-07-09-JC1-2.csv",
                     "14-12-2025-03-07-09-JC1.csv", "14-12-2025-03-07-09BREVANEAll-USERS.csv"}));
    QCOMPARE(readAll(first.path), QByteArray("1"));
    QCOMPARE(readAll(second.path), QByteArray("2"));
    QCOMPARE(QFileInfo(second.path).fileName(),
             QString("14-12-2025-03-07-09-2BREVANEAll-USERS.csv"));
    QCOMPARE(readAll(fourth.path), QByteArray("4"));
}

void TestExport::personnelFileBytes() {
    TempHome home;
    auto provider = seededProvider();
    UsersModal a = UsersModal::fromJson({{"army_no", "JC1"},
                                         {"rank", "NK"},
                                         {"name", "Ram Singh"},
                                         {"coy_sqn_bty", "A COY"},
                                         {"bn", "1 JAK"},
                                         {"service", "12"},
                                         {"dt_of_indn", "05 Aug 2013"},
                                         {"med_cat", "SHAPE 1"},
                                         {"leave", "30"},
                                         {"marital_staus", "MARRIED"},
                                         {"suggestion", "more leave, \"please\"\nthanks"},
                                         {"score", "20"},
                                         {"ExamStatus", "1"},
                                         {"isjcoreview", "1"},
                                         {"jcoreview", "34.99"},
                                         {"jcoanswervalue", "7,7,7,7,7,7"},
                                         {"simcount", "2"},
                                         {"simcardstatus", "home"},
                                         {"loancount", "More Than 3"},
                                         {"loanstatus", "car"},
                                         {"answerlist", "[]"}});
    a.scoreCategory = "MODERATE STRESS";  // labels are not exported
    // A nearly empty soldier shows the defaults: in his row the 14th and 15th of the 20 cells read
    // 0 and -1, while an empty ExamStatus leaves the STATUS cell empty.
    const UsersModal b = UsersModal::fromJson({{"army_no", "JC2"}, {"ExamStatus", ""}});
    const UserList list{std::make_shared<UsersModal>(a), std::make_shared<UsersModal>(b)};

    // Attached after the provider is set up, so the count of 2 covers the signals of this one
    // export.
    QSignalSpy changed(provider.get(), &CommonProvider::changed);
    QVERIFY(provider->getCsv(list));
    QCOMPARE(provider->isExporting, false);
    QCOMPARE(changed.count(), 2);
    const QStringList files = filesIn(home.downloadsDir());
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith("BREVANEAll-USERS.csv"));
    QCOMPARE(provider->lastExportPath, home.downloadsDir() + "/" + files.first());
    // ExamStatus "1" is exported as EXAM APPEARED, and the answer list has no column. The line
    // break inside the suggestion stays a bare LF within quotes, unlike the CR LF between rows.
    const QByteArray expected =
        "ARMY NO.,RANK,NAME,COY/ SQN/ BTY,BN,SERVICE,DATE OFINDN,MED CAT,"
        "LEAVE AVAILED THIS YEAR(AL/CL),MARITAL STATUS,SUGGESTIONS,SCORE,STATUS,"
        "SENIOR JCO REVIEW,REVIEW,REVIEW RESULT,SIM COUNT,ABOUT SIM,LOAN COUNT,ABOUT LOAN\r\n"
        "JC1,NK,Ram Singh,A COY,1 JAK,12,05 Aug 2013,SHAPE 1,30,MARRIED,"
        "\"more leave, \"\"please\"\"\nthanks\",20,EXAM APPEARED,1,34.99,\"7,7,7,7,7,7\",2,home,"
        "More Than 3,car\r\n"
        "JC2,,,,,,,,,,,,,0,-1,,,,,";
    QCOMPARE(readAll(provider->lastExportPath), expected);
}

// An empty list still counts as a successful export and leaves a header row with no line break
// after it.
void TestExport::personnelFileOfNobodyHoldsTheHeader() {
    TempHome home;
    auto provider = seededProvider();
    QVERIFY(provider->getCsv({}));
    QCOMPARE(readAll(provider->lastExportPath), Csv::encodeRow(PersonnelCsv::headers()).toUtf8());
}

void TestExport::twoPersonnelExportsKeepBothFiles() {
    TempHome home;
    auto provider = seededProvider();
    const UserList one{std::make_shared<UsersModal>(UsersModal::fromJson({{"army_no", "A"}}))};
    QVERIFY(provider->getCsv(one));
    const QString first = provider->lastExportPath;
    QVERIFY(provider->getCsv({}));
    const QString second = provider->lastExportPath;
    // The two calls may or may not fall within the same second. Either way the paths must differ,
    // by the stamp or by the added number, and the first file must keep its soldier.
    QVERIFY(first != second);
    QVERIFY(readAll(first).endsWith("\r\nA,,,,,,,,,,,,,0,-1,,,,,"));
    QVERIFY(!readAll(second).contains("\r\n"));
    for (const QString& name : filesIn(home.downloadsDir())) {
        // Holds for a numbered name too, because the number is placed before this ending.
        QVERIFY2(name.endsWith("BREVANEAll-USERS.csv"), qPrintable(name));
    }
}

void TestExport::resultFileBytes() {
    TempHome home;
    auto provider = seededProvider();
    // The fields are id, question and answer; the id is not exported. An entry with neither
    // question nor answer still takes a row, written as a lone comma.
    const QList<Questiondata> answers{
        {1, QString("Main dukhi hun, \"kabhi\""), QString("2")},
        {2, QString::fromUtf8("Bina \u2013 kaam"), QString("0")},
        {3, std::nullopt, std::nullopt},
    };
    QVERIFY(provider->exportuserResult("JC1", answers));
    // The blank after ANSWER belongs to the header cell and is part of the expected bytes.
    QCOMPARE(readAll(provider->lastExportPath),
             QByteArray("QUESTION,ANSWER \r\n\"Main dukhi hun, \"\"kabhi\"\"\",2\r\n"
                        "Bina \xE2\x80\x93 kaam,0\r\n,"));
    QVERIFY(provider->exportuserResult("JC1", {}));
    QCOMPARE(readAll(provider->lastExportPath), QByteArray("QUESTION,ANSWER "));
}

void TestExport::resultFileNameCarriesTheArmyNumber() {
    TempHome home;
    auto provider = seededProvider();
    QVERIFY(provider->exportuserResult("../JC 7", {}));
    const QFileInfo file(provider->lastExportPath);
    QCOMPARE(file.absolutePath(), home.downloadsDir());
    QVERIFY2(file.fileName().endsWith("-.._JC 7.csv"), qPrintable(file.fileName()));
    // Only the length of the pattern text matters: 19 characters of stamp, a dash, the 7 of ".._JC
    // 7" and ".csv" make 31. The fixed width shows that nothing else, such as a collision number,
    // has slipped into the name.
    QCOMPARE(file.fileName().size(), QString("dd-MM-yyyy-hh-mm-ss-.._JC 7.csv").size());
}

void TestExport::unwritableDownloadsIsReported() {
    TempHome home;
    auto provider = seededProvider();
    {
        // A plain file takes the place of the downloads folder, so the folder can be neither
        // created nor written into. The inner block closes the file before the exports run.
        QFile blocker(home.path() + "/Downloads");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QSignalSpy warnings(provider.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(provider.get(), &CommonProvider::successNotice);
    QCOMPARE(provider->getCsv({}), false);
    // The flag must drop on the failure path as well, or the provider would go on reporting an
    // export in progress.
    QCOMPARE(provider->isExporting, false);
    QCOMPARE(provider->exportuserResult("JC1", {}), false);
    QCOMPARE(provider->isExporting, false);
    // One warning for each failed export, and no success notice beside it.
    QCOMPARE(warnings.count(), 2);
    QVERIFY(warnings.first().first().toString().startsWith("FILE NOT SAVED"));
    QCOMPARE(successes.count(), 0);
    QVERIFY(!provider->lastError().isEmpty());
}

// Runs on QCoreApplication, so no display is needed. The moc output is included after the class
// because Q_OBJECT is used in a source file and the generated code needs the full class
// definition.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
