// Work beside the window gives way to it: the thread that asks runs at niceness 5 (or
// stays nicer), so do the threads it starts, and the thread it came from is untouched.
#include <sys/resource.h>
#include <unistd.h>

#include <QtTest>
#include <thread>

#include "GiveWay.h"

namespace {

int niceness() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

}  // namespace

class TestGiveWay : public QObject {
    Q_OBJECT

  private slots:
    void threadGivesWay_data();
    void threadGivesWay();
};

void TestGiveWay::threadGivesWay_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("the window's own") << 0 << 5;
    QTest::newRow("one below") << 4 << 5;
    QTest::newRow("equal") << 5 << 5;
    QTest::newRow("one above: left nicer") << 6 << 6;
}

void TestGiveWay::threadGivesWay() {
    QFETCH(int, before);
    QFETCH(int, after);
    const int ours = niceness();
    int seen = -100;
    int started = -100;
    int again = -100;
    std::thread worker([&] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), before);
        if (niceness() != before) {
            return;  // a niceness below our own needs a right this process may not have
        }
        giveWayToTheWindow();
        seen = niceness();
        std::thread child([&] { started = niceness(); });
        child.join();
        giveWayToTheWindow();  // once per thread is enough; a second call changes nothing
        again = niceness();
    });
    worker.join();
    if (seen == -100 && before < ours) {
        QSKIP("this process may not raise a thread's priority above its own");
    }
    QCOMPARE(seen, after);
    QCOMPARE(started, after);
    QCOMPARE(again, after);
    QCOMPARE(niceness(), ours);
}

QTEST_GUILESS_MAIN(TestGiveWay)
#include "tst_give_way.moc"
