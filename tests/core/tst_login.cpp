// Passwords of the installation and the login check.
#include <sodium.h>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "Authprovider.h"
#include "Passwords.h"
#include "Paths.h"
#include "Settings.h"
#include "TestSupport.h"

using Passwords::Secret;

namespace {

// A password stored by an earlier version, before a new one needed 8 characters:
// its hash in the settings file as the program writes one.
void storeEarlierPassword(Secret secret, const QString& password) {
    // sodium_init() gives 0 on the first call and 1 when the library is already set up, so both
    // pass; -1 is a failure. It has to come before the hashing call below.
    QVERIFY(sodium_init() >= 0);
    // The hash covers the UTF-8 bytes, not the characters: "jco-" plus U+0939 is 4 + 3 = 7 bytes.
    // The array must outlive the hashing call, which reads through constData().
    const QByteArray plain = password.toUtf8();
    // This size includes the closing NUL, so the buffer can be read as a C string when it is
    // stored.
    char hash[crypto_pwhash_STRBYTES];
    // The result is 0 on success and nonzero when the hash cannot be computed, for instance for
    // lack of memory.
    QCOMPARE(
        crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE),
        0);
    auto settings = Settings::open();
    // Writing the key directly goes around Passwords::set(), which would refuse these passwords as
    // too short. For Secret::Admin the key becomes "passwords/admin", the one that
    // nothingConfiguredVerifiesNothing() damages by hand.
    settings->setValue(QStringLiteral("passwords/") + Passwords::name(secret),
                       QString::fromLatin1(hash));
    Settings::commit(*settings);
}

// One password set now, three shorter ones stored before the rule: all work.
void configureAll() {
    // This one has 9 characters and passes the length rule of set(). The three below have 7, 5 and
    // 1 and would be refused there, so they go in as ready-made hashes.
    QVERIFY(Passwords::set(Secret::User, "user pass"));
    storeEarlierPassword(Secret::Admin, "Admin#1");
    storeEarlierPassword(Secret::Jco, QString::fromUtf8("jco-\u0939"));
    storeEarlierPassword(Secret::Questionnaire, "q");
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the one
// it is named after. The tested slot then runs once per row and builds its own TempHome first, so
// no row relies on passwords set by another.
class TestLogin : public QObject {
    Q_OBJECT

  private slots:
    void onlyHashesAreStored();
    void verifyIsExact_data();
    void verifyIsExact();
    void emptyPasswordIsRefused();
    void unusablePasswordsAreRefused_data();
    void unusablePasswordsAreRefused();
    void eachRolePasswordCounts_data();
    void eachRolePasswordCounts();
    void nothingConfiguredVerifiesNothing();
    void refusals_data();
    void refusals();
    void successfulLogin_data();
    void successfulLogin();
    void secondTapWhileLoadingDoesNothing();
};

// Reads the settings file as raw bytes instead of through Settings, so a password in clear would
// show up under whatever key it was written.
void TestLogin::onlyHashesAreStored() {
    TempHome home;
    // The starting state is checked first, so that the true further down can only come from
    // configureAll().
    QCOMPARE(Passwords::anyRolePasswordSet(), false);
    configureAll();
    QCOMPARE(Passwords::anyRolePasswordSet(), true);
    QFile file(Paths::settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains("user pass"));
    QVERIFY(!text.contains("Admin#1"));
    // Only the ASCII start is searched, because the last character could stand in the file in an
    // escaped or encoded form.
    QVERIFY(!text.contains("jco-"));
    // One hash comes from Passwords::set() and three from storeEarlierPassword(). A count of 4
    // therefore also shows that set() writes the same argon2id string form.
    QCOMPARE(text.count("$argon2id$"), 4);
    // The mask keeps the read and write bits of group and others, and none may be left. Mode 0600
    // gives an empty set and passes, while 0644 would leave ReadGroup and ReadOther.
    QCOMPARE(QFile::permissions(Paths::settingsFile()) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                  QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// The secret travels through the table as an int and is cast back in verifyIsExact(). The
// passwords on the accepted rows must match those in configureAll().
void TestLogin::verifyIsExact_data() {
    QTest::addColumn<int>("secret");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("user right") << int(Secret::User) << "user pass" << true;
    // This row and the next fail if verify() trims the input or ignores letter case.
    QTest::newRow("user trailing blank") << int(Secret::User) << "user pass " << false;
    QTest::newRow("user other case") << int(Secret::User) << "User pass" << false;
    QTest::newRow("admin right") << int(Secret::Admin) << "Admin#1" << true;
    // A password that is right for one secret must not open another.
    QTest::newRow("admin with user's") << int(Secret::Admin) << "user pass" << false;
    QTest::newRow("jco non-ASCII") << int(Secret::Jco) << QString::fromUtf8("jco-\u0939") << true;
    QTest::newRow("questionnaire") << int(Secret::Questionnaire) << "q" << true;
    QTest::newRow("questionnaire empty") << int(Secret::Questionnaire) << "" << false;
}

void TestLogin::verifyIsExact() {
    QFETCH(int, secret);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    TempHome home;
    configureAll();
    QCOMPARE(Passwords::verify(static_cast<Secret>(secret), password), accepted);
}

// A refused set() has three effects to check: it returns false, it fills the error text, and it
// leaves the secret unset.
void TestLogin::emptyPasswordIsRefused() {
    TempHome home;
    QString error;
    QCOMPARE(Passwords::set(Secret::Admin, "", &error), false);
    QVERIFY(!error.isEmpty());
    QCOMPARE(Passwords::isSet(Secret::Admin), false);
}

void TestLogin::unusablePasswordsAreRefused_data() {
    QTest::addColumn<QString>("password");
    // The reason serves as the expected result too: an empty one means that set() returns true and
    // leaves the error text empty.
    QTest::addColumn<QString>("reason");  // empty: accepted
    QTest::newRow("empty") << ""
                           << "the password is empty";
    // A single blank is also shorter than 8 characters, yet the reason names the blanks, so that
    // rule has to be tested before the length.
    QTest::newRow("one blank") << " "
                               << "the password is only blanks";
    // The tab here is reported as a blank and not as a control character: the rule on blanks also
    // comes before the one on control characters.
    QTest::newRow("blanks and a tab") << " \t  "
                                      << "the password is only blanks";
    QTest::newRow("blanks around a word") << " password " << QString();
    // Characters nobody can type into the login field.
    const QString refusedControl = QStringLiteral(
        "the password holds a control character (a tab, a line end or the like), which "
        "cannot be typed at the login");
    QTest::newRow("a tab inside") << "pass\tword" << refusedControl;
    QTest::newRow("a carriage return at the end") << "password\r" << refusedControl;
    // The NUL is added as a QChar because a C string literal would end at it:
    // QString("pass\0word") holds just "pass".
    QTest::newRow("a NUL inside") << QString("pass") + QChar(0) + QString("word") << refusedControl;
    QTest::newRow("DEL") << "pass\x7Fword" << refusedControl;
    // U+0085 is built as a QChar since a lone byte 0x85 is not valid UTF-8 and would not survive
    // the conversion from a literal.
    QTest::newRow("C1 control U+0085") << QString("password") + QChar(0x85) << refusedControl;
    // U+00A0 is the first code point after the C1 range, which ends at U+009F, so this row guards
    // the upper edge of the control check.
    QTest::newRow("no-break space is no control")
        << QString("pass") + QChar(0xA0) + "word" << QString();
    // At least 8 characters, a character beyond U+FFFF counting once.
    const QString refusedShort = QStringLiteral("the password is shorter than 8 characters");
    QTest::newRow("7 characters") << "uu1uu1u" << refusedShort;
    QTest::newRow("8 characters") << "uu1uu1uu" << QString();
    QTest::newRow("9 characters") << "uu1uu1uu1" << QString();
    QTest::newRow("uu1") << "uu1" << refusedShort;
    // Six digits and one emoji are 7 characters but 8 UTF-16 units, as the emoji takes a surrogate
    // pair. A check on QString::size() would wrongly accept this row.
    QTest::newRow("7 characters, one beyond U+FFFF")
        << QString::fromUtf8("123456\U0001F600") << refusedShort;
    QTest::newRow("8 characters, one beyond U+FFFF")
        << QString::fromUtf8("1234567\U0001F600") << QString();
    // Vowel signs and the virama count as characters of their own: these are 8 code points, though
    // fewer letters are seen on the screen.
    QTest::newRow("8 Devanagari characters")
        << QString::fromUtf8("\u0939\u093F\u0928\u094D\u0926\u0940\u0939\u093F") << QString();
}

void TestLogin::unusablePasswordsAreRefused() {
    QFETCH(QString, password);
    QFETCH(QString, reason);
    TempHome home;
    QString error;
    // The one call is judged by its result, its message and the stored state, which must all agree
    // with the row.
    QCOMPARE(Passwords::set(Secret::Jco, password, &error), reason.isEmpty());
    QCOMPARE(error, reason);
    QCOMPARE(Passwords::isSet(Secret::Jco), reason.isEmpty());
    if (reason.isEmpty()) {
        QVERIFY(Passwords::verify(Secret::Jco, password));
        // Applies to rows with blanks at the ends, such as " password ". The trimmed form must
        // fail, which proves that the blanks were stored as part of the password; for other rows
        // the trimmed text is the password itself.
        if (password.trimmed() != password) {
            QVERIFY(!Passwords::verify(Secret::Jco, password.trimmed()));
        }
    }
}

// Every role password counts by itself; only all three let every role log in.
void TestLogin::eachRolePasswordCounts_data() {
    QTest::addColumn<QList<int>>("configured");
    QTest::addColumn<bool>("any");
    QTest::addColumn<bool>("all");
    // The names are expected in the fixed order user, admin, jco, questionnaire, whatever order
    // the passwords are set in.
    QTest::addColumn<QStringList>("missing");
    const int user = int(Secret::User);
    const int admin = int(Secret::Admin);
    const int jco = int(Secret::Jco);
    const int questionnaire = int(Secret::Questionnaire);
    QTest::newRow("none") << QList<int>{} << false << false
                          << QStringList{"user", "admin", "jco", "questionnaire"};
    QTest::newRow("user only") << QList<int>{user} << true << false
                               << QStringList{"admin", "jco", "questionnaire"};
    QTest::newRow("admin only") << QList<int>{admin} << true << false
                                << QStringList{"user", "jco", "questionnaire"};
    QTest::newRow("jco only") << QList<int>{jco} << true << false
                              << QStringList{"user", "admin", "questionnaire"};
    // The questionnaire password is not a role password, so it leaves both "any" and "all" false,
    // though it does drop out of the missing ones.
    QTest::newRow("questionnaire only")
        << QList<int>{questionnaire} << false << false << QStringList{"user", "admin", "jco"};
    // "all" is true here while the questionnaire password is still missing, so
    // allRolePasswordsSet() and an empty missing() are not the same question.
    QTest::newRow("the three roles")
        << QList<int>{jco, user, admin} << true << true << QStringList{"questionnaire"};
    QTest::newRow("all four") << QList<int>{questionnaire, jco, user, admin} << true << true
                              << QStringList{};
}

void TestLogin::eachRolePasswordCounts() {
    QFETCH(QList<int>, configured);
    QFETCH(bool, any);
    QFETCH(bool, all);
    QFETCH(QStringList, missing);
    TempHome home;
    for (const int secret : configured) {
        // "password" has exactly 8 characters, the shortest length that set() takes.
        QVERIFY(Passwords::set(static_cast<Secret>(secret), "password"));
    }
    QCOMPARE(Passwords::anyRolePasswordSet(), any);
    QCOMPARE(Passwords::allRolePasswordsSet(), all);
    QStringList names;
    for (const Secret secret : Passwords::missing()) {
        names << Passwords::name(secret);
    }
    QCOMPARE(names, missing);
}

void TestLogin::nothingConfiguredVerifiesNothing() {
    TempHome home;
    // With no hash stored, even the empty password must fail, so an unset secret cannot be taken
    // for one with an empty password.
    QCOMPARE(Passwords::verify(Secret::User, ""), false);
    QCOMPARE(Passwords::verify(Secret::User, "anything"), false);
    // A damaged hash in the settings file refuses every password.
    auto settings = Settings::open();
    // The same text is then tried as the password. A verify() that fell back to comparing plain
    // text would accept it and fail this test.
    settings->setValue("passwords/admin", "not a hash");
    Settings::commit(*settings);
    QCOMPARE(Passwords::verify(Secret::Admin, "not a hash"), false);
}

void TestLogin::refusals_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty name, any password") << ""
                                              << "user pass"
                                              << "PLEASE ENTER USERNAME";
    // With both fields empty the one warning is about the name, so the name is checked before the
    // password.
    QTest::newRow("empty name and password") << ""
                                             << ""
                                             << "PLEASE ENTER USERNAME";
    QTest::newRow("empty password") << "user"
                                    << ""
                                    << "PLEASE ENTER PASSWORD";
    QTest::newRow("User") << "User"
                          << "user pass"
                          << "PLEASE PROVIDE A VALID LOGIN DETAILS";
    QTest::newRow("user with blank") << "user "
                                     << "user pass"
                                     << "PLEASE PROVIDE A VALID LOGIN DETAILS";
    QTest::newRow("admin with user's password") << "admin"
                                                << "user pass"
                                                << "PLEASE PROVIDE A VALID LOGIN DETAILS";
    // "q" is the right password for Secret::Questionnaire, so this refusal can only come from the
    // name not being a role.
    QTest::newRow("questionnaire is no role") << "questionnaire"
                                              << "q"
                                              << "PLEASE PROVIDE A VALID LOGIN DETAILS";
    QTest::newRow("unknown name") << "root"
                                  << "user pass"
                                  << "PLEASE PROVIDE A VALID LOGIN DETAILS";
}

void TestLogin::refusals() {
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, warning);
    TempHome home;
    configureAll();
    Authprovider auth;
    // A spy records only the signals sent after it is made, so it must exist before userlogin() is
    // called.
    QSignalSpy warnings(&auth, &Authprovider::warningNotice);
    auth.usernameCtrl.setText(username);
    auth.passwordCtrl.setText(password);
    // The variable starts with a value so that a refused login which clears or overwrites it is
    // noticed.
    QString usertype = "admin";
    QCOMPARE(auth.userlogin(usertype), false);
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(warnings.first().first().toString(), warning);
    QCOMPARE(usertype, QString("admin"));
    QCOMPARE(auth.isLoading, false);
    QCOMPARE(auth.usernameCtrl.text(), username);  // the typed texts stay
    QCOMPARE(auth.passwordCtrl.text(), password);
    // A refusal must not leave a login token in the preferences.
    QVERIFY(!PrefUtils::value("token").isValid());
}

void TestLogin::successfulLogin_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    // The token is the user name followed by "login", and each role has its own.
    QTest::addColumn<QString>("token");
    QTest::newRow("user") << "user"
                          << "user pass"
                          << "userlogin";
    QTest::newRow("admin") << "admin"
                           << "Admin#1"
                           << "adminlogin";
    QTest::newRow("jco") << "jco" << QString::fromUtf8("jco-\u0939") << "jcologin";
}

void TestLogin::successfulLogin() {
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, token);
    TempHome home;
    configureAll();
    Authprovider auth;
    QSignalSpy warnings(&auth, &Authprovider::warningNotice);
    QSignalSpy changed(&auth, &Authprovider::changed);
    auth.usernameCtrl.setText(username);
    auth.passwordCtrl.setText(password);
    QString usertype;
    QVERIFY(auth.userlogin(usertype));
    QCOMPARE(usertype, username);
    // The loading flag stays set after a successful login; secondTapWhileLoadingDoesNothing()
    // depends on that.
    QCOMPARE(auth.isLoading, true);
    QCOMPARE(warnings.count(), 0);
    // At least one signal is required; the exact number is left open, so more notifications do not
    // break the test.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(PrefUtils::value("token").toString(), token);
}

void TestLogin::secondTapWhileLoadingDoesNothing() {
    TempHome home;
    configureAll();
    Authprovider auth;
    auth.usernameCtrl.setText("admin");
    auth.passwordCtrl.setText("Admin#1");
    QString usertype;
    QVERIFY(auth.userlogin(usertype));
    // The second attempt uses a valid name and password, so nothing but the running login can be
    // the cause of its refusal. User type and token must still be those of the admin.
    auth.usernameCtrl.setText("user");
    auth.passwordCtrl.setText("user pass");
    QCOMPARE(auth.userlogin(usertype), false);
    QCOMPARE(usertype, QString("admin"));
    QCOMPARE(PrefUtils::value("token").toString(), QString("adminlogin"));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
