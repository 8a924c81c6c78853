#pragma once

#include <QString>
#include <QStringList>

// The writing commands of brevane-cli killed (SIGKILL) at many points of their run,
// and what each kill left checked: the database undamaged and holding either all it
// held before or the whole result of an uninterrupted run, never a part; no file
// under an export's final name unless it is the whole file; the next start working
// without help and leaving no stray file. Shared by the test and the benchmark of
// large databases.
namespace CrashScenarios {

enum class Command {
    Init,
    ExportPersonnel,
    ImportPersonnel,
    Merge,
    ImportQuestionnaire,
    ImportCriteria,
    // The start that brings a database of the first schema (no history) up to date.
    Migrate,
};

QString commandName(Command command);

// A journal SQLite never made valid: a kill before its header was written and synced
// leaves it empty or with a zero header. SQLite ignores it (nothing of the database
// was changed yet) and its next write uses it afresh; any other journal left after
// the next start is one that was not rolled back.
bool coldJournal(const QString& path);

struct Report {
    int points = 0;        // kill points tried
    int killedMidway = 0;  // of those, the kills that came while the command ran
    int leftBefore = 0;    // kills after which the database held what it held before
    int leftAfter = 0;     // ... or the complete result
    QStringList faults;    // what any kill left wrong, empty when nothing
    QString summary() const;
};

// Builds the data for `command` in `home` (its input of about `rows` rows), then
// kills the command at every point and checks what it left.
Report killAtManyPoints(Command command, const QString& home, int rows);

}  // namespace CrashScenarios
