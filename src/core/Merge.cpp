/*
 * Two checks for a merge: whether the other database has the expected tables and columns, judged
 * from SQLite's own catalogue without reading a soldier, and whether a soldier's stored values
 * amount to a review.
 */
#include "Merge.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QSet>

#include "PlainErrors.h"
#include "Schema.h"

namespace Merge {

std::optional<QString> whyNotOurs(SQLite::Database& database) {
    try {
        for (const QString& table : Schema::tables()) {
            // The type is fetched rather than filtered on, so a view or index of that name gets
            // its own message instead of "no table".
            SQLite::Statement kind(database, "SELECT type FROM sqlite_master WHERE name = ?");
            kind.bind(1, table.toStdString());
            if (!kind.executeStep()) {
                return QStringLiteral("it has no table %1").arg(table);
            }
            if (kind.getColumn(0).getString() != "table") {
                return QStringLiteral("its %1 is not a table").arg(table);
            }
            // The table name is one of the schema's constants.
            SQLite::Statement info(
                database, QStringLiteral("PRAGMA table_info(%1)").arg(table).toStdString());
            // Column 1 of table_info is the column's name. Extra columns are accepted; the first
            // missing one ends the check.
            QSet<QString> present;
            while (info.executeStep()) {
                present.insert(QString::fromStdString(info.getColumn(1).getString()));
            }
            QStringList wanted{QStringLiteral("id")};
            wanted << Schema::columns(table);
            for (const QString& column : wanted) {
                if (!present.contains(column)) {
                    return QStringLiteral("its table %1 has no column %2").arg(table, column);
                }
            }
        }
    } catch (const SQLite::Exception& e) {
        // SQLite's own words are plain enough for a file that is no database at all.
        if ((e.getErrorCode() & 0xff) == SQLITE_NOTADB) {
            return QString::fromUtf8(e.what());
        }
        return PlainErrors::reason(e);
    } catch (const std::exception& e) {
        return PlainErrors::reason(e);
    }
    return std::nullopt;
}

bool holdsReview(const QString& isjcoreview, const QString& jcoreview,
                 const QString& jcoanswervalue) {
    // Only the two review fields are filled in, so that the personnel import's own rule decides
    // when the mark is not "1".
    UsersModal review;
    review.jcoreview = jcoreview;
    review.jcoanswervalue = jcoanswervalue;
    return isjcoreview == QLatin1String("1") || PersonnelImport::carriesReview(review);
}

}  // namespace Merge
