// Another installation's soldiers brought into this database.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <vector>

#include "CommonProvider.h"
#include "History.h"
#include "Log.h"
#include "Migration.h"
#include "PlainErrors.h"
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
std::unique_ptr<SQLite::Database> openForReading(const QString& path, int flags) {
    auto source = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(),
                                                     flags | SQLITE_OPEN_NOMUTEX);
    sqlite3_db_config(source->getHandle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(source->getHandle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return source;
}

// Whether SQLite, reading the file, would write beside it: to undo what a journal
// left unfinished, or to keep the shared memory of a write-ahead log.
bool needsAPrivateCopy(const QString& path) {
    if (QFileInfo::exists(path + QStringLiteral("-journal")) ||
        QFileInfo::exists(path + QStringLiteral("-wal"))) {
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Bytes 18 and 19 of the header are 2 in a database in write-ahead-log mode.
    const QByteArray header = file.read(20);
    return header.size() == 20 && (header[18] == 2 || header[19] == 2);
}

// Copies `from` to the new file `to` (owner only). The reason when it fails.
std::optional<QString> copyFile(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    std::optional<QString> failure;
    std::vector<char> buffer(1 << 20);
    while (true) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got < 0) {
                failure = QString::fromLocal8Bit(std::strerror(errno));
            }
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put < 0) {
                failure = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            done += put;
        }
        if (failure) {
            break;
        }
    }
    ::close(in);
    ::close(out);
    return failure;
}

// The other installation's database, read without writing anything beside it.
struct OtherDatabase {
    std::unique_ptr<QTemporaryDir> copy;  // before `database`: it outlives the connection
    std::unique_ptr<SQLite::Database> database;
};

// A file with a journal or a write-ahead log beside it is read from a private copy
// of the three, in a folder of its own, where SQLite may undo or finish what was
// left unfinished; any other file is opened read-only. The reason when it fails.
std::optional<QString> openOther(const QFileInfo& file, OtherDatabase& other) {
    const QString path = file.absoluteFilePath();
    // A file this user may not read is said so before SQLite says "unable to open".
    if (const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        fd < 0) {
        return QStringLiteral("it cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        ::close(fd);
    }
    try {
        if (!needsAPrivateCopy(path)) {
            other.database = openForReading(path, SQLite::OPEN_READONLY);
            return std::nullopt;
        }
        other.copy = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                     QStringLiteral("/brevane-merge-XXXXXX"));
        if (!other.copy->isValid()) {
            return QStringLiteral("no private copy of it can be made (%1)")
                .arg(other.copy->errorString());
        }
        const QString copy = other.copy->filePath(QStringLiteral("other.db"));
        for (const QString& suffix :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (!suffix.isEmpty() && !QFileInfo::exists(path + suffix)) {
                continue;
            }
            if (const auto failure = copyFile(path + suffix, copy + suffix)) {
                return QStringLiteral("no private copy of it can be made (%1)").arg(*failure);
            }
        }
        other.database = openForReading(copy, SQLite::OPEN_READWRITE);
        qCDebug(lcDiag) << "merging from a private copy of" << path;
    } catch (const std::exception& e) {
        return PlainErrors::reason(e);
    }
    return std::nullopt;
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
    OtherDatabase opened;
    if (const auto why = openOther(other, opened)) {
        return refuse(*why);
    }
    SQLite::Database* source = opened.database.get();
    if (const auto why = Merge::whyNotOurs(*source)) {
        return refuse(QStringLiteral("it is not a database of this program: ") + *why);
    }
    try {
        if (const QString newer = Migration::newerRefusal(Migration::storedVersion(*source));
            !newer.isEmpty()) {
            return refuse(newer.section(QLatin1Char(':'), 0, 0));
        }
    } catch (const std::exception& e) {
        return refuse(PlainErrors::reason(e));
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
        // The other installation's own audit log stays there: this one records the merge.
        audit(AuditLog::Action::DatabaseMerged, other.absoluteFilePath(),
              QStringLiteral("%1; history: %2 examinations, %3 reviews")
                  .arg(PersonnelImport::countsLine(counts))
                  .arg(exams)
                  .arg(reviews));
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
