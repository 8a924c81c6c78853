#pragma once

#include <QElapsedTimer>
#include <QString>

struct sqlite3;

// Progress of long work on standard error, shown only when standard error is a
// terminal (a script or a log file gets nothing): one line rewritten in place,
// "importing: 45 %" or "merging: 12 s", cleared when the work is done.
class Progress {
  public:
    explicit Progress(QString what);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // How far the work has got; a `total` of 0 shows only the time it has taken.
    void update(qint64 done, qint64 total);
    // Shows the time taken while `database` works (SQLite calls back every few
    // thousand steps of its machine), for work that has no count of its own.
    void watch(sqlite3* database);

    // Erases a progress line on the terminal for good: the command is about to write
    // its output or a message, which must not land after it. Called by the output and
    // by failWith() and usageError(); nothing is shown afterwards.
    static void silence();

  private:
    static void silenceLine();
    void show(const QString& text);

    QString m_what;
    bool m_shown;
    QElapsedTimer m_clock;
    qint64 m_lastShown = -1;
    QString m_lastText;
    sqlite3* m_watched = nullptr;
};
