// The battalion screen driven as the examination operator drives it.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTest>

#include "AppFonts.h"
#include "Schema.h"
#include "UiHarness.h"
#include "app/CustomAppbar.h"
#include "screens/Selectnpage.h"
#include "widgets/ChoiceList.h"
#include "widgets/CustomDropdown.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/NoticeBar.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace {

// Opens the list with a real click, picks the entry by its text and lets the page react before
// returning. A failed QVERIFY in here returns from this helper only: the failure is recorded, but
// the calling test carries on with its next line.
void chooseIn(CustomDropdown* dropdown, const QString& entry) {
    QTest::mouseClick(dropdown, Qt::LeftButton);
    QVERIFY(dropdown->isListOpen());
    ChoiceList* list = dropdown->list();
    // indexOf gives -1 for an entry that isn't offered; the check below then stops before any
    // click and prints the entry's name.
    const int row = int(list->items().indexOf(entry));
    QVERIFY2(row >= 0, qPrintable(entry));
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    UiHarness::settle();
}

// Reads the id back from the table, so the tests needn't assume which ids the inserts produced.
QString bnId(CommonProvider& p, const QString& name) {
    return scalar(p, QStringLiteral("SELECT id FROM Bataliyan WHERE bnname = '%1'").arg(name));
}

}  // namespace

// Each test builds its own UiHarness and relies on it starting with no battalions: the option
// lists, row counts and notices are compared whole, so leftovers from another test would fail
// them.
class TestSelectnpage : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void chooseAndProceed();
    void loadingReplacesTheWholeScreen();
    void addBattalions();
    void deleteBattalion();
};

void TestSelectnpage::chooseAndProceed() {
    UiHarness h;
    CommonProvider& p = h.provider();
    h.providers.usertype = QStringLiteral("user");
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", "1 JAK RIF"}, {"postedstr", "850"}}));
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", "14 RAJPUT"}, {"postedstr", "790"}}));
    // Left over on purpose: the page must drop it, which the SELECT BN check below proves.
    p.addedbn = QStringLiteral("14 RAJPUT");  // chosen on an earlier visit

    h.routes().gotoSelectnpage();
    QVERIFY(h.waitForScreen(QStringLiteral("Selectnpage")));
    UiHarness::settle();
    Screen* screen = h.current();
    auto* dropdown = h.find<CustomDropdown*>(QStringLiteral("BN"));
    QVERIFY(dropdown);
    QCOMPARE(dropdown->shownText(), QStringLiteral("SELECT BN"));
    // The heading is always entry 0. The two names sort the same way as they were inserted (a
    // space comes before '4'), so this doesn't tell the two orders apart.
    QCOMPARE(dropdown->options(), (QStringList{"SELECT BN", "1 JAK RIF", "14 RAJPUT"}));
    auto* deleteBn = h.find<QAbstractButton*>(QStringLiteral("DELETE BN"));
    QVERIFY(!deleteBn->isVisible());
    QVERIFY(!h.find<CustomAppbar*>(QStringLiteral("CustomAppbar"))->findChild<QWidget*>("back"));

    click(screen, QStringLiteral("Proceed"));
    // The whole list is compared, so opening the page must have raised no notice of its own. The
    // trailing space is part of the text.
    QCOMPARE(h.notices(), QStringList{QStringLiteral("PLEASE SELECT BN ")});
    QCOMPARE(h.current(), screen);

    chooseIn(dropdown, QStringLiteral("14 RAJPUT"));
    QCOMPARE(p.addedbn, QStringLiteral("14 RAJPUT"));
    QCOMPARE(p.selectedBnId, bnId(p, QStringLiteral("14 RAJPUT")));
    QCOMPARE(dropdown->shownText(), QStringLiteral("14 RAJPUT"));
    QVERIFY(deleteBn->isVisible());

    // The heading entry chooses nothing; the id of the last choice stays.
    chooseIn(dropdown, QStringLiteral("SELECT BN"));
    // The heading's text is itself stored as the choice, so "nothing chosen" shows in addedbn and
    // can't be read from selectedBnId.
    QCOMPARE(p.addedbn, QStringLiteral("SELECT BN"));
    QCOMPARE(p.selectedBnId, bnId(p, QStringLiteral("14 RAJPUT")));
    QVERIFY(!deleteBn->isVisible());

    chooseIn(dropdown, QStringLiteral("1 JAK RIF"));
    click(screen, QStringLiteral("Proceed"));
    QVERIFY(h.waitForScreen(QStringLiteral("Dashboard")));
    // Only the top two names are taken, whatever lies beneath; Selectnpage must still be under the
    // Dashboard, not replaced by it.
    QCOMPARE(h.stackNames().mid(h.stackNames().size() - 2),
             (QStringList{"Selectnpage", "Dashboard"}));

    // Coming back (the dashboard's back control) starts with no battalion chosen.
    h.routes().gotoSelectnpage();
    QVERIFY(h.waitForScreen(QStringLiteral("Selectnpage")));
    UiHarness::settle();
    QCOMPARE(p.addedbn, QStringLiteral("SELECT BN"));
    // Looked up afresh, because the earlier pointer belongs to the first visit's screen.
    QCOMPARE(h.find<CustomDropdown*>(QStringLiteral("BN"))->shownText(),
             QStringLiteral("SELECT BN"));
}

// Pushes the screen directly so that its state can be checked before settle() lets the loading
// finish.
void TestSelectnpage::loadingReplacesTheWholeScreen() {
    UiHarness h;
    h.provider().isBnLoading = true;
    auto* screen = new Selectnpage(h.routes());
    h.routes().push(screen);
    auto* pages = screen->findChild<QStackedLayout*>();
    QCOMPARE(pages->currentWidget(), screen->findChild<Loading*>(QStringLiteral("loading")));
    // isVisibleTo asks whether the bar would show if the screen did, so the answer doesn't depend
    // on the window being shown yet.
    QVERIFY(!screen->findChild<CustomAppbar*>()->isVisibleTo(screen));
    UiHarness::settle();  // the list has loaded
    QVERIFY(screen->findChild<CustomAppbar*>()->isVisibleTo(screen));
}

void TestSelectnpage::addBattalions() {
    UiHarness h;
    CommonProvider& p = h.provider();
    h.routes().gotoSelectnpage();
    QVERIFY(h.waitForScreen(QStringLiteral("Selectnpage")));
    UiHarness::settle();
    Screen* screen = h.current();
    auto* form = h.find<QWidget*>(QStringLiteral("addform"));
    QVERIFY(!form->isVisible());

    click(screen, QStringLiteral("ADD BN"));
    QVERIFY(form->isVisible());
    // Both fields are empty here, yet only the name is complained about: it is checked first.
    click(screen, QStringLiteral("SUBMIT"));
    typeInto(screen, QStringLiteral("bnNameCtrl"), QStringLiteral("1 JAK RIF"));
    click(screen, QStringLiteral("SUBMIT"));
    QVERIFY(form->isVisible());  // kept open with what was typed
    QCOMPARE(p.bnNameCtrl.text(), QStringLiteral("1 JAK RIF"));
    // Words are accepted; the strength is stored as the text typed, not as a number.
    typeInto(screen, QStringLiteral("postedStrCtrl"), QStringLiteral("EIGHT FIFTY"));
    click(screen, QStringLiteral("SUBMIT"));
    QVERIFY(!form->isVisible());
    QCOMPARE(h.find<CustomDropdown*>(QStringLiteral("BN"))->options(),
             (QStringList{"SELECT BN", "1 JAK RIF"}));
    QCOMPARE(scalar(p, QStringLiteral("SELECT postedstr FROM Bataliyan")),
             QStringLiteral("EIGHT FIFTY"));
    QVERIFY(p.bnNameCtrl.isEmpty() && p.postedStrCtrl.isEmpty());

    // The same name again: refused, emptied, and the form closes.
    click(screen, QStringLiteral("ADD BN"));
    typeInto(screen, QStringLiteral("bnNameCtrl"), QStringLiteral("1 JAK RIF"));
    // Differs from the stored EIGHT FIFTY, so the refusal rests on the name alone.
    typeInto(screen, QStringLiteral("postedStrCtrl"), QStringLiteral("850"));
    click(screen, QStringLiteral("SUBMIT"));
    QVERIFY(!form->isVisible());
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM Bataliyan")), QStringLiteral("1"));

    // One notice for each of the four SUBMIT clicks, in order: no name, no strength, added,
    // duplicate.
    QCOMPARE(h.notices(), (QStringList{"PLEASE ENTER BN/REGT NAME", "PLEASE ENTER POSTED STR",
                                       "BN ADDED SUCCESSFULLY", "BN ADDED ALREADY "}));
}

void TestSelectnpage::deleteBattalion() {
    UiHarness h;
    CommonProvider& p = h.provider();
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", "1 JAK RIF"}, {"postedstr", "850"}}));
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", "14 RAJPUT"}, {"postedstr", "790"}}));
    // Two users in the battalion to be deleted and one outside it, to show that the deletion takes
    // the first two and spares the third.
    for (const char* bn : {"1 JAK RIF", "1 JAK RIF", "14 RAJPUT"}) {
        QVERIFY(p.insertdata(Schema::Users, {{"army_no", "X"}, {"bn", bn}}));
    }
    QVERIFY(p.getuserwithoutlimit());
    h.routes().gotoSelectnpage();
    QVERIFY(h.waitForScreen(QStringLiteral("Selectnpage")));
    UiHarness::settle();
    Screen* screen = h.current();
    auto* dropdown = h.find<CustomDropdown*>(QStringLiteral("BN"));
    chooseIn(dropdown, QStringLiteral("1 JAK RIF"));

    // The dialog's close symbol changes nothing.
    click(screen, QStringLiteral("DELETE BN"));
    // QPointer turns null when the dialog is destroyed, which is what the waits below look for; a
    // plain pointer would dangle.
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE BN?"));
    click(dialog, QStringLiteral("close"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM Bataliyan")), QStringLiteral("2"));
    QCOMPARE(p.addedbn, QStringLiteral("1 JAK RIF"));

    click(screen, QStringLiteral("DELETE BN"));
    dialog = topmostPopup(&h.window);
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    // group_concat joins all remaining names with commas, so this one comparison proves both that
    // 1 JAK RIF is gone and that 14 RAJPUT stayed.
    QCOMPARE(scalar(p, QStringLiteral("SELECT group_concat(bnname) FROM Bataliyan")),
             QStringLiteral("14 RAJPUT"));
    QCOMPARE(scalar(p, QStringLiteral("SELECT group_concat(bn) FROM Users")),
             QStringLiteral("14 RAJPUT"));
    // Same dropdown object as before the deletion: the page updates in place, without being
    // reopened.
    QCOMPARE(dropdown->shownText(), QStringLiteral("SELECT BN"));
    QCOMPARE(dropdown->options(), (QStringList{"SELECT BN", "14 RAJPUT"}));
    QVERIFY(!h.find<QAbstractButton*>(QStringLiteral("DELETE BN"))->isVisible());
    // A single notice, so closing the first dialog raised none.
    QCOMPARE(h.notices(), QStringList{QStringLiteral("BN DELETE SUCCESSFULLY ")});
}

QTEST_MAIN(TestSelectnpage)
#include "tst_selectnpage.moc"
