// The questionnaire: its pages, the form's store, deleting, and the questionnaire file
// in both directions, against a real database file.
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "CommonProvider.h"
#include "QuestionnaireCsv.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Has no line end, so each use adds its own. The test that exports an empty table compares the
// file with exactly these bytes.
const QByteArray kHeader =
    "QUESTION,LABEL A,LABEL B,LABEL C,LABEL D,VALUE A,VALUE B,VALUE C,VALUE D";
// Its ending is what makes the import accept the file. Tests about other names supply their own.
const QString kFileName = QStringLiteral("05-03-2025-02-07-BREVANE-QUESTIONNAIRE.csv");

// Writes into the home folder, so callers create their TempHome first. It stops the whole program
// on failure, because a missing input would make the import results meaningless.
QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    QFile file(path);
    // Opened without text mode, so the CR LF pairs and invalid bytes reach the file unchanged.
    // Comparing the number of bytes written catches a partial write.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// A file that cannot be opened reads as empty, which a comparison with expected content then
// reports.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The count comes back as text, hence the comparisons with strings such as "42".
QString count(CommonProvider& p) {
    return scalar(p, QStringLiteral("SELECT count(*) FROM Questionnaire"));
}

QStringList downloads() {
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files, QDir::Name);
}

// Takes the nine texts in the column order of kHeader: question, four labels, four weights. The
// list must hold nine entries, as it is indexed once per field.
void fillForm(CommonProvider& p, const QStringList& nine) {
    QList<TextField*> fields = {&p.questionCtrl, &p.labelACtrl, &p.labelBCtrl,
                                &p.labelCCtrl,   &p.labelDCtrl, &p.valueACtrl,
                                &p.valueBCtrl,   &p.valueCCtrl, &p.valueDCtrl};
    for (int i = 0; i < fields.size(); ++i) {
        fields[i]->setText(nine[i]);
    }
}

}  // namespace

// The tests that use a database start from a fresh one seeded with 42 questions, and the counts
// below are worked out from that number.
class TestQuestionnaire : public QObject {
    Q_OBJECT

  private slots:
    void weights_data();
    void weights();
    void pages_data();
    void pages();
    void import_data();
    void import();
    void importKeepsTextsAndReadsWeights();
    void importFailingMidwayStoresNothing();
    void exportThenImportRestoresEveryQuestion();
    void exportNeverReplacesAndStaysImportable();
    void exportAfterDeletingAllWritesTheHeaderAlone();
    void exportThatCannotWriteSaysWhy();
    void formStoresAndEdits();
    void editOfADeletedQuestionFails();
    void deleteOne();
};

// Weights are whole numbers of one to three digits. A refused cell is written as "" in the second
// column.
void TestQuestionnaire::weights_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");  // "" when refused
    QTest::newRow("digit") << "2"
                           << "2";
    // The accepted text is normalised: leading zeros go, but "000" keeps one digit and becomes
    // "0".
    QTest::newRow("leading zero") << "03"
                                  << "3";
    QTest::newRow("three digits") << "999"
                                  << "999";
    QTest::newRow("zero") << "000"
                          << "0";
    // Blanks around the digits are dropped, unlike those in question texts, which are kept.
    QTest::newRow("blanks around") << " 1 "
                                   << "1";
    QTest::newRow("four digits") << "1000"
                                 << "";
    QTest::newRow("fraction") << "2.5"
                              << "";
    QTest::newRow("sign") << "-1"
                          << "";
    QTest::newRow("letter") << "a"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
    // This character is an Arabic-Indic three. Qt's own digit test accepts it, so the reader has
    // to insist on 0 to 9.
    QTest::newRow("other digits") << QString::fromUtf8("\u0663") << "";
}

void TestQuestionnaire::weights() {
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    // Turns a refusal into an empty string, so that one comparison covers both outcomes.
    QCOMPARE(QuestionnaireCsv::readWeight(cell).value_or(QString()), stored);
}

void TestQuestionnaire::pages_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::newRow("42") << 42 << QList<int>{10, 10, 10, 10, 2};
    // The fifth page starts just past the last question. It must load successfully and be empty.
    QTest::newRow("exactly 40") << 40 << QList<int>{10, 10, 10, 10, 0};
}

void TestQuestionnaire::pages() {
    QFETCH(int, questions);
    QFETCH(QList<int>, pageSizes);
    TempHome home;
    auto p = seededProvider();
    // Relies on the seeded ids running from 1 to 42: for 42 nothing is deleted, for 40 the last
    // two questions go.
    exec(*p, QStringLiteral("DELETE FROM Questionnaire WHERE id > %1").arg(questions));
    QList<int> sizes;
    for (int page = 0; page < pageSizes.size(); ++page) {
        // The argument is the number of questions to skip, not a page number: page 3 is asked for
        // as 30.
        QVERIFY(p->getquestionsdata(page * 10));
        QCOMPARE(p->pageOffset, page * 10);
        QVERIFY(!p->isQuestionLoading);
        sizes << int(p->questionPage.size());
    }
    QCOMPARE(sizes, pageSizes);
    QVERIFY(p->getquestionsdata(40));
    // constLast() needs a page that is not empty. With 40 questions nothing is left at offset 40,
    // so the check is skipped.
    if (questions == 42) {
        QCOMPARE(*p->questionPage.constLast().id, 42);
    }
}

void TestQuestionnaire::import_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("skipped");

    // A valid row of nine fields without a line end, so a case can append another row or a further
    // field to it.
    const QByteArray row = "Neend theek se aati hai?,Kabhi nahi,Kabhi,Aksar,Hamesha,0,1,2,3";
    const QString uploaded = QStringLiteral("QUESTIONNAIRE UPLOADED SUCCESSFULLY");
    QTest::newRow("exported name")
        << kFileName << kHeader + "\r\n" + row << true << uploaded << 1 << 0;
    // The expected name may stand anywhere in the file name. It need not be the ending.
    QTest::newRow("name inside a path") << QStringLiteral("old-BREVANE-QUESTIONNAIRE.csv.bak")
                                        << kHeader + "\r\n" + row << true << uploaded << 1 << 0;
    // The content is valid, so the refusal can only come from the name.
    QTest::newRow("other name") << QStringLiteral("questions.csv") << kHeader + "\r\n" + row
                                << false << "PLEASE Select A Valid file" << 0 << 0;
    QTest::newRow("name in other case")
        << QStringLiteral("brevane-questionnaire.csv") << kHeader + "\r\n" + row << false
        << "PLEASE Select A Valid file" << 0 << 0;
    // The third seed question in other letter case; the fifth with a blank after it.
    QTest::newRow("stored question in other case")
        << kFileName
        << kHeader +
               "\r\nMUJHE BILKUL BHI KOI SAKARATMAK ANUBHUTI (POSITIVE FEELING) MAHSUS NAHI "
               "HO RAHI THI,a,b,c,d,0,1,2,3"
        << true << uploaded << 0 << 1;
    // Letter case is ignored when looking for a stored question, but a trailing blank is not, so
    // this row counts as new.
    QTest::newRow("stored question with a blank after it")
        << kFileName << kHeader + "\r\nMain aage badh hi nahi pa raha tha. ,a,b,c,d,0,1,2,3" << true
        << uploaded << 1 << 0;
    // Rows are checked against the questions already stored, not against each other, so both
    // copies are added.
    QTest::newRow("same new question twice")
        << kFileName << kHeader + "\r\n" + row + "\r\n" + row << true << uploaded << 2 << 0;
    // A file without questions is a success that adds nothing, whereas a file without any bytes is
    // refused.
    QTest::newRow("header only") << kFileName << kHeader << true << uploaded << 0 << 0;
    QTest::newRow("empty file") << kFileName << QByteArray() << false
                                << "QUESTIONNAIRE NOT UPLOADED: the file is empty" << 0 << 0;
    // Row numbers in messages count the header as row 1, so the second question is row 3. The
    // valid row before it is not stored either.
    QTest::newRow("short row")
        << kFileName << kHeader + "\r\n" + row + "\r\nQ,a,b,c,d,0,1,2" << false
        << "QUESTIONNAIRE NOT UPLOADED: row 3 has 8 fields; a question needs 9" << 0 << 0;
    // The message names the option by its letter and quotes the cell, so the user can find it in
    // the file.
    QTest::newRow("letter as weight")
        << kFileName << kHeader + "\r\n" + row + "\r\nQ,a,b,c,d,0,x,2,3" << false
        << "QUESTIONNAIRE NOT UPLOADED: row 3: the weight of option B, \"x\", is not a whole "
           "number of at most 3 digits"
        << 0 << 0;
    QTest::newRow("four-digit weight")
        << kFileName << kHeader + "\r\nQ,a,b,c,d,0,1,2,1000" << false
        << "QUESTIONNAIRE NOT UPLOADED: row 2: the weight of option D, \"1000\", is not a whole "
           "number of at most 3 digits"
        << 0 << 0;
    // More fields than a question needs: the tenth is left aside.
    QTest::newRow("a tenth field")
        << kFileName << kHeader + "\r\n" + row + ",extra" << true << uploaded << 1 << 0;
    // The open quote swallows everything up to the end of the file, including the valid last row.
    // The error names the row where the quote began.
    QTest::newRow("a quote never closed")
        << kFileName << kHeader + "\r\n" + row + "\r\n\"Q,a,b,c,d,0,1,2,3\r\n" + row << false
        << "QUESTIONNAIRE NOT UPLOADED: row 3: a quoted cell is never closed" << 0 << 0;
    // The header takes 72 bytes, CR LF two more and Q is at offset 74, so the bad byte is at 75,
    // counted from 0. The comma after \xff also ends the escape; a letter from a to f there would
    // be read as part of it.
    QTest::newRow("not UTF-8") << kFileName << kHeader + "\r\nQ\xff,a,b,c,d,0,1,2,3" << false
                               << "QUESTIONNAIRE NOT UPLOADED: the file is not UTF-8 text "
                                  "(invalid byte at offset 75)"
                               << 0 << 0;
}

void TestQuestionnaire::import() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(int, added);
    QFETCH(int, skipped);

    TempHome home;
    auto p = seededProvider();
    // The spies are connected before the import, so the notices it sends are counted.
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    p->pageIndex = 3;
    const CommonProvider::ImportOutcome outcome = p->pickFileforques(writeFile(name, content));
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.message, message);
    QCOMPARE(int(outcome.added), added);
    QCOMPARE(int(outcome.skipped), skipped);
    // A refused file has 0 in added, so this also checks that a failure stores nothing.
    QCOMPARE(count(*p), QString::number(42 + added));
    // Exactly one notice of the right kind is sent, with the same text as the returned message,
    // and the other kind stays silent.
    QCOMPARE((ok ? successes : warnings).size(), 1);
    QCOMPARE((ok ? successes : warnings).first().first().toString(), message);
    QCOMPARE((ok ? warnings : successes).size(), 0);
    if (ok) {
        // Success goes back to the first page and reloads both the page and the full list. After a
        // failure these are not checked.
        QCOMPARE(p->pageIndex, 0);
        QCOMPARE(p->questionPage.size(), 10);
        QCOMPARE(p->allQuestions.size(), 42 + added);
    }
}

void TestQuestionnaire::importKeepsTextsAndReadsWeights() {
    TempHome home;
    auto p = seededProvider();
    // With the table empty, the imported question is the only one, and first() below is sure to be
    // it.
    exec(*p, QStringLiteral("DELETE FROM Questionnaire"));
    // The texts look like numbers or hold a comma, doubled quotes and a line break, and must
    // arrive unconverted. The weights are normalised instead: 03 becomes 3, 010 becomes 10 and the
    // padded 9 loses its blanks.
    const QByteArray file = kHeader +
                            "\r\n  007 ,2.50,\"a, \"\"quoted\"\"\r\nlabel\",1e3,Ki'ya,03,0,010,"
                            "  9";
    const auto outcome = p->pickFileforques(writeFile(kFileName, file));
    QVERIFY(outcome.ok);
    QCOMPARE(p->allQuestions.size(), 1);
    const QuestionsModal& q = p->allQuestions.first();
    QCOMPARE(q.question, QStringLiteral("  007 "));
    QCOMPARE(QStringList({q.labela, q.labelb, q.labelc, q.labeld}),
             QStringList({"2.50", "a, \"quoted\"\r\nlabel", "1e3", "Ki'ya"}));
    QCOMPARE(QStringList({q.valuea, q.valueb, q.valuec, q.valued}),
             QStringList({"3", "0", "10", "9"}));
}

// A row the database refuses undoes the rows before it.
void TestQuestionnaire::importFailingMidwayStoresNothing() {
    TempHome home;
    auto p = seededProvider();
    // ABORT undoes only the refused statement and leaves an open transaction open. The row FIRST
    // can therefore disappear only if the import rolls back itself.
    exec(*p,
         QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Questionnaire "
                        "WHEN NEW.question = 'BOOM' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    const auto outcome = p->pickFileforques(
        writeFile(kFileName, kHeader + "\r\nFIRST,a,b,c,d,0,1,2,3\r\nBOOM,a,b,c,d,0,1,2,3"));
    QVERIFY(!outcome.ok);
    // Only the beginning is fixed, because the rest of the text depends on the database error.
    QVERIFY2(outcome.message.startsWith(QStringLiteral("QUESTIONNAIRE NOT UPLOADED: ")),
             qPrintable(outcome.message));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(count(*p), QStringLiteral("42"));
    QCOMPARE(
        scalar(*p, QStringLiteral("SELECT count(*) FROM Questionnaire WHERE question = 'FIRST'")),
        QStringLiteral("0"));
    // The connection is back in autocommit mode and usable.
    QVERIFY(sqlite3_get_autocommit(p->database->getHandle()) != 0);
    // A transaction left open would make later writes depend on a commit that never comes, so a
    // plain insert is tried as well.
    QVERIFY(p->insertdata(Schema::Questionnaire, {{"question", "AFTER"}}));
    QCOMPARE(count(*p), QStringLiteral("43"));
}

void TestQuestionnaire::exportThenImportRestoresEveryQuestion() {
    TempHome home;
    auto p = seededProvider();
    // Comma, quotes and line break each force the export to quote the cell, and the import must
    // undo that exactly.
    QVERIFY(p->insertdata(Schema::Questionnaire, {{"question", "Comma, \"quote\"\r\nand line"},
                                                  {"labela", "A"},
                                                  {"labelb", "B"},
                                                  {"labelc", "C"},
                                                  {"labeld", "D"},
                                                  {"valuea", "0"},
                                                  {"valueb", "1"},
                                                  {"valuec", "2"},
                                                  {"valued", "3"}}));
    QVERIFY(p->getallques());
    // A copy, because the imports below refill allQuestions.
    const QList<QuestionsModal> before = p->allQuestions;
    QVERIFY(p->exportqueCSV());
    const QString path = p->lastExportPath;

    // Importing into the same questions adds nothing.
    auto again = p->pickFileforques(path);
    QVERIFY(again.ok);
    QCOMPARE(int(again.added), 0);
    // The 42 seeded questions and the one added above are all recognised as stored.
    QCOMPARE(int(again.skipped), 43);

    QVERIFY(p->deleteallquestions());
    QCOMPARE(count(*p), QStringLiteral("0"));
    again = p->pickFileforques(path);
    QCOMPARE(int(again.added), 43);
    QCOMPARE(p->allQuestions.size(), before.size());
    // Compares the nine texts in order, so the sequence of questions must survive too. Ids are
    // left out, since the restored rows are new ones.
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QuestionsModal& a = before[i];
        const QuestionsModal& b = p->allQuestions[i];
        QCOMPARE(QStringList({b.question, b.labela, b.labelb, b.labelc, b.labeld, b.valuea,
                              b.valueb, b.valuec, b.valued}),
                 QStringList({a.question, a.labela, a.labelb, a.labelc, a.labeld, a.valuea,
                              a.valueb, a.valuec, a.valued}));
    }
}

void TestQuestionnaire::exportNeverReplacesAndStaysImportable() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->getallques());
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    // Taken before the first export, to tell below whether the clock moved on to another file stem
    // in the meantime.
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(p->exportqueCSV());
    const QString first = p->lastExportPath;
    QVERIFY(p->exportqueCSV());
    const QString second = p->lastExportPath;
    // The names can be predicted only if the stem is the same before and after both exports.
    // Otherwise just the number of files and their content are checked.
    if (QuestionnaireCsv::fileStem(now) ==
        QuestionnaireCsv::fileStem(QDateTime::currentDateTime())) {
        QCOMPARE(QFileInfo(first).fileName(),
                 QuestionnaireCsv::fileStem(now) + QStringLiteral("BREVANE-QUESTIONNAIRE.csv"));
        // The counter goes between the stem and the fixed ending, which keeps the ending intact
        // for the import's name check.
        QCOMPARE(QFileInfo(second).fileName(),
                 QuestionnaireCsv::fileStem(now) + QStringLiteral("-2BREVANE-QUESTIONNAIRE.csv"));
    }
    QCOMPARE(downloads().size(), 2);
    QCOMPARE(readAll(first), readAll(second));
    QCOMPARE(successes.size(), 2);
    QCOMPARE(successes.first().first().toString(),
             QStringLiteral("QUESTIONNAIRE DOWNLOADED SUCCESSFULLY"));
    // Shows that the numbered second file is accepted as well.
    QVERIFY(p->pickFileforques(second).ok);
}

void TestQuestionnaire::exportAfterDeletingAllWritesTheHeaderAlone() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->getallques());
    // Fills the page first, so that finding it empty after the deletion means something.
    QVERIFY(p->getquestionsdata(0));
    QVERIFY(p->deleteallquestions());
    QVERIFY(!p->isQuestionDeleting);
    QCOMPARE(count(*p), QStringLiteral("0"));
    QVERIFY(p->allQuestions.isEmpty());
    QVERIFY(p->questionPage.isEmpty());
    QVERIFY(p->exportqueCSV());
    // Not even a line end follows the header when there are no questions.
    QCOMPARE(readAll(p->lastExportPath), kHeader);
    // Compared as an optional, so a result without a value does not pass for zero.
    QCOMPARE(p->questioncount(), std::optional<qint64>(0));
}

void TestQuestionnaire::exportThatCannotWriteSaysWhy() {
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->getallques());
    // A plain file under this name keeps the export from creating or using the folder.
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    QVERIFY(!p->exportqueCSV());
    // The busy flag has to fall on the failing path too, or the page would go on showing an export
    // in progress.
    QVERIFY(!p->isQuestionExporting);
    QCOMPARE(successes.size(), 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().first().toString().startsWith(QStringLiteral("FILE NOT SAVED: ")));
}

void TestQuestionnaire::formStoresAndEdits() {
    TempHome home;
    auto p = seededProvider();
    // The apostrophe would end a string literal if the text were pasted into the SQL statement
    // unescaped.
    fillForm(*p, {"Don't you sleep?", "No", "Some", "Often", "Always", "0", "1", "2", "3"});
    QVERIFY(p->queaddbycsv());
    // The doubled apostrophe is SQL's way of writing one inside a literal. The id is looked up
    // because the form does not hand it back.
    const QString id = scalar(
        *p, QStringLiteral("SELECT id FROM Questionnaire WHERE question = 'Don''t you sleep?'"));
    QVERIFY(!id.isEmpty());

    fillForm(*p, {"Isn't it \"late\"?", "N'o", "S", "O", "A", "3", "2", "1", "0"});
    QVERIFY(p->updatequestionvalue(id));
    QVERIFY(!p->isQuestionSaving);
    // Joins several columns into one text to compare them at once. The final 30 is weight A, 3,
    // followed by weight D, 0.
    QCOMPARE(scalar(*p, QStringLiteral("SELECT question || '|' || labela || '|' || valuea || "
                                       "valued FROM Questionnaire WHERE id = %1")
                            .arg(id)),
             QStringLiteral("Isn't it \"late\"?|N'o|30"));
    // One more than the seed: the edit changed the added row and did not store a second one.
    QCOMPARE(count(*p), QStringLiteral("43"));

    QVERIFY(p->clearquefield());
    QVERIFY(p->questionCtrl.isEmpty() && p->valueDCtrl.isEmpty() && p->labelBCtrl.isEmpty());
}

void TestQuestionnaire::editOfADeletedQuestionFails() {
    TempHome home;
    auto p = seededProvider();
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    // A complete, valid form, so the missing row is the only reason left for the update to fail.
    fillForm(*p, {"Q", "a", "b", "c", "d", "0", "1", "2", "3"});
    // An SQL update that matches no row is not an error in itself, so the method has to notice
    // that nothing was changed.
    QVERIFY(!p->updatequestionvalue(QStringLiteral("999")));
    QVERIFY(!p->isQuestionSaving);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(),
             QStringLiteral("QUESTION NOT UPDATED: the question is no longer stored"));
}

void TestQuestionnaire::deleteOne() {
    TempHome home;
    auto p = seededProvider();
    QSignalSpy successes(p.get(), &CommonProvider::successNotice);
    // Only the offset is set, without loading that page, to make the return to the start visible.
    p->pageOffset = 20;
    QVERIFY(p->deletesinglequestion(QStringLiteral("1")));
    QCOMPARE(count(*p), QStringLiteral("41"));
    QCOMPARE(p->pageOffset, 0);
    // The first page has been reloaded after the deletion. Ids are not renumbered, so it now
    // begins with 2.
    QCOMPARE(*p->questionPage.first().id, 2);
    QCOMPARE(successes.size(), 1);
    QCOMPARE(successes.first().first().toString(), QStringLiteral("Question Delete Successfully"));
}

QTEST_GUILESS_MAIN(TestQuestionnaire)
#include "tst_questionnaire.moc"
