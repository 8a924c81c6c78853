#pragma once

#include <sys/types.h>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class CommonProvider;

// A fresh, empty HOME for one test: Documents, Downloads and the settings file
// all live under it, and the real home folder is never touched. The previous
// environment comes back when the object goes.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString databaseFile() const;
    QString downloadsDir() const;

  private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
};

// A provider whose database was created and seeded in the current HOME.
std::unique_ptr<CommonProvider> seededProvider();

// What one run of brevane-cli did.
struct CliRun {
    int exitCode = -1;  // -1 when it did not finish
    QString out;
    QString err;
};

// Runs brevane-cli with `args` in the folder `home`, which is also its HOME, feeding
// `input` to its standard input.
CliRun runCli(const QString& home, const QStringList& args, const QByteArray& input = {});

// brevane-cli started without waiting for it (HOME and working folder `home`, its
// output thrown away, its standard error too unless `errorsTo` names a file for it),
// for tests that measure or kill it. -1 when it cannot start.
pid_t startCli(const QString& home, const QStringList& args, const QString& errorsTo = {});
// The same for another program of the build (`program`: its path).
pid_t startProgram(const QString& program, const QString& home, const QStringList& args,
                   const QString& errorsTo = {});
// How a started brevane-cli ended.
struct CliEnd {
    bool killed = false;  // by a signal
    int exitCode = -1;
};
CliEnd waitCli(pid_t pid);

// Permission bits of `path` itself (a link is not followed); -1 when it is missing.
int unixMode(const QString& path);

// Runs one SQL statement on the provider's connection and returns the first
// column of the first row as text ("" for none).
QString scalar(CommonProvider& provider, const QString& sql);
// Runs a statement that returns nothing.
void exec(CommonProvider& provider, const QString& sql);

// Replaces the stored category rows by `rows`, each {name, lower bound, upper bound},
// in this order. Returns false (with a test failure) when a row is refused.
bool setCriteriaRows(CommonProvider& provider, const QList<QStringList>& rows);
// Personnel import: writes `rows` (the header row first) as a personnel file named
// "<stem>BREVANEAll-USERS.csv" in `folder`, as the export writes it; returns its path.
QString writePersonnelFile(const QString& folder, const QList<QStringList>& rows,
                           const QString& stem = QStringLiteral("01-01-2025-10-00-00"));
// Writes `bytes` to `path` as they are; returns the path.
QString writeBytes(const QString& path, const QByteArray& bytes);
