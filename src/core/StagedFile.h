#pragma once

#include <QString>

// A new file that appears under its final name only when it is complete.
//
// It is first written under a hidden temporary name in the target folder, created
// exclusively (owner-only, never through a link) and locked while it is being
// written. publish() makes it durable and gives it its final name with link(),
// which never replaces anything: a name that exists by then, as a file, a folder
// or a link, stays untouched. Whatever happens before that, the final name never
// holds half a file; a temporary file left by a crash is removed by the next
// StagedFile of the same kind in that folder (removeStale).
class StagedFile {
  public:
    // Opens `dir` and creates the temporary file ".brevane-<kind>-<random>.tmp"
    // there. `kind` must be a plain word; the name never contains an export's
    // fixed ending. Check ok() and error().
    StagedFile(const QString& dir, const QString& kind);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    const QString& error() const { return m_error; }
    // The open temporary file, for writing.
    int fd() const { return m_fd; }
    QString temporaryPath() const;

    // Flushes the content to the disk; false with error() when that fails.
    bool sync();
    // How sync() flushes: fsync(2). A seam: a test puts a call that fails in its
    // place to see that nothing appears when the flush fails.
    static int (*flushCall)(int fd);

    enum class Link { Done, Taken, Failed };
    // Gives the synced file the name `name` in its folder. Taken: something has
    // that name already (nothing was changed). Done: the temporary name is gone
    // and the new name is on the disk. Failed: see error().
    Link publish(const QString& name);

    // Removes the temporary files of `kind` in `dir` whose writer is gone (no
    // process holds their lock any more).
    static void removeStale(const QString& dir, const QString& kind);

  private:
    void discard();
    bool fail(const QString& what, int error);

    QString m_dir;
    QString m_name;  // temporary name inside m_dir
    QString m_error;
    int m_dirFd = -1;
    int m_fd = -1;
    bool m_published = false;
};
