// The lock while the soldier holds the keyboard: from the instructions until his
// examination's file is saved, every way out asks for the operator's password.
#include <QApplication>
#include <QTest>

#include "AppFonts.h"
#include "Schema.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "app/RespondentLock.h"
#include "screens/PasswordGate.h"
#include "screens/testpage.h"
#include "widgets/PopupOverlay.h"
#include "widgets/Successpopup.h"
#include "widgets/TextStyles.h"

using Passwords::Secret;

namespace {

const QString kBn = QStringLiteral("5 RAJ RIF");
// Desk stores the soldier under this number and handOver looks him up by number and battalion
// together, so both constants have to match the stored row.
const QString kArmyNo = QStringLiteral("15512345A");

// The operator's road: battalion chosen, dashboard, army-number screen.
struct Desk {
    UiHarness h;

    // A QVERIFY that fails in here ends the constructor early and leaves the desk half set up; the
    // test then fails at its next step. The number of questions is a parameter so that a test can
    // shorten the examination.
    explicit Desk(int questions = 42) {
        // The operator's password must be stored before any gate opens, since the gate checks what
        // is typed against it.
        QVERIFY(Passwords::set(Secret::User, "user-pass"));
        CommonProvider& p = h.provider();
        p.insertdata(Schema::Bataliyan, {{"bnname", kBn}, {"postedstr", "800"}});
        p.insertdata(Schema::Users, {{"army_no", kArmyNo},
                                     {"rank", "NK"},
                                     {"name", "RAM SINGH"},
                                     {"bn", kBn},
                                     {"ExamStatus", "0"}});
        // Removes the questions with higher ids. Desk(1) leaves those up to id 1, so one answer is
        // enough to get past them.
        exec(p, QStringLiteral("DELETE FROM Questionnaire WHERE id > %1").arg(questions));
        h.providers.usertype = QStringLiteral("user");
        p.addedbn = kBn;
        // Escape is sent to the widget with the focus, and Qt gives focus within the active
        // window.
        QApplication::setActiveWindow(&h.window);
        // Going through the dashboard puts it beneath the number screen, which is why `back` from
        // there leads to Dashboard.
        h.routes().gotodashboard(2);
        h.routes().gotoEnterNumber();
        h.waitForScreen(QStringLiteral("EnterNumber"));
        UiHarness::settle();
    }

    RespondentLock& lock() { return h.routes().respondentLock(); }

    // The instructions, and the examination on top of them when `exam` is set.
    void handOver(bool exam) {
        CommonProvider& p = h.provider();
        // Sets by hand what the number screen would have left behind: the typed number and the
        // soldier found for it. Both are in place before the instructions open.
        p.enterarynoctr.setText(kArmyNo);
        p.selecteduser = p.findsoldier(kArmyNo, kBn);
        QVERIFY(p.selecteduser);
        h.routes().gotoinstructionpage();
        QVERIFY(h.waitForScreen(QStringLiteral("InstructionPage")));
        UiHarness::settle();
        if (exam) {
            h.routes().gototestpage();
            QVERIFY(h.waitForScreen(QStringLiteral("testpage")));
            // The examination screen can be up while its questions are still loading; the tests go
            // on once that has ended.
            QVERIFY(QTest::qWaitFor([&] { return !p.isQuestionLoading; }));
            UiHarness::settle();
        }
    }

    // Null when no pop-up is open, and also when the topmost one is something else, such as the
    // logout question. So !gate() does not mean that no pop-up is on show.
    PasswordGate* gate() {
        PopupOverlay* popup = topmostPopup(&h.window);
        return popup ? popup->findChild<PasswordGate*>(QStringLiteral("OperatorPasswordPopup"))
                     : nullptr;
    }
};

// Tries to leave the screen on show the way a soldier would.
void tryToLeave(Desk& desk, const QString& way) {
    UiHarness& h = desk.h;
    if (way == QLatin1String("Escape")) {
        // The key goes where a real key press would go. With no focus widget the current screen
        // takes it.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : h.current(), Qt::Key_Escape);
    } else if (way == QLatin1String("close")) {
        // Closing can be refused by the window, in which case it stays visible; callers check
        // isVisible() afterwards.
        h.window.close();
    } else {
        // Any other way is the name of a control on the current screen: back, title or LOGOUT.
        click(h.current(), way);
    }
    UiHarness::settle();
}

// Compares whole texts at any depth below `parent`, whether the text is on show or hidden.
bool showsText(QWidget* parent, const QString& text) {
    const auto texts = parent->findChildren<ElidedText*>();
    return std::any_of(texts.begin(), texts.end(),
                       [&](ElidedText* t) { return t->text() == text; });
}

}  // namespace

// Each test sets up a Desk, hands the keyboard over where it needs the lock, and tries a way out.
// What counts is whether the gate appears, whether the stack of screens stays the same, and
// whether isLocked() is still true.
class TestRespondentLock : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void lockedWayOut_data();
    void lockedWayOut();
    void wayOutBeforeTheInstructions_data();
    void wayOutBeforeTheInstructions();
    void oneGateAtATime();
    void gateSuitsEveryWindow_data();
    void gateSuitsEveryWindow();
    void lockEndsWhenTheFileIsSaved();
};

void TestRespondentLock::lockedWayOut_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("exam");      // on the examination, else on the instructions
    QTest::addColumn<QString>("after");  // the screen on show once let through
    QTest::addColumn<bool>("locked");    // the lock still holds then

    QTest::newRow("back, instructions") << "back" << false << "EnterNumber" << false;
    // From the examination, one step back ends on the instructions, which are still the soldier's.
    // The lock holds, and the next way out asks again.
    QTest::newRow("back, examination") << "back" << true << "InstructionPage" << true;
    QTest::newRow("title, instructions") << "title" << false << "Selectnpage" << false;
    QTest::newRow("title, examination") << "title" << true << "Selectnpage" << false;
    QTest::newRow("LOGOUT, instructions") << "LOGOUT" << false << "LoginScreen" << false;
    QTest::newRow("LOGOUT, examination") << "LOGOUT" << true << "LoginScreen" << false;
    QTest::newRow("Escape, instructions") << "Escape" << false << "EnterNumber" << false;
    QTest::newRow("Escape, examination") << "Escape" << true << "InstructionPage" << true;
    // An empty screen name stands for the closed window. Closing does not end the lock, so it
    // still reads as locked.
    QTest::newRow("close, instructions") << "close" << false << "" << true;
    QTest::newRow("close, examination") << "close" << true << "" << true;
}

// One way out is tried twice. The first gate gets an empty entry, a wrong password and then CLOSE;
// the second gets the right password. Until then the stack must equal the one noted at the start.
void TestRespondentLock::lockedWayOut() {
    QFETCH(QString, way);
    QFETCH(bool, exam);
    QFETCH(QString, after);
    QFETCH(bool, locked);

    Desk desk;
    desk.handOver(exam);
    QVERIFY(desk.lock().isLocked());
    const QStringList stack = desk.h.stackNames();

    // The way out asks for the operator's password and leaves everything as it was.
    tryToLeave(desk, way);
    PasswordGate* gate = desk.gate();
    QVERIFY(gate);
    QVERIFY(showsText(gate, QStringLiteral("OPERATOR PASSWORD")));
    QCOMPARE(gate->entry()->text(), QString());
    QCOMPARE(desk.h.stackNames(), stack);
    QVERIFY(desk.h.window.isVisible());

    click(gate, QStringLiteral("NEXT"));
    QCOMPARE(gate->entry()->errorText(), QStringLiteral("PLEASE ENTER PASSWORD"));
    // Another role's password is no way out either.
    QVERIFY(Passwords::set(Secret::Admin, "admin-pass"));
    typeInto(gate, QStringLiteral("PASSWORD"), QStringLiteral("admin-pass"));
    click(gate, QStringLiteral("NEXT"));
    QCOMPARE(gate->entry()->errorText(), QStringLiteral("PLEASE ENTER VALID PASSWORD"));
    // The same gate stays open after a wrong password, with its message, and is not replaced by a
    // new one.
    QCOMPARE(desk.gate(), gate);
    QCOMPARE(desk.h.stackNames(), stack);

    // Closing the pop-up keeps the soldier where he is, still locked in.
    click(gate, QStringLiteral("CLOSE"));
    QVERIFY(!topmostPopup(&desk.h.window));
    QCOMPARE(desk.h.stackNames(), stack);
    QVERIFY(desk.lock().isLocked());

    // The operator's password lets the same way out through.
    tryToLeave(desk, way);
    // The first gate was closed, so the pointer is fetched again before use.
    gate = desk.gate();
    QVERIFY(gate);
    typeInto(gate, QStringLiteral("PASSWORD"), QStringLiteral("user-pass"));
    click(gate, QStringLiteral("NEXT"));
    QVERIFY(!desk.gate());
    // The password does not stand in for the logout question. That still comes, and the screens
    // stay as they are until YES is clicked.
    if (way == QLatin1String("LOGOUT")) {
        PopupOverlay* dialog = topmostPopup(&desk.h.window);
        QVERIFY(dialog);
        QCOMPARE(desk.h.stackNames(), stack);
        click(dialog, QStringLiteral("YES"));
    }
    if (after.isEmpty()) {
        QVERIFY(!desk.h.window.isVisible());
    } else {
        QVERIFY(desk.h.waitForScreen(after));
        QVERIFY(desk.h.window.isVisible());
    }
    // Compared at the very end, since the lock depends on the screen that was reached.
    QCOMPARE(desk.lock().isLocked(), locked);
}

void TestRespondentLock::wayOutBeforeTheInstructions_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("after");  // "" when the window closes
    QTest::newRow("back") << "back"
                          << "Dashboard";
    QTest::newRow("title") << "title"
                           << "Selectnpage";
    QTest::newRow("LOGOUT") << "LOGOUT"
                            << "LoginScreen";
    QTest::newRow("Escape") << "Escape"
                            << "EnterNumber";  // as before: Escape alone leaves nothing
    QTest::newRow("close") << "close"
                           << "";
}

// While the operator types the army number nothing is locked.
void TestRespondentLock::wayOutBeforeTheInstructions() {
    QFETCH(QString, way);
    QFETCH(QString, after);
    Desk desk;
    // Desk stops at the number screen, before handOver, so this is the unlocked state the ways out
    // are compared with.
    QVERIFY(!desk.lock().isLocked());
    tryToLeave(desk, way);
    QVERIFY(!desk.gate());
    // Logging out asks its usual question here too; just the password gate is absent.
    if (way == QLatin1String("LOGOUT")) {
        PopupOverlay* dialog = topmostPopup(&desk.h.window);
        QVERIFY(dialog);
        click(dialog, QStringLiteral("YES"));
    }
    if (after.isEmpty()) {
        QVERIFY(!desk.h.window.isVisible());
    } else {
        QVERIFY(desk.h.waitForScreen(after));
    }
}

// Two requests in a row must share one gate, and giving up must leave the soldier where he was.
void TestRespondentLock::oneGateAtATime() {
    Desk desk;
    desk.handOver(false);
    tryToLeave(desk, QStringLiteral("close"));
    PasswordGate* gate = desk.gate();
    QVERIFY(gate);
    // Beneath the pop-up nothing answers; a second close asks nothing more.
    tryToLeave(desk, QStringLiteral("close"));
    // The same pointer shows that the second close neither stacked another gate nor replaced the
    // first.
    QCOMPARE(desk.gate(), gate);
    QVERIFY(desk.h.window.isVisible());
    // Escape closes the pop-up itself, and the soldier stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    UiHarness::settle();
    QVERIFY(!topmostPopup(&desk.h.window));
    // Escape was used up by the pop-up. Had it reached the screen beneath, the way back would have
    // been tried as well.
    QCOMPARE(desk.h.current()->objectName(), QStringLiteral("InstructionPage"));
    QVERIFY(desk.lock().isLocked());
}

void TestRespondentLock::gateSuitsEveryWindow_data() {
    windowSizes();
}

// The pop-up stands whole inside the window, its message shown in full.
void TestRespondentLock::gateSuitsEveryWindow() {
    QFETCH(QSize, size);
    Desk desk;
    // Resized before the hand-over, so the examination and the gate are laid out for this size.
    desk.h.window.resize(size);
    desk.handOver(true);
    tryToLeave(desk, QStringLiteral("title"));
    PasswordGate* gate = desk.gate();
    QVERIFY(gate);
    // An empty entry brings up the error message, so the gate is measured with the message taking
    // its room.
    click(gate, QStringLiteral("NEXT"));
    PopupOverlay* popup = topmostPopup(&desk.h.window);
    popup->finishAnimation();
    UiHarness::settle();
    QVERIFY(desk.h.window.rect().contains(popup->card()->geometry()));
    // The gate is mapped into the card's coordinates, where the card itself starts at 0,0.
    // Contents sticking out of the card would fail here even if the card fits the window.
    QVERIFY(QRect(QPoint(), popup->card()->size())
                .contains(QRect(gate->mapTo(popup->card(), QPoint()), gate->size())));
    for (ElidedText* text : gate->findChildren<ElidedText*>()) {
        QVERIFY2(!text->isElided(), qPrintable(text->text()));
    }
    QCOMPARE(gate->entry()->errorText(), QStringLiteral("PLEASE ENTER PASSWORD"));
}

// Stored is not enough: the lock holds until the soldier's file is saved.
void TestRespondentLock::lockEndsWhenTheFileIsSaved() {
    // One question keeps the road to the end of the examination short.
    Desk desk(1);
    desk.handOver(true);
    auto* exam = qobject_cast<testpage*>(desk.h.current());
    QVERIFY(exam);
    CommonProvider& p = desk.h.provider();
    // After the single question come two more steps, the loan count and the SIM count. Their
    // values are set on the provider before next() is called to move on.
    exam->choose(0);
    exam->next();
    p.selectedLoanCount = QStringLiteral("0");
    exam->next();
    p.selectedSimCount = QStringLiteral("1");
    exam->next();
    exam->finish();
    UiHarness::settle();
    auto* stored = topmostPopup(&desk.h.window)->findChild<Successpopup*>();
    QVERIFY(stored);
    QCOMPARE(stored->message(), QStringLiteral("EXAMINATION COMPLETE"));
    // The answers are stored at this point, but the file is written after OKAY, so the soldier is
    // still locked in.
    QVERIFY(desk.lock().isLocked());

    click(stored, QStringLiteral("OKAY"));
    // A second pop-up of the same type has taken the place of the first, so it is looked up anew.
    auto* saved = topmostPopup(&desk.h.window)->findChild<Successpopup*>();
    QVERIFY(saved);
    QCOMPARE(saved->message(), QStringLiteral("FILE SAVED SUCCESSFULLY"));
    // The lock ends with the saving itself, before the message is confirmed.
    QVERIFY(!desk.lock().isLocked());
    click(saved, QStringLiteral("OKAY"));
    QVERIFY(desk.h.waitForScreen(QStringLiteral("Dashboard")));
    QVERIFY(!desk.lock().isLocked());
    // The operator's dashboard lets him go where he likes.
    tryToLeave(desk, QStringLiteral("title"));
    // The same tap on the title that asked for a password during the examination now goes straight
    // through.
    QVERIFY(!desk.gate());
    QVERIFY(desk.h.waitForScreen(QStringLiteral("Selectnpage")));
}

QTEST_MAIN(TestRespondentLock)
#include "tst_respondent_lock.moc"
