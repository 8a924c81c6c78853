/*
 * Learns from one undisturbed run how a program's files grow, turns that into a list of moments,
 * and kills later runs at them. observe() and runAndKill() both record the folder's sizes before
 * the start and then poll them while the child runs, so a name absent from the first record counts
 * as new. Polling only looks at the child; waitCli() collects its status once, after the loop.
 */
#include "KillRuns.h"

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include "TestSupport.h"

namespace KillRuns {

namespace {

// True once `pid` has ended (it is left to be waited for).
bool ended(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child uncollected, so its pid cannot be reused before waitCli()
    // runs. With WNOHANG the call also returns 0 for a child still running, but then si_pid stays
    // 0.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Size of the largest name in `now` that is not in `before`; -1 for none.
qint64 largestNew(const Sizes& now, const Sizes& before) {
    qint64 largest = -1;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!before.contains(it.key())) {
            largest = std::max(largest, it.value());
        }
    }
    return largest;
}

bool reached(const KillPoint& point, const Sizes& now, const Sizes& before) {
    if (point.bytes < 0) {
        return false;
    }
    if (point.file.isEmpty()) {
        // No new file gives -1 and an empty one gives 0, so a point of 0 bytes is met by the first
        // appearance and not before.
        return largestNew(now, before) >= point.bytes;
    }
    return now.value(point.file, -1) >= point.bytes;
}

}  // namespace

Sizes sizes(const QString& dir) {
    Sizes found;
    const QByteArray path = QFile::encodeName(dir);
    DIR* listing = ::opendir(path.constData());
    if (!listing) {
        return found;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        // A file removed between readdir() and stat() is simply left out.
        if (name != "." && name != ".." && ::stat((path + '/' + name).constData(), &info) == 0) {
            found.insert(name, info.st_size);
        }
    }
    ::closedir(listing);
    return found;
}

Observed observe(const QString& home, const QStringList& args, const QString& watched,
                 const QString& program) {
    Observed run;
    run.before = sizes(watched);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = program.isEmpty() ? startCli(home, args) : startProgram(program, home, args);
    if (pid < 0) {
        return run;
    }
    // Polls without pausing: a journal may live for a few milliseconds only.
    for (bool done = false; !done;) {
        // Asked before the folder is read, so one more look at the sizes follows the end of the
        // run.
        done = ended(pid);
        const Sizes now = sizes(watched);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            qint64& largest = run.largest[it.key()];
            largest = std::max(largest, it.value());
        }
        ::sched_yield();
    }
    run.runNs = clock.nsecsElapsed();
    run.ok = waitCli(pid).exitCode == 0;
    return run;
}

QList<KillPoint> killPoints(const Observed& run) {
    QList<KillPoint> points;
    for (const int percent : {3, 10, 20, 30, 40, 50, 60, 70, 80, 90, 97}) {
        points.append(
            {QStringLiteral("at %1% of the run").arg(percent), run.runNs * percent / 100, {}, -1});
    }
    // Every new file the same way: the largest of them (its random name differs from
    // run to run), watched from its appearance.
    qint64 newest = -1;
    for (auto it = run.largest.cbegin(); it != run.largest.cend(); ++it) {
        if (!run.before.contains(it.key())) {
            newest = std::max(newest, it.value());
        }
    }
    if (newest >= 0) {
        for (const int percent : {0, 1, 25, 50, 75, 100}) {
            // Only the 0% point may be 0 bytes. For a largest size of 50, 1% rounds down to 0 and
            // is raised to 1, and 25% gives 12.
            const qint64 bytes = percent == 0 ? 0 : std::max<qint64>(newest * percent / 100, 1);
            points.append({QStringLiteral("new file at %1%").arg(percent), -1, {}, bytes});
        }
    }
    // A file that was there and grew (the database while its pages are written).
    for (auto it = run.before.cbegin(); it != run.before.cend(); ++it) {
        const qint64 growth = run.largest.value(it.key()) - it.value();
        if (growth <= 0) {
            continue;
        }
        for (const int percent : {1, 25, 50, 75, 100}) {
            // The threshold counts from the old size: a file going from 4096 to 12288 bytes gets
            // 6144 at 25%. At least one byte is added, since the old size itself would be reached
            // at once.
            points.append({QStringLiteral("%1 grown by %2%")
                               .arg(QString::fromLocal8Bit(it.key()))
                               .arg(percent),
                           -1, it.key(), it.value() + std::max<qint64>(growth * percent / 100, 1)});
        }
    }
    return points;
}

bool runAndKill(const QString& home, const QStringList& args, const QString& watched,
                const KillPoint& point, const QString& program) {
    const Sizes before = sizes(watched);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = program.isEmpty() ? startCli(home, args) : startProgram(program, home, args);
    if (pid < 0) {
        return false;
    }
    Sizes now = before;
    for (;;) {
        // ended() stops the loop when the point is never reached in this run.
        if ((point.afterNs >= 0 && clock.nsecsElapsed() >= point.afterNs) ||
            reached(point, now, before) || ended(pid)) {
            break;
        }
        ::sched_yield();
        now = sizes(watched);
    }
    ::kill(pid, SIGKILL);
    // A child that ended before the signal still holds its pid, so the signal hits no other
    // process and the status shows a normal exit.
    const bool killed = waitCli(pid).killed;
    // Needs at least one argument, because constFirst() may not be called on an empty list.
    qInfo().noquote()
        << args.constFirst() << point.name << "->"
        << (killed
                ? QStringLiteral("killed, largest new file %1 bytes").arg(largestNew(now, before))
                : QStringLiteral("had ended"));
    return killed;
}

}  // namespace KillRuns
