// Screening history on the data page: the SELF EVALUATION pop-up's list, the trend
// mark of a soldier who got worse, and the DUE filter.
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QToolTip>

#include "AppFonts.h"
#include "DataPageRules.h"
#include "History.h"
#include "Schema.h"
#include "SeedAnswers.h"
#include "UiHarness.h"
#include "screens/DataPage.h"
#include "screens/DataPageModel.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"
#include "widgets/TrendMark.h"

using namespace DataPageRules;

namespace {

// The unit goes into both the Users row and the ExamHistory rows, so a soldier and his history
// agree on it as well as on the army number.
const QString kBn = QStringLiteral("1 JAK RIF");

// Soldiers appear on the page in the order of these calls, and the tests address them by row
// number: the first one added is row 0. The returned row id is there for a caller that needs it.
qint64 addSoldier(CommonProvider& p, const QString& armyNo, const QString& status,
                  const QString& score = {}) {
    Assignments row{{"army_no", armyNo}, {"bn", kBn}, {"name", "RAM"}, {"ExamStatus", status}};
    // Without a score the column is left out of the insert, which is not the same as storing an
    // empty text.
    if (!score.isEmpty()) {
        row.append({QStringLiteral("score"), score});
    }
    // QVERIFY cannot be used in a function that returns a value, because it expands to a bare
    // return. qFatal ends the whole program instead.
    if (!p.insertdata(Schema::Users, row)) {
        qFatal("cannot add a soldier");
    }
    return p.database->getLastInsertRowid();
}

// An examination of `armyNo` completed `monthsAgo` months before today (UTC), or
// before history was kept (monthsAgo < 0).
void examined(CommonProvider& p, const QString& armyNo, const QString& score, int monthsAgo,
              int weight = 1) {
    // With `monthsAgo` 8 this is the UTC date eight months back at 09:30. addMonths falls back to
    // the last day of a shorter month, so 31 March less one month is the end of February. A
    // negative value gives a null string, which is bound below as an empty text and not as NULL.
    const QString moment =
        monthsAgo < 0 ? QString()
                      : QDateTime(QDateTime::currentDateTimeUtc().date().addMonths(-monthsAgo),
                                  QTime(9, 30), QTimeZone::utc())
                            .toString(Qt::ISODateWithMs);
    // The row goes straight into the table, so its date can lie in the past. SQLiteCpp numbers the
    // parameters from 1, copies bound strings, so the temporaries may die before exec(), and
    // throws if the insert fails.
    SQLite::Statement insert(*p.database,
                             "INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist) "
                             "VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, armyNo.toStdString());
    insert.bind(2, kBn.toStdString());
    insert.bind(3, moment.toStdString());
    insert.bind(4, score.toStdString());
    // The answers share one weight and are independent of `score`. A row may thus hold a score of
    // 20 with answers of 0, which shows whether a text on screen comes from the score or from the
    // answers.
    insert.bind(5, seedAnswerText(allWeights(weight)).toStdString());
    insert.exec();
}

// Soldiers and examinations have to be stored before this call, since the page reads them as it
// opens. Returns null if the screen does not come up or does not finish loading, so callers check
// the result first.
DataPage* openDataPage(UiHarness& h) {
    h.providers.usertype = QStringLiteral("admin");
    h.routes().gotodatapage();
    if (!h.waitForScreen(QStringLiteral("DataPage"))) {
        return nullptr;
    }
    auto* page = qobject_cast<DataPage*>(h.current());
    if (!page || !QTest::qWaitFor([&] { return page->isLoaded(); })) {
        return nullptr;
    }
    UiHarness::settle();
    return page;
}

// Reads the model and not the painted table, so rows scrolled out of view are included.
QStringList shownArmyNos(DataPage* page) {
    QStringList out;
    const QAbstractItemModel* model = page->table()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        out << model->index(r, ArmyNo).data().toString();
    }
    return out;
}

// The rectangle is in viewport coordinates, which is why clicks, tool tips and the screenshot also
// go through the viewport.
QRect cellRect(DataPage* page, int row, int column) {
    return page->table()->visualRect(page->table()->model()->index(row, column));
}

void tapCell(DataPage* page, int row, int column) {
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                      cellRect(page, row, column).center());
    UiHarness::settle();
}

// Sends the help event directly, so there is no hover delay to wait for. The result is empty when
// no tool tip is showing.
QString hintAt(DataPage* page, QPoint pos) {
    QWidget* viewport = page->table()->viewport();
    QHelpEvent event(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// Searches all levels below `parent` and keeps the order of the child lists, not of the positions
// on screen. An unknown name gives an empty list, which the tests use to show that a line is
// absent.
QStringList texts(QWidget* parent, const QString& name) {
    QStringList out;
    for (ElidedText* text : parent->findChildren<ElidedText*>(name)) {
        out << text->text();
    }
    return out;
}

}  // namespace

// Each test builds its own UiHarness with its own soldiers, so the tests can expect exact lists
// and do not depend on the order in which they run.
class TestHistoryScreens : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void popupListsTheHistory();
    void leftMidwayShowsLastCompleted();
    void trendMark();
    void dueFilter();
};

// The examinations are stored from oldest to newest and expected from newest to oldest, with the
// undated one last. Insertion order alone would therefore fail.
void TestHistoryScreens::popupListsTheHistory() {
    UiHarness h;
    CommonProvider& p = h.provider();
    addSoldier(p, "A1", "1", "42");
    examined(p, "A1", "20", -1, 0);  // before history; answers all 0 give other subscales
    examined(p, "A1", "10", 8, 0);
    examined(p, "A1", "42", 1, 1);
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    tapCell(page, 0, SelfEvaluation);
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    QWidget* history = popup->findChild<QWidget*>(QStringLiteral("SCREENING HISTORY"));
    QVERIFY(history);
    // The soldier's latest examination is complete, so the separate line for an interrupted one
    // must be missing.
    QVERIFY(!popup->findChild<QWidget*>(QStringLiteral("LAST COMPLETED")));
    // Taken in UTC as in examined(), because the local date can differ from it by a day.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    QCOMPARE(texts(history, "when"),
             (QStringList{today.addMonths(-1).toString("yyyy-MM-dd"),
                          today.addMonths(-8).toString("yyyy-MM-dd"), "BEFORE HISTORY"}));
    QCOMPARE(texts(history, "score"), (QStringList{"42", "10", "20"}));
    // The category follows the stored score: 20 reads MODERATE although the answers of that row
    // are all 0.
    QCOMPARE(texts(history, "category"),
             (QStringList{"EXTREMELY SEVERE STRESS", "NORMAL STRESS", "MODERATE STRESS"}));
    // The bands follow the answers. Weight 1 throughout gives moderate, moderate and normal;
    // weight 0 in the oldest row gives normal three times, whatever its score of 20 says.
    QCOMPARE(texts(history, "bands").constFirst(),
             QStringLiteral("DEPRESSION MODERATE \u00B7 ANXIETY MODERATE \u00B7 STRESS NORMAL"));
    QCOMPARE(texts(history, "bands").constLast(),
             QStringLiteral("DEPRESSION NORMAL \u00B7 ANXIETY NORMAL \u00B7 STRESS NORMAL"));
    // Under the subscales, inside the pop-up.
    auto* subscales = popup->findChild<QWidget*>(QStringLiteral("SUBSCALES"));
    QVERIFY(subscales);
    // The two widgets may have different parents, so their own y() values are not comparable;
    // mapTo brings both into the pop-up's coordinates.
    QVERIFY(history->mapTo(popup, QPoint()).y() > subscales->mapTo(popup, QPoint()).y());
    QVERIFY(history->isVisible());
}

void TestHistoryScreens::leftMidwayShowsLastCompleted() {
    UiHarness h;
    CommonProvider& p = h.provider();
    // Re-examination opened and left: the row says so, the history keeps the result.
    addSoldier(p, "A1", "2", "0");
    // The Users row now holds a score of 0, so the 30 expected below can come from the history
    // alone.
    examined(p, "A1", "30", 2);
    addSoldier(p, "A2", "0");
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    QCOMPARE(page->table()->model()->index(0, SelfEvaluation).data().toString(),
             QStringLiteral("EXAM LEFT IN MID WAY"));
    tapCell(page, 0, SelfEvaluation);
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    const QString date =
        QDateTime::currentDateTimeUtc().date().addMonths(-2).toString("yyyy-MM-dd");
    QCOMPARE(texts(popup, "LAST COMPLETED"),
             QStringList{QStringLiteral("LAST COMPLETED: %1 30 SEVERE STRESS").arg(date)});
    // The second tap must wait until this pop-up is gone, or topmostPopup() could still return the
    // first soldier's.
    closeTopmostPopup(&h.window);
    QVERIFY(QTest::qWaitFor([&] { return topmostPopup(&h.window) == nullptr; }));

    // Never examined: no line, and the list says so.
    tapCell(page, 1, SelfEvaluation);
    popup = topmostPopup(&h.window);
    QVERIFY(popup);
    QVERIFY(texts(popup, "LAST COMPLETED").isEmpty());
    QCOMPARE(texts(popup, "NO COMPLETED EXAMINATION"), QStringList{"NO COMPLETED EXAMINATION"});
}

// Going from NORMAL to EXTREMELY SEVERE sets the mark. A rise of one step, from NORMAL to MILD,
// does not, and neither does an improvement or a soldier without examinations.
void TestHistoryScreens::trendMark() {
    UiHarness h;
    h.window.resize(1920, 1080);
    CommonProvider& p = h.provider();
    addSoldier(p, "W1", "1", "42");  // NORMAL, then EXTREMELY SEVERE: worse
    examined(p, "W1", "5", 7);
    examined(p, "W1", "42", 1);
    addSoldier(p, "S1", "1", "16");  // NORMAL, then MILD: one step only
    examined(p, "S1", "5", 7);
    examined(p, "S1", "16", 1);
    addSoldier(p, "B1", "1", "5");  // better
    examined(p, "B1", "42", 7);
    examined(p, "B1", "5", 1);
    addSoldier(p, "N1", "0");
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    // The row numbers 0 to 3 used below rest on this order.
    QCOMPARE(shownArmyNos(page), (QStringList{"W1", "S1", "B1", "N1"}));
    QAbstractItemModel* model = page->table()->model();
    // A model that returns nothing for the role reads as false here.
    const auto worse = [&](int row, int column) {
        return model->index(row, column).data(DataCellDelegate::WorseRole).toBool();
    };
    QVERIFY(worse(0, SelfEvaluation));
    QVERIFY(!worse(0, JcoEvaluation));
    QVERIFY(!worse(1, SelfEvaluation));
    QVERIFY(!worse(2, SelfEvaluation));
    QVERIFY(!worse(3, SelfEvaluation));

    // Painted in amber at the top left, apart from the red corner of a disagreement.
    const QImage shot = page->table()->viewport()->grab().toImage();
    // Samples a point three pixels left of the middle of the mark's area. Cell rectangles are in
    // logical pixels and the image in device pixels, so the two match at a display scale of 1.
    const auto centreColour = [&](int row) {
        return shot.pixelColor(TrendMark::area(cellRect(page, row, SelfEvaluation)).center() +
                               QPoint(-3, 0));
    };
    QCOMPARE(centreColour(0), QColor(0xFF, 0xB3, 0x00));
    QVERIFY(centreColour(1) != QColor(0xFF, 0xB3, 0x00));
    const QRect cell = cellRect(page, 0, SelfEvaluation);
    QCOMPARE(hintAt(page, TrendMark::area(cell).center()),
             QStringLiteral("WORSE THAN LAST SCREENING"));
    // The same spot in an unmarked cell gives the ordinary hint, so the other text belongs to the
    // mark and not to the position.
    QCOMPARE(hintAt(page, TrendMark::area(cellRect(page, 1, SelfEvaluation)).center()), TapHint);
}

// A last examination seven months ago is due and one a month ago is not. No examination, an
// undated one and a score without history count as due too.
void TestHistoryScreens::dueFilter() {
    UiHarness h;
    CommonProvider& p = h.provider();
    addSoldier(p, "OLD", "1", "10");
    examined(p, "OLD", "10", 7);
    addSoldier(p, "RECENT", "1", "10");
    examined(p, "RECENT", "10", 1);
    addSoldier(p, "NEVER", "0");
    addSoldier(p, "UNKNOWN", "1", "10");
    examined(p, "UNKNOWN", "10", -1);
    addSoldier(p, "IMPORTED", "1", "10");  // examined where no history was kept
    DataPage* page = openDataPage(h);
    QVERIFY(page);
    auto* due = page->findChild<QCheckBox*>(QStringLiteral("dueOnly"));
    QVERIFY(due);
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("DUE")));
    QTest::mouseClick(due, Qt::LeftButton);
    UiHarness::settle();
    QVERIFY(p.dueOnly);
    // Only RECENT drops out; the others keep their order.
    QCOMPARE(shownArmyNos(page), (QStringList{"OLD", "NEVER", "UNKNOWN", "IMPORTED"}));

    // With the other filters, as they are.
    QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("notShape1Only")), Qt::LeftButton);
    UiHarness::settle();
    // None of the four due soldiers passes the second filter, so an empty list shows that a row
    // has to satisfy both.
    QCOMPARE(shownArmyNos(page), QStringList());
    QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("notShape1Only")), Qt::LeftButton);
    UiHarness::settle();
    QCOMPARE(shownArmyNos(page).size(), 4);

    // The reset has to reach the provider's flag, the check box and the list, which are checked
    // one by one.
    click(page, QStringLiteral("RESET FILTER"));
    QVERIFY(!p.dueOnly);
    QVERIFY(!due->isChecked());
    QCOMPARE(shownArmyNos(page), (QStringList{"OLD", "RECENT", "NEVER", "UNKNOWN", "IMPORTED"}));
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestHistoryScreens)
#include "tst_history_screens.moc"
