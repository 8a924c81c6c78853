#pragma once

#include <QLockFile>
#include <QString>

// One desktop program per database: a lock file beside the database, held while
// the program runs. A lock left behind by a program that was killed (its process
// is gone) is taken over. brevane-cli does not take it: SQLite keeps its writes
// safe beside the program's.
class InstanceLock {
  public:
    enum class State {
        Held,           // this program holds the lock
        HeldByAnother,  // a running program holds it
        Failed,         // no lock file can be made there (see error())
    };

    // Takes the lock of the database at `databasePath`, creating its folder when
    // missing.
    explicit InstanceLock(const QString& databasePath);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    QString error() const { return m_error; }

    // <database>.lock
    static QString lockPath(const QString& databasePath);

  private:
    QLockFile m_file;
    State m_state = State::Failed;
    QString m_error;
};
