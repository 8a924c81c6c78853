#pragma once

#include <QString>
#include <QStringList>

// Means of damaging the environment a test runs the program in: files and folders
// made read-only, a small full disk, a database locked by another process.
namespace DamagedEnvironment {

// `path` made unwritable while the object lives: by its permission bits, or, for a
// test running as root (whom permission bits do not stop), by the immutable
// attribute. `ok()` is false, with the reason in `problem()`, when neither works
// here.
class WriteProtected {
  public:
    explicit WriteProtected(const QString& path);
    ~WriteProtected();
    WriteProtected(const WriteProtected&) = delete;
    WriteProtected& operator=(const WriteProtected&) = delete;

    bool ok() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }

  private:
    QString m_path;
    QString m_problem;
    bool m_immutable = false;
    int m_mode = -1;
};

// The folder of the small memory file system this test program was started in by
// rerunOnSmallDisk(); empty in a program started normally.
QString smallDisk();

// What a run of this test program on a small disk did.
struct Rerun {
    bool available = false;  // a private mount namespace could be made here
    bool passed = false;
    QString output;
};
// Runs the current test function and data row of this test program again, alone,
// inside a private mount namespace (unshare) where a memory file system of
// `kilobytes` is mounted; smallDisk() names it there.
Rerun rerunOnSmallDisk(int kilobytes);

// Fills the disk holding `folder` to its last byte with a file there; false when
// that file cannot be written.
bool fillDisk(const QString& folder);

// Another process holding the database `path` locked (an exclusive lock, as a
// writer holds it while committing) until the object goes. `ok()` is false when it
// could not take the lock.
class LockedByAnotherProcess {
  public:
    explicit LockedByAnotherProcess(const QString& path);
    ~LockedByAnotherProcess();
    LockedByAnotherProcess(const LockedByAnotherProcess&) = delete;
    LockedByAnotherProcess& operator=(const LockedByAnotherProcess&) = delete;

    bool ok() const { return m_pid > 0; }

  private:
    void release();
    int m_pid = -1;
    int m_release = -1;
};

}  // namespace DamagedEnvironment
