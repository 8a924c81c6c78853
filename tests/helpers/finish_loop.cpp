// Stores examinations one after another as FINISH stores them, for the test that
// kills it: finish_loop DATABASE RUNS. Run k examines the soldier with the (k mod n)-th
// row id, answers every question with the weight k mod 4 and leaves the suggestion
// "run k". Exit status 0 when every run was stored.
#include <SQLiteCpp/Statement.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "SqliteEngine.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || !prepareSqliteEngine().isEmpty()) {
        std::fprintf(stderr, "usage: finish_loop DATABASE RUNS\n");
        return 2;
    }
    CommonProvider provider;
    const DatabaseStart start = startDatabase(provider, args[1]);
    if (!start.ok || !provider.getallques()) {
        std::fprintf(stderr, "finish_loop: %s\n", qPrintable(start.error + provider.lastError()));
        return 1;
    }
    QList<qint64> ids;
    SQLite::Statement query(*provider.database, "SELECT id FROM Users ORDER BY id");
    while (query.executeStep()) {
        ids.append(query.getColumn(0).getInt64());
    }
    const int runs = args[2].toInt();
    for (int run = 0; run < runs && !ids.isEmpty(); ++run) {
        for (QuestionsModal& q : provider.allQuestions) {
            q.answer = QString::number(run % 4);
        }
        provider.suggestionCtrl.setText(QStringLiteral("run %1").arg(run));
        if (!provider.submintusertest(QString::number(ids[run % ids.size()]))) {
            std::fprintf(stderr, "finish_loop: run %d: %s\n", run,
                         qPrintable(provider.lastError()));
            return 1;
        }
    }
    return 0;
}
