#include "SqliteEngine.h"

#include <sqlite3.h>

QString prepareSqliteEngine() {
    // Settings are only accepted before the library starts; once it has started
    // (a second call), it is simply kept as it is.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (const int rc = sqlite3_initialize(); rc != SQLITE_OK) {
        return QString::fromUtf8(sqlite3_errstr(rc));
    }
    return {};
}
