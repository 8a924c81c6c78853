#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// brevane-cli killed (SIGKILL) at chosen moments of its run, the moments found by
// time or by what the run is seen doing to the files of a folder from outside.
namespace KillRuns {

// Each name in a folder with its size in bytes.
using Sizes = QHash<QByteArray, qint64>;
Sizes sizes(const QString& dir);

// When to kill: after `afterNs` nanoseconds from the start; or, when `bytes` is not
// negative, as soon as `file` (a name in the watched folder) has that many bytes or
// more, or when `file` is empty, as soon as any name that was not there before the
// run has (0: as soon as one appears).
struct KillPoint {
    QString name;
    qint64 afterNs = -1;
    QByteArray file;
    qint64 bytes = -1;
};

// What an uninterrupted run did to the watched folder: its wall time, and for each
// name the largest size seen while it ran (files that came and went included).
struct Observed {
    bool ok = false;  // it ran and ended with status 0
    qint64 runNs = -1;
    Sizes before;
    Sizes largest;
};
// `program` is brevane-cli unless another program of the build is named.
Observed observe(const QString& home, const QStringList& args, const QString& watched,
                 const QString& program = {});

// Points by time spread over a run of `runNs`, and by the progress of every file
// the run made or enlarged, from its appearance up to its largest size.
QList<KillPoint> killPoints(const Observed& run);

// Starts brevane-cli and kills it at `point`, or lets it end when it ends first.
// True when the kill came while it still ran.
bool runAndKill(const QString& home, const QStringList& args, const QString& watched,
                const KillPoint& point, const QString& program = {});

}  // namespace KillRuns
