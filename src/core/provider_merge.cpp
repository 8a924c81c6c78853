// Another installation's soldiers brought into this database.
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "CommonProvider.h"
#include "Log.h"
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
        };
        QHash<QString, Stored> soldiers;
        {
            PreparedStatement query(*database,
                                    "SELECT id, army_no, isjcoreview, jcoreview, jcoanswervalue "
                                    "FROM Users ORDER BY id");
            while (query.next()) {
                const QString key = query.text(1).toLower();
                if (!soldiers.contains(key)) {
                    soldiers.insert(
                        key, {query.int64(0),
                              Merge::holdsReview(query.text(2), query.text(3), query.text(4))});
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
        while (row.next()) {
            const auto found = soldiers.find(row.text(armyNo).toLower());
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
