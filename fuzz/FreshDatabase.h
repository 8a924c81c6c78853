#pragma once

#include <SQLiteCpp/Database.h>
#include <QByteArrayView>
#include <QString>
#include <memory>

class CommonProvider;

// A provider on a database just as a first start leaves it (tables and seed
// rows), made anew for every input. Creating a database file takes milliseconds;
// a copy of one made once, in memory, takes microseconds, so the imports can be
// fuzzed at thousands of inputs a second.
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
