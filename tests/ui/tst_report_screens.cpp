// The per-soldier report offered on screens, and the disagreement mark of a cell.
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "AppFonts.h"
#include "DataPageRules.h"
#include "PdfText.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "screens/DataPage.h"
#include "screens/DataPageModel.h"
#include "screens/DataPageuser.h"
#include "screens/ReportExport.h"
#include "widgets/AppColors.h"
#include "widgets/CellShape.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/Datalistwidget.h"
#include "widgets/DisagreementMark.h"
#include "widgets/PopupOverlay.h"
#include "widgets/SubscaleLines.h"
#include "widgets/TextStyles.h"

namespace {

// The roster lists the battalion that openRoster puts into addedbn, so soldiers must be stored
// under this same text or row 0 stays empty. The CSV rows expected in dataPageSavesSubscales spell
// it out, so a change here has to be made there too.
const QString kBn = QStringLiteral("1 JAK RIF");

// Stores a soldier who has finished his examination with weight 1 for every answer: 42 answers add
// up to the score 42 and to 14 in each of the three subscales, the figures the tests look for. A
// failed QVERIFY leaves just this helper, so the calling test runs on and fails at a later check.
void addSoldier(CommonProvider& p, const QString& armyNo) {
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", armyNo},
                                         {"rank", "SEP"},
                                         {"name", "MOHAN LAL"},
                                         {"bn", kBn},
                                         {"score", "42"},
                                         {"ExamStatus", "1"},
                                         {"answerlist", seedAnswerText(allWeights(1))}}));
}

// A folder that does not exist gives an empty list, so isEmpty() also covers the case where
// nothing was ever written. The names come sorted, and callers compare the whole list in that
// order.
QStringList downloads() {
    return QDir(QDir::homePath() + QStringLiteral("/Downloads")).entryList(QDir::Files);
}

// The battalion is set before the route is taken, because the roster takes its title and rows from
// it. Returns null when the screen does not come up or is of another type, so callers check the
// result before they touch a cell.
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
    // If no offer opened, the helper ends here without a choice, and the caller's check on the
    // files or notices then fails.
    QVERIFY(offer);
    click(offer, choice);
}

// Opens the page in the admin role, which is set before the route is taken. The screen on show is
// not enough: its soldiers are there once isLoaded() holds, and the last settle lets the table lay
// itself out, so that cell positions can be trusted for taps. Null means the page did not come up
// or did not load.
DataPage* openDataPage(UiHarness& h) {
    h.providers.usertype = QStringLiteral("admin");
    h.routes().gotodatapage();
    if (!h.waitForScreen(QStringLiteral("DataPage"))) {
        return nullptr;
    }
    auto* page = qobject_cast<DataPage*>(h.current());
    // The null test comes first, so the waiting lambda never calls isLoaded() through a null
    // pointer.
    if (!page || !QTest::qWaitFor([&] { return page->isLoaded(); })) {
        return nullptr;
    }
    UiHarness::settle();
    return page;
}

// Three soldiers for the data page: A1 rates himself EXTREMELY SEVERE STRESS (score
// 42, every answer 1) where his JCO sees NORMAL STRESS (45.00): they disagree. A2
// agrees with his JCO. A3 has not been examined.
void addDataPageSoldiers(CommonProvider& p) {
    // A1 and A2 share these answers, so their own ratings are equal and the JCO's figure alone
    // makes the difference between them.
    const QString answers = seedAnswerText(allWeights(1));
    const QList<Assignments> rows{
        {{"army_no", "A1"},
         {"bn", kBn},
         {"score", "42"},
         {"ExamStatus", "1"},
         {"answerlist", answers},
         {"isjcoreview", "1"},
         {"jcoreview", "45.00"}},
        {{"army_no", "A2"},
         {"bn", kBn},
         {"score", "42"},
         {"ExamStatus", "1"},
         {"answerlist", answers},
         {"isjcoreview", "1"},
         {"jcoreview", "5.00"}},
        {{"army_no", "A3"}, {"bn", kBn}, {"ExamStatus", "0"}},
    };
    for (const Assignments& row : rows) {
        QVERIFY(p.insertdata(Schema::Users, row));
    }
}

// The rectangle is in viewport coordinates, which suit clicks, hover events and a grabbed picture
// of the viewport alike. An index outside the model gives an empty rectangle.
QRect cellRect(DataPage* page, int row, int column) {
    return page->table()->visualRect(page->table()->model()->index(row, column));
}

// The cells are painted by a delegate and are no widgets of their own, so the click goes to the
// viewport at the cell's centre.
void tapCell(DataPage* page, int row, int column) {
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                      cellRect(page, row, column).center());
    UiHarness::settle();
}

// The hover hint the table shows at `pos` of its viewport.
QString hintAt(DataPage* page, QPoint pos) {
    QWidget* viewport = page->table()->viewport();
    // Sending the help event directly gives the answer at once, without the delay of a real hover.
    // The event needs the same point twice, in viewport and in screen coordinates.
    QHelpEvent event(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    // The text is read while the tip is still up. With no tip on show the answer is an empty
    // string, which no expected hint equals.
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

}  // namespace

// Each test builds its own UiHarness, stores its soldiers, opens a screen and then judges three
// outcomes: the pop-up on show, the files in Downloads and the notices. Tests that compare
// downloads() with a full list count on the folder being empty when they start.
class TestReportScreens : public QObject {
    Q_OBJECT

  private slots:
    // The fonts are loaded once before any test, since the checks for cut texts and for pop-up
    // sizes depend on the width of the letters.
    void initTestCase() { loadAppFonts(); }
    void rosterOffersTheReport();
    void reportNotSavedSaysWhy();
    void offerForTheDataPage();
    void offerSuitsEveryWindow_data();
    void offerSuitsEveryWindow();
    void subscaleLinesForThePopup();
    void disagreementMarkOnACell();
    void disagreementMarkPainted();
    void dataPageMarksDisagreement();
    void dataPageSelfEvaluationShowsSubscales();
    void dataPageSavesSubscales();
    void dataPageArmyNumberOffersTheReport();
};

// Follows a report from the tap to the file. The army number has a slash, which cannot stand in a
// file name: the file is called JC_1A, while the pop-up, the audit entry and the PDF text keep
// JC/1A.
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
    // Choosing closes the offer, so the roster is free for the second report further down.
    QVERIFY(!topmostPopup(&h.window));
    QCOMPARE(downloads(), QStringList{QStringLiteral("JC_1A-BREVANE-REPORT.pdf")});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REPORT DOWNLOADED")});
    // The audit query below takes the newest entry, so it has to run before the second report adds
    // another one.
    const QString path = QDir::homePath() + QStringLiteral("/Downloads/JC_1A-BREVANE-REPORT.pdf");
    // The audit log records the report with its file.
    QCOMPARE(scalar(h.provider(), QStringLiteral("SELECT action || '|' || target || '|' || detail "
                                                 "FROM AuditLog ORDER BY id DESC LIMIT 1")),
             QStringLiteral("REPORT EXPORTED|%1|soldier JC/1A; bn %2").arg(path, kBn));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // These five bytes open a PDF file, so an empty file or one of another kind fails here even
    // where no tool can read its text.
    QVERIFY(file.read(5) == "%PDF-");
    file.close();

    // A second report never replaces the first.
    chooseOnRoster(h, roster, QStringLiteral("REPORT"));
    // The second file gets the suffix -2. It is listed first because the hyphen after REPORT sorts
    // before the full stop.
    QCOMPARE(downloads(), QStringList({QStringLiteral("JC_1A-BREVANE-REPORT-2.pdf"),
                                       QStringLiteral("JC_1A-BREVANE-REPORT.pdf")}));

    // The text can be read where the PDF tools are installed. Elsewhere this block is passed over
    // and the checks above still count.
    if (const auto text = pdfText(path)) {
        QVERIFY2(text->contains(QStringLiteral("JC/1A")), qPrintable(*text));
        QVERIFY(text->contains(QStringLiteral("DEPRESSION 14 MODERATE")));
    }
}

// The path where saving fails: the user must get one notice with the reason, and no word of
// success.
void TestReportScreens::reportNotSavedSaysWhy() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"));
    // Downloads is a file here, so no folder can be made there.
    QFile blocker(QDir::homePath() + QStringLiteral("/Downloads"));
    // Opening for writing creates the file. It has to happen before the report is chosen, while
    // Downloads does not yet exist as a folder, because a folder cannot be opened this way.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataPageuser* roster = openRoster(h);
    QVERIFY(roster);
    chooseOnRoster(h, roster, QStringLiteral("REPORT"));
    QCOMPARE(h.notices().size(), 1);
    // The reason after the colon is left out of the comparison; the start of the notice is what is
    // fixed.
    QVERIFY2(h.notices().first().startsWith(QStringLiteral("REPORT NOT SAVED: ")),
             qPrintable(h.notices().first()));
}

// Calls ReportExport::offer directly with a record that has lost its answers, and shows that the
// report still has them.
void TestReportScreens::offerForTheDataPage() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"));
    // The offer is opened on the current screen, so some screen has to be up first. The dashboard
    // serves for that.
    h.routes().gotodashboard(1);
    UiHarness::settle();
    const UserPtr soldier = h.provider().findsoldier(QStringLiteral("JC1A"), kBn);
    QVERIFY(soldier);
    soldier->answerlist.clear();  // as loads of all soldiers give them

    PopupOverlay* offer = ReportExport::offer(h.current(), h.provider(), soldier);
    QVERIFY(offer);
    QVERIFY(offer->findChild<QWidget*>(QStringLiteral("REPORT")));
    // The roster's offer carries a status text. This one is opened without a status and must not
    // show the field at all.
    QVERIFY(!offer->findChild<QWidget*>(QStringLiteral("status")));
    click(offer, QStringLiteral("REPORT"));
    QCOMPARE(downloads(), QStringList{QStringLiteral("JC1A-BREVANE-REPORT.pdf")});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REPORT DOWNLOADED")});
    // The answers come from the soldier's row.
    if (const auto text =
            pdfText(QDir::homePath() + QStringLiteral("/Downloads/JC1A-BREVANE-REPORT.pdf"))) {
        // The sentence is the wording of a question. The record in memory had no answers left, so
        // it can have come from the database alone.
        QVERIFY2(text->contains(QStringLiteral("Kabhi-Kabhi mere saath aise hota hain.")),
                 qPrintable(*text));
    }
}

void TestReportScreens::offerSuitsEveryWindow_data() {
    // Supplies the column `size`, one row for each window size, which the test fetches under that
    // name.
    windowSizes();
}

// The pop-up stands whole inside the window, its texts uncut, its buttons side by side.
void TestReportScreens::offerSuitsEveryWindow() {
    QFETCH(QSize, size);
    UiHarness h;
    // The size is set before the roster opens, so roster and pop-up are both laid out for it.
    h.window.resize(size);
    // A long number and a long name put the texts under strain. ExamStatus 1 is enough to get the
    // offer with its two buttons; no answers or score are needed, as nothing is exported.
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
    // The card is measured at its resting place, not halfway through its opening movement.
    offer->finishAnimation();
    UiHarness::settle();
    // The card's geometry is relative to the offer. Comparing it with the window's rectangle holds
    // while the offer covers the window from its top left corner.
    const QRect card = offer->card()->geometry();
    QVERIFY2(h.window.rect().contains(card),
             qPrintable(QStringLiteral("card %1x%2").arg(card.width()).arg(card.height())));
    for (ElidedText* text : offer->findChildren<ElidedText*>()) {
        QVERIFY2(!text->isElided(), qPrintable(text->text()));
    }
    auto* download = offer->findChild<QAbstractButton*>(QStringLiteral("DOWNLOAD RESULT"));
    auto* report = offer->findChild<QAbstractButton*>(QStringLiteral("REPORT"));
    QVERIFY(download && report);
    // Both buttons are mapped into the offer's coordinates, the same as the card's, so that the
    // three rectangles can be compared.
    const QRect left(download->mapTo(offer, QPoint()), download->size());
    const QRect right(report->mapTo(offer, QPoint()), report->size());
    QVERIFY(card.contains(left) && card.contains(right));
    // right() is the last column inside a rectangle. A button at x 10 with width 100 ends at 109,
    // so its neighbour may start at 110 but not share a column.
    QVERIFY(left.right() < right.left());
}

// Read from the soldier's row, as the data page's records come without answers.
void TestReportScreens::subscaleLinesForThePopup() {
    UiHarness h;
    addSoldier(h.provider(), QStringLiteral("JC1A"));
    const UserPtr soldier = h.provider().findsoldier(QStringLiteral("JC1A"), kBn);
    QVERIFY(soldier);
    soldier->answerlist.clear();
    // The widget has no parent and is never shown; its texts can be read all the same.
    SubscaleLines lines(h.provider().subscalelines(*soldier));
    // Each subscale has its own limits: the same 14 reads MODERATE for depression and anxiety but
    // NORMAL for stress.
    QCOMPARE(lines.findChild<ElidedText*>(QStringLiteral("DEPRESSION"))->text(),
             QStringLiteral("DEPRESSION 14 MODERATE"));
    QCOMPARE(lines.findChild<ElidedText*>(QStringLiteral("ANXIETY"))->text(),
             QStringLiteral("ANXIETY 14 MODERATE"));
    QCOMPARE(lines.findChild<ElidedText*>(QStringLiteral("STRESS"))->text(),
             QStringLiteral("STRESS 14 NORMAL"));
    // The status changes in the record alone, while the stored row still says 1 and keeps its
    // answers. The dashes below show that the record's status decides.
    soldier->ExamStatus = QStringLiteral("2");
    SubscaleLines none(h.provider().subscalelines(*soldier));
    QCOMPARE(none.findChild<ElidedText*>(QStringLiteral("STRESS"))->text(),
             QStringLiteral("STRESS \u2014"));
}

// The mark as a child widget of a cell: attached once, kept at the right edge, and taken away
// again.
void TestReportScreens::disagreementMarkOnACell() {
    Datalistwidget cell(CellShape::kMiddle, {.label = QStringLiteral("NORMAL STRESS")});
    cell.resize(200, 45);
    cell.show();
    // The cell is already on show here. A child added to a visible widget stays hidden until it is
    // shown, so attach has to see to that itself, as the check on isVisible() confirms.
    DisagreementMark::attach(&cell, true);
    DisagreementMark::attach(&cell, true);  // once only
    const auto marks = cell.findChildren<QWidget*>(QStringLiteral("DISAGREE"));
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first()->toolTip(), QStringLiteral("SELF AND JCO RATINGS DISAGREE"));
    QVERIFY(marks.first()->isVisible());
    // In a cell 200 wide the last column is 199 and the mark ends at 197, which leaves two columns
    // free at the edge.
    QCOMPARE(marks.first()->geometry().right(), cell.width() - 3);
    cell.resize(300, 45);
    // No events are settled between the resize and this check, so the mark has to follow at once:
    // its right edge is now at 297.
    QCOMPARE(marks.first()->geometry().right(), cell.width() - 3);
    DisagreementMark::attach(&cell, false);
    // The search runs before any event is handled. A mark merely set down for later deletion would
    // still be found and fail the test.
    QVERIFY(!cell.findChild<QWidget*>(QStringLiteral("DISAGREE")));
}

// The same mark drawn with a painter, as the table's delegate needs it, since its cells are no
// widgets.
void TestReportScreens::disagreementMarkPainted() {
    QImage image(200, 45, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Filling it gives a known ground against which the
    // untouched places can be checked.
    image.fill(AppColors::darkBlue);
    QPainter painter(&image);
    DisagreementMark::paint(painter, image.rect());
    // Painting is ended before the pixels are read.
    painter.end();
    const QRect area = DisagreementMark::area(image.rect());
    QVERIFY(image.rect().contains(area));
    // The three samples pin down the shape: coloured near the top right corner of its area, bare
    // near the bottom left corner, and bare in the middle of the cell. A mark filling its whole
    // area would fail.
    QCOMPARE(image.pixelColor(area.right() - 2, area.top() + 2), AppColors::warning);
    QCOMPARE(image.pixelColor(100, 22), AppColors::darkBlue);
    QCOMPARE(image.pixelColor(area.left() + 1, area.bottom() - 1), AppColors::darkBlue);
}

// The mark is the model's, worked out for the rows the view asks for; the delegate paints it and
// gives it its own hint.
void TestReportScreens::dataPageMarksDisagreement() {
    UiHarness h;
    // The window is large so that the evaluation column and the first three rows lie inside the
    // viewport. A cell scrolled out of sight could be neither sampled nor hovered.
    h.window.resize(1920, 1080);
    addDataPageSoldiers(h.provider());
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    QAbstractItemModel* model = page->table()->model();
    using namespace DataPageRules;
    // A cell without a value for this role gives an invalid variant, which toBool() turns into
    // false, so it counts as unmarked.
    const auto marked = [&](int row, int column) {
        return model->index(row, column).data(DataCellDelegate::DisagreeRole).toBool();
    };
    QCOMPARE(model->index(0, ArmyNo).data().toString(), QStringLiteral("A1"));
    QVERIFY(marked(0, SelfEvaluation));
    // The mark belongs to the self evaluation alone, although the disagreement concerns the JCO's
    // cell just as much.
    QVERIFY(!marked(0, JcoEvaluation));
    QVERIFY(!marked(0, ArmyNo));
    QVERIFY(!marked(1, SelfEvaluation));
    // A3 has neither a rating of his own nor a review, so there is nothing to disagree about.
    QVERIFY(!marked(2, SelfEvaluation));

    // Cell positions are used directly as pixel positions in this picture, which holds at a device
    // pixel ratio of 1.
    const QImage shot = page->table()->viewport()->grab().toImage();

    const auto markColour = [&](int row) {
        const QRect mark = DisagreementMark::area(cellRect(page, row, SelfEvaluation));
        return shot.pixelColor(mark.right() - 3, mark.top() + 2);
    };
    QCOMPARE(markColour(0), AppColors::warning);
    // The same corner in A2's row must stay free of the warning colour, so the colour in A1's row
    // comes from the mark and not from the cell.
    QVERIFY(markColour(1) != AppColors::warning);

    const QRect cell = cellRect(page, 0, SelfEvaluation);
    const QRect mark = DisagreementMark::area(cell);
    QCOMPARE(hintAt(page, mark.center()), QStringLiteral("SELF AND JCO RATINGS DISAGREE"));
    // Ten pixels from the left edge is still the same cell but outside the mark, so the hint
    // depends on the position and not just on the cell.
    QCOMPARE(hintAt(page, QPoint(cell.left() + 10, cell.center().y())), TapHint);
    QCOMPARE(hintAt(page, DisagreementMark::area(cellRect(page, 1, SelfEvaluation)).center()),
             TapHint);

    // A review changed and the page drawn again: the mark follows the new label.
    page->model()->soldiers().at(1)->jcoCategory = QStringLiteral("NORMAL STRESS");
    // The label was changed in memory, with no new row stored. Redrawing must work the mark out
    // anew: a false kept from the first pass would leave A2 unmarked although his ratings now
    // differ.
    h.provider().notifyListeners();
    UiHarness::settle();
    QVERIFY(marked(1, SelfEvaluation));
}

void TestReportScreens::dataPageSelfEvaluationShowsSubscales() {
    UiHarness h;
    addDataPageSoldiers(h.provider());
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // Row 0 has answers and shows figures. Row 2 has not been examined and shows a dash in every
    // line instead of a zero.
    const QList<std::pair<int, QStringList>> cases{
        {0, {"DEPRESSION 14 MODERATE", "ANXIETY 14 MODERATE", "STRESS 14 NORMAL"}},
        {2, {"DEPRESSION \u2014", "ANXIETY \u2014", "STRESS \u2014"}},
    };
    for (const auto& [row, lines] : cases) {
        tapCell(page, row, DataPageRules::SelfEvaluation);
        PopupOverlay* popup = topmostPopup(&h.window);
        QVERIFY(popup);
        auto* subscales = popup->findChild<QWidget*>(QStringLiteral("SUBSCALES"));
        QVERIFY(subscales);
        auto* category = popup->findChild<ElidedText*>(QStringLiteral("text"));
        QVERIFY(category);
        // Below the category, one line each.
        QVERIFY(subscales->mapTo(popup, QPoint()).y() > category->mapTo(popup, QPoint()).y());
        QStringList shown;
        // The names are walked in the order of the expected lists, so the two lists can be
        // compared as they are.
        for (const char* name : {"DEPRESSION", "ANXIETY", "STRESS"}) {
            shown << subscales->findChild<ElidedText*>(name)->text();
        }
        QCOMPARE(shown, lines);
        closeTopmostPopup(&h.window);
        // The old pop-up has to be gone before the next tap, or topmostPopup could return it again
        // in the next round.
        QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));
    }
    // The other pop-ups have no subscales.
    tapCell(page, 0, DataPageRules::JcoEvaluation);
    QVERIFY(topmostPopup(&h.window));
    QVERIFY(!topmostPopup(&h.window)->findChild<QWidget*>(QStringLiteral("SUBSCALES")));
}

// Saves twice: with no soldiers, which writes no file, and then with three, whose lines are
// compared field by field.
void TestReportScreens::dataPageSavesSubscales() {
    UiHarness h;
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    click(page, QStringLiteral("SAVE SUBSCALES"));
    QVERIFY(downloads().isEmpty());
    QCOMPARE(h.notices(), QStringList{QStringLiteral("NO DATA TO DOWNLOAD")});

    addDataPageSoldiers(h.provider());
    // The soldiers were stored while the page was already open. Leaving for the dashboard and
    // coming back makes it load them, and `page` is fetched anew because the earlier screen may be
    // gone.
    h.routes().gotodashboard(1);
    page = openDataPage(h);
    QVERIFY(page);
    // The first notice has to fade before the second save, or the list compared below would hold
    // both.
    QVERIFY(QTest::qWaitFor([&] { return h.notices().isEmpty(); }, 5000));
    // Every soldier, whatever the filter shows.
    page->chooseMaritalStatus(QStringLiteral("MARRIED"));
    // The soldiers were stored without a marital status, so this filter matches none of them, yet
    // all three must be in the file.
    UiHarness::settle();
    click(page, QStringLiteral("SAVE SUBSCALES"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("SUBSCALES SAVED SUCCESSFULLY")});
    const QStringList files = downloads();
    QCOMPARE(files.size(), 1);
    // The name begins with date and time, as in 05-03-2021-14-07-59BREVANE-SUBSCALES.csv. The
    // pattern accepts any digits, so the clock does not matter.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^\\d\\d-\\d\\d-\\d{4}-\\d\\d-\\d\\d-\\d\\dBREVANE-SUBSCALES\\.csv$"))
            .match(files.first())
            .hasMatch(),
        qPrintable(files.first()));
    const QString path = QDir::homePath() + QStringLiteral("/Downloads/") + files.first();
    // Mode 0600 lets the owner alone read and write the file, which holds personal ratings.
    QCOMPARE(unixMode(path), 0600);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    // The heading and three soldiers give four parts. A line break after the last row would make a
    // fifth, empty one. Splitting at \n can leave a \r behind, hence trimmed() below.
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows[0].startsWith("ARMY NO.,BN,SCORE,DEPRESSION"));
    const QByteArray dash("\xE2\x80\x94");
    QCOMPARE(rows[1].trimmed(), QByteArray("A1,1 JAK RIF,42,14,MODERATE,14,MODERATE,14,NORMAL,"
                                           "NORMAL STRESS,DISAGREE"));
    // A2's ratings agree, so the last field is empty, but its comma stays and the columns keep
    // their places.
    QCOMPARE(rows[2].trimmed(), QByteArray("A2,1 JAK RIF,42,14,MODERATE,14,MODERATE,14,NORMAL,"
                                           "EXTREMELY SEVERE STRESS,"));
    // A3 has an empty score field, then dashes, so a missing result cannot be taken for a zero.
    QVERIFY2(rows[3].startsWith("A3,1 JAK RIF,," + dash + "," + dash), rows[3].constData());
}

void TestReportScreens::dataPageArmyNumberOffersTheReport() {
    UiHarness h;
    addDataPageSoldiers(h.provider());
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    tapCell(page, 0, DataPageRules::ArmyNo);
    PopupOverlay* offer = topmostPopup(&h.window);
    QVERIFY(offer);
    // A1 was stored without rank and name, so only the start of the line is compared.
    QVERIFY(offer->findChild<ElidedText*>(QStringLiteral("soldier"))->text().startsWith("A1"));
    QVERIFY(downloads().isEmpty());
    click(offer, QStringLiteral("REPORT"));
    UiHarness::settle();
    QCOMPARE(downloads(), QStringList{QStringLiteral("A1-BREVANE-REPORT.pdf")});
    QCOMPARE(h.notices(), QStringList{QStringLiteral("REPORT DOWNLOADED")});
    const QString path = QDir::homePath() + QStringLiteral("/Downloads/A1-BREVANE-REPORT.pdf");
    QCOMPARE(unixMode(path), 0600);
    const std::optional<QString> text = pdfText(path);
    if (!text) {
        // The file, its mode and the notice have been checked by now. The skip makes it visible in
        // the results that the PDF's text was not read.
        QSKIP(kPdfToolsMissing);
    }
    QVERIFY(text->contains(QStringLiteral("DEPRESSION 14 MODERATE")));
    QVERIFY(text->contains(QStringLiteral("EXTREMELY SEVERE STRESS")));
}

// The Q_OBJECT class stands in this source file, so the generated moc file has to be included
// after it.
QTEST_MAIN(TestReportScreens)
#include "tst_report_screens.moc"
