#include "Bootstrap.h"

#include <SQLiteCpp/Statement.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "CommonProvider.h"
#include "Log.h"
#include "Migration.h"
#include "Paths.h"
#include "PlainErrors.h"
#include "Schema.h"
#include "StagedFile.h"

namespace {

// New databases are built under hidden temporary names of this kind.
const QString kTemporaryKind = QStringLiteral("database");

// Only "nothing there" counts as absent: a file, a folder or a link of that name
// (even a dangling one) counts as present, and is never replaced.
bool entryExists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ||
           (errno != ENOENT && errno != ENOTDIR);
}

qint64 count(CommonProvider& provider, const QString& sql) {
    SQLite::Statement query(*provider.database, sql.toStdString());
    query.executeStep();
    return query.getColumn(0).getInt64();
}

// A database without a single table, index or view holds no data at all: what an
// interrupted first start of an earlier version left behind (often 0 bytes).
bool isBlank(CommonProvider& provider) {
    return count(provider, QStringLiteral("SELECT count(*) FROM sqlite_master")) == 0;
}

// Creates the tables and the seed rows in one transaction, unless the database is
// no longer blank when the transaction holds the write lock (another start filled
// it meanwhile). Returns false when it failed; `filled` says whether it did it.
bool fill(CommonProvider& provider, bool& filled) {
    filled = false;
    return provider.inTransaction([&] {
        if (!isBlank(provider)) {
            return true;
        }
        if (!provider.dbcreate()) {
            return false;
        }
        provider.addfixQues();
        provider.addfixCRI();
        filled = count(provider, QStringLiteral("SELECT count(*) FROM Questionnaire")) ==
                     provider.fixedQuestions.size() &&
                 count(provider, QStringLiteral("SELECT count(*) FROM Criteria")) ==
                     provider.fixedCriteria.size();
        if (filled) {
            // A new database is made at the current version at once.
            Migration::applySteps(*provider.database, 0);
        }
        return filled;
    });
}

QString failure(CommonProvider& provider, const QString& fallback) {
    return provider.lastError().isEmpty() ? fallback : provider.lastError();
}

// Brings an older database up to the current schema in one transaction; refuses a
// newer one without writing to it. Returns an empty text, or why the database
// cannot be used.
QString bringUpToDate(CommonProvider& provider) {
    int version = 0;
    try {
        version = Migration::storedVersion(*provider.database);
    } catch (const std::exception& e) {
        return PlainErrors::reason(e);
    }
    if (const QString refusal = Migration::newerRefusal(version); !refusal.isEmpty()) {
        return refusal;
    }
    if (version == Migration::currentVersion()) {
        return {};
    }
    try {
        if (!Migration::hasTable(*provider.database, Schema::Users)) {
            // Not a database of this program (or one that lost its soldiers): left as it
            // is, and what reads a missing table says so.
            qCWarning(lcDiag) << "no Users table: the database is not brought up to date";
            return {};
        }
    } catch (const std::exception& e) {
        return PlainErrors::reason(e);
    }
    QString refusal;
    const bool ok = provider.inTransaction([&] {
        // Another start may have done it while this one waited for the write lock.
        const int stored = Migration::storedVersion(*provider.database);
        refusal = Migration::newerRefusal(stored);
        if (!refusal.isEmpty()) {
            return false;
        }
        if (stored < Migration::currentVersion()) {
            qCDebug(lcDiag) << "bringing the database from schema" << stored << "to"
                            << Migration::currentVersion();
            Migration::applySteps(*provider.database, stored);
        }
        return true;
    });
    if (!refusal.isEmpty()) {
        return refusal;
    }
    if (!ok) {
        return QStringLiteral("the database could not be brought up to date: %1")
            .arg(failure(provider, QStringLiteral("the change was not stored")));
    }
    return {};
}

// Builds a complete database under a temporary name next to `path` and links it
// to `path`. False with the reason in `error`; `created` is false when another
// start put its database there first (then ours is dropped and theirs stays).
bool buildNew(CommonProvider& provider, const QString& path, bool& created, QString& error) {
    const QFileInfo target(path);
    StagedFile staged(target.absolutePath(), kTemporaryKind);
    if (!staged.ok()) {
        error = staged.error();
        return false;
    }
    if (!provider.intdb(staged.temporaryPath())) {
        error = provider.lastError();
        return false;
    }
    bool filled = false;
    try {
        // A crash leaves only the temporary file, which is thrown away: it needs no
        // journal on the disk, and one sync at the end makes it durable.
        provider.database->exec("PRAGMA journal_mode=MEMORY");
        provider.database->exec("PRAGMA synchronous=OFF");
    } catch (const std::exception& e) {
        provider.database.reset();
        error = PlainErrors::reason(e);
        return false;
    }
    const bool ok = fill(provider, filled);
    provider.database.reset();
    if (!ok || !filled) {
        error = failure(provider, QStringLiteral("the new database could not be filled"));
        return false;
    }
    if (!staged.sync()) {
        error = staged.error();
        return false;
    }
    switch (staged.publish(target.fileName())) {
        case StagedFile::Link::Done:
            created = true;
            return true;
        case StagedFile::Link::Taken:
            qCDebug(lcDiag) << "another start created" << path << "first";
            created = false;
            return true;
        case StagedFile::Link::Failed:
            break;
    }
    error = staged.error();
    return false;
}

}  // namespace

DatabaseStart startDatabase(CommonProvider& provider) {
    return startDatabase(provider, Paths::databaseFile());
}

DatabaseStart startDatabase(CommonProvider& provider, const QString& path) {
    DatabaseStart result;
    result.path = path;
    if (path.isEmpty()) {
        result.error = QStringLiteral("no database file named");
        return result;
    }
    const QString absolute = Paths::absolute(path);
    const QString folder = QFileInfo(absolute).absolutePath();
    // A start killed between giving its new database the final name and removing
    // the temporary name leaves that name behind; no live start holds its lock.
    StagedFile::removeStale(folder, kTemporaryKind);
    if (!entryExists(absolute)) {
        if (!Paths::ensureDir(folder, &result.error)) {
            return result;
        }
        if (!buildNew(provider, absolute, result.created, result.error)) {
            return result;
        }
    }
    // Nothing here ever removes or replaces the file: it may be another start's.
    if (!provider.intdb(absolute)) {
        result.error = provider.lastError();
        result.created = false;
        return result;
    }
    if (!result.created) {
        try {
            if (isBlank(provider)) {
                bool filled = false;
                if (!fill(provider, filled)) {
                    result.error =
                        failure(provider, QStringLiteral("the database could not be filled"));
                    provider.database.reset();
                    return result;
                }
                result.created = filled;
                qCDebug(lcDiag) << "blank database filled:" << absolute << filled;
            }
        } catch (const std::exception& e) {
            result.error = PlainErrors::reason(e);
            provider.database.reset();
            return result;
        }
    }
    if (const QString refusal = bringUpToDate(provider); !refusal.isEmpty()) {
        result.error = refusal;
        result.created = false;
        provider.database.reset();
        return result;
    }
    if (result.created) {
        qCDebug(lcDiag) << "new database created:" << absolute;
    }
    result.ok = true;
    return result;
}
