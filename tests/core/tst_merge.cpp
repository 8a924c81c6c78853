// Another installation's database merged into this one: everything carried, a
// soldier in both kept, a review taken over, and refusals that change nothing.
#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

// Every row of `table` with every column quoted as SQL shows it (NULL, 'text'),
// so that NULLs and types count too; `id` left out.
QStringList dump(CommonProvider& p, const QString& table) {
    QStringList quoted;
    for (const QString& column : Schema::columns(table)) {
        quoted << QStringLiteral("quote(%1)").arg(column);
    }
    SQLite::Statement query(*p.database, QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                                             .arg(quoted.join(QStringLiteral(" || '|' || ")), table)
                                             .toStdString());
    QStringList rows;
    while (query.executeStep()) {
        rows << QString::fromUtf8(query.getColumn(0).getText());
    }
    return rows;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString answerList() {
    return encodeAnswerList({{1, QStringLiteral("Kya aap pareshan hain?"), QStringLiteral("2")},
                             {2, QStringLiteral("Neend aati hai?"), QStringLiteral("0")}});
}

// Another installation: its own database file beside ours.
struct Other {
    CommonProvider provider;
    QString path;

    explicit Other(const TempHome& home) : path(home.path() + QStringLiteral("/other.db")) {
        if (!startDatabase(provider, path).ok) {
            qFatal("cannot create the other database");
        }
    }
};

}  // namespace

class TestMerge : public QObject {
    Q_OBJECT

  private slots:
    void carriesEverySoldierWhole();
    void soldierInBoth_data();
    void soldierInBoth();
    void refusals_data();
    void refusals();
    void failureStoresNothing();
};

void TestMerge::carriesEverySoldierWhole() {
    TempHome home;
    auto ours = seededProvider();
    Other other(home);
    CommonProvider& o = other.provider;
    QVERIFY(o.insertdata(Schema::Bataliyan, {{"bnname", "7 JAT"}, {"postedstr", "850"}}));
    QVERIFY(o.insertdata(Schema::Bataliyan, {{"bnname", "5 RAJ RIF"}, {"postedstr", "600"}}));
    QVERIFY(o.insertdata(Schema::Users, {{"army_no", "007"},
                                         {"rank", "NK"},
                                         {"name", "Ram"},
                                         {"bn", "7 JAT"},
                                         {"suggestion", "a, \"b\"\r\nc"},
                                         {"score", "41"},
                                         {"ExamStatus", "1"},
                                         {"answerlist", answerList()},
                                         {"isjcoreview", "1"},
                                         {"jcoreview", "41.50"},
                                         {"jcoanswervalue", "5,5,5,5,5,5"},
                                         {"loancount", "0"},
                                         {"simcount", "More Than 3"}}));
    QVERIFY(o.insertdata(Schema::Users, {{"army_no", "AB1"}, {"bn", "5 raj rif"}}));
    QVERIFY(o.insertdata(Schema::Users, {{"army_no", "AB2"}, {"bn", "9 NEW"}}));
    const QByteArray otherBefore = fileBytes(other.path);

    const Merge::Outcome first = ours->mergeDatabase(other.path);
    QVERIFY2(first.ok, qPrintable(first.error));
    QCOMPARE(PersonnelImport::countsLine(first.counts),
             QStringLiteral("added 3, updated 0, skipped 0"));
    QCOMPARE(dump(*ours, Schema::Users), dump(o, Schema::Users));
    QCOMPARE(dump(*ours, Schema::Bataliyan),
             QStringList({"'7 JAT'|'850'", "'5 raj rif'|'600'", "'9 NEW'|'000'"}));
    QCOMPARE(fileBytes(other.path), otherBefore);

    const Merge::Outcome second = ours->mergeDatabase(other.path);
    QCOMPARE(PersonnelImport::countsLine(second.counts),
             QStringLiteral("added 0, updated 0, skipped 3"));
    QCOMPARE(dump(*ours, Schema::Users).size(), 3);
    QCOMPARE(dump(*ours, Schema::Bataliyan).size(), 3);
}

void TestMerge::soldierInBoth_data() {
    QTest::addColumn<QString>("ourArmyNo");
    QTest::addColumn<QStringList>("ourReview");  // isjcoreview, jcoreview, jcoanswervalue
    QTest::addColumn<QStringList>("theirReview");
    QTest::addColumn<QString>("expected");  // our review afterwards, as dumped
    QTest::addColumn<bool>("updated");

    const QStringList none{"0", "-1", ""};
    const QStringList ours{"1", "25.00", "5,5,5,5,5,5"};
    const QStringList theirs{"1", "30.00", "6,6,6,6,6,6"};
    QTest::newRow("review only there taken over")
        << "AB1" << none << theirs << "'1'|'30.00'|'6,6,6,6,6,6'" << true;
    QTest::newRow("army number in another case")
        << "ab1" << none << theirs << "'1'|'30.00'|'6,6,6,6,6,6'" << true;
    QTest::newRow("never reviewed here (NULLs)")
        << "AB1" << QStringList() << theirs << "'1'|'30.00'|'6,6,6,6,6,6'" << true;
    QTest::newRow("reviewed in both: ours kept")
        << "AB1" << ours << theirs << "'1'|'25.00'|'5,5,5,5,5,5'" << false;
    QTest::newRow("review only here kept")
        << "AB1" << ours << none << "'1'|'25.00'|'5,5,5,5,5,5'" << false;
    QTest::newRow("reviewed nowhere") << "AB1" << none << none << "'0'|'-1'|''" << false;
}

// This database's row stays as it is (particulars, score, answers); only a review
// that the other alone holds comes over.
void TestMerge::soldierInBoth() {
    QFETCH(QString, ourArmyNo);
    QFETCH(QStringList, ourReview);
    QFETCH(QStringList, theirReview);
    QFETCH(QString, expected);
    QFETCH(bool, updated);
    TempHome home;
    auto ours = seededProvider();
    Other other(home);
    Assignments mine{{"army_no", ourArmyNo}, {"name", "Ours"}, {"bn", "7 JAT"}, {"score", "10"}};
    if (!ourReview.isEmpty()) {
        mine << std::pair<QString, QVariant>{"isjcoreview", ourReview[0]}
             << std::pair<QString, QVariant>{"jcoreview", ourReview[1]}
             << std::pair<QString, QVariant>{"jcoanswervalue", ourReview[2]};
    }
    QVERIFY(ours->insertdata(Schema::Users, mine));
    QVERIFY(other.provider.insertdata(Schema::Users, {{"army_no", "AB1"},
                                                      {"name", "Theirs"},
                                                      {"bn", "8 NEW"},
                                                      {"score", "30"},
                                                      {"answerlist", answerList()},
                                                      {"isjcoreview", theirReview[0]},
                                                      {"jcoreview", theirReview[1]},
                                                      {"jcoanswervalue", theirReview[2]}}));
    const Merge::Outcome outcome = ours->mergeDatabase(other.path);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.counts.added, qint64(0));
    QCOMPARE(outcome.counts.updated, qint64(updated ? 1 : 0));
    QCOMPARE(outcome.counts.skipped, qint64(updated ? 0 : 1));
    QCOMPARE(scalar(*ours,
                    "SELECT quote(isjcoreview) || '|' || quote(jcoreview) || '|' || "
                    "quote(jcoanswervalue) FROM Users"),
             expected);
    QCOMPARE(scalar(*ours, "SELECT army_no || name || bn || score || quote(answerlist) FROM Users"),
             ourArmyNo + QStringLiteral("Ours7 JAT10NULL"));
    QCOMPARE(dump(*ours, Schema::Bataliyan), QStringList());
}

void TestMerge::refusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "text"
                               << "it is not a database of this program: file is not a database";
    QTest::newRow("database of another program")
        << "foreign"
        << "it is not a database of this program: it has no table Users";
    QTest::newRow("Users is a view")
        << "view"
        << "it is not a database of this program: its Users is not a table";
    QTest::newRow("a column missing")
        << "column"
        << "it is not a database of this program: its table Users has no column answerlist";
    QTest::newRow("no such file") << "missing"
                                  << "there is no such file";
    QTest::newRow("a folder") << "folder"
                              << "it is not a file";
    QTest::newRow("this database itself") << "self"
                                          << "it is this database itself";
}

void TestMerge::refusals() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempHome home;
    auto ours = seededProvider();
    QVERIFY(ours->insertdata(Schema::Users, {{"army_no", "S1"}, {"bn", "7 JAT"}}));
    QVERIFY(ours->insertdata(Schema::Bataliyan, {{"bnname", "7 JAT"}, {"postedstr", "850"}}));
    QString path = home.path() + QStringLiteral("/other.db");
    if (kind == "text") {
        writeBytes(path, "ARMY NO.,RANK\r\nAB1,NK\r\n");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "self") {
        path = home.databaseFile();
    } else if (kind != "missing") {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (kind == "foreign") {
            db.exec("CREATE TABLE Soldiers (id INTEGER PRIMARY KEY, army_no TEXT)");
        } else {
            for (const QString& table : Schema::tables()) {
                QString create = Schema::createStatement(table);
                if (table == Schema::Users && kind == "view") {
                    create = "CREATE VIEW Users AS SELECT 1 AS id";
                } else if (table == Schema::Users) {
                    create.replace(", answerlist TEXT", QString());
                }
                db.exec(create.toStdString());
            }
        }
    }
    const QByteArray otherBefore = fileBytes(path);
    const QStringList soldiers = dump(*ours, Schema::Users);
    const QStringList battalions = dump(*ours, Schema::Bataliyan);

    const Merge::Outcome outcome = ours->mergeDatabase(path);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.error, path + QStringLiteral(" is not merged: ") + reason);
    QCOMPARE(dump(*ours, Schema::Users), soldiers);
    QCOMPARE(dump(*ours, Schema::Bataliyan), battalions);
    QCOMPARE(fileBytes(path), otherBefore);
    QCOMPARE(QFileInfo::exists(path), kind != "missing");
}

void TestMerge::failureStoresNothing() {
    TempHome home;
    auto ours = seededProvider();
    Other other(home);
    for (const char* armyNo : {"N1", "BAD", "N2"}) {
        QVERIFY(other.provider.insertdata(Schema::Users, {{"army_no", armyNo}, {"bn", armyNo}}));
    }
    exec(*ours,
         "CREATE TRIGGER refuse BEFORE INSERT ON Users WHEN NEW.army_no = 'BAD' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    const Merge::Outcome outcome = ours->mergeDatabase(other.path);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.error, other.path + QStringLiteral(" is not merged: refused by the test"));
    QCOMPARE(dump(*ours, Schema::Users), QStringList());
    QCOMPARE(dump(*ours, Schema::Bataliyan), QStringList());
    QVERIFY(sqlite3_get_autocommit(ours->database->getHandle()) != 0);
}

QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
