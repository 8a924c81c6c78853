// The application shell as an operator meets it: start, passwords, login, roles,
// navigation, logout, the questionnaire password gate.
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "AppFonts.h"
#include "Migration.h"
#include "Passwords.h"
#include "Paths.h"
#include "Settings.h"
#include "UiHarness.h"
#include "app/CustomAppbar.h"
#include "screens/Dashboard.h"
#include "screens/QuesPasswordPopup.h"
#include "screens/SplashScreen.h"
#include "widgets/AppColors.h"
#include "widgets/InputFormField.h"
#include "widgets/NoticeBar.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TapButton.h"

using Passwords::Secret;

namespace {

// Stores four different passwords, so that one role's password cannot pass for another's;
// loginWarnings counts on that when it tries "admin" with the user's. All have 8 characters or
// more ("jco-pass" has exactly 8), the least the set-passwords screen takes. Tests create their
// TempHome or UiHarness before calling this. A QVERIFY that fails in here marks the test as failed
// but returns only from this helper; the caller goes on.
void configurePasswords() {
    QVERIFY(Passwords::set(Secret::User, "user-pass"));
    QVERIFY(Passwords::set(Secret::Admin, "admin-pass"));
    QVERIFY(Passwords::set(Secret::Jco, "jco-pass"));
    QVERIFY(Passwords::set(Secret::Questionnaire, "ques-pass"));
}

// Reads the text now on show in the window's bar. An empty string means that no notice is up,
// which is how loginWarnings proves that Enter raised none.
QString notice(QWidget* window) {
    return NoticeBar::of(window)->text();
}

// Logs in through the login screen and waits for the role's first screen.
void loginAs(UiHarness& ui, const QString& name, const QString& password, const QString& first) {
    // Goes straight to the login screen, without the splash screen, so the passwords must already
    // be stored when a test calls this.
    ui.routes().gotologin();
    QVERIFY(ui.waitForScreen("LoginScreen"));
    typeInto(ui.current(), "usernameCtrl", name);
    typeInto(ui.current(), "passwordCtrl", password);
    click(ui.current(), "LOG IN");
    // The role's first screen may lie above another one: for "user" the stack passes through
    // LoginsuccessfulScreen before Selectnpage is on top. The wait is for the last of them.
    QVERIFY(ui.waitForScreen(first));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. Each test builds its own
// TempHome or UiHarness, so a test can be run alone or moved. The failure handler of SplashScreen
// is static and therefore shared, which is why the tests that replace it put the old one back.
class TestShell : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the first test. hoverHintsInTheProgramsColours asks which font family is
    // really in use, and that can be Roboto only when the font is loaded.
    void initTestCase() { loadAppFonts(); }

    void firstStartAsksForPasswords();
    void laterStartGoesToLogin();
    void unusableDatabaseIsReported();
    void olderDatabaseBroughtUpToDate();
    void newerDatabaseRefused();
    void setPasswordsRefusesEmptyAndMismatch_data();
    void setPasswordsRefusesEmptyAndMismatch();
    void setPasswordsStoresHashes();
    void partlySetPasswordsAskForTheMissingOnes();

    void loginWarnings_data();
    void loginWarnings();
    void eachRoleReachesItsFirstScreen_data();
    void eachRoleReachesItsFirstScreen();
    void wrongLoginsLeaveNoNoticeBehind();
    void passwordEyeToggles();
    void logoutFromADeepStack();
    void logoutCancelledChangesNothing();
    void backAndTitleControls();
    void hoverHintsInTheProgramsColours();
    void passwordGate_data();
    void passwordGate();
    void cursorWaitsInTheFirstField_data();
    void cursorWaitsInTheFirstField();
    void tappedTileShowsNoFocusRing();
};

// Starts on an empty home: there is neither a database nor a password, so the start has to create
// the first and ask for the second.
void TestShell::firstStartAsksForPasswords() {
    TempHome home;
    Providers providers;
    AppWindow window(providers, {0, 0, 0});
    window.show();
    window.routes().gotosplash();
    // The splash screen is on show as soon as gotosplash() returns. The step to the next screen
    // needs the event loop, which qWaitFor runs until its condition holds or its time is up.
    QCOMPARE(window.routes().current()->objectName(), QString("SplashScreen"));
    QVERIFY(QTest::qWaitFor(
        [&] { return window.routes().current()->objectName() == "SetPasswordsScreen"; }));
    // A single screen means that the splash screen was replaced and does not lie beneath, so a
    // back step cannot return to it.
    QCOMPARE(window.routes().screens().size(), 1);
    QVERIFY(providers.commonProvider.database);
    // The new database comes with its questions already in it. scalar() hands the value over as
    // text, hence the comparison with "42".
    QCOMPARE(scalar(providers.commonProvider, "SELECT count(*) FROM Questionnaire"), QString("42"));
}

void TestShell::laterStartGoesToLogin() {
    TempHome home;
    // The one difference from firstStartAsksForPasswords: with every password stored before the
    // start, the splash screen leads to the login instead.
    configurePasswords();
    Providers providers;
    AppWindow window(providers, {0, 0, 0});
    window.show();
    window.routes().gotosplash();
    QVERIFY(
        QTest::qWaitFor([&] { return window.routes().current()->objectName() == "LoginScreen"; }));
    QCOMPARE(window.routes().screens().size(), 1);
}

void TestShell::unusableDatabaseIsReported() {
    TempHome home;
    QVERIFY(Paths::ensureDir(home.path() + "/Documents"));
    // An empty plain file takes the name of the folder that the start needs. No folder of that
    // name can then be made, so opening the database has to fail.
    QFile blocker(home.path() + "/Documents/databases");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString failedPath;
    QString failedReason;
    // The handler is a static member and outlives this test. The replacement below holds
    // references to local variables, so the former handler is kept here and put back once the wait
    // is over.
    const auto previous = SplashScreen::onDatabaseFailure;
    SplashScreen::onDatabaseFailure = [&](const QString& path, const QString& reason) {
        failedPath = path;
        failedReason = reason;
    };
    Providers providers;
    AppWindow window(providers, {0, 0, 0});
    window.show();
    window.routes().gotosplash();
    // The path doubles as the signal that the handler ran: it starts empty and is filled only
    // there.
    QVERIFY(QTest::qWaitFor([&] { return !failedPath.isEmpty(); }));
    SplashScreen::onDatabaseFailure = previous;
    QCOMPARE(failedPath, home.databaseFile());
    QVERIFY(!failedReason.isEmpty());
    // Lets work that is still pending run first, so that a late move to another screen would show
    // in the next comparison. After a failure the splash screen must stay.
    UiHarness::settle();
    QCOMPARE(window.routes().current()->objectName(), QString("SplashScreen"));
}

// A database of the version before history, as an installation holds it: brought up
// to date behind the splash screen, then the login as always.
void TestShell::olderDatabaseBroughtUpToDate() {
    TempHome home;
    configurePasswords();
    // QFile::copy neither creates folders nor overwrites a file, so the folder has to be there and
    // the database must not.
    QVERIFY(Paths::ensureDir(QFileInfo(home.databaseFile()).absolutePath()));
    QVERIFY(QFile::copy(QStringLiteral(BREVANE_FIXTURES "/schema-0.db"), home.databaseFile()));
    // A copy takes over the permissions of its source. From a read-only source tree the database
    // would be read-only too, and bringing it up to date needs to write.
    QFile::setPermissions(home.databaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    Providers providers;
    AppWindow window(providers, {0, 0, 0});
    window.show();
    window.routes().gotosplash();
    QVERIFY(
        QTest::qWaitFor([&] { return window.routes().current()->objectName() == "LoginScreen"; }));
    // The expected number comes from the program itself, so this line stays right when a further
    // schema version is added.
    QCOMPARE(scalar(providers.commonProvider, "PRAGMA user_version"),
             QString::number(Migration::currentVersion()));
    // Raising the version number alone would not pass: the history table has to exist after the
    // upgrade and hold 15 rows for this fixture. Another fixture may need another count.
    QCOMPARE(scalar(providers.commonProvider, "SELECT count(*) FROM ExamHistory"), QString("15"));
}

void TestShell::newerDatabaseRefused() {
    TempHome home;
    {
        // Makes a regular database in the temporary home and then marks it one version ahead; with
        // a current version of 3 it would say 4. The tables stay as they are, so the number alone
        // causes the refusal. The inner block ends this provider before the shell opens the same
        // file.
        CommonProvider maker;
        QVERIFY(startDatabase(maker).ok);
        exec(maker,
             QStringLiteral("PRAGMA user_version = %1").arg(Migration::currentVersion() + 1));
    }
    QString failedReason;
    const auto previous = SplashScreen::onDatabaseFailure;
    SplashScreen::onDatabaseFailure = [&](const QString&, const QString& reason) {
        failedReason = reason;
    };
    Providers providers;
    AppWindow window(providers, {0, 0, 0});
    window.show();
    window.routes().gotosplash();
    QVERIFY(QTest::qWaitFor([&] { return !failedReason.isEmpty(); }));
    SplashScreen::onDatabaseFailure = previous;
    // The reason is matched in part only, and the full text is printed when it does not fit.
    QVERIFY2(failedReason.contains(QStringLiteral("newer than this version of the program")),
             qPrintable(failedReason));
    // Refusing also means that the provider is left without a database, so nothing can read or
    // write the newer file through it.
    QVERIFY(!providers.commonProvider.database);
}

void TestShell::setPasswordsRefusesEmptyAndMismatch_data() {
    QTest::addColumn<QStringList>("typed");  // user, again, admin, again, jco, again, q, again
    QTest::addColumn<QString>("warning");
    // With everything empty, each pair would deserve a warning. Only the first one, the user's, is
    // expected.
    QTest::newRow("nothing") << QStringList{"", "", "", "", "", "", "", ""}
                             << "PLEASE ENTER THE USER PASSWORD TWICE";
    // Good values for the rows below. Each of those rows spoils a single pair, so the warning can
    // only come from that pair.
    const QString u = "user-pass", a = "admin-pass", j = "jco-pass", q = "ques-pass";
    QTest::newRow("jco typed once")
        << QStringList{u, u, a, a, j, "", q, q} << "PLEASE ENTER THE JCO PASSWORD TWICE";
    // The two entries differ in one capital letter, which shows that the comparison heeds case.
    QTest::newRow("admin mismatch")
        << QStringList{u, u, a, "Admin-pass", j, j, q, q} << "THE TWO ADMIN PASSWORDS DO NOT MATCH";
    // Two blanks are also shorter than 8 characters. The expected text shows that the check for
    // blanks speaks before the check for length.
    QTest::newRow("questionnaire only blanks")
        << QStringList{u, u, a, a, j, j, "  ", "  "}
        << "THE QUESTIONNAIRE PASSWORD IS NOT ACCEPTED: THE PASSWORD IS ONLY BLANKS";
    // "jco-pas" has 7 characters, one below the limit, and is typed the same twice, so neither the
    // missing nor the mismatch warning applies.
    QTest::newRow("jco password of 7 characters")
        << QStringList{u, u, a, a, "jco-pas", "jco-pas", q, q}
        << "THE JCO PASSWORD IS NOT ACCEPTED: THE PASSWORD IS SHORTER THAN 8 CHARACTERS";
}

void TestShell::setPasswordsRefusesEmptyAndMismatch() {
    QFETCH(QStringList, typed);
    QFETCH(QString, warning);
    UiHarness ui;
    ui.routes().gotoSetPasswords();
    // The order has to match the columns of the table: typed[i] goes into the field names[i].
    const QStringList names{
        "userPassword", "userPasswordAgain", "adminPassword",         "adminPasswordAgain",
        "jcoPassword",  "jcoPasswordAgain",  "questionnairePassword", "questionnairePasswordAgain"};
    for (int i = 0; i < names.size(); ++i) {
        if (!typed[i].isEmpty()) {
            typeInto(ui.current(), names[i], typed[i]);
        }
    }
    click(ui.current(), "SAVE PASSWORDS");
    // Read straight after the click, without waiting: the warning has to be raised by the click
    // itself.
    QCOMPARE(notice(&ui.window), warning);
    QCOMPARE(ui.current()->objectName(), QString("SetPasswordsScreen"));
    // Saving is all or nothing. In the row with the jco password typed once, the user and admin
    // pairs are fine and still must not be stored.
    QCOMPARE(Passwords::anyRolePasswordSet(), false);
}

void TestShell::setPasswordsStoresHashes() {
    UiHarness ui;
    ui.routes().gotoSetPasswords();
    // The role names are also the beginnings of the field names: "jco" gives "jcoPassword" and
    // "jcoPasswordAgain".
    for (const QString role : {"user", "admin", "jco", "questionnaire"}) {
        typeInto(ui.current(), role + "Password", role + "-secret");
        typeInto(ui.current(), role + "PasswordAgain", role + "-secret");
    }
    click(ui.current(), "SAVE PASSWORDS");
    QVERIFY(ui.waitForScreen("LoginScreen"));
    QVERIFY(Passwords::verify(Secret::User, "user-secret"));
    QVERIFY(Passwords::verify(Secret::Questionnaire, "questionnaire-secret"));
    // Reads the settings as raw bytes. All four passwords end in "-secret", so one search finds
    // any of them that was written as typed.
    QFile settings(Paths::settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains("-secret"));
}

// Only the user's password was set (from the command line): admin and jco could
// never log in, so the start asks for exactly what is missing.
void TestShell::partlySetPasswordsAskForTheMissingOnes() {
    TempHome home;
    QVERIFY(Passwords::set(Secret::User, "user-pass"));
    Providers providers;
    AppWindow window(providers, {0, 0, 0});
    window.show();
    window.routes().gotosplash();
    QVERIFY(QTest::qWaitFor(
        [&] { return window.routes().current()->objectName() == "SetPasswordsScreen"; }));
    QWidget* screen = window.routes().current();
    // The fields of a password that is already set must not exist at all; hiding them would not
    // satisfy findChild.
    QVERIFY(!screen->findChild<QWidget*>("userPassword"));
    QVERIFY(!screen->findChild<QWidget*>("userPasswordAgain"));
    // The questionnaire password is asked for along with the two roles, since it has not been set
    // either.
    for (const QString role : {"admin", "jco", "questionnaire"}) {
        QVERIFY2(screen->findChild<QWidget*>(role + "Password"), qPrintable(role));
        typeInto(screen, role + "Password", role + "-secret");
        typeInto(screen, role + "PasswordAgain", role + "-secret");
    }
    click(screen, "SAVE PASSWORDS");
    QVERIFY(
        QTest::qWaitFor([&] { return window.routes().current()->objectName() == "LoginScreen"; }));
    // The password set beforehand still holds, so saving the missing ones did not touch it.
    QVERIFY(Passwords::verify(Secret::User, "user-pass"));
    QVERIFY(Passwords::verify(Secret::Admin, "admin-secret"));
    QVERIFY(Passwords::verify(Secret::Jco, "jco-secret"));
    QVERIFY(Passwords::verify(Secret::Questionnaire, "questionnaire-secret"));

    // All three roles set: the next start goes to the login screen.
    Providers again;
    // A second window with providers of its own on the same home stands for the next start of the
    // program. It has to find what the first one stored.
    AppWindow second(again, {0, 0, 0});
    second.show();
    second.routes().gotosplash();
    QVERIFY(
        QTest::qWaitFor([&] { return second.routes().current()->objectName() == "LoginScreen"; }));
}

void TestShell::loginWarnings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("warning");
    // The password is filled in here, so the warning about the name can only come from the empty
    // name. The next row does the same the other way round.
    QTest::newRow("empty name") << ""
                                << "user-pass"
                                << "PLEASE ENTER USERNAME";
    QTest::newRow("empty password") << "user"
                                    << ""
                                    << "PLEASE ENTER PASSWORD";
    QTest::newRow("User") << "User"
                          << "user-pass"
                          << "PLEASE PROVIDE A VALID LOGIN DETAILS";
    // A blank after the name is not trimmed away, and "User" above shows that case counts. These
    // rows share one warning with the wrong password, which does not tell the operator which half
    // was wrong.
    QTest::newRow("user blank") << "user "
                                << "user-pass"
                                << "PLEASE PROVIDE A VALID LOGIN DETAILS";
    QTest::newRow("admin, user's password") << "admin"
                                            << "user-pass"
                                            << "PLEASE PROVIDE A VALID LOGIN DETAILS";
}

void TestShell::loginWarnings() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, warning);
    UiHarness ui;
    configurePasswords();
    ui.routes().gotologin();
    if (!name.isEmpty()) {
        typeInto(ui.current(), "usernameCtrl", name);
    }
    if (!password.isEmpty()) {
        typeInto(ui.current(), "passwordCtrl", password);
    }
    // Enter in a field does not log in.
    QTest::keyClick(ui.current()->findChild<InputFormField*>("passwordCtrl")->lineEdit(),
                    Qt::Key_Return);
    // In none of the rows could a login succeed, so had Enter submitted the form, a warning would
    // be on show here.
    QCOMPARE(notice(&ui.window), QString());
    click(ui.current(), "LOG IN");
    QCOMPARE(notice(&ui.window), warning);
    UiHarness::settle();
    QCOMPARE(ui.stackNames(), QStringList{"LoginScreen"});
    // After a refused login the typed name stays in the provider, unchanged, for the operator to
    // correct.
    QCOMPARE(ui.providers.authprovider.usernameCtrl.text(), name);
}

void TestShell::eachRoleReachesItsFirstScreen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("token");
    // The stacks are listed from the bottom up. For user and jco the login screen stays beneath,
    // while the administrator's dashboard replaces everything.
    QTest::newRow("user") << "user"
                          << "user-pass"
                          << QStringList{"LoginScreen", "LoginsuccessfulScreen", "Selectnpage"}
                          << "userlogin";
    QTest::newRow("admin") << "admin"
                           << "admin-pass" << QStringList{"Dashboard"} << "adminlogin";
    QTest::newRow("jco") << "jco"
                         << "jco-pass"
                         << QStringList{"LoginScreen", "LoginsuccessfulScreen", "DataPageForJCO"}
                         << "jcologin";
}

void TestShell::eachRoleReachesItsFirstScreen() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QStringList, stack);
    QFETCH(QString, token);
    UiHarness ui;
    configurePasswords();
    // The last name in the expected stack is the screen on top, which is the one to wait for.
    loginAs(ui, name, password, stack.last());
    UiHarness::settle();
    QCOMPARE(ui.stackNames(), stack);
    QCOMPARE(ui.providers.usertype, name);
    QCOMPARE(PrefUtils::value("token").toString(), token);
    // Both entries live in the provider and would outlast the login screen. They are emptied after
    // a successful login, so the password does not wait there for the next person.
    QCOMPARE(ui.providers.authprovider.usernameCtrl.text(), QString());
    QCOMPARE(ui.providers.authprovider.passwordCtrl.text(), QString());
    QCOMPARE(ui.providers.authprovider.isLoading, false);
    if (name == "admin") {
        auto* dashboard = qobject_cast<Dashboard*>(ui.current());
        QCOMPARE(dashboard->mode(), 1);
        QVERIFY(dashboard->findChild<TapButton*>("UPDATE \nQUESTIONNAIRE"));
        // The administrator's dashboard is the only screen on the stack, so it offers no back
        // control.
        QVERIFY(!dashboard->findChild<TapButton*>("back"));
    }
}

// Many wrong logins show the warning once; the next screen shows none of it.
void TestShell::wrongLoginsLeaveNoNoticeBehind() {
    UiHarness ui;
    configurePasswords();
    ui.routes().gotologin();
    typeInto(ui.current(), "usernameCtrl", "user");
    typeInto(ui.current(), "passwordCtrl", "wrong-pass");
    for (int i = 0; i < 10; ++i) {
        click(ui.current(), "LOG IN");
    }
    // Ten clicks must leave one entry: a warning that is already on show is not queued again.
    QCOMPARE(ui.notices(), QStringList{"PLEASE PROVIDE A VALID LOGIN DETAILS"});
    // The login below can only succeed when this replaces the wrong password instead of adding to
    // it.
    typeInto(ui.current(), "passwordCtrl", "user-pass");
    click(ui.current(), "LOG IN");
    QVERIFY(ui.waitForScreen("Selectnpage"));
    // Checked as soon as the next screen is there, well inside the time a warning stays up, so the
    // change of screen has to remove it.
    QCOMPARE(ui.notices(), QStringList());
}

void TestShell::passwordEyeToggles() {
    UiHarness ui;
    ui.routes().gotologin();
    auto* field = ui.find<InputFormField*>("passwordCtrl");
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
    // The name of the control follows its state: "eye-off" while the password is hidden, "eye"
    // while it is readable. Each click therefore has to look for the other name.
    click(ui.current(), "eye-off");
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
    click(ui.current(), "eye");
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
}

void TestShell::logoutFromADeepStack() {
    UiHarness ui;
    configurePasswords();
    loginAs(ui, "user", "user-pass", "Selectnpage");
    ui.routes().gotodashboard(2);
    ui.routes().gotoEnterNumber();
    ui.routes().gotoinstructionpage();
    UiHarness::settle();
    // Three screens from the login (LoginScreen, LoginsuccessfulScreen, Selectnpage) and the three
    // opened here make 6.
    QCOMPARE(ui.stackNames().size(), 6);
    click(ui.current(), "LOGOUT");
    // The soldier holds the keyboard from the instructions on: the operator's password first.
    auto* gate = topmostPopup(&ui.window);
    QVERIFY(gate);
    typeInto(gate, "PASSWORD", "user-pass");
    click(gate, "NEXT");
    // The right password takes the gate away and brings up the confirmation, so the topmost pop-up
    // has to be fetched again.
    auto* dialog = topmostPopup(&ui.window);
    QVERIFY(dialog);
    click(dialog, "YES");
    QVERIFY(ui.waitForScreen("LoginScreen"));
    UiHarness::settle();
    QCOMPARE(ui.stackNames(), QStringList{"LoginScreen"});
    QVERIFY(!topmostPopup(&ui.window));
    QCOMPARE(PrefUtils::value("token").toString(), QString());
    QCOMPARE(ui.providers.usertype, QString("user"));  // kept until the next login
    ui.routes().back();                                // nothing beneath
    QCOMPARE(ui.stackNames(), QStringList{"LoginScreen"});
}

void TestShell::logoutCancelledChangesNothing() {
    UiHarness ui;
    configurePasswords();
    loginAs(ui, "admin", "admin-pass", "Dashboard");
    click(ui.current(), "LOGOUT");
    // On the administrator's dashboard the confirmation comes at once, without the password gate
    // that logoutFromADeepStack meets.
    auto* dialog = topmostPopup(&ui.window);
    QVERIFY(dialog);
    click(dialog, "close");
    UiHarness::settle();
    QVERIFY(!topmostPopup(&ui.window));
    QCOMPARE(ui.stackNames(), QStringList{"Dashboard"});
    QCOMPARE(PrefUtils::value("token").toString(), QString("adminlogin"));
}

void TestShell::backAndTitleControls() {
    UiHarness ui;
    configurePasswords();
    // The examination operator's dashboard: back opens a new battalion selection on top.
    loginAs(ui, "user", "user-pass", "Selectnpage");
    ui.routes().gotodashboard(2);
    UiHarness::settle();
    // The three screens of the user's login plus the dashboard. Back then adds a Selectnpage,
    // which makes 5, instead of removing the dashboard.
    QCOMPARE(ui.stackNames().size(), 4);
    click(ui.current(), "back");
    UiHarness::settle();
    QCOMPARE(ui.stackNames().size(), 5);
    QCOMPARE(ui.current()->objectName(), QString("Selectnpage"));
    // A plain back control closes the screen.
    ui.routes().gotoEnterNumber();
    UiHarness::settle();
    click(ui.current(), "back");
    UiHarness::settle();
    QCOMPARE(ui.current()->objectName(), QString("Selectnpage"));
    // Entering the number made it 6 screens, and back took that one away again.
    QCOMPARE(ui.stackNames().size(), 5);

    // An app bar that leads back to the administrator's dashboard removes every other screen.
    ui.providers.usertype = "admin";
    // The bar stands alone here and is asked directly. Only the user type was changed, without a
    // new login, so the stack still holds the user's five screens that goBack() has to clear.
    CustomAppbar bar(ui.routes(), {.backToDashboard = true});
    bar.goBack();
    UiHarness::settle();
    QCOMPARE(ui.stackNames(), QStringList{"Dashboard"});

    // The title: nothing for the senior JCO.
    ui.providers.usertype = "jco";
    ui.routes().gotoDataPageForJCO();
    UiHarness::settle();
    // The stack is compared with itself before the click, so the test does not depend on what
    // earlier steps left in it.
    const QStringList before = ui.stackNames();
    click(ui.current(), "title");
    UiHarness::settle();
    QCOMPARE(ui.stackNames(), before);
}

// The hint that appears over the back control is the program's own: white Roboto on dark
// blue, not the platform's yellow.
void TestShell::hoverHintsInTheProgramsColours() {
    UiHarness ui;
    ui.providers.usertype = "user";
    ui.routes().gotodashboard(2);
    UiHarness::settle();
    auto* back = ui.find<QWidget*>("back");
    QVERIFY(back);
    const QPoint at = back->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, back->mapToGlobal(at));
    // Sends the tool tip event directly, which spares the test the delay a resting mouse pointer
    // would need.
    QApplication::sendEvent(back, &hover);
    QWidget* hint = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        // Qt shows a tool tip as a window of its own named "qtooltip_label". It is no child of the
        // shell's window, so all top-level widgets are searched.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "qtooltip_label" && w->isVisible()) {
                hint = w;
            }
        }
        return hint != nullptr;
    }));
    QCOMPARE(qobject_cast<QLabel*>(hint)->text(), QString("BACK"));
    QCOMPARE(hint->palette().color(hint->backgroundRole()), AppColors::darkBlue);
    QCOMPARE(hint->palette().color(hint->foregroundRole()), AppColors::white);
    // QFontInfo tells the family really used for drawing, whereas the font itself would only
    // repeat the family asked for.
    QCOMPARE(QFontInfo(hint->font()).family(), AppFonts::kRoboto);
    // The tip is shared by the whole application; left open, it could still be there for the next
    // test.
    QToolTip::hideText();
}

void TestShell::passwordGate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "PLEASE ENTER PASSWORD";
    QTest::newRow("wrong") << "Q-PASS"
                           << "PLEASE ENTER VALID PASSWORD";
    // An empty message stands for success: passwordGate then expects the questionnaire instead of
    // an error.
    QTest::newRow("right") << "ques-pass"
                           << "";
}

void TestShell::passwordGate() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    UiHarness ui;
    configurePasswords();
    loginAs(ui, "admin", "admin-pass", "Dashboard");
    click(ui.current(), "UPDATE QUESTIONNAIRE");
    auto* gate = qobject_cast<QuesPasswordPopup*>(
        topmostPopup(&ui.window)->card()->findChild<QuesPasswordPopup*>());
    QVERIFY(gate);
    QCOMPARE(gate->entry()->text(), QString());
    if (!typed.isEmpty()) {
        typeInto(gate, "PASSWORD", typed);
    }
    // Taken before NEXT, so that it can be compared with the card once the error text has
    // appeared.
    const QRect before = topmostPopup(&ui.window)->card()->geometry();
    click(gate, "NEXT");
    UiHarness::settle();
    if (message.isEmpty()) {
        QVERIFY(!topmostPopup(&ui.window));
        // The right password closes the gate and puts the questionnaire on top of the dashboard,
        // which stays beneath.
        QCOMPARE(ui.stackNames(), QStringList({"Dashboard", "Questionnaire"}));
    } else {
        QCOMPARE(gate->entry()->errorText(), message);
        // The message has its room: the gate does not move.
        QCOMPARE(topmostPopup(&ui.window)->card()->geometry(), before);
        QCOMPARE(ui.stackNames(), QStringList{"Dashboard"});
        click(gate, "CLOSE");
        UiHarness::settle();
        QVERIFY(!topmostPopup(&ui.window));
        // A new opening starts empty.
        click(ui.current(), "UPDATE \nQUESTIONNAIRE");
        auto* again = topmostPopup(&ui.window)->findChild<QuesPasswordPopup*>();
        QVERIFY(again);
        QCOMPARE(again->entry()->text(), QString());
    }
}

void TestShell::cursorWaitsInTheFirstField_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::newRow("login") << "LoginScreen"
                           << "usernameCtrl";
    QTest::newRow("set passwords") << "SetPasswordsScreen"
                                   << "userPassword";
}

// The screen opens with the cursor where the operator types first.
void TestShell::cursorWaitsInTheFirstField() {
    QFETCH(QString, screen);
    QFETCH(QString, field);
    UiHarness ui;
    // Qt gives keyboard focus only within the active window. Without this hasFocus() would stay
    // false, whatever the screen does.
    QApplication::setActiveWindow(&ui.window);
    QVERIFY(QTest::qWaitForWindowActive(&ui.window));
    if (screen == "LoginScreen") {
        ui.routes().gotologin();
    } else {
        ui.routes().gotoSetPasswords();
    }
    QVERIFY(ui.waitForScreen(screen));
    auto* entry = ui.find<InputFormField*>(field);
    QVERIFY(entry);
    // The focus may arrive a little after the screen is shown, so it is waited for and not read
    // once.
    QVERIFY(QTest::qWaitFor([&] { return entry->lineEdit()->hasFocus(); }));
}

// A tile tapped and shown again (back from the screen it opened) has the focus back
// without the keyboard's outline; Tab brings the outline.
void TestShell::tappedTileShowsNoFocusRing() {
    UiHarness ui;
    QApplication::setActiveWindow(&ui.window);
    QVERIFY(QTest::qWaitForWindowActive(&ui.window));
    ui.providers.usertype = "user";
    ui.routes().gotodashboard(2);
    QVERIFY(ui.waitForScreen("Dashboard"));
    UiHarness::settle();
    Screen* dashboard = ui.current();
    auto* tile = dashboard->findChild<TapButton*>("VIEW DATA");
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    QVERIFY(ui.waitForScreen("DataPageuser"));
    UiHarness::settle();
    click(ui.current(), "back");
    QVERIFY(ui.waitForScreen("Dashboard"));
    UiHarness::settle();
    // Back has to show the same dashboard object again, not a new one. The pointer to the tile is
    // only good for the checks below because of that.
    QCOMPARE(ui.current(), dashboard);
    QVERIFY(tile->hasFocus());
    QVERIFY(!tile->showsFocusRing());
    // Tab moves the focus on from the tile, and the control that receives it has to be a TapButton
    // as well for the ring to be checked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    UiHarness::settle();
    auto* focused = qobject_cast<TapButton*>(QApplication::focusWidget());
    QVERIFY(focused);
    QVERIFY(focused->showsFocusRing());
}

// Supplies main() with the application object. The moc file is included below because a class with
// Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
