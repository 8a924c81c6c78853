// The score categories: naming and rounding, adding and deleting, and the criteria file
// in both directions, against a real database file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include "CommonProvider.h"
#include "CriteriaCsv.h"
#include "CriteriaRules.h"
#include "ImportFile.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// The exporter writes this first row with this exact spelling, and
// removeAllThenImportRestoresTheRows compares it byte for byte. It has no line end of its own, so
// each test row appended to it begins with CR LF.
const QByteArray kHeader = "CATEGORY,LOWER VALUE,UPPAR VALUE";
const QString kFileName = QStringLiteral("05-03-2025BREVANE-CRITERIA.csv");

// Both import tests that call this create their TempHome first. WriteOnly truncates, so a second
// call with the same name replaces the first content. A failed write ends the whole test program
// through qFatal, because a case run on a half-written file would report a misleading result.
QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to compare with known content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every stored category as "name firstvalue secondvalue", in table order.
QStringList stored(CommonProvider& p) {
    // SQLite joins the five seed rows into one text such as "NORMAL STRESS 0 14|MILD STRESS 15
    // 18|...", which is then split at the bars. A name holding a bar would therefore come back as
    // two entries, and a row with a null column would be left out by group_concat.
    const QString all = scalar(p, QStringLiteral("SELECT group_concat(name || ' ' || firstvalue || "
                                                 "' ' || secondvalue, '|') FROM Criteria"));
    // Splitting an empty text would give a list with one empty entry, so an empty table needs its
    // own answer for the isEmpty checks to hold.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
}

}  // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// each of its rows. The tests that touch storage declare TempHome before the provider, so the
// provider is destroyed, and its database released, before the temporary home goes.
class TestCriteria : public QObject {
    Q_OBJECT

  private slots:
    void twoDecimals_data();
    void twoDecimals();
    void names_data();
    void names();
    void addAndPrepareTheNext();
    void setters();
    void removeAll();
    void import_data();
    void import();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void importLeavesTheRangeAtTheLastRow();
    void exportThenImportAddsNothing();
    void removeAllThenImportRestoresTheRows();
    void exportNamesAndNeverReplaces();
    void exportThatCannotWriteSaysWhy();
};

// The expected texts fix one rule: round the number as a person would write it in decimal, with
// halves going away from zero, and print exactly two decimals.
void TestCriteria::twoDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("23.456") << 23.456 << "23.46";
    // 10.125 is exact in binary, so this is a true half. Rounding halves to the even digit would
    // give 10.12.
    QTest::newRow("10.125 half up") << 10.125 << "10.13";
    // The double nearest to 1.005 lies slightly below it, so formatting the binary value directly
    // with two decimals gives 1.00. The expected 1.01 comes from rounding the decimal digits
    // instead.
    QTest::newRow("1.005 as written") << 1.005 << "1.01";
    QTest::newRow("2.675 as written") << 2.675 << "2.68";
    QTest::newRow("13.5") << 13.5 << "13.50";
    QTest::newRow("0") << 0.0 << "0.00";
    QTest::newRow("100") << 100.0 << "100.00";
    QTest::newRow("carry into a new digit") << 99.995 << "100.00";
    // Rounding in two steps would fail here: 0.0049999 would first become 0.005 and then 0.01.
    QTest::newRow("just below half") << 0.0049999 << "0.00";
    QTest::newRow("tiny") << 1e-7 << "0.00";
    QTest::newRow("negative half away from zero") << -1.005 << "-1.01";
    // Ordinary formatting would keep the sign and print "-0.00"; a value that rounds to zero must
    // lose it.
    QTest::newRow("negative to zero") << -0.004 << "0.00";
    QTest::newRow("thirds") << 100.0 / 3 << "33.33";
    QTest::newRow("large") << 123456789.125 << "123456789.13";
    QTest::newRow("keyboard steps") << 14.0 - 0.1 * 5 << "13.50";
}

void TestCriteria::twoDecimals() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CriteriaRules::twoDecimals(value), text);
}

// The kind goes between the brackets unless it is OTHER, in which case the typed text takes its
// place. The first row also carries a typed PANIC, to prove that it is ignored when a real kind is
// chosen. Typed text is neither trimmed nor required, so an empty one leaves empty brackets.
void TestCriteria::names_data() {
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("name");
    QTest::newRow("kind") << "MILD"
                          << "ANXIETY"
                          << "PANIC"
                          << "MILD(ANXIETY)";
    QTest::newRow("typed by hand") << "SEVERE"
                                   << "OTHER"
                                   << "PANIC"
                                   << "SEVERE(PANIC)";
    QTest::newRow("nothing typed") << "NORMAL"
                                   << "OTHER"
                                   << ""
                                   << "NORMAL()";
    QTest::newRow("blanks kept") << "EXTREMELY SEVERE"
                                 << "OTHER"
                                 << " LOW MOOD"
                                 << "EXTREMELY SEVERE( LOW MOOD)";
}

void TestCriteria::names() {
    QFETCH(QString, severity);
    QFETCH(QString, kind);
    QFETCH(QString, other);
    QFETCH(QString, name);
    QCOMPARE(CriteriaRules::categoryName(severity, kind, other), name);
}

void TestCriteria::addAndPrepareTheNext() {
    TempHome home;
    auto p = seededProvider();
    // With the seed rows gone, the list returned by stored holds just what this test adds.
    exec(*p, QStringLiteral("DELETE FROM Criteria"));
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    p->severityChoice = QStringLiteral("MILD");
    p->majorCategoryChoice = QStringLiteral("ANXIETY");
    // The chosen category is not OTHER, so this text must not show up in the stored name.
    p->otherCategoryCtrl.setText(QStringLiteral("IGNORED"));
    p->set_lowervalue(10.0);
    // This value does not take part in the add. It is kept for updaterange, which makes it the
    // lower bound of the next category.
    p->set_lastminvalue(13.5);
    p->set_uppervalue(13.5);
    QVERIFY(p->addcrteria());
    QVERIFY(p->lastAddOk);
    QCOMPARE(stored(*p), QStringList{"MILD(ANXIETY) 10.00 13.50"});
    QCOMPARE(successes.size(), 1);
    QCOMPARE(successes.first().first().toString(), QStringLiteral("CRITERIA ADDED"));

    // After the add and the reload the lower bound is 0. Only the updaterange call moves it on, to
    // the 13.5 held in lastminvalue, and the upper bound is then 100, so the next category starts
    // where the last one ended.
    QVERIFY(p->getcriteria());
    QCOMPARE(p->lowervalue, 0.0);
    p->updaterange();
    QCOMPARE(p->lowervalue, 13.5);
    QCOMPARE(p->uppervalue, 100.0);
    QVERIFY(p->otherCategoryCtrl.isEmpty());
    QCOMPARE(p->criteriaList.size(), 1);
    QCOMPARE(p->criteriaList.first().secondvalue, QStringLiteral("13.50"));

    // The same name again is stored again; the bounds are rounded.
    p->set_lowervalue(23.456);
    p->set_uppervalue(10.125);
    // The severity and category choices are still those of the first add, hence the repeated name.
    // The lower bound is above the upper one here and the row is stored all the same: 23.456
    // becomes 23.46 and 10.125 becomes 10.13.
    QVERIFY(p->addcrteria());
    QCOMPARE(stored(*p).last(), QStringLiteral("MILD(ANXIETY) 23.46 10.13"));

    // The row typed by hand through the import's insert.
    p->otherCategoryCtrl.setText(QStringLiteral("PANIC"));
    // Unlike addcrteria, this insert takes the typed text as the complete name, with no severity
    // and no brackets. The bounds are those still set from the add before, and the typed text is
    // cleared afterwards.
    QVERIFY(p->criaddbycsv());
    QCOMPARE(stored(*p).last(), QStringLiteral("PANIC 23.46 10.13"));
    QVERIFY(p->otherCategoryCtrl.isEmpty());
}

void TestCriteria::setters() {
    TempHome home;
    auto p = seededProvider();
    // The spy is attached after seeding, which sends notifications of its own, so the three
    // counted below belong to the three setters.
    QSignalSpy changes(p.get(), &CommonProvider::changed);
    p->set_lowervalue(1.5);
    p->set_uppervalue(2.5);
    p->set_lastminvalue(3.5);
    QCOMPARE(changes.size(), 3);
    QCOMPARE(p->lowervalue, 1.5);
    QCOMPARE(p->uppervalue, 2.5);
    QCOMPARE(p->lastminvalue, 3.5);
}

void TestCriteria::removeAll() {
    TempHome home;
    auto p = seededProvider();
    // Loading the list first gives the later isEmpty check a meaning: the delete has to clear the
    // list in memory as well as the table.
    QVERIFY(p->getcriteria());
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    QVERIFY(p->deletecriteriatable());
    QVERIFY(stored(*p).isEmpty());
    QVERIFY(p->criteriaList.isEmpty());
    QCOMPARE(successes.size(), 1);
    QCOMPARE(successes.first().first().toString(), QStringLiteral("Criteria Delete Successfully"));
}

void TestCriteria::import_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("added");  // rows stored after the five seed rows

    const QString uploaded = QStringLiteral("CRITERIA UPLOADED SUCCESSFULLY");
    // Covers a quoted comma inside a name, rounding (23.456 to 23.46) and exponent notation (1e2
    // to 100.00).
    QTest::newRow("two decimals")
        << kFileName << kHeader + "\r\nMILD(ANXIETY),10,13.5\r\n\"SEVERE, PANIC\",23.456,1e2"
        << uploaded << QStringList{"MILD(ANXIETY) 10.00 13.50", "SEVERE, PANIC 23.46 100.00"};
    // Names are matched against the stored ones without regard to case, so "mild stress" meets the
    // seeded MILD STRESS and is skipped while NEW is added.
    QTest::newRow("listed name in other case")
        << kFileName << kHeader + "\r\nmild stress,1,2\r\nNEW,3,4" << uploaded
        << QStringList{"NEW 3.00 4.00"};
    // Only names stored before the import count as duplicates. Two equal new names within one file
    // are both inserted.
    QTest::newRow("same new name twice")
        << kFileName << kHeader + "\r\nNEW,1,2\r\nNEW,3,4" << uploaded
        << QStringList{"NEW 1.00 2.00", "NEW 3.00 4.00"};
    QTest::newRow("header only") << kFileName << kHeader << uploaded << QStringList();
    QTest::newRow("second export of a day")
        << QStringLiteral("05-03-2025-2BREVANE-CRITERIA.csv") << kHeader + "\r\nNEW,1,2" << uploaded
        << QStringList{"NEW 1.00 2.00"};
    // The content is valid, so the refusal can come only from the file name.
    QTest::newRow("other name") << QStringLiteral("criteria.csv") << kHeader + "\r\nNEW,1,2"
                                << "PLEASE SELECT A VALID FILE" << QStringList();
    // Row numbers include the header, so NEW is row 3. FIRST is valid and comes before the bad
    // row, yet nothing is stored: an import adds all its rows or none.
    QTest::newRow("lower value abc")
        << kFileName << kHeader + "\r\nFIRST,1,2\r\nNEW,abc,4"
        << "CRITERIA NOT UPLOADED: row 3: the lower value \"abc\" is not a number" << QStringList();
    QTest::newRow("upper value empty")
        << kFileName << kHeader + "\r\nNEW,1,"
        << "CRITERIA NOT UPLOADED: row 2: the upper value \"\" is not a number" << QStringList();
    // 1e999 is too large for a double, and an infinite bound is refused with the same message as
    // text that is no number.
    QTest::newRow("infinite")
        << kFileName << kHeader + "\r\nNEW,1,1e999"
        << "CRITERIA NOT UPLOADED: row 2: the upper value \"1e999\" is not a number"
        << QStringList();
    QTest::newRow("short row") << kFileName << kHeader + "\r\nFIRST,1,2\r\nNEW,1"
                               << "CRITERIA NOT UPLOADED: row 3 has 2 fields; a category needs 3"
                               << QStringList();
    QTest::newRow("empty file") << kFileName << QByteArray()
                                << "CRITERIA NOT UPLOADED: the file is empty" << QStringList();
    // An open quote in row 3 would swallow the rows after it: the whole file is refused.
    QTest::newRow("a quote never closed")
        << kFileName << kHeader + "\r\nFIRST,1,2\r\n\"NEW,3,4\r\nLAST,5,6\r\nMORE,7,8"
        << "CRITERIA NOT UPLOADED: row 3: a quoted cell is never closed" << QStringList();
    // Fields beyond the third are ignored, whereas a row with fewer than three stops the import.
    QTest::newRow("a fourth field")
        << kFileName << kHeader + "\r\nNEW,1,2,extra" << uploaded << QStringList{"NEW 1.00 2.00"};
}

void TestCriteria::import() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, added);

    TempHome home;
    auto p = seededProvider();
    const QStringList before = stored(*p);
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    const CommonProvider::ImportOutcome outcome = p->pickFileforCri(writeFile(name, content));
    // Success is read from the expected message, so the table needs no extra column that could
    // disagree with it.
    const bool ok = message == QLatin1String("CRITERIA UPLOADED SUCCESSFULLY");
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.message, message);
    QCOMPARE(int(outcome.added), int(added.size()));
    // Comparing the full list shows that the earlier rows are untouched and that new ones follow
    // them in file order.
    QCOMPARE(stored(*p), before + added);
    // Exactly one notice is sent per import, through the signal that fits the outcome, and it
    // carries the same text as the returned message.
    QCOMPARE((ok ? successes : warnings).size(), 1);
    QCOMPARE((ok ? successes : warnings).first().first().toString(), message);
    QCOMPARE((ok ? warnings : successes).size(), 0);
}

// The questionnaire and the criteria file share one guard: only a regular file, of at
// most 16 MB, opened without waiting for a writer that never comes.
void TestCriteria::specialFilesAreRefused_data() {
    QTest::addColumn<bool>("questionnaire");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("message");  // {path} stands for the file's path

    // The path is known only once the test has made its temporary home, after these rows are
    // built, so a placeholder is filled in later.
    const QString notRegular = QStringLiteral(
        "cannot read {path}: it is not a regular file (a device, a pipe or a socket)");
    const qint64 largest = ImportFile::kAdminFileMaxBytes;
    for (const bool questionnaire : {false, true}) {
        const QString prefix = questionnaire ? QStringLiteral("QUESTIONNAIRE NOT UPLOADED: ")
                                             : QStringLiteral("CRITERIA NOT UPLOADED: ");
        const char* what = questionnaire ? "questionnaire" : "criteria";
        QTest::addRow("%s, a pipe", what)
            << questionnaire << "fifo" << qint64(0) << prefix + notRegular;
        // The link is followed to what it points at. Read as a file, this device would deliver
        // zero bytes without end.
        QTest::addRow("%s, a link to /dev/zero", what)
            << questionnaire << "zero" << qint64(0) << prefix + notRegular;
        // Zero bytes, sparse: up to the largest a file is read and refused for what it
        // holds (one row without an end), one byte more is not read at all.
        QTest::addRow("%s, one byte below the largest", what)
            << questionnaire << "sparse" << largest - 1 << prefix + "row 1 is longer than 8 MB";
        QTest::addRow("%s, largest file", what)
            << questionnaire << "sparse" << largest << prefix + "row 1 is longer than 8 MB";
        QTest::addRow("%s, one byte over the largest", what)
            << questionnaire << "sparse" << largest + 1
            << prefix + "cannot read {path}: it is larger than 16 MB";
    }
}

void TestCriteria::specialFilesAreRefused() {
    QFETCH(bool, questionnaire);
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(QString, message);

    TempHome home;
    auto p = seededProvider();
    // The name keeps the ending that belongs to each importer, so the refusal is about the kind or
    // size of the file and not about its name.
    const QString path =
        home.path() + QLatin1Char('/') + kind + QLatin1Char('-') +
        (questionnaire ? QStringLiteral("05-03-2025-02-07-BREVANE-QUESTIONNAIRE.csv") : kFileName);
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data, so cases of around 16 MB stay quick and take
        // little disk space on a file system with sparse files.
        QVERIFY(file.resize(size));
    }
    const QStringList criteriaBefore = stored(*p);
    // Both tables are recorded whichever importer runs, since a refused file must change neither.
    const QString questionsBefore =
        scalar(*p, QStringLiteral("SELECT count(*) FROM Questionnaire"));

    const CommonProvider::ImportOutcome outcome =
        questionnaire ? p->pickFileforques(path) : p->pickFileforCri(path);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, QString(message).replace(QLatin1String("{path}"), path));
    QCOMPARE(int(outcome.added), 0);
    QCOMPARE(stored(*p), criteriaBefore);
    QCOMPARE(scalar(*p, QStringLiteral("SELECT count(*) FROM Questionnaire")), questionsBefore);
}

// The import works through the same bound fields as the form. Afterwards the lower bound is 0, the
// upper bound is that of the last row inserted, the typed name is cleared, and lastminvalue keeps
// its 42.
void TestCriteria::importLeavesTheRangeAtTheLastRow() {
    TempHome home;
    auto p = seededProvider();
    p->set_lowervalue(5);
    p->set_uppervalue(60);
    p->set_lastminvalue(42);
    p->otherCategoryCtrl.setText(QStringLiteral("TYPED"));
    QVERIFY(p->pickFileforCri(writeFile(kFileName, kHeader + "\r\nA,1,20\r\nB,20,35.5\r\nmild "
                                                             "stress,0,99"))
                .ok);
    QCOMPARE(p->lowervalue, 0.0);
    // The last row of the file has 99, but its name is already listed, so it is skipped and the
    // 35.5 of row B remains.
    QCOMPARE(p->uppervalue, 35.5);
    QCOMPARE(p->lastminvalue, 42.0);
    QVERIFY(p->otherCategoryCtrl.isEmpty());
    // Five seed rows plus A and B.
    QCOMPARE(p->criteriaList.size(), 7);

    // Nothing inserted: the upper value stays.
    QVERIFY(p->pickFileforCri(writeFile(kFileName, kHeader + "\r\nA,1,77")).ok);
    // A was stored by the first import, so the row with 77 is skipped.
    QCOMPARE(p->uppervalue, 35.5);
}

void TestCriteria::exportThenImportAddsNothing() {
    TempHome home;
    auto p = seededProvider();
    // Each export test here loads the list with getcriteria before it calls exportcsv.
    QVERIFY(p->getcriteria());
    QVERIFY(p->exportcsv());
    // The exported file goes back in under the name the exporter gave it, so this also shows that
    // the importer accepts that name. All five categories match by name and are skipped.
    const auto outcome = p->pickFileforCri(p->lastExportPath);
    QVERIFY(outcome.ok);
    QCOMPARE(int(outcome.added), 0);
    QCOMPARE(int(outcome.skipped), 5);
}

void TestCriteria::removeAllThenImportRestoresTheRows() {
    TempHome home;
    auto p = seededProvider();
    // insertdata stores the texts as given, which is why the export below shows 10.00 and 13.50
    // beside seed values such as 0 and 14.
    QVERIFY(p->insertdata(
        Schema::Criteria,
        {{"name", "MILD(ANXIETY)"}, {"firstvalue", "10.00"}, {"secondvalue", "13.50"}}));
    QVERIFY(p->getcriteria());
    QVERIFY(p->exportcsv());
    // Export copies the stored text unchanged, puts CR LF between rows and ends the file without
    // one.
    QCOMPARE(readAll(p->lastExportPath),
             kHeader +
                 "\r\nNORMAL STRESS,0,14\r\nMILD STRESS,15,18\r\nMODERATE STRESS,19,25\r\n"
                 "SEVERE STRESS,26,33\r\nEXTREMELY SEVERE STRESS,34,100\r\n"
                 "MILD(ANXIETY),10.00,13.50");
    QVERIFY(p->deletecriteriatable());
    QVERIFY(p->pickFileforCri(p->lastExportPath).ok);
    // Import formats the bounds to two decimals, so the seeded "0" and "14" return as "0.00" and
    // "14.00". The extra brackets around the list keep its commas from being taken as separate
    // arguments of the macro.
    QCOMPARE(stored(*p),
             (QStringList{"NORMAL STRESS 0.00 14.00", "MILD STRESS 15.00 18.00",
                          "MODERATE STRESS 19.00 25.00", "SEVERE STRESS 26.00 33.00",
                          "EXTREMELY SEVERE STRESS 34.00 100.00", "MILD(ANXIETY) 10.00 13.50"}));
    QCOMPARE(p->criteriaList.size(), 6);
}

void TestCriteria::exportNamesAndNeverReplaces() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->getcriteria());
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    const QDate today = QDate::currentDate();
    QVERIFY(p->exportcsv());
    const QString first = p->lastExportPath;
    QVERIFY(p->exportcsv());
    const QString second = p->lastExportPath;
    // If midnight passes during the test, the exports may carry either date, so the names are
    // checked only when the day is the same before and after.
    if (today == QDate::currentDate()) {
        const QString day = today.toString(QStringLiteral("dd-MM-yyyy"));
        QCOMPARE(QFileInfo(first).fileName(), day + QStringLiteral("BREVANE-CRITERIA.csv"));
        // The counter goes between the date and the fixed part of the name, the same form that the
        // import test "second export of a day" accepts.
        QCOMPARE(QFileInfo(second).fileName(), day + QStringLiteral("-2BREVANE-CRITERIA.csv"));
    }
    QCOMPARE(QFileInfo(first).absolutePath(), home.downloadsDir());
    QCOMPARE(readAll(first), readAll(second));
    QCOMPARE(successes.size(), 2);
    QCOMPARE(successes.first().first().toString(), QStringLiteral("FILE DOWNLOADED SUCCESSFULLY"));
    QVERIFY(!p->isExporting);
}

void TestCriteria::exportThatCannotWriteSaysWhy() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->getcriteria());
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    // A regular file now stands where the Downloads folder belongs, so neither the folder nor a
    // file in it can be made.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    QVERIFY(!p->exportcsv());
    // The flag has to fall on failure too, or anything that waits for the export to finish would
    // wait forever.
    QVERIFY(!p->isExporting);
    QCOMPARE(successes.size(), 0);
    QCOMPARE(warnings.size(), 1);
    // Only the prefix is checked; the reason that follows it is left open.
    QVERIFY(warnings.first().first().toString().startsWith(QStringLiteral("FILE NOT SAVED: ")));
}

// No test here needs a window, so the program runs without a GUI. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCriteria)
#include "tst_criteria.moc"
