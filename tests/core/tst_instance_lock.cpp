// One desktop program per database: a second start is refused, a lock left by a
// killed program is taken over, and brevane-cli is not held back.
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "InstanceLock.h"
#include "Paths.h"
#include "TestSupport.h"

namespace {

// The desktop program started on the offscreen platform in the current HOME.
void startProgram(QProcess& program, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home);
    program.start(QStringLiteral(BREVANE_APP_PATH), QStringList());
}

}  // namespace

class TestInstanceLock : public QObject {
    Q_OBJECT

  private slots:
    void secondStartRefused();
    void staleLockTakenOver();
};

void TestInstanceLock::secondStartRefused() {
    TempHome home;
    const InstanceLock first(Paths::databaseFile());
    QCOMPARE(first.state(), InstanceLock::State::Held);
    // Within one process too.
    QCOMPARE(InstanceLock(Paths::databaseFile()).state(), InstanceLock::State::HeldByAnother);

    QProcess second;
    startProgram(second, home.path());
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            second.waitForReadyRead(100);
            said += second.readAllStandardError();
            return said.contains("THE PROGRAM IS ALREADY RUNNING") ||
                   second.state() == QProcess::NotRunning;
        },
        60000));
    QVERIFY2(said.contains("brevane: THE PROGRAM IS ALREADY RUNNING"), said.constData());
    // It ended at its message (here left open), before opening the database.
    QVERIFY(!QFileInfo::exists(Paths::databaseFile()));
    second.kill();
    second.waitForFinished();
}

void TestInstanceLock::staleLockTakenOver() {
    TempHome home;
    const QString lock = InstanceLock::lockPath(Paths::databaseFile());
    QProcess program;
    startProgram(program, home.path());
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(Paths::databaseFile()); }, 60000));
    QVERIFY(QFileInfo::exists(lock));
    QCOMPARE(InstanceLock(Paths::databaseFile()).state(), InstanceLock::State::HeldByAnother);

    // The command line works beside the running program.
    const CliRun list = runCli(home.path(), {QStringLiteral("list")});
    QCOMPARE(list.err, QString());
    QCOMPARE(list.exitCode, 0);

    // Killed, the program leaves its lock file; the next start takes it over.
    program.kill();
    QVERIFY(program.waitForFinished());
    QVERIFY(QFileInfo::exists(lock));
    const InstanceLock next(Paths::databaseFile());
    QCOMPARE(next.state(), InstanceLock::State::Held);
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instance_lock.moc"
