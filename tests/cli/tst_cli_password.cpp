// brevane-cli set-password: the password comes from standard input and only its
// hash reaches the settings file that the program reads.
#include <QFile>
#include <QTest>

#include "Passwords.h"
#include "Paths.h"
#include "TestSupport.h"

namespace {

// Feeds passwords to the set-password command on standard input and checks what is stored
// afterwards. This helper passes on the current HOME, so a test must create its TempHome before
// calling it; the Passwords and Paths calls made in the test process then look at the same
// settings the command wrote. Accepted input must verify against the stored hash without appearing
// in the output or the file, and refused input must leave no password set.
CliRun setPassword(const QStringList& args, const QByteArray& input) {
    return runCli(qEnvironmentVariable("HOME"), QStringList{"set-password"} + args, input);
}

}  // namespace

class TestCliPassword : public QObject {
    Q_OBJECT

  private slots:
    void storesOnlyTheHash_data();
    void storesOnlyTheHash();
    void refusals_data();
    void refusals();
};

void TestCliPassword::storesOnlyTheHash_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");
    // Input ends at the first line feed; the second line is dropped, while the blank and the comma
    // inside the first are kept.
    QTest::newRow("user, LF") << "user" << QByteArray("Sp ace,pw\nignored\n") << "Sp ace,pw";
    // The carriage return belongs to the line end here. What remains has exactly 8 characters, the
    // shortest length accepted.
    QTest::newRow("admin, CR LF") << "admin" << QByteArray("adm1n-pw\r\n") << "adm1n-pw";
    // C3 A9 is the UTF-8 form of U+00E9. Input that stops without a line end still counts as a
    // full line.
    QTest::newRow("jco, no line end")
        << "jco" << QByteArray("j\xC3\xA9-secret") << QString::fromUtf8("j\u00e9-secret");
    QTest::newRow("questionnaire") << "questionnaire" << QByteArray("q q q q q\n") << "q q q q q";
}

void TestCliPassword::storesOnlyTheHash() {
    QFETCH(QString, role);
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    TempHome home;
    const CliRun run = setPassword({role}, input);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.out.contains(password));
    // fromName() may yield nothing, so the result is checked before it is dereferenced.
    const auto secret = Passwords::fromName(role);
    QVERIFY(secret);
    QVERIFY(Passwords::verify(*secret, password));
    // One added blank must fail, which shows that the comparison does not trim what it is given.
    QVERIFY(!Passwords::verify(*secret, password + " "));
    QFile settings(Paths::settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The raw bytes are searched instead of a parsed setting, so the password would be noticed
    // under any key.
    const QByteArray stored = settings.readAll();
    QVERIFY(!stored.contains(password.toUtf8()));
    // The standard prefix of an encoded Argon2id hash.
    QVERIFY(stored.contains("$argon2id$"));
}

void TestCliPassword::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");  // part of the message
    // Status 1 stands for a password that was refused, 2 for a command line that was.
    QTest::newRow("empty password")
        << QStringList{"admin"} << QByteArray("\n") << 1 << "the password is empty";
    QTest::newRow("only blanks") << QStringList{"admin"} << QByteArray("   \r\n") << 1
                                 << "the password is only blanks";
    // A tab is also a control character, but a password made of nothing else is reported as blank:
    // that check takes precedence.
    QTest::newRow("only a tab") << QStringList{"admin"} << QByteArray("\t\n") << 1
                                << "the password is only blanks";
    QTest::newRow("Latin-1, not UTF-8")
        << QStringList{"admin"} << QByteArray("j\xE9\n") << 1 << "not valid UTF-8";
    // E0 A4 begins a three-byte character whose last byte never comes.
    QTest::newRow("cut in a character")
        << QStringList{"admin"} << QByteArray("ab\xE0\xA4\n") << 1 << "not valid UTF-8";
    QTest::newRow("a tab inside") << QStringList{"admin"} << QByteArray("pass\tword\n") << 1
                                  << "the password holds a control character";
    // Without a line feed directly after it, a carriage return is part of the password and is
    // refused as a control character.
    QTest::newRow("a carriage return inside") << QStringList{"admin"} << QByteArray("pass\rword\n")
                                              << 1 << "the password holds a control character";
    // The length 10 carries the text past the NUL: 4 letters, the NUL, 4 letters and the line
    // feed.
    QTest::newRow("a NUL inside") << QStringList{"admin"} << QByteArray("pass\0word\n", 10) << 1
                                  << "the password holds a control character";
    QTest::newRow("uu1") << QStringList{"admin"} << QByteArray("uu1\n") << 1
                         << "the password is shorter than 8 characters";
    // One character short of the limit.
    QTest::newRow("7 characters") << QStringList{"admin"} << QByteArray("uu1uu1u\n") << 1
                                  << "the password is shorter than 8 characters";
    QTest::newRow("nothing on input")
        << QStringList{"admin"} << QByteArray() << 1 << "the password is empty";
    // "pw" is too short as well, yet the role is what gets reported, with status 2: arguments are
    // judged before the password.
    QTest::newRow("unknown role") << QStringList{"root"} << QByteArray("pw\n") << 2
                                  << "unknown role";
    QTest::newRow("role in capitals")
        << QStringList{"ADMIN"} << QByteArray("pw\n") << 2 << "unknown role";
    QTest::newRow("no role") << QStringList{} << QByteArray("pw\n") << 2 << "ROLE is missing";
}

void TestCliPassword::refusals() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, reason);
    TempHome home;
    const CliRun run = setPassword(args, input);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // A refusal must store nothing for any role, not merely print its message.
    QCOMPARE(Passwords::anyRolePasswordSet(), false);
    QCOMPARE(Passwords::isSet(Passwords::Secret::Admin), false);
}

QTEST_GUILESS_MAIN(TestCliPassword)
#include "tst_cli_password.moc"
