// Another installation's soldiers brought into this database.
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "CommonProvider.h"
#include "History.h"
#include "Log.h"
#include "Migration.h"
#include "PreparedStatement.h"
#include "Schema.h"

namespace {

std::string joined(const QStringList& names) {
    return names.join(QStringLiteral(", ")).toStdString();
}

std::string marks(qsizetype count) {
    std::string text;
    for (qsizetype i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ", ?";
    }
    return text;
}

// Opens `path` for reading only. The path is absolute, so it is never taken for
// a URI with options; the other file's schema is not trusted to run functions. The
// connection serves this thread only, so it needs no mutex of its own.
std::unique_ptr<SQLite::Database> openForReading(const QFileInfo& file) {
    auto source =
        std::make_unique<SQLite::Database>(QFile::encodeName(file.absoluteFilePath()).toStdString(),
                                           SQLite::OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    sqlite3_db_config(source->getHandle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(source->getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return source;
}

// A soldier as his history finds him: battalion and army number.
using SoldierKey = std::pair<QString, QString>;

// Where the history of the other installation comes from: its history tables, or,
// for an installation that kept none, the completed examinations and reviews of its
// rows as entries "before history" (what its own next start would have made).
std::string examSource(SQLite::Database& other) {
    return Migration::hasTable(other, History::ExamTable)
               ? "SELECT bn, army_no, taken, score, answerlist, loancount, loanstatus, simcount, "
                 "simcardstatus, suggestion FROM ExamHistory ORDER BY id"
               : "SELECT bn, army_no, '', score, answerlist, loancount, loanstatus, simcount, "
                 "simcardstatus, suggestion FROM Users WHERE ExamStatus = '1' ORDER BY id";
}

std::string reviewSource(SQLite::Database& other) {
    return Migration::hasTable(other, History::ReviewTable)
               ? "SELECT bn, army_no, taken, jcoreview, jcoanswervalue FROM ReviewHistory "
                 "ORDER BY id"
               : "SELECT bn, army_no, '', jcoreview, jcoanswervalue FROM Users WHERE "
                 "isjcoreview = '1' ORDER BY id";
}

// Copies the entries of `source` (battalion, army number, then `values` more
// columns) whose soldier came in or was matched, under this database's battalion
// and army number of that soldier. An entry already here (same soldier, moment and
// values) is not added again, so merging the same file twice adds nothing.
qint64 copyHistory(SQLite::Database& ours, SQLite::Database& other, const std::string& source,
                   const QString& table, const QStringList& valueColumns,
                   const QHash<SoldierKey, SoldierKey>& soldiers) {
    QStringList columns{QStringLiteral("bn"), QStringLiteral("army_no")};
    columns << valueColumns;
    QStringList same;
    for (const QString& column : columns) {
        same << column + QStringLiteral(" IS ?");
    }
    PreparedStatement rows(other, source);
    PreparedStatement present(ours, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                        .arg(table, same.join(QStringLiteral(" AND ")))
                                        .toStdString());
    PreparedStatement add(ours, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, columns.join(QStringLiteral(", ")),
                                         QString::fromStdString(marks(columns.size())))
                                    .toStdString());
    qint64 added = 0;
    while (rows.next()) {
        const auto soldier = soldiers.constFind({rows.text(0), rows.text(1)});
        if (soldier == soldiers.cend()) {
            continue;
        }
        for (PreparedStatement* statement : {&present, &add}) {
            statement->bindText(1, soldier->first);
            statement->bindText(2, soldier->second);
            for (int i = 2; i < int(columns.size()); ++i) {
                statement->bindValue(i + 1, rows, i);
            }
        }
        if (present.next()) {
            present.next();  // to its end, ready for the next entry
            continue;
        }
        add.run();
        ++added;
    }
    return added;
}

}  // namespace

Merge::Outcome CommonProvider::mergeDatabase(const QString& otherPath) {
    Merge::Outcome outcome;
    const auto refuse = [&](const QString& reason) {
        outcome.error = QStringLiteral("%1 is not merged: %2").arg(otherPath, reason);
        qCWarning(lcDiag).noquote() << outcome.error;
        return outcome;
    };
    if (!requireDatabase()) {
        return refuse(lastError());
    }
    const QFileInfo other(otherPath);
    if (!other.exists()) {
        return refuse(QStringLiteral("there is no such file"));
    }
    if (!other.isFile()) {
        return refuse(QStringLiteral("it is not a file"));
    }
    const QFileInfo ours(QFile::decodeName(database->getFilename().c_str()));
    if (ours.exists() && ours.canonicalFilePath() == other.canonicalFilePath()) {
        return refuse(QStringLiteral("it is this database itself"));
    }
    std::unique_ptr<SQLite::Database> source;
    try {
        source = openForReading(other);
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()));
    }
    if (const auto why = Merge::whyNotOurs(*source)) {
        return refuse(QStringLiteral("it is not a database of this program: ") + *why);
    }
    try {
        if (const QString newer = Migration::newerRefusal(Migration::storedVersion(*source));
            !newer.isEmpty()) {
            return refuse(newer.section(QLatin1Char(':'), 0, 0));
        }
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()));
    }

    const QStringList& columns = Schema::columns(Schema::Users);
    const int armyNo = int(columns.indexOf(QStringLiteral("army_no")));
    const int bn = int(columns.indexOf(QStringLiteral("bn")));
    const int isReviewed = int(columns.indexOf(QStringLiteral("isjcoreview")));
    const int review = int(columns.indexOf(QStringLiteral("jcoreview")));
    const int answers = int(columns.indexOf(QStringLiteral("jcoanswervalue")));

    PersonnelImport::Counts counts;
    const bool merged = inTransaction([&] {
        // The first stored soldier of each army number (lower case), and whether
        // he holds a review.
        struct Stored {
            qint64 id;
            bool reviewed;
            SoldierKey key;
        };
        QHash<QString, Stored> soldiers;
        {
            PreparedStatement query(*database,
                                    "SELECT id, army_no, isjcoreview, jcoreview, jcoanswervalue, "
                                    "bn FROM Users ORDER BY id");
            while (query.next()) {
                const QString key = query.text(1).toLower();
                if (!soldiers.contains(key)) {
                    soldiers.insert(
                        key, {query.int64(0),
                              Merge::holdsReview(query.text(2), query.text(3), query.text(4)),
                              {query.text(5), query.text(1)}});
                }
            }
        }
        QSet<QString> battalions;
        {
            PreparedStatement query(*database, "SELECT bnname FROM Bataliyan");
            while (query.next()) {
                battalions.insert(query.text(0).toLower());
            }
        }
        // The other installation's posted strengths: by exact name, else in lower case.
        QHash<QString, QString> strengths;
        QHash<QString, QString> strengthsAnyCase;
        {
            PreparedStatement query(*source, "SELECT bnname, postedstr FROM Bataliyan ORDER BY id");
            while (query.next()) {
                const QString name = query.text(0);
                if (!strengths.contains(name)) {
                    strengths.insert(name, query.text(1));
                }
                if (!strengthsAnyCase.contains(name.toLower())) {
                    strengthsAnyCase.insert(name.toLower(), query.text(1));
                }
            }
        }

        PreparedStatement row(*source, "SELECT " + joined(columns) + " FROM Users ORDER BY id");
        PreparedStatement addSoldier(*database, "INSERT INTO Users (" + joined(columns) +
                                                    ") VALUES (" + marks(columns.size()) + ")");
        PreparedStatement addBattalion(*database,
                                       "INSERT INTO Bataliyan (bnname, postedstr) VALUES (?, ?)");
        PreparedStatement takeReview(
            *database,
            "UPDATE Users SET isjcoreview = ?, jcoreview = ?, jcoanswervalue = ? WHERE id = ?");
        // Each soldier of the other installation, by its battalion and army number, to
        // the same soldier here: where his history goes.
        QHash<SoldierKey, SoldierKey> arrivals;
        while (row.next()) {
            const SoldierKey theirs{row.text(bn), row.text(armyNo)};
            const auto found = soldiers.find(row.text(armyNo).toLower());
            if (!arrivals.contains(theirs)) {
                arrivals.insert(theirs, found == soldiers.end() ? theirs : found->key);
            }
            if (found == soldiers.end()) {
                // Every column as stored there, NULLs and answer lists included.
                for (int i = 0; i < int(columns.size()); ++i) {
                    addSoldier.bindValue(i + 1, row, i);
                }
                addSoldier.run();
                ++counts.added;
                const QString name = row.text(bn);
                if (!battalions.contains(name.toLower())) {
                    const QString strength = strengths.value(
                        name, strengthsAnyCase.value(name.toLower(), QStringLiteral("000")));
                    addBattalion.bindText(1, name);
                    addBattalion.bindText(2, strength);
                    addBattalion.run();
                    battalions.insert(name.toLower());
                }
            } else if (!found->reviewed &&
                       Merge::holdsReview(row.text(isReviewed), row.text(review),
                                          row.text(answers))) {
                takeReview.bindValue(1, row, isReviewed);
                takeReview.bindValue(2, row, review);
                takeReview.bindValue(3, row, answers);
                takeReview.bindInt64(4, found->id);
                takeReview.run();
                found->reviewed = true;
                ++counts.updated;
            } else {
                ++counts.skipped;
            }
        }
        const qint64 exams =
            copyHistory(*database, *source, examSource(*source), History::ExamTable,
                        History::examColumns().mid(2), arrivals);
        const qint64 reviews =
            copyHistory(*database, *source, reviewSource(*source), History::ReviewTable,
                        History::reviewColumns().mid(2), arrivals);
        qCDebug(lcDiag) << "history entries merged:" << exams << "examinations," << reviews
                        << "reviews";
        return true;
    });
    if (!merged) {
        return refuse(lastError());
    }
    outcome.ok = true;
    outcome.counts = counts;
    qCDebug(lcDiag).noquote() << "merged" << otherPath << PersonnelImport::countsLine(counts);
    notifyListeners();
    return outcome;
}
