#include "FreshDatabase.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QFile>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "FuzzEntries.h"

namespace {

void copyDatabase(SQLite::Database& from, SQLite::Database& to) {
    sqlite3_backup* copy = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    const bool done = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(copy) != SQLITE_OK || !done) {
        qFatal("cannot copy the seeded database: %s", sqlite3_errmsg(to.getHandle()));
    }
}

std::unique_ptr<SQLite::Database> memoryDatabase() {
    return std::make_unique<SQLite::Database>(":memory:",
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

// The seeded database, made once per process through the program's own start and
// copied into memory; lent to one input at a time.
std::unique_ptr<SQLite::Database>& seeded() {
    static std::unique_ptr<SQLite::Database> copy = [] {
        CommonProvider maker;
        const DatabaseStart start =
            startDatabase(maker, FuzzEntries::sandbox() + QStringLiteral("/BrevaneDB.db"));
        if (!start.ok || !start.created) {
            qFatal("cannot create the seeded database: %s", qUtf8Printable(start.error));
        }
        auto memory = memoryDatabase();
        copyDatabase(*maker.database, *memory);
        return memory;
    }();
    return copy;
}

}  // namespace

FreshDatabase::FreshDatabase() : m_provider(std::make_unique<CommonProvider>()) {
    std::unique_ptr<SQLite::Database>& shared = seeded();
    if (!shared) {
        qFatal("the seeded database is lent out twice");
    }
    m_provider->database = std::move(shared);
    m_provider->database->exec("BEGIN");
}

FreshDatabase::~FreshDatabase() {
    std::unique_ptr<SQLite::Database> database = std::move(m_provider->database);
    if (!database) {
        qFatal("the input's provider let its database go");
    }
    database->exec("ROLLBACK");
    seeded() = std::move(database);
}

qint64 FreshDatabase::count(const char* sql) {
    SQLite::Statement query(*m_provider->database, sql);
    query.executeStep();
    return query.getColumn(0).getInt64();
}

QString sandboxFile(const QString& name, QByteArrayView bytes) {
    const QString path = FuzzEntries::sandbox() + QLatin1Char('/') + name;
    // A new file each time: a file cut short and written again is flushed to the disk
    // when it is closed (ext4 does so to protect replaced contents), at a cost of
    // milliseconds an input.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size()) {
        qFatal("cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    }
    return path;
}
