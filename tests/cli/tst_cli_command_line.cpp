// brevane-cli as a script and a person at a terminal meet it: what each command
// line ends with (status, first line of output, the one line of error), typos that
// must not create a database, an unknown battalion, a full disk and a closed pipe,
// --version and the help of each command, and the password typed on a terminal.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Passwords.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// The path of the program under test is a macro that the build has to define.
const QString kCli = QStringLiteral(BREVANE_CLI_PATH);
// Ends the usage errors, those with status 2. Failures with status 1 name their cause without it.
const QString kHint = QStringLiteral("; see brevane-cli --help");
// The path is repeated as it was typed, not made absolute.
const QString kNoTypo = QStringLiteral(
    "brevane-cli: no database at typo.db; `brevane-cli init --db typo.db` creates one");

// A database "unit.db" in `home` with two soldiers of "1 BN" and the battalion
// row of "2 BN", which has none.
void makeUnitDatabase(const QString& home) {
    // The provider lives only as long as this function, so it is gone before brevane-cli opens the
    // file.
    CommonProvider p;
    QVERIFY(startDatabase(p, home + QStringLiteral("/unit.db")).ok);
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", "A1"},
                                         {"bn", "1 BN"},
                                         {"score", "20"},
                                         {"ExamStatus", "1"},
                                         {"answerlist", ""}}));
    QVERIFY(p.insertdata(Schema::Users, {{"army_no", "A2"}, {"bn", "1 BN"}, {"ExamStatus", "0"}}));
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", "2 BN"}, {"postedstr", "700"}}));
}

// -1 stands for a run that did not end by itself, through a crash or the time limit. No expected
// status is negative, so such a run cannot pass.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// brevane-cli in `home` (also its HOME and working folder), its standard output
// going to `outputFile` when one is named.
Run run(const QString& home, const QStringList& args, const QString& outputFile = {},
        const QStringList& unset = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // These variables would take precedence over the folders below HOME and lead the program to
    // the real user's files.
    for (const QString& name : unset + QStringList{"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        env.remove(name);
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home);
    // A command that reads its input meets the end at once instead of waiting for a person.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!outputFile.isEmpty()) {
        // The output then goes to that file, and the out of the returned Run stays empty.
        process.setStandardOutputFile(outputFile);
    }
    process.start(kCli, args);
    // After a minute the program is killed; the second wait collects it before the QProcess is
    // destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // exitCode() means nothing after a crash, hence the check of how the program ended.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Text without a line end comes back whole, and empty text as empty.
QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0);
}

// Everything the pseudo-terminal shows until `until` appears or the program ends.
QByteArray readUntil(int fd, const QByteArray& until, QByteArray& seen) {
    // seen carries over from call to call, and the search covers all of it, so each text waited
    // for must be one that has not appeared before.
    while (!seen.contains(until)) {
        pollfd p{fd, POLLIN, 0};
        // The 30 seconds apply to each wait, not to the whole: a program that keeps printing is
        // read on.
        if (::poll(&p, 1, 30000) <= 0) {
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // On Linux, reading a terminal whose program has ended fails with EIO rather than giving
        // 0, so both count as the end.
        if (n <= 0) {
            break;
        }
        seen.append(buffer, n);
    }
    return seen;
}

// set-password ROLE on a terminal of its own, answering the two prompts with
// `first` and `second`. Returns what the terminal showed; `status` gets the exit
// status.
QByteArray typedOnATerminal(const QString& home, const QByteArray& first, const QByteArray& second,
                            int& status) {
    int master = -1;
    // Both names are encoded before the fork, so the child only passes on bytes that are ready.
    const QByteArray cli = QFile::encodeName(kCli);
    const QByteArray homeVar = QFile::encodeName(home);
    // The child gets the new terminal as its standard input, output and error and as its
    // controlling terminal, so a program that asks whether a person is there finds one. The parent
    // keeps the other end in master.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::setenv("HOME", homeVar.constData(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::execl(cli.constData(), "brevane-cli", "set-password", "admin", nullptr);
        ::_exit(127);
    }
    QByteArray seen;
    // Typing has to wait for the prompt. Sent earlier, the password could be echoed before the
    // program turns the echo off, and the test that it never shows would fail.
    readUntil(master, "New password for admin: ", seen);
    (void)!::write(master, first.constData(), first.size());
    readUntil(master, "Again: ", seen);
    (void)!::write(master, second.constData(), second.size());
    // The program does not print this marker, so the loop runs until the terminal closes or stays
    // silent for 30 seconds.
    readUntil(master, "\x01never\x01", seen);  // to the end
    ::close(master);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // A program ended by a signal gives -1; one that could not be started gives the 127 of the
    // child above.
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return seen;
}

}  // namespace

// Most tests build a small database in a folder of their own and start the real program there, so
// that relative names such as unit.db and typo.db resolve inside it and nothing touches the user's
// home.
class TestCliCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void commandLines_data();
    void commandLines();
    void everyCommandButInitRefusesAMissingDatabase_data();
    void everyCommandButInitRefusesAMissingDatabase();
    void failedOutputIsAFailure_data();
    void failedOutputIsAFailure();
    void closedPipeStaysQuiet_data();
    void closedPipeStaysQuiet();
    void reportSaysNothingOfQt();
    void passwordTypedOnATerminal_data();
    void passwordTypedOnATerminal();
};

// $HOME in the expected texts stands for the temporary folder, which is known only when the row
// runs; commandLines() puts it in.
void TestCliCommandLine::commandLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // first line of standard output
    QTest::addColumn<QString>("err");  // the whole of standard error, without its line end

    const QString header = QStringLiteral(
        "army_no\trank\tname\tbn\tscore\tExamStatus\tself_evaluation\tsenior_jco_evaluation");
    QTest::newRow("nothing") << QStringList{} << 2 << ""
                             << "brevane-cli: no command given" + kHint;
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << "brevane-cli (Brevane Support System) 1.0"
                               << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "brevane-cli: the database operations of the Brevane Support "
                               "System, for scripts and administrators."
                            << "";
    QTest::newRow("typo of a command") << QStringList{"lsit"} << 2 << ""
                                       << "brevane-cli: unknown command \"lsit\"" + kHint;
    // --db is accepted before the command, as rows further down show, but an option that belongs
    // to one command is not.
    QTest::newRow("option before the command") << QStringList{"--bn", "1 BN", "list"} << 2 << ""
                                               << "brevane-cli: unknown option \"--bn\"" + kHint;

    // The help of one command, whatever else the line holds.
    QTest::newRow("list --help") << QStringList{"list", "--help"} << 0
                                 << "Usage: brevane-cli list [--bn NAME] [--db FILE]"
                                 << "";
    QTest::newRow("help summary") << QStringList{"help", "summary"} << 0
                                  << "Usage: brevane-cli summary --bn NAME [--coy X] [--rank X] "
                                     "[--service X] [--db FILE]"
                                  << "";
    QTest::newRow("report -h without its --bn")
        << QStringList{"report", "-h"} << 0
        << "Usage: brevane-cli report ARMY_NO --bn NAME [--out DIR] [--db FILE]"
        << "";
    QTest::newRow("set-password --help")
        << QStringList{"set-password", "--help"} << 0 << "Usage: brevane-cli set-password ROLE"
        << "";
    // The wrong option comes first and the help still wins with status 0, so the line has to be
    // searched for --help before its options are judged.
    QTest::newRow("--help after a wrong option")
        << QStringList{"init", "--frob", "--help"} << 0 << "Usage: brevane-cli init [--db FILE]"
        << "";
    QTest::newRow("help of an unknown command") << QStringList{"help", "lsit"} << 2 << ""
                                                << "brevane-cli: unknown command \"lsit\"" + kHint;

    // Usage errors: one line and the hint, never the whole help.
    QTest::newRow("unknown option") << QStringList{"list", "--frob", "--db", "unit.db"} << 2 << ""
                                    << "brevane-cli list: unknown option \"--frob\"" + kHint;
    QTest::newRow("--db without a path")
        << QStringList{"list", "--db"} << 2 << ""
        << "brevane-cli list: missing value after \"--db\"" + kHint;
    QTest::newRow("required option") << QStringList{"summary", "--db", "unit.db"} << 2 << ""
                                     << "brevane-cli summary: --bn NAME is required" + kHint;
    // No --db is given and the default database does not exist, yet the answer is a usage error:
    // the line is checked before a database is looked for.
    QTest::newRow("option twice") << QStringList{"list", "--bn", "1 BN", "--bn", "2 BN"} << 2 << ""
                                  << "brevane-cli list: --bn is given more than once" + kHint;
    // The two places set the same option, so naming both is a repetition and neither quietly wins.
    QTest::newRow("--db before and after")
        << QStringList{"--db", "unit.db", "list", "--db", "other.db"} << 2 << ""
        << "brevane-cli list: --db is given more than once" + kHint;
    QTest::newRow("extra argument") << QStringList{"list", "extra"} << 2 << ""
                                    << "brevane-cli list: unexpected argument \"extra\"" + kHint;
    QTest::newRow("missing argument") << QStringList{"merge", "--db", "unit.db"} << 2 << ""
                                      << "brevane-cli merge: OTHER.db is missing" + kHint;
    QTest::newRow("set-password takes no database")
        << QStringList{"set-password", "admin", "--db", "unit.db"} << 2 << ""
        << "brevane-cli set-password: unknown option \"--db\"" + kHint;
    QTest::newRow("unknown role") << QStringList{"set-password", "root"} << 2 << ""
                                  << "brevane-cli set-password: unknown role \"root\" (user, "
                                     "admin, jco or questionnaire)" +
                                         kHint;
    QTest::newRow("demo, not a number")
        << QStringList{"demo", "--soldiers", "many", "--db", "unit.db"} << 2 << ""
        << "brevane-cli demo: --soldiers needs a whole number, not \"many\"" + kHint;

    // --db before or after the command name.
    QTest::newRow("--db after") << QStringList{"list", "--db", "unit.db"} << 0 << header << "";
    QTest::newRow("--db before") << QStringList{"--db", "unit.db", "list"} << 0 << header << "";
    QTest::newRow("--db= before") << QStringList{"--db=unit.db", "list"} << 0 << header << "";
    // A single dash is accepted for --db too, and the option may follow others.
    QTest::newRow("--db between options")
        << QStringList{"list", "--bn", "1 BN", "-db", "unit.db"} << 0 << header << "";

    // A typo is not a wish: no database is made for it.
    QTest::newRow("typo of a database")
        << QStringList{"list", "--db", "typo.db"} << 1 << "" << kNoTypo;
    QTest::newRow("typo of a database, before")
        << QStringList{"--db", "typo.db", "export-personnel"} << 1 << "" << kNoTypo;
    // Without --db the message names the default path in full, and neither the file nor its
    // folders are created.
    QTest::newRow("the program's database missing")
        << QStringList{"subscales"} << 1 << ""
        << "brevane-cli: no database at $HOME/Documents/databases/BrevaneDB.db; `brevane-cli "
           "init` creates one";
    // The suggested command must survive being pasted into a shell. The name my unit's.db becomes
    // 'my unit'\''s.db': the quote is closed, an escaped one is added, and the quoting starts
    // again. The first mention of the name stays unquoted.
    QTest::newRow("a name to quote")
        << QStringList{"list", "--db", "my unit's.db"} << 1 << ""
        << "brevane-cli: no database at my unit's.db; `brevane-cli init --db 'my unit'\\''s.db'` "
           "creates one";
    // init prints the full path of the file, although a relative one was given.
    QTest::newRow("init creates") << QStringList{"init", "--db", "typo.db"} << 0 << "$HOME/typo.db"
                                  << "";

    // An unknown battalion is refused, a battalion without soldiers is not.
    const QString noBn = QStringLiteral("brevane-cli: no battalion 1 bn");
    // The soldiers belong to "1 BN", so "1 bn" also shows that names are matched by case.
    QTest::newRow("list, unknown battalion")
        << QStringList{"list", "--db", "unit.db", "--bn", "1 bn"} << 1 << "" << noBn;
    QTest::newRow("subscales, unknown battalion")
        << QStringList{"subscales", "--db", "unit.db", "--bn", "1 bn"} << 1 << "" << noBn;
    QTest::newRow("summary, unknown battalion")
        << QStringList{"summary", "--db", "unit.db", "--bn", "1 bn"} << 1 << "" << noBn;
    // Soldier A1 exists, so the battalion is the only thing wrong here.
    QTest::newRow("report, unknown battalion")
        << QStringList{"report", "A1", "--db", "unit.db", "--bn", "1 bn"} << 1 << "" << noBn;
    QTest::newRow("due, unknown battalion")
        << QStringList{"due", "--db", "unit.db", "--bn", "1 bn"} << 1 << "" << noBn;
    QTest::newRow("history, unknown battalion")
        << QStringList{"history", "A1", "--db", "unit.db", "--bn", "1 bn"} << 1 << "" << noBn;
    QTest::newRow("due, known battalion") << QStringList{"due", "--db", "unit.db", "--bn", "1 BN"}
                                          << 0 << "army_no\tbn\tname\tlast_examined\tmonths_since"
                                          << "";
    QTest::newRow("due, months not a number")
        << QStringList{"due", "--db", "unit.db", "--months", "six"} << 2 << ""
        << "brevane-cli due: --months needs a whole number of months, 0 or more" + kHint;
    // The battalion's own row is enough to make it known; the list is then just the header.
    QTest::newRow("list, battalion without soldiers")
        << QStringList{"list", "--db", "unit.db", "--bn", "2 BN"} << 0 << header << "";
    // The reverse case: makeUnitDatabase() gives 1 BN no battalion row, and its soldiers make it
    // known.
    QTest::newRow("summary, battalion of soldiers")
        << QStringList{"summary", "--db", "unit.db", "--bn", "1 BN"} << 0
        << "category\tself\tjco\tcommon"
        << "";

    // Messages that say what is wanted.
    QTest::newRow("import, file name")
        << QStringList{"import-personnel", "--db", "unit.db", "soldiers.csv"} << 1 << ""
        << "brevane-cli: the file name must contain BREVANEAll-USERS.csv";
    // No criteria.csv exists in the folder, so the name has to be checked before the file is read;
    // otherwise the message would be that it cannot be read.
    QTest::newRow("import-criteria, file name")
        << QStringList{"import-criteria", "--db", "unit.db", "criteria.csv"} << 1 << ""
        << "brevane-cli: the file name must contain BREVANE-CRITERIA.csv";
    QTest::newRow("import-questionnaire, file name")
        << QStringList{"import-questionnaire", "--db", "unit.db", "q.csv"} << 1 << ""
        << "brevane-cli: the file name must contain BREVANE-QUESTIONNAIRE.csv";
}

void TestCliCommandLine::commandLines() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir home;
    // Built anew for each row, so nothing a command such as init leaves behind can reach the next
    // one.
    makeUnitDatabase(home.path());
    out.replace(QStringLiteral("$HOME"), home.path());
    err.replace(QStringLiteral("$HOME"), home.path());

    const Run r = run(home.path(), args);
    QCOMPARE(firstLine(r.out), out);
    // The whole of standard error is compared, so a stray warning from a library fails the row as
    // well.
    QCOMPARE(r.err, err.isEmpty() ? QString() : err + QLatin1Char('\n'));
    QCOMPARE(r.exitCode, exitCode);
    // Only init made a database.
    if (!args.contains(QStringLiteral("init"))) {
        QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/typo.db")));
        QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/my unit's.db")));
        // Documents is the topmost folder of the default database path, so its absence shows that
        // not even the folders were made.
        QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/Documents")));
    }
}

// Apart from the missing database each line is valid, with its required options given, so no usage
// error can come first. set-password is left out because it takes no --db.
void TestCliCommandLine::everyCommandButInitRefusesAMissingDatabase_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("list") << QStringList{"list"};
    QTest::newRow("export-personnel") << QStringList{"export-personnel"};
    QTest::newRow("summary") << QStringList{"summary", "--bn", "1 BN"};
    // This file does not exist either, but the expected message is about the database, so that is
    // checked before the file is opened.
    QTest::newRow("import-personnel") << QStringList{"import-personnel", "x-BREVANEAll-USERS.csv"};
    // unit.db, the database to merge from, does exist; only the one to merge into is missing.
    QTest::newRow("merge") << QStringList{"merge", "unit.db"};
    QTest::newRow("demo") << QStringList{"demo", "--soldiers", "5"};
    QTest::newRow("import-questionnaire")
        << QStringList{"import-questionnaire", "x-BREVANE-QUESTIONNAIRE.csv"};
    QTest::newRow("export-questionnaire") << QStringList{"export-questionnaire"};
    QTest::newRow("import-criteria") << QStringList{"import-criteria", "xBREVANE-CRITERIA.csv"};
    QTest::newRow("export-criteria") << QStringList{"export-criteria"};
    QTest::newRow("subscales") << QStringList{"subscales"};
    QTest::newRow("report") << QStringList{"report", "A1", "--bn", "1 BN"};
    QTest::newRow("due") << QStringList{"due"};
    QTest::newRow("history") << QStringList{"history", "A1", "--bn", "1 BN"};
}

void TestCliCommandLine::everyCommandButInitRefusesAMissingDatabase() {
    QFETCH(QStringList, args);
    QTemporaryDir home;
    makeUnitDatabase(home.path());
    // Hidden entries are listed too, so a settings folder or a temporary file left behind would
    // show in the comparison at the end.
    const QStringList entries = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const Run r = run(home.path(), args + QStringList{"--db", "typo.db"});
    QCOMPARE(r.err, kNoTypo + QLatin1Char('\n'));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
}

void TestCliCommandLine::failedOutputIsAFailure_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("list") << QStringList{"list", "--db", "unit.db"};
    QTest::newRow("subscales") << QStringList{"subscales", "--db", "unit.db"};
    QTest::newRow("summary") << QStringList{"summary", "--bn", "1 BN", "--db", "unit.db"};
    QTest::newRow("due") << QStringList{"due", "--db", "unit.db"};
    QTest::newRow("history") << QStringList{"history", "A1", "--bn", "1 BN", "--db", "unit.db"};
    // The database exists already, which init has to accept: the only failure allowed here is that
    // of the output.
    QTest::newRow("init") << QStringList{"init", "--db", "unit.db"};
    // The export itself goes to a real folder; only printing its path fails, and that alone must
    // make the status 1.
    QTest::newRow("export-criteria")
        << QStringList{"export-criteria", "--db", "unit.db", "--out", "out"};
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("list --help") << QStringList{"list", "--help"};
    QTest::newRow("--version") << QStringList{"--version"};
}

void TestCliCommandLine::failedOutputIsAFailure() {
    QFETCH(QStringList, args);
    // On Linux this device can be opened like a file but fails each write as a full disk would.
    // Elsewhere it may be missing, and the test is skipped.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable()) {
        QSKIP("this machine has no /dev/full");
    }
    QTemporaryDir home;
    makeUnitDatabase(home.path());
    const Run r = run(home.path(), args, QStringLiteral("/dev/full"));
    // One message for all the commands, help and version included, so a script cannot take cut-off
    // output for a complete one.
    QCOMPARE(r.err,
             QStringLiteral("brevane-cli: cannot write the output: No space left on device\n"));
    QCOMPARE(r.exitCode, 1);
}

// `| head -n 1`: the reader has what it wanted. Whether the writer dies of SIGPIPE
// or, with the signal ignored, meets EPIPE, it says nothing.
void TestCliCommandLine::closedPipeStaysQuiet_data() {
    QTest::addColumn<bool>("signalIgnored");
    QTest::newRow("SIGPIPE") << false;
    QTest::newRow("SIGPIPE ignored") << true;
}

void TestCliCommandLine::closedPipeStaysQuiet() {
    QFETCH(bool, signalIgnored);
    QTemporaryDir home;
    const QString db = home.path() + QStringLiteral("/big.db");
    QCOMPARE(run(home.path(), {"init", "--db", db}).exitCode, 0);
    // More lines than a pipe holds.
    QCOMPARE(run(home.path(), {"demo", "--soldiers", "3000", "--seed", "3", "--db", db}).exitCode,
             0);
    // A shell is used because the test needs a real pipe whose reader leaves early.
    QProcess shell;
    shell.setWorkingDirectory(home.path());
    // The words after the script become $0, $1 and $2: the program, the database and the file for
    // its errors. Passed this way, their paths need no quoting in the script. A signal ignored
    // with trap '' stays ignored in the programs the shell starts, which is how the second row
    // reaches brevane-cli.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("%1 \"$0\" list --db \"$1\" 2>\"$2\" | head -n 1")
                     .arg(signalIgnored ? QStringLiteral("trap '' PIPE;") : QString()),
                 kCli, db, home.path() + QStringLiteral("/err")});
    QVERIFY(shell.waitForFinished(60000));
    // The first field of the header proves that the program ran and wrote; without it an empty
    // error file would say little.
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).section('\t', 0, 0),
             QStringLiteral("army_no"));
    QFile err(home.path() + QStringLiteral("/err"));
    QVERIFY(err.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(err.readAll()), QString());
}

// From cron, ssh or a plain shell (no XDG_RUNTIME_DIR), the report says only its path.
void TestCliCommandLine::reportSaysNothingOfQt() {
    QTemporaryDir home;
    makeUnitDatabase(home.path());
    // Without XDG_RUNTIME_DIR Qt can warn on standard error. The other two variables are removed
    // so that the tester's own settings can neither silence such a warning nor choose another
    // platform plugin.
    const Run r = run(home.path(), {"report", "A1", "--bn", "1 BN", "--db", "unit.db"}, {},
                      {"XDG_RUNTIME_DIR", "QT_LOGGING_RULES", "QT_QPA_PLATFORM"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Only the end of the path is checked, since the folder and the start of the name are not this
    // test's concern.
    QVERIFY2(r.out.endsWith(QStringLiteral("A1-BREVANE-REPORT.pdf\n")), qPrintable(r.out));
}

// The line feed at the end of each answer is the Enter key.
void TestCliCommandLine::passwordTypedOnATerminal_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("the same twice") << QByteArray("Kh00b-Secret\n") << QByteArray("Kh00b-Secret\n")
                                    << 0 << "password of admin changed";
    // The two differ in their last letter only, so a comparison of lengths or beginnings would
    // miss it.
    QTest::newRow("two different")
        << QByteArray("Kh00b-Secret\n") << QByteArray("Kh00b-Secreu\n") << 1
        << "brevane-cli: the password of admin was not changed: the two passwords differ";
    // The two empty answers agree, so the refusal has to come from a check of its own.
    QTest::newRow("empty twice") << QByteArray("\n") << QByteArray("\n") << 1
                                 << "brevane-cli: the password of admin was not changed: the "
                                    "password is empty";
}

void TestCliCommandLine::passwordTypedOnATerminal() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    TempHome home;
    int status = -1;
    const QByteArray screen = typedOnATerminal(home.path(), first, second, status);
    QVERIFY2(screen.contains("New password for admin: "), screen.constData());
    QVERIFY2(screen.contains("Again: "), screen.constData());
    // Looks for a part of the screen, not a whole line: the terminal turns each line feed into a
    // carriage return and a line feed.
    QVERIFY2(screen.contains(said.toUtf8()), screen.constData());
    // What was typed never showed.
    if (first.size() > 1) {
        // chopped(1) takes off the Enter key. The empty password is left out by the condition
        // above, because contains() is true for an empty text.
        QVERIFY2(!screen.contains(first.chopped(1)), screen.constData());
        QVERIFY2(!screen.contains(second.chopped(1)), screen.constData());
    }
    QCOMPARE(status, exitCode);
    // Asks the stored password itself and not just the message: after a refusal, what was typed
    // first must not be accepted.
    QCOMPARE(Passwords::verify(Passwords::Secret::Admin, QString::fromUtf8(first.chopped(1))),
             exitCode == 0);
}

QTEST_GUILESS_MAIN(TestCliCommandLine)
#include "tst_cli_command_line.moc"
