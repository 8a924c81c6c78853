#pragma once

#include <SQLiteCpp/Database.h>
#include <QByteArrayView>
#include <QString>
#include <memory>

class CommonProvider;

// A provider on a database just as a first start leaves it (tables and seed
// rows), for one input. The seeded database is made once per process, in memory;
// each input works inside a transaction on it that is rolled back when the input
// is done, so the next input finds it as it was, at the cost of a few statements.
// (The provider's own transactions nest inside it.)
class FreshDatabase {
  public:
    FreshDatabase();
    ~FreshDatabase();
    FreshDatabase(const FreshDatabase&) = delete;
    FreshDatabase& operator=(const FreshDatabase&) = delete;

    CommonProvider& provider() { return *m_provider; }

    // Runs one statement that gives one number.
    qint64 count(const char* sql);

  private:
    std::unique_ptr<CommonProvider> m_provider;
};

// Writes `bytes` to the file `name` in the sandbox; returns its path.
QString sandboxFile(const QString& name, QByteArrayView bytes);
