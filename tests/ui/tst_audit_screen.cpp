// The administrator's AUDIT LOG view, and what the desktop program itself records:
// logins, logouts and the respondent lock let go.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include "AppFonts.h"
#include "AuditLog.h"
#include "Schema.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "app/CustomAppbar.h"
#include "app/RespondentLock.h"
#include "screens/AuditLogModel.h"
#include "screens/AuditLogPage.h"
#include "screens/PasswordGate.h"
#include "widgets/CustomDropdown.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace Action = AuditLog::Action;

namespace {

// 25 entries: every fifth one a LOGOUT, the others LOGIN, targets "e1".."e25".
void writeEntries(CommonProvider& p) {
    // This role is stored with the entries written below; pagesNewestFirst looks for it in the
    // Role column.
    p.auditRole = QStringLiteral("admin");
    // Gives 5 LOGOUT entries (5, 10, 15, 20, 25) and 20 LOGIN ones. The tests expect the entry ids
    // to equal i, so nothing else may write to the log before or between these.
    for (int i = 1; i <= 25; ++i) {
        QVERIFY(p.auditAlone(i % 5 == 0 ? Action::Logout : Action::Login,
                             QStringLiteral("e%1").arg(i)));
    }
}

// Goes to the log as the administrator through the program's routes and returns the page once its
// first load has ended, or null if the screen or the load does not come in time. Callers that need
// entries write them first and check the result with QVERIFY.
AuditLogPage* openLog(UiHarness& h) {
    h.providers.usertype = QStringLiteral("admin");
    h.routes().gotodashboard(1);
    h.routes().gotoauditlog();
    if (!h.waitForScreen(QStringLiteral("AuditLogPage"))) {
        return nullptr;
    }
    auto* page = qobject_cast<AuditLogPage*>(h.current());
    // The first wait accepts rows or a total of 0, so that an empty log can end it too. The second
    // is needed because neither of these proves that the load is over.
    if (!page ||
        !QTest::qWaitFor([&] { return page->model()->rowCount() > 0 || page->total() == 0; }) ||
        !QTest::qWaitFor([&] { return !page->isLoading(); })) {
        return nullptr;
    }
    UiHarness::settle();
    return page;
}

// Waits for the load begun by a pager click or a filter change, then lets the labels and buttons
// catch up. Call it straight after that action: it looks at isLoading() at once, so a load that
// has not begun yet would not be waited for. False means that the load outlasted the wait.
bool waitForPage(AuditLogPage* page) {
    const bool done = QTest::qWaitFor([&] { return !page->isLoading(); });
    UiHarness::settle();
    return done;
}

// Takes the ids from the model in row order, so one comparison checks both which entries are on
// the page and how they are sorted.
QList<qint64> shownIds(AuditLogPage* page) {
    QList<qint64> ids;
    for (const AuditLog::Entry& e : page->model()->entries()) {
        ids << e.id;
    }
    return ids;
}

// The first number in this line counts the entries up to the end of the current page, not the rows
// on it: the second page of 25 entries reads "20 Out Of 25".
QString countLine(AuditLogPage* page) {
    return page->findChild<ElidedText*>(QStringLiteral("count"))->text();
}

// False for a child that is hidden and for one that does not exist. isVisible() also needs the
// parents to be shown, so the page must be on screen.
bool visible(QWidget* parent, const QString& name) {
    auto* w = parent->findChild<QWidget*>(name);
    return w && w->isVisible();
}

// "role|action|target|detail" of the last entry.
QString lastEntry(CommonProvider& p) {
    // The newest entry is found by id, not by time. In SQL one NULL makes the whole joined text
    // NULL, so an entry without a detail must hold an empty text and reads "admin|LOGIN|admin|".
    return scalar(p, QStringLiteral("SELECT role || '|' || action || '|' || target || '|' || "
                                    "detail FROM AuditLog ORDER BY id DESC LIMIT 1"));
}

}  // namespace

// The tests share no fields: each builds its own UiHarness and prepares its own state. Those about
// the page fill the log with writeEntries and reach it with openLog, while loginAndLogoutRecorded
// and lockReleaseRecorded work the real screens and read the newest entry back with SQL.
class TestAuditScreen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void appBarOffersTheLog_data();
    void appBarOffersTheLog();
    void pagesNewestFirst();
    void filterByAction();
    void emptyLog();
    void verifyButton_data();
    void verifyButton();
    void suitsEveryWindow_data();
    void suitsEveryWindow();
    void loginAndLogoutRecorded();
    void lockReleaseRecorded();
};

void TestAuditScreen::appBarOffersTheLog_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("screen");  // 1: dashboard, 2: data page, 3: examination dashboard
    QTest::addColumn<bool>("offered");

    QTest::newRow("administrator's dashboard") << "admin" << 1 << true;
    QTest::newRow("data page") << "admin" << 2 << true;
    QTest::newRow("examination operator") << "user" << 3 << false;
}

void TestAuditScreen::appBarOffersTheLog() {
    QFETCH(QString, role);
    QFETCH(int, screen);
    QFETCH(bool, offered);

    UiHarness h;
    h.providers.usertype = role;
    // The screen numbers are the test's own and differ from the argument of gotodashboard, where 1
    // is the administrator's dashboard and 2 the examination dashboard.
    if (screen == 1) {
        h.routes().gotodashboard(1);
    } else if (screen == 2) {
        h.routes().gotodatapage();
    } else {
        h.routes().gotodashboard(2);
    }
    UiHarness::settle();
    auto* bar = h.current()->findChild<CustomAppbar*>();
    QVERIFY(bar);
    QCOMPARE(visible(bar, QStringLiteral("AUDIT LOG")), offered);
    if (!offered) {
        return;
    }
    click(bar, QStringLiteral("AUDIT LOG"));
    QVERIFY(h.waitForScreen(QStringLiteral("AuditLogPage")));
    // Back leads to the administrator's dashboard.
    UiHarness::settle();
    // The bar is looked up again, because the one found above belongs to the screen just left.
    click(h.current()->findChild<CustomAppbar*>(), QStringLiteral("back"));
    QVERIFY(h.waitForScreen(QStringLiteral("Dashboard")));
}

void TestAuditScreen::pagesNewestFirst() {
    UiHarness h;
    writeEntries(h.provider());
    AuditLogPage* page = openLog(h);
    QVERIFY(page);
    // The tester stays attached while the test turns the pages, and fails it if the model breaks
    // the rules of Qt's item models during a change.
    QAbstractItemModelTester tester(page->model());

    // A page holds ten entries, so 25 make pages of 10, 10 and 5.
    QCOMPARE(shownIds(page), (QList<qint64>{25, 24, 23, 22, 21, 20, 19, 18, 17, 16}));
    QCOMPARE(countLine(page), QStringLiteral("10 Out Of 25"));
    QVERIFY(!visible(page, QStringLiteral("Prev")));
    QVERIFY(visible(page, QStringLiteral("Next")));
    const QAbstractItemModel* model = page->table()->model();
    QCOMPARE(model->index(0, AuditLogModel::Number).data().toString(), QStringLiteral("25"));
    QCOMPARE(model->index(0, AuditLogModel::Role).data().toString(), QStringLiteral("admin"));
    QCOMPARE(model->index(0, AuditLogModel::Action).data().toString(), QStringLiteral("LOGOUT"));
    QCOMPARE(model->index(0, AuditLogModel::Target).data().toString(), QStringLiteral("e25"));
    const QString moment = model->index(0, AuditLogModel::Moment).data().toString();
    // The time itself differs from run to run, so only its form is checked: fromString gives an
    // invalid date for text that does not fit the pattern.
    QVERIFY2(QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid(),
             qPrintable(moment));

    click(page, QStringLiteral("Next"));
    QVERIFY(waitForPage(page));
    QCOMPARE(shownIds(page), (QList<qint64>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6}));
    QCOMPARE(countLine(page), QStringLiteral("20 Out Of 25"));
    click(page, QStringLiteral("Next"));
    QVERIFY(waitForPage(page));
    QCOMPARE(shownIds(page), (QList<qint64>{5, 4, 3, 2, 1}));
    QCOMPARE(countLine(page), QStringLiteral("25 Out Of 25"));
    QVERIFY(!visible(page, QStringLiteral("Next")));
    // Nothing lies beyond the last page, however Next is asked for.
    page->nextPage();
    // No load is expected here, so there is none to wait for; settling gives an unwanted change
    // the chance to show before the ids are compared.
    UiHarness::settle();
    QCOMPARE(shownIds(page), (QList<qint64>{5, 4, 3, 2, 1}));
    QCOMPARE(countLine(page), QStringLiteral("25 Out Of 25"));
    click(page, QStringLiteral("Prev"));
    QVERIFY(waitForPage(page));
    QCOMPARE(shownIds(page), (QList<qint64>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6}));
    click(page, QStringLiteral("Prev"));
    QVERIFY(waitForPage(page));
    QCOMPARE(shownIds(page).first(), qint64(25));
    QVERIFY(!visible(page, QStringLiteral("Prev")));

    // A tap shows the whole entry.
    page->showEntry(0);
    UiHarness::settle();
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    auto* text = popup->findChild<ElidedText*>(QStringLiteral("entry"));
    QVERIFY(text);
    // Row 0 is e25 because the two clicks on Prev led back to the first page.
    QVERIFY2(text->text().contains(QStringLiteral("TARGET: e25")), qPrintable(text->text()));
}

void TestAuditScreen::filterByAction() {
    UiHarness h;
    writeEntries(h.provider());
    AuditLogPage* page = openLog(h);
    QVERIFY(page);
    auto* actions = page->findChild<CustomDropdown*>(QStringLiteral("ACTION"));
    QVERIFY(actions);
    QCOMPARE(actions->value(), AuditLogPage::AllActions);
    // None of the 25 entries has this action, so the choices offered must not depend on what the
    // log holds.
    QVERIFY(actions->options().contains(Action::ReviewStored));

    page->chooseAction(Action::Logout);
    QVERIFY(waitForPage(page));
    // The filter was set through the page and not by a click in the list, so this checks that the
    // drop-down follows it.
    QCOMPARE(actions->value(), Action::Logout);
    QCOMPARE(shownIds(page), (QList<qint64>{25, 20, 15, 10, 5}));
    // The total counts the entries that match the filter, not the whole log.
    QCOMPARE(countLine(page), QStringLiteral("5 Out Of 5"));
    QVERIFY(!visible(page, QStringLiteral("Next")));

    page->chooseAction(Action::Login);
    QVERIFY(waitForPage(page));
    // The filter comes before the paging: the page is filled with ten LOGIN entries, stepping over
    // 20 and 15, instead of being cut down from ids 25 to 16.
    QCOMPARE(shownIds(page), (QList<qint64>{24, 23, 22, 21, 19, 18, 17, 16, 14, 13}));
    QCOMPARE(countLine(page), QStringLiteral("10 Out Of 20"));
    click(page, QStringLiteral("Next"));
    QVERIFY(waitForPage(page));
    QCOMPARE(shownIds(page), (QList<qint64>{12, 11, 9, 8, 7, 6, 4, 3, 2, 1}));
    QCOMPARE(countLine(page), QStringLiteral("20 Out Of 20"));
    QVERIFY(!visible(page, QStringLiteral("Next")));

    page->chooseAction(AuditLogPage::AllActions);
    QVERIFY(waitForPage(page));
    QCOMPARE(countLine(page), QStringLiteral("10 Out Of 25"));
    // The LOGIN filter was left on its second page. A new choice has to start from page 0 again,
    // or the line above would read "20 Out Of 25".
    QCOMPARE(page->pageIndex(), 0);
}

void TestAuditScreen::emptyLog() {
    UiHarness h;
    AuditLogPage* page = openLog(h);
    QVERIFY(page);
    QCOMPARE(page->model()->rowCount(), 0);
    QVERIFY(visible(page, QStringLiteral("NO DATA FOUND")));
    QCOMPARE(countLine(page), QStringLiteral("0 Out Of 0"));
    QVERIFY(!visible(page, QStringLiteral("Next")));
}

void TestAuditScreen::verifyButton_data() {
    QTest::addColumn<QString>("tampering");
    QTest::addColumn<QString>("verdict");

    QTest::newRow("intact") << QString() << "AUDIT LOG INTACT (25 ENTRIES)";
    // The entry keeps its id and its stored hash while its content changes, so no gap shows and
    // the verdict rests on the hash.
    QTest::newRow("edited") << "UPDATE AuditLog SET detail = 'x' WHERE id = 7"
                            << "AUDIT LOG BROKEN AT ENTRY 7: ITS HASH DOES NOT HOLD (THE ENTRY WAS "
                               "EDITED, OR ONE BEFORE IT WAS REMOVED OR INSERTED)";
    // A removed entry is noticed at the one after it: the ids run 11, 13, so the break is reported
    // at 13 and names 12.
    QTest::newRow("removed") << "DELETE FROM AuditLog WHERE id = 12"
                             << "AUDIT LOG BROKEN AT ENTRY 13: ENTRY 12 BEFORE IT IS MISSING";
}

void TestAuditScreen::verifyButton() {
    QFETCH(QString, tampering);
    QFETCH(QString, verdict);

    UiHarness h;
    writeEntries(h.provider());
    if (!tampering.isEmpty()) {
        // The change goes straight to the table, past the program's own way of writing entries,
        // and is made before the page is opened.
        exec(h.provider(), tampering);
    }
    AuditLogPage* page = openLog(h);
    QVERIFY(page);
    click(page, QStringLiteral("VERIFY"));
    // The check can still be running when the click returns, so the verdict is read only after
    // this wait.
    QVERIFY(QTest::qWaitFor([&] { return !page->isVerifying(); }));
    UiHarness::settle();
    QCOMPARE(page->verdictText(), verdict);
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    auto* shown = popup->findChild<ElidedText*>(QStringLiteral("verdict"));
    QVERIFY(shown);
    QCOMPARE(shown->text(), verdict);
}

void TestAuditScreen::suitsEveryWindow_data() {
    windowSizes();
}

// At every window size the controls, the six headings and the pager are all on show.
void TestAuditScreen::suitsEveryWindow() {
    QFETCH(QSize, size);
    UiHarness h;
    h.window.resize(size);
    // The entries are needed for the loop below: with a single page of them Next would be hidden
    // and its check would fail.
    writeEntries(h.provider());
    AuditLogPage* page = openLog(h);
    QVERIFY(page);
    UiHarness::settle();
    for (const QString& name :
         {QStringLiteral("ACTION"), QStringLiteral("VERIFY"), QStringLiteral("Next"),
          QStringLiteral("count"), QStringLiteral("LOGOUT"), QStringLiteral("back")}) {
        auto* w = page->findChild<QWidget*>(name);
        QVERIFY2(w && w->isVisible(), qPrintable(name));
        // The widgets may be nested at any depth, so their corner is mapped into the page's
        // coordinates before it is compared with the page's rectangle.
        const QRect box(w->mapTo(page, QPoint(0, 0)), w->size());
        QVERIFY2(page->rect().contains(box), qPrintable(name));
    }
    QTableView* table = page->table();
    int width = 0;
    for (int c = 0; c < AuditLogModel::ColumnCount; ++c) {
        QVERIFY(table->columnWidth(c) > 40);
        width += table->columnWidth(c);
    }
    // Equal widths mean that the columns fill the table exactly, with no scrolling sideways and no
    // empty strip at the right.
    QCOMPARE(width, table->viewport()->width());
}

void TestAuditScreen::loginAndLogoutRecorded() {
    UiHarness h;
    QVERIFY(Passwords::set(Passwords::Secret::Admin, "admin-pass-1"));
    CommonProvider& p = h.provider();
    h.routes().gotologin();
    QVERIFY(h.waitForScreen(QStringLiteral("LoginScreen")));
    typeInto(h.current(), "usernameCtrl", "admin");
    typeInto(h.current(), "passwordCtrl", "wrong-pass");
    click(h.current(), "LOG IN");
    // Nobody is logged in yet, hence the role "none"; the name typed becomes the target and the
    // reason the detail.
    QCOMPARE(lastEntry(p), QStringLiteral("none|LOGIN REFUSED|admin|wrong password"));
    typeInto(h.current(), "passwordCtrl", "admin-pass-1");
    click(h.current(), "LOG IN");
    QVERIFY(h.waitForScreen(QStringLiteral("Dashboard")));
    QCOMPARE(lastEntry(p), QStringLiteral("admin|LOGIN|admin|"));
    QCOMPARE(p.auditRole, QStringLiteral("admin"));

    click(h.current()->findChild<CustomAppbar*>(), QStringLiteral("LOGOUT"));
    PopupOverlay* dialog = topmostPopup(&h.window);
    QVERIFY(dialog);
    click(dialog, QStringLiteral("YES"));
    QVERIFY(h.waitForScreen(QStringLiteral("LoginScreen")));
    QCOMPARE(lastEntry(p), QStringLiteral("admin|LOGOUT|admin|"));
    // The LOGOUT entry above still carries "admin", so the role must be dropped after that entry
    // is written, not before.
    QCOMPARE(p.auditRole, AuditLog::NoRole);
    // Joins the four text columns of all entries into one string, so that a single search covers
    // the whole log for the passwords typed above.
    const QString log =
        scalar(p, QStringLiteral("SELECT group_concat(role || action || target || detail) FROM "
                                 "AuditLog"));
    QVERIFY(!log.contains(QStringLiteral("admin-pass-1")));
    QVERIFY(!log.contains(QStringLiteral("wrong-pass")));
}

void TestAuditScreen::lockReleaseRecorded() {
    UiHarness h;
    QVERIFY(Passwords::set(Passwords::Secret::User, "user-pass"));
    CommonProvider& p = h.provider();
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", "15512345A"},
                                         {"name", "RAM SINGH"},
                                         {"bn", "5 RAJ RIF"},
                                         {"ExamStatus", "0"}}));
    // From here to the choice of the soldier, the test sets by hand what an operator's login and
    // search would have left in the provider.
    h.providers.usertype = QStringLiteral("user");
    p.auditRole = QStringLiteral("user");
    p.addedbn = QStringLiteral("5 RAJ RIF");
    // Keyboard focus goes only to widgets in the active window, and no user is there to activate
    // it.
    QApplication::setActiveWindow(&h.window);
    h.routes().gotodashboard(2);
    p.enterarynoctr.setText(QStringLiteral("15512345A"));
    p.selecteduser = p.findsoldier(QStringLiteral("15512345A"), QStringLiteral("5 RAJ RIF"));
    QVERIFY(p.selecteduser);
    h.routes().gotoinstructionpage();
    QVERIFY(h.waitForScreen(QStringLiteral("InstructionPage")));
    UiHarness::settle();
    QVERIFY(h.routes().respondentLock().isLocked());

    // While the lock holds, Back does not leave the page but opens a popup that asks for the
    // operator's password.
    click(h.current()->findChild<CustomAppbar*>(), QStringLiteral("back"));
    PopupOverlay* popup = topmostPopup(&h.window);
    QVERIFY(popup);
    auto* gate = popup->findChild<PasswordGate*>(QStringLiteral("OperatorPasswordPopup"));
    QVERIFY(gate);
    // Counted after the popup is open, so entries written by earlier steps do not matter; a wrong
    // password must leave the number as it is.
    const qint64 before = scalar(p, QStringLiteral("SELECT count(*) FROM AuditLog")).toLongLong();
    typeInto(gate, QStringLiteral("PASSWORD"), QStringLiteral("wrong"));
    click(gate, QStringLiteral("NEXT"));
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM AuditLog")).toLongLong(), before);
    typeInto(gate, QStringLiteral("PASSWORD"), QStringLiteral("user-pass"));
    click(gate, QStringLiteral("NEXT"));
    QCOMPARE(lastEntry(p), QStringLiteral("user|RESPONDENT LOCK RELEASED|15512345A|bn 5 RAJ RIF"));
}

QTEST_MAIN(TestAuditScreen)
#include "tst_audit_screen.moc"
