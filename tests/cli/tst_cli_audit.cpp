// brevane-cli audit: the entries of the audit log, their filters, the check of the
// hash chain, and the role of what the command line itself does.
#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AuditLog.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// column() counts these from 0: the role is 2, the action 3, the target 4 and the detail 5.
const QString kHeader = QStringLiteral("id\tmoment\trole\taction\ttarget\tdetail\thash");

// "cli:" and the name of the account running the tests, as the system knows it.
QString ourRole() {
    // An account without an entry, as can happen in a container, gives null, and the role then
    // ends in the user's number. The entry lies in storage that the next lookup may overwrite, so
    // its name is copied at once.
    const passwd* entry = ::getpwuid(::getuid());
    return QStringLiteral("cli:") +
           (entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::getuid()));
}

// Drops only the empty piece after the last line end: "a\nb\n" gives a and b, and empty output
// gives no lines. An empty line in the middle stays and would upset the sizes the tests compare.
QStringList lines(const QString& out) {
    QStringList list = out.split(QLatin1Char('\n'));
    if (!list.isEmpty() && list.constLast().isEmpty()) {
        list.removeLast();
    }
    return list;
}

// Field `column` of each line after the header.
QStringList column(const QString& out, int column) {
    QStringList values;
    const QStringList all = lines(out);
    // Starts at 1 to pass over the header. value() gives an empty string for a line with too few
    // fields, so a malformed line fails the comparison instead of stopping the program.
    for (qsizetype i = 1; i < all.size(); ++i) {
        values << all[i].split(QLatin1Char('\t')).value(column);
    }
    return values;
}

}  // namespace

// The tests write entries through a provider, let go of it, and then read the log back through the
// command line, so they check the stored log and not the state of an open provider.
class TestCliAudit : public QObject {
    Q_OBJECT

  private slots:
    void listsEveryEntry();
    void filters_data();
    void filters();
    void refusesWrongOptions_data();
    void refusesWrongOptions();
    void verify_data();
    void verify();
    void setPasswordIsRecorded();
};

// What the command line does is recorded under its own role; the listing gives each
// entry on one line, oldest first, control characters escaped.
void TestCliAudit::listsEveryEntry() {
    TempHome home;
    {
        auto p = seededProvider();
        // Entries written through this provider carry this role; the export below runs as a
        // command and has to record its own.
        p->auditRole = QStringLiteral("admin");
        QVERIFY(p->auditAlone(AuditLog::Action::Login, QStringLiteral("admin")));
        // The target holds a real tab and a real line feed. Printed as they are, they would split
        // this entry into extra fields and lines.
        QVERIFY(p->auditAlone(AuditLog::Action::SoldierDeleted, QStringLiteral("A\tB\nC"),
                              QStringLiteral("bn X")));
        // Adds the one soldier that the export reports as "1 rows". The insert itself leaves no
        // entry, since the listing below holds just the two above and the export.
        QVERIFY(p->insertdata(Schema::Users, {{"army_no", "1"}, {"bn", "X"}, {"ExamStatus", "0"}}));
    }
    const CliRun exported = runCli(home.path(), {"export-personnel", "--out", home.path()});
    QCOMPARE(exported.exitCode, 0);
    const QString file = exported.out.trimmed();

    const CliRun run = runCli(home.path(), {"audit"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList all = lines(run.out);
    // The header and three entries.
    QCOMPARE(all.size(), 4);
    QCOMPARE(all[0], kHeader);
    QCOMPARE(column(run.out, 0), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(run.out, 2), (QStringList{"admin", "admin", ourRole()}));
    QCOMPARE(column(run.out, 3), (QStringList{"LOGIN", "SOLDIER DELETED", "PERSONNEL EXPORTED"}));
    // The doubled backslashes stand for single ones in the output: a visible \t and \n in place of
    // the control characters.
    QCOMPARE(column(run.out, 4), (QStringList{"admin", "A\\tB\\nC", file}));
    QCOMPARE(column(run.out, 5), (QStringList{"", "bn X", "1 rows"}));
    for (const QString& line : all.mid(1)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The entry with a tab in its target must also come to seven fields, which it does only
        // when the tab is escaped.
        QCOMPARE(fields.size(), 7);
        QVERIFY2(QDateTime::fromString(fields[1], Qt::ISODateWithMs).isValid(), qPrintable(line));
        QCOMPARE(fields[6].size(), 64);
    }
}

// The ids refer to the five entries made in filters(): 1, 3 and 5 are LOGIN, 2 and 4 are LOGOUT,
// and entry 1 is moved back to 2021.
void TestCliAudit::filters_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("ids");

    // The day is taken in UTC because the stored moments are in UTC; the local date can be a day
    // off near midnight.
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const QString tomorrow =
        QDateTime::currentDateTimeUtc().date().addDays(1).toString(Qt::ISODate);
    QTest::newRow("one action") << QStringList{"--action", "LOGOUT"} << QStringList{"2", "4"};
    // A known action without entries is no error: the header alone is printed with status 0. A
    // name that is no action is refused, as refusesWrongOptions() checks.
    QTest::newRow("an action never logged")
        << QStringList{"--action", "DELETE ALL"} << QStringList{};
    QTest::newRow("since an old day")
        << QStringList{"--since", "2020-01-01"} << QStringList{"1", "2", "3", "4", "5"};
    // Entries written today are on or after today, and none is on or after tomorrow.
    QTest::newRow("since today") << QStringList{"--since", today}
                                 << QStringList{"2", "3", "4", "5"};
    QTest::newRow("since tomorrow") << QStringList{"--since", tomorrow} << QStringList{};
    // Both filters have to hold: LOGIN gives 1, 3 and 5, and the day takes away entry 1.
    QTest::newRow("both") << QStringList{"--since", today, "--action", "LOGIN"}
                          << QStringList{"3", "5"};
}

void TestCliAudit::filters() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, ids);

    TempHome home;
    {
        auto p = seededProvider();
        p->auditRole = QStringLiteral("admin");
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(p->auditAlone(i % 2 ? AuditLog::Action::Login : AuditLog::Action::Logout,
                                  QStringLiteral("admin")));
        }
        // The first entry was written long ago.
        exec(*p, QStringLiteral("UPDATE AuditLog SET moment = '2021-06-01T08:00:00.000Z' "
                                "WHERE id = 1"));
    }
    const CliRun run = runCli(home.path(), QStringList{"audit"} + options);
    QCOMPARE(run.exitCode, 0);
    // value(0) gives an empty string when nothing was printed, so the test fails here instead of
    // reading past the end of the list.
    QCOMPARE(lines(run.out).value(0), kHeader);
    QCOMPARE(column(run.out, 0), ids);
}

void TestCliAudit::refusesWrongOptions_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("day in another form") << QStringList{"--since", "01-02-2025"} << "yyyy-mm-dd";
    // The form is right but February has no day 30, so matching the pattern alone would not be
    // enough.
    QTest::newRow("no such day") << QStringList{"--since", "2025-02-30"} << "yyyy-mm-dd";
    QTest::newRow("day and time") << QStringList{"--since", "2025-02-01T10:00"} << "yyyy-mm-dd";
    // Actions are matched by case: LOGIN is accepted in filters_data().
    QTest::newRow("unknown action") << QStringList{"--action", "login"} << "unknown action";
    QTest::newRow("verify with a filter")
        << QStringList{"--verify", "--action", "LOGIN"} << "--verify checks the whole log";
}

void TestCliAudit::refusesWrongOptions() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    TempHome home;
    // The database exists, so the refusal can only come from the options. Status 2 marks wrong
    // usage, apart from the 1 of a failed operation.
    seededProvider();
    const CliRun run = runCli(home.path(), QStringList{"audit"} + options);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("brevane-cli audit: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // One line end in all: a usage error is a single line, without the help text after it.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

// Each SQL statement is run on a log of entries 1 to 4, behind the back of the code that computes
// the hashes.
void TestCliAudit::verify_data() {
    QTest::addColumn<QString>("tampering");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::newRow("intact") << QString() << 0 << "AUDIT LOG INTACT (4 ENTRIES)\n";
    // The target changes from admin to jco while the stored hash stays, so the two no longer
    // agree.
    QTest::newRow("edited") << "UPDATE AuditLog SET target = 'jco' WHERE id = 2" << 1
                            << "AUDIT LOG BROKEN AT ENTRY 2: ITS HASH DOES NOT HOLD (THE ENTRY WAS "
                               "EDITED, OR ONE BEFORE IT WAS REMOVED OR INSERTED)\n";
    // Entry 4 now follows entry 2, and the gap is reported in place of a failed hash.
    QTest::newRow("removed") << "DELETE FROM AuditLog WHERE id = 3" << 1
                             << "AUDIT LOG BROKEN AT ENTRY 4: ENTRY 3 BEFORE IT IS MISSING\n";
    // Number 5 follows 4 without a gap, so it is the made-up hash that has to give the entry away.
    QTest::newRow("inserted")
        << "INSERT INTO AuditLog (id, moment, role, action, target, detail, hash) VALUES "
           "(5, '2025-01-01T00:00:00.000Z', 'admin', 'DELETE ALL', '', '', '00')"
        << 1
        << "AUDIT LOG BROKEN AT ENTRY 5: ITS HASH DOES NOT HOLD (THE ENTRY WAS EDITED, OR ONE "
           "BEFORE IT WAS REMOVED OR INSERTED)\n";
}

void TestCliAudit::verify() {
    QFETCH(QString, tampering);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    TempHome home;
    {
        auto p = seededProvider();
        p->auditRole = QStringLiteral("admin");
        for (int i = 0; i < 4; ++i) {
            QVERIFY(p->auditAlone(AuditLog::Action::Login, QStringLiteral("admin")));
        }
        if (!tampering.isEmpty()) {
            exec(*p, tampering);
        }
    }
    const CliRun run = runCli(home.path(), {"audit", "--verify"});
    // A broken log is a result, not a failure to run: it goes to standard output with status 1,
    // and standard error stays empty.
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, QString());
}

// A password set where a database exists is recorded with the role only; before
// there is one, the password is set and the command says nothing was recorded.
void TestCliAudit::setPasswordIsRecorded() {
    TempHome home;
    const QString secret = QStringLiteral("Ye-Raaz-Hai-5523");
    const CliRun early = runCli(home.path(), {"set-password", "jco"}, secret.toUtf8() + "\n");
    QCOMPARE(early.exitCode, 0);
    QVERIFY2(early.err.contains(QStringLiteral("no audit log records the change")),
             qPrintable(early.err));
    // Setting a password must not create the database as a side effect.
    QVERIFY(!QFile::exists(home.databaseFile()));

    seededProvider();
    const CliRun set = runCli(home.path(), {"set-password", "admin"}, secret.toUtf8() + "\n");
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(set.err, QString());
    const CliRun changed = runCli(home.path(), {"set-password", "jco"}, "Doosra-Raaz-77\n");
    QCOMPARE(changed.exitCode, 0);

    const CliRun run = runCli(home.path(), {"audit"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(column(run.out, 2), (QStringList{ourRole(), ourRole()}));
    // The early password of jco left no entry but still counts as set, so the next one is a
    // change. For admin the password above is the first.
    QCOMPARE(column(run.out, 3), (QStringList{"PASSWORD SET", "PASSWORD CHANGED"}));
    QCOMPARE(column(run.out, 4), (QStringList{"admin", "jco"}));
    QCOMPARE(column(run.out, 5), (QStringList{"", ""}));
    // Neither password may appear in the log, whichever field it might have slipped into.
    QVERIFY(!run.out.contains(secret));
    QVERIFY(!run.out.contains(QStringLiteral("Doosra-Raaz-77")));
}

QTEST_GUILESS_MAIN(TestCliAudit)
#include "tst_cli_audit.moc"
