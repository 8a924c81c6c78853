// The per-soldier report as PDF, read back with poppler-utils.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include "AppFonts.h"
#include "CommonProvider.h"
#include "PdfText.h"
#include "ReportPdf.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "SeedData.h"
#include "TestSupport.h"

namespace {

// Writes soldiers' reports as PDF and checks what can be read back from them: texts, page format,
// fonts, file names and access rights. Each test inserts a soldier into a seeded temporary
// database, finds the record again by army number and this shared battalion, and has the report
// written from it. External tools then extract the text, and tests that depend on them are skipped
// when they are missing. Two tests first compose the report into a text document in memory, so
// that part is checked even without the tools.
const QString kBn = QStringLiteral("5 RAJ RIF");

// Item k answered (k - 1) % 4: subscales 15, 25 and 21, score 61.
QList<int> cyclingWeights() {
    QList<int> weights;
    for (int k = 1; k <= 42; ++k) {
        // Ten full rounds of 0, 1, 2, 3 give 60, and items 41 and 42 add 0 and 1, which makes the
        // 61 stored as the score.
        weights << (k - 1) % 4;
    }
    return weights;
}

// Fills in the personal columns that the report prints, then adds those of the test. The callers
// give only columns outside this list, so none is named twice in the insert.
void addSoldier(CommonProvider& p, const Assignments& values) {
    Assignments all{{"rank", "NK"},
                    {"name", "RAM SINGH"},
                    {"coy_sqn_bty", "A COY"},
                    {"bn", kBn},
                    {"service", "7"},
                    {"dt_of_indn", "05 Aug 2016"},
                    {"med_cat", "SHAPE 1"},
                    {"leave", "20"},
                    {"marital_staus", "MARRIED"}};
    all.append(values);
    QVERIFY(p.insertdata(Schema::Users, all));
}

// A report read back: where it lies, its text, and the document information. Text and information
// are empty when they could not be read, so a later search for content fails there.
struct Written {
    QString path;
    QString text;
    QString info;
};

// The report of the soldier `armyNo` written into a temporary folder and read back.
std::optional<Written> reportOf(CommonProvider& p, const QString& armyNo, const QString& folder) {
    // Reading the soldier from the database, instead of building a record, puts the stored answers
    // through the same path as a real report.
    const UserPtr soldier = p.findsoldier(armyNo, kBn);
    if (!soldier) {
        return std::nullopt;
    }
    const ExportFiles::Written file = ReportPdf::write(p, *soldier, folder);
    if (!file.ok) {
        // The caller sees only an empty optional, so the reason is logged here.
        qWarning() << file.error;
        return std::nullopt;
    }
    const auto text = pdfText(file.path);
    const auto info = pdfInfo(file.path);
    return Written{file.path, text.value_or(QString()), info.value_or(QString())};
}

bool toolsMissing() {
    // Relies on pdfText giving no value only when the tool cannot be run. A tool that runs and
    // merely fails on this path still counts as present.
    return !pdfText(QStringLiteral("/nonexistent.pdf"));
}

}  // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the tests; the fonts must be registered before a report is laid out with
    // them.
    void initTestCase() { QVERIFY(loadAppFonts()); }
    void holdsEveryText();
    void withoutExaminationOrReview();
    void screeningHistory();
    void storedTextsStayPlainText();
    void fontsAreTheProgramsOwn();
    void fileNames_data();
    void fileNames();
};

void TestReportPdf::holdsEveryText() {
    if (toolsMissing()) {
        // QSKIP leaves the test function at once, so nothing below runs without the tools.
        QSKIP(kPdfToolsMissing);
    }
    TempHome home;
    auto p = seededProvider();
    // The loan text contains a line break on purpose; in the text read back it is expected as a
    // blank.
    addSoldier(*p, {{"army_no", "15512345A"},
                    {"score", "61"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(cyclingWeights())},
                    {"loancount", "2"},
                    {"loanstatus", "Ghar ka loan\nBike ka loan"},
                    {"simcount", "More Than 3"},
                    {"simcardstatus", "Family ke liye"},
                    {"suggestion", "Chutti jaldi milni chahiye"},
                    {"isjcoreview", "1"},
                    {"jcoreview", "37.48"},
                    {"jcoanswervalue", "7,8,6,9,10,5"}});
    const auto report = reportOf(*p, "15512345A", home.path() + "/out");
    QVERIFY(report);
    const QString& text = report->text;

    // The English locale fixes the month names, whatever language the machine is set to.
    const QString today =
        QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"));
    // Each string joins a heading to its value, so a value printed beside the wrong heading is
    // caught as well. The review score 37.48 is MILD while the examination score 61 is EXTREMELY
    // SEVERE, so the two bands cannot be confused.
    for (const QString& expected : {
             QStringLiteral("BREVANE SUPPORT SYSTEM"),
             QStringLiteral("INDIVIDUAL REPORT"),
             QStringLiteral("ARMY NO 15512345A"),
             QStringLiteral("RANK NK"),
             QStringLiteral("NAME RAM SINGH"),
             QStringLiteral("COY/SQN/BTY A COY"),
             QStringLiteral("BN 5 RAJ RIF"),
             QStringLiteral("DATE OF INDN 05 Aug 2016"),
             QStringLiteral("MED CAT SHAPE 1"),
             QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL) 20"),
             QStringLiteral("MARITAL STATUS MARRIED"),
             QStringLiteral("EXAMINATION EXAM APPEARED"),
             QStringLiteral("REPORT DATE ") + today,
             QStringLiteral("SCORE 61"),
             QStringLiteral("CATEGORY EXTREMELY SEVERE STRESS"),
             QStringLiteral("DEPRESSION 15 MODERATE"),
             QStringLiteral("ANXIETY 25 EXTREMELY SEVERE"),
             QStringLiteral("STRESS 21 MODERATE"),
             QStringLiteral("LOANS PENDING 2"),
             QStringLiteral("ABOUT THE LOANS Ghar ka loan Bike ka loan"),
             QStringLiteral("SIM CARDS More Than 3"),
             QStringLiteral("PURPOSE OF THE SIM CARDS Family ke liye"),
             QStringLiteral("SUGGESTION Chutti jaldi milni chahiye"),
             QStringLiteral("1 NK RAM SINGH Discipline mein kaisa hai? 7"),
             QStringLiteral("6 NK RAM SINGH ka koi loan chal raha hai? 5"),
             QStringLiteral("REVIEW SCORE 37.48"),
             QStringLiteral("BAND MILD STRESS"),
         }) {
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n---\n" + text));
    }
    // Every question with the wording and weight of the chosen option.
    const QList<QuestionsModal> seed = seedQuestions();
    // The labels of the first question serve for all rows, which holds because the seed questions
    // share the same four options. Their order a to d matches the weights 0 to 3.
    const QStringList labels{seed[0].labela, seed[0].labelb, seed[0].labelc, seed[0].labeld};
    for (int i = 0; i < seed.size(); ++i) {
        // For i = 6 this is number 7, its question, the third label and the weight 2. Runs of
        // blanks in the question are reduced to one, to match the extracted text.
        const QString row = QStringLiteral("%1 %2 %3 %4")
                                .arg(i + 1)
                                .arg(seed[i].question.simplified(), labels[i % 4])
                                .arg(i % 4);
        QVERIFY2(text.contains(row), qPrintable(row));
    }

    // A4 is 595 by 842 points; the width may be printed with decimals.
    QVERIFY2(
        report->info.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 842 pts \\(A4\\)")),
        qPrintable(report->info));
    // Takes the first word after "Pages:". If the entry is missing, the conversion gives 0 and the
    // next check fails.
    const int pages =
        report->info.section(QStringLiteral("Pages:"), 1).simplified().section(' ', 0, 0).toInt();
    QVERIFY2(pages >= 2, qPrintable(report->info));
    QVERIFY(text.contains(QStringLiteral("PAGE 1 OF %1").arg(pages)));
    // Both places take the same number, so with three pages this looks for "PAGE 3 OF 3".
    QVERIFY(text.contains(QStringLiteral("PAGE %1 OF %1").arg(pages)));
    // The question table's heading comes again on the page it runs on to.
    QVERIFY(text.count(QStringLiteral("NO. QUESTION ANSWER WEIGHT")) >= 2);
}

void TestReportPdf::withoutExaminationOrReview() {
    if (toolsMissing()) {
        QSKIP(kPdfToolsMissing);
    }
    TempHome home;
    auto p = seededProvider();
    // Status 0 with no score, answers or review: each section must still appear, with a dash or a
    // sentence in place of its content. A subscale shows two dashes, one for the sum and one for
    // the band.
    addSoldier(*p, {{"army_no", "A2"}, {"ExamStatus", "0"}});
    const auto report = reportOf(*p, "A2", home.path());
    QVERIFY(report);
    for (const QString& expected : {
             QStringLiteral("EXAMINATION EXAM NOT GIVEN"),
             QStringLiteral("SCORE \u2014"),
             QStringLiteral("DEPRESSION \u2014 \u2014"),
             QStringLiteral("STRESS \u2014 \u2014"),
             QStringLiteral("NO ANSWERS STORED"),
             QStringLiteral("SUGGESTION \u2014"),
             QStringLiteral("SENIOR JCO REVIEW NOT REVIEWED YET"),
             QStringLiteral("SCREENING HISTORY NO COMPLETED EXAMINATION"),
         }) {
        QVERIFY2(report->text.contains(expected), qPrintable(expected + "\n---\n" + report->text));
    }
    // The review's own lines must be gone, not just left without values.
    QVERIFY(!report->text.contains(QStringLiteral("REVIEW SCORE")));
}

// Every completed examination newest first with its category and bands, the reviews,
// and the score over time as a picture when two examinations have a date.
void TestReportPdf::screeningHistory() {
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {{"army_no", "H1"},
                    {"score", "61"},
                    {"ExamStatus", "1"},
                    {"answerlist", seedAnswerText(cyclingWeights())}});
    // Puts history rows straight into the tables, so the test can choose their dates. The values
    // come as a ready piece of SQL with their own quotes, and all four parts are filled in at
    // once, so their contents are not searched for place markers.
    const auto insert = [&](const QString& table, const QString& columns, const QString& values) {
        exec(*p, QStringLiteral("INSERT INTO %1 (army_no, bn, %2) VALUES ('H1', '%3', %4)")
                     .arg(table, columns, kBn, values));
    };
    // No date: this examination is listed as BEFORE HISTORY and comes last. The rows go in oldest
    // first, so the order in the report cannot simply be the order of insertion.
    insert("ExamHistory", "taken, score, answerlist",
           QStringLiteral("'', '12', '%1'").arg(seedAnswerText(allWeights(0))));
    // Score and answers do not match here on purpose: the category follows the stored score 20,
    // MODERATE, while the bands follow the answers, which are all 0.
    insert("ExamHistory", "taken, score, answerlist",
           QStringLiteral("'2025-03-02T10:00:00.000Z', '20', '%1'")
               .arg(seedAnswerText(allWeights(0))));
    // The second examination with a date; with fewer than two there would be no chart.
    insert("ExamHistory", "taken, score, answerlist",
           QStringLiteral("'2026-04-20T10:00:00.000Z', '61', '%1'")
               .arg(seedAnswerText(cyclingWeights())));
    insert("ReviewHistory", "taken, jcoreview, jcoanswervalue",
           "'2026-05-01T08:00:00.000Z', '37.48', '7,8,6,9,10,5'");

    const UserPtr soldier = p->findsoldier("H1", kBn);
    QVERIFY(soldier);
    const auto content = p->soldierreport(*soldier);
    QVERIFY(content);
    QTextDocument document;
    // Composing needs no PDF tools, so the chart is checked before the test can be skipped.
    ReportPdf::compose(document, *content);
    // The chart goes in as a picture of the document.
    QVERIFY(document.toHtml().contains(QStringLiteral("brevane://score-over-time")));

    if (toolsMissing()) {
        QSKIP(kPdfToolsMissing);
    }
    const auto report = reportOf(*p, "H1", home.path() + "/out");
    QVERIFY(report);
    for (const QString& expected : {
             // Each line is one table row read from left to right, so the expected text also fixes
             // the order of the columns.
             QStringLiteral("SCREENING HISTORY DATE SCORE CATEGORY DEPRESSION ANXIETY STRESS"),
             QStringLiteral("2026-04-20 61 EXTREMELY SEVERE STRESS MODERATE EXTREMELY SEVERE "
                            "MODERATE"),
             QStringLiteral("2025-03-02 20 MODERATE STRESS NORMAL NORMAL NORMAL"),
             QStringLiteral("BEFORE HISTORY 12 NORMAL STRESS NORMAL NORMAL NORMAL"),
             QStringLiteral("Score of each dated examination over time."),
             QStringLiteral("SENIOR JCO REVIEW ON SCORE BAND 2026-05-01 37.48 MILD STRESS"),
         }) {
        QVERIFY2(report->text.contains(expected), qPrintable(expected + "\n---\n" + report->text));
    }
    // The newest first.
    QVERIFY(report->text.indexOf("2026-04-20") < report->text.indexOf("2025-03-02"));
}

// What an operator or a soldier typed is printed as typed, never read as markup.
void TestReportPdf::storedTextsStayPlainText() {
    TempHome home;
    auto p = seededProvider();
    // Holds a tag, an entity, a picture and quotes. Taken as markup, the tag would vanish and the
    // entity would shrink to a single character.
    const QString typed = QStringLiteral("<b>not bold</b> &amp; <img src=\"x\"> \"quoted\"");
    addSoldier(*p, {{"army_no", "A3"}, {"ExamStatus", "1"}, {"suggestion", typed}});
    const UserPtr soldier = p->findsoldier("A3", kBn);
    QVERIFY(soldier);
    const auto content = p->soldierreport(*soldier);
    QVERIFY(content);
    QTextDocument document;
    ReportPdf::compose(document, *content);
    QVERIFY(document.toPlainText().contains(typed));
    // This soldier has no examination history and so no chart; a picture element could only come
    // from the typed text.
    QVERIFY(!document.toHtml().contains(QStringLiteral("<img")));
    if (toolsMissing()) {
        QSKIP(kPdfToolsMissing);
    }
    const auto report = reportOf(*p, "A3", home.path());
    QVERIFY(report);
    QVERIFY2(report->text.contains(typed), qPrintable(report->text));
}

void TestReportPdf::fontsAreTheProgramsOwn() {
    if (toolsMissing()) {
        QSKIP(kPdfToolsMissing);
    }
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {{"army_no", "A4"}, {"ExamStatus", "0"}});
    const auto report = reportOf(*p, "A4", home.path());
    QVERIFY(report);
    const auto fonts = pdfFonts(report->path);
    QVERIFY(fonts);
    // The tool's listing is searched for part of a name, as embedded fonts often carry a prefix.
    QVERIFY2(fonts->contains(QStringLiteral("Roboto")), qPrintable(*fonts));
    // The family name may be written with or without its blank.
    QVERIFY2(fonts->contains(QStringLiteral("NunitoSans")) ||
                 fonts->contains(QStringLiteral("Nunito Sans")),
             qPrintable(*fonts));
    // Every font travels inside the file ("emb" column "yes").
    for (const QString& line : fonts->split('\n').mid(2)) {
        // The two heading lines of the listing are already cut off; the line break at its end
        // leaves an empty piece, which is skipped.
        if (!line.trimmed().isEmpty()) {
            QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
        }
    }
}

// Slashes and a leading dot become underscores, so a name can neither lead to another folder nor
// be hidden. In "../x/y" the first dot and both slashes change and the second dot stays, giving
// "_._x_y". A name made of dots only has all of them replaced.
void TestReportPdf::fileNames_data() {
    QTest::addColumn<QString>("armyNo");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "15512345A"
                           << "15512345A-BREVANE-REPORT.pdf";
    QTest::newRow("slashes") << "../x/y"
                             << "_._x_y-BREVANE-REPORT.pdf";
    QTest::newRow("leading dot") << ".A1"
                                 << "_A1-BREVANE-REPORT.pdf";
    QTest::newRow("dots only") << ".."
                               << "__-BREVANE-REPORT.pdf";
}

void TestReportPdf::fileNames() {
    QFETCH(QString, armyNo);
    QFETCH(QString, file);
    TempHome home;
    auto p = seededProvider();
    addSoldier(*p, {{"army_no", armyNo}, {"ExamStatus", "0"}});
    // The army number itself is stored and looked up unchanged; only the file name is adapted.
    const UserPtr soldier = p->findsoldier(armyNo, kBn);
    QVERIFY(soldier);
    const QString folder = home.path() + QStringLiteral("/out");
    const ExportFiles::Written first = ReportPdf::write(*p, *soldier, folder);
    QVERIFY2(first.ok, qPrintable(first.error));
    QCOMPARE(QFileInfo(first.path).fileName(), file);
    // The file must lie directly in the chosen folder, even for the army number with slashes.
    QCOMPARE(QFileInfo(first.path).absolutePath(), QDir(folder).absolutePath());
    QCOMPARE(unixMode(first.path), 0600);
    // Writing the same report again must not replace the first; a number goes in before the
    // ending, as in "15512345A-BREVANE-REPORT-2.pdf".
    const ExportFiles::Written second = ReportPdf::write(*p, *soldier, folder);
    QVERIFY(second.ok);
    QCOMPARE(QFileInfo(second.path).fileName(),
             QString(file).replace(QStringLiteral(".pdf"), QStringLiteral("-2.pdf")));
    // Hidden files are counted too, so a temporary file left behind would make this more than two.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Needs the full application object, since fonts and text layout depend on Qt's GUI part.
QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
