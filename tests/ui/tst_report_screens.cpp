// The per-soldier report offered on screens, and the disagreement mark of a cell.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "AppFonts.h"
#include "PdfText.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "screens/DataPageuser.h"
#include "screens/ReportExport.h"
#include "widgets/AppColors.h"
#include "widgets/CellShape.h"
#include "widgets/Datalistwidget.h"
#include "widgets/DisagreementMark.h"
#include "widgets/PopupOverlay.h"
#include "widgets/SubscaleLines.h"
#include "widgets/TextStyles.h"

namespace {

const QString kBn = QStringLiteral("1 JAK RIF");

void addSoldier(CommonProvider& p, const QString& armyNo) {
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", armyNo},
                                         {"rank", "SEP"},
                                         {"name", "MOHAN LAL"},
                                         {"bn", kBn},
                                         {"score", "42"},
                                         {"ExamStatus", "1"},
                                         {"answerlist", seedAnswerText(allWeights(1))}}));
}

QStringList downloads() {
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files);
}

DataPageuser* openRoster(UiHarness& h) {
    h.provider().addedbn = kBn;
    h.routes().gotodatapageuser();
    if (!h.waitForScreen(QStringLiteral("DataPageuser"))) {
        return nullptr;
    }
    UiHarness::settle();
    return qobject_cast<DataPageuser*>(h.current());
}

// A tap on the examination cell of the first soldier, then on `choice` of the offer.
void chooseOnRoster(UiHarness& h, DataPageuser* roster, const QString& choice) {
    QTest::mouseClick(roster->cellAt(0, 9), Qt::LeftButton);
    UiHarness::settle();
    PopupOverlay* offer = topmostPopup(&h.window);
    QVERIFY(offer);
    click(offer, choice);
}

}  // namespace

class TestReportScreens : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void rosterOffersTheReport();
    void reportNotSavedSaysWhy();
    void offerForTheDataPage();
    void offerSuitsEveryWindow_data();
    void offerSuitsEveryWindow();
    void subscaleLinesForThePopup();
    void disagreementMarkOnACell();
    void disagreementMarkPainted();
};

void TestReportScreens::rosterOffersTheReport() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC/1A"));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);

    QTest::mouseClick(roster->cellAt(0, 9), Qt::LeftButton);
    UiHarness::settle();
    PopupOverlay* offer = topmostPopup(&h.window);
    QVERIFY(offer);
    QCOMPARE(offer->findChild<ElidedText*>(QStringLiteral("soldier"))->text(),
             QStringLiteral("JC/1A   SEP MOHAN LAL"));
    QVERIFY(offer->findChild<QAbstractButton*>(QStringLiteral("DOWNLOAD RESULT")));
    click(offer, QStringLiteral("REPORT"));
    QVERIFY(!topmostPopup(&h.window));
    QCOMPARE(downloads(), QStringList{QStringLiteral("JC_1A-BREVANE-REPORT.pdf")});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REPORT DOWNLOADED")});
    const QString path = QDir::homePath() + QStringLiteral("/Downloads/JC_1A-BREVANE-REPORT.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    file.close();

    // A second report never replaces the first.
    chooseOnRoster(h, roster, QStringLiteral("REPORT"));
    QCOMPARE(downloads(), QStringList({QStringLiteral("JC_1A-BREVANE-REPORT-2.pdf"),
                                       QStringLiteral("JC_1A-BREVANE-REPORT.pdf")}));

    if (const auto text = pdfText(path)) {
        QVERIFY2(text->contains(QStringLiteral("JC/1A")), qPrintable(*text));
        QVERIFY(text->contains(QStringLiteral("DEPRESSION 14 MODERATE")));
    }
}

void TestReportScreens::reportNotSavedSaysWhy() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"));
    // Downloads is a file here, so no folder can be made there.
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    chooseOnRoster(h, roster, QStringLiteral("REPORT"));
    QCOMPARE(h.notices().size(), 1);
    QVERIFY2(h.notices().first().startsWith(QStringLiteral("REPORT NOT SAVED: ")),
             qPrintable(h.notices().first()));
}

void TestReportScreens::offerForTheDataPage() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"));
    h.routes().gotodashboard(1);
    UiHarness::settle();
    const UserPtr soldier = h.provider().findsoldier(QStringLiteral("JC1A"), kBn);
    QVERIFY(soldier);
    soldier->answerlist.clear();  // as loads of all soldiers give them

    PopupOverlay* offer = ReportExport::offer(h.current(), h.provider(), soldier);
    QVERIFY(offer);
    QVERIFY(offer->findChild<QWidget*>(QStringLiteral("REPORT")));
    QVERIFY(!offer->findChild<QWidget*>(QStringLiteral("status")));
    click(offer, QStringLiteral("REPORT"));
    QCOMPARE(downloads(), QStringList{QStringLiteral("JC1A-BREVANE-REPORT.pdf")});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REPORT DOWNLOADED")});
    // The answers come from the soldier's row.
    if (const auto text =
            pdfText(QDir::homePath() + QStringLiteral("/Downloads/JC1A-BREVANE-REPORT.pdf"))) {
        QVERIFY2(text->contains(QStringLiteral("Kabhi-Kabhi mere saath aise hota hain.")),
                 qPrintable(*text));
    }
}

void TestReportScreens::offerSuitsEveryWindow_data() {
    windowSizes();
}

// The pop-up stands whole inside the window, its texts uncut, its buttons side by side.
void TestReportScreens::offerSuitsEveryWindow() {
    QFETCH(QSize, size);
    UiHarness h;
    h.window.resize(size);
    QVERIFY(h.provider().insertdata(Schema::Users, {{"army_no", "15512345678A"},
                                                    {"rank", "L/NK"},
                                                    {"name", "RAMESHWAR PRASAD CHAUDHARY"},
                                                    {"bn", kBn},
                                                    {"ExamStatus", "1"}}));
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    QTest::mouseClick(roster->cellAt(0, 9), Qt::LeftButton);
    UiHarness::settle();
    PopupOverlay* offer = topmostPopup(&h.window);
    QVERIFY(offer);
    offer->finishAnimation();
    UiHarness::settle();
    const QRect card = offer->card()->geometry();
    QVERIFY2(h.window.rect().contains(card),
             qPrintable(QStringLiteral("card %1x%2").arg(card.width()).arg(card.height())));
    for (ElidedText* text : offer->findChildren<ElidedText*>()) {
        QVERIFY2(!text->isElided(), qPrintable(text->text()));
    }
    auto* download = offer->findChild<QAbstractButton*>(QStringLiteral("DOWNLOAD RESULT"));
    auto* report = offer->findChild<QAbstractButton*>(QStringLiteral("REPORT"));
    QVERIFY(download && report);
    const QRect left(download->mapTo(offer, QPoint()), download->size());
    const QRect right(report->mapTo(offer, QPoint()), report->size());
    QVERIFY(card.contains(left) && card.contains(right));
    QVERIFY(left.right() < right.left());
}

// Read from the soldier's row, as the data page's records come without answers.
void TestReportScreens::subscaleLinesForThePopup() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"));
    const UserPtr soldier = h.provider().findsoldier(QStringLiteral("JC1A"), kBn);
    QVERIFY(soldier);
    soldier->answerlist.clear();
    SubscaleLines lines(h.provider().subscalelines(*soldier));
    QCOMPARE(lines.findChild<ElidedText*>(QStringLiteral("DEPRESSION"))->text(),
             QStringLiteral("DEPRESSION 14 MODERATE"));
    QCOMPARE(lines.findChild<ElidedText*>(QStringLiteral("ANXIETY"))->text(),
             QStringLiteral("ANXIETY 14 MODERATE"));
    QCOMPARE(lines.findChild<ElidedText*>(QStringLiteral("STRESS"))->text(),
             QStringLiteral("STRESS 14 NORMAL"));
    soldier->ExamStatus = QStringLiteral("2");
    SubscaleLines none(h.provider().subscalelines(*soldier));
    QCOMPARE(none.findChild<ElidedText*>(QStringLiteral("STRESS"))->text(),
             QStringLiteral("STRESS \u2014"));
}

void TestReportScreens::disagreementMarkOnACell() {
    Datalistwidget cell(CellShape::kMiddle, {.label = QStringLiteral("NORMAL STRESS")});
    cell.resize(200, 45);
    cell.show();
    DisagreementMark::attach(&cell, true);
    DisagreementMark::attach(&cell, true);  // once only
    const auto marks = cell.findChildren<QWidget*>(QStringLiteral("DISAGREE"));
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first()->toolTip(), QStringLiteral("SELF AND JCO RATINGS DISAGREE"));
    QVERIFY(marks.first()->isVisible());
    QCOMPARE(marks.first()->geometry().right(), cell.width() - 3);
    cell.resize(300, 45);
    QCOMPARE(marks.first()->geometry().right(), cell.width() - 3);
    DisagreementMark::attach(&cell, false);
    QVERIFY(!cell.findChild<QWidget*>(QStringLiteral("DISAGREE")));
}

void TestReportScreens::disagreementMarkPainted() {
    QImage image(200, 45, QImage::Format_ARGB32);
    image.fill(AppColors::darkBlue);
    QPainter painter(&image);
    DisagreementMark::paint(painter, image.rect());
    painter.end();
    const QRect area = DisagreementMark::area(image.rect());
    QVERIFY(image.rect().contains(area));
    QCOMPARE(image.pixelColor(area.right() - 2, area.top() + 2), AppColors::warning);
    QCOMPARE(image.pixelColor(100, 22), AppColors::darkBlue);
    QCOMPARE(image.pixelColor(area.left() + 1, area.bottom() - 1), AppColors::darkBlue);
}

QTEST_MAIN(TestReportScreens)
#include "tst_report_screens.moc"
