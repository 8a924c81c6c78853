// Opening the database file and filling a new one.
#include <QFileInfo>

#include "CommonProvider.h"
#include "Log.h"
#include "Paths.h"
#include "Schema.h"
#include "Settings.h"

bool CommonProvider::intdb() {
    return intdb(Paths::databaseFile());
}

// The new connection stays in a local until it has answered a query, and only then becomes
// `database`. On failure `database` is emptied, so a connection opened earlier does not stay in
// use after a failed switch.
bool CommonProvider::intdb(const QString& path) {
    try {
        // SQLite opens files lazily: one that is not a database can go unnoticed until the first
        // read.
        auto opened = databaseFactory.open(path);
        // Reading the schema proves that the file is a database we can use.
        opened->exec("SELECT count(*) FROM sqlite_master");
        database = std::move(opened);
        qCDebug(lcDiag) << "database open:" << path;
        return true;
    } catch (const std::exception& e) {
        database.reset();
        return fail(QStringLiteral("opening %1").arg(path), e);
    }
}

// Stops at the first table that cannot be created. Tables made before it stay, since no
// transaction surrounds the loop.
bool CommonProvider::dbcreate() {
    if (!requireDatabase()) {
        return false;
    }
    for (const QString& table : Schema::tables()) {
        try {
            database->exec(Schema::createStatement(table).toStdString());
        } catch (const std::exception& e) {
            return fail(QStringLiteral("creating table %1").arg(table), e);
        }
    }
    // Reached only when every statement has run, so a partly created schema is not marked as done.
    PrefUtils::setIsCreatedb();
    return true;
}

// Neither this nor addfixCRI looks for rows already stored, unlike the imports, so both belong to
// a new, empty table.
void CommonProvider::addfixQues() {
    for (const QuestionsModal& q : fixedQuestions) {
        insertdata(Schema::Questionnaire, {{"question", q.question},
                                           {"labela", q.labela},
                                           {"labelb", q.labelb},
                                           {"labelc", q.labelc},
                                           {"labeld", q.labeld},
                                           {"valuea", q.valuea},
                                           {"valueb", q.valueb},
                                           {"valuec", q.valuec},
                                           {"valued", q.valued}});
    }
}

void CommonProvider::addfixCRI() {
    for (const CriteriaListmodal& c : fixedCriteria) {
        insertdata(
            Schema::Criteria,
            {{"name", c.name}, {"firstvalue", c.firstvalue}, {"secondvalue", c.secondvalue}});
    }
}
