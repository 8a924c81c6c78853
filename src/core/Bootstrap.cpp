#include "Bootstrap.h"

#include <SQLiteCpp/Statement.h>
#include <QFile>
#include <QFileInfo>

#include "CommonProvider.h"
#include "Log.h"
#include "Paths.h"
#include "Schema.h"

namespace {

// Only "nothing there" counts as absent: a file, a folder or a link of that name
// (even a dangling one) counts as present.
bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

qint64 rowCount(CommonProvider& provider, const QString& table) {
    SQLite::Statement count(*provider.database,
                            QStringLiteral("SELECT count(*) FROM %1").arg(table).toStdString());
    count.executeStep();
    return count.getColumn(0).getInt64();
}

}  // namespace

DatabaseStart startDatabase(CommonProvider& provider) {
    return startDatabase(provider, Paths::databaseFile());
}

DatabaseStart startDatabase(CommonProvider& provider, const QString& path) {
    DatabaseStart result;
    result.path = path;
    const bool present = entryExists(path);
    if (!provider.intdb(path)) {
        result.error = provider.lastError();
        if (!present) {
            QFile::remove(path);  // whatever the failed attempt left behind
        }
        return result;
    }
    if (present) {
        result.ok = true;
        return result;
    }

    // A new file: tables and seed rows go in together, so an interrupted first
    // start cannot leave half a questionnaire behind.
    result.created = true;
    const bool built = provider.inTransaction([&] {
        if (!provider.dbcreate()) {
            return false;
        }
        provider.addfixQues();
        provider.addfixCRI();
        return rowCount(provider, Schema::Questionnaire) == provider.fixedQuestions.size() &&
               rowCount(provider, Schema::Criteria) == provider.fixedCriteria.size();
    });
    if (!built) {
        result.error = provider.lastError().isEmpty()
                           ? QStringLiteral("the new database could not be filled")
                           : provider.lastError();
        // Leave no half-made file behind: the next start tries again from scratch.
        provider.database.reset();
        QFile::remove(path);
        return result;
    }
    qCDebug(lcDiag) << "new database created:" << path;
    result.ok = true;
    return result;
}
