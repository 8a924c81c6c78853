// The database file replaced by another while a write runs: nothing is stored in
// the removed file, the replacement is left as it was, and a journal the write
// left behind is never applied to the replacement.
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "DatabaseDigest.h"
#include "DatabaseFile.h"
#include "PersonnelCsv.h"
#include "Schema.h"
#include "TestSupport.h"

namespace {

const QString kReplaced = DatabaseFile::ReplacedWhileSaving;

// When the other database is renamed over the file.
enum class When { BeforeTheWrite, FirstProgress, LastProgress, AtTheCommit, Never };

QStringList soldierRow(const QString& armyNo) {
    return {armyNo,      "NK",          "Ram Singh",     "A COY", "5 RAJ RIF",
            "12",        "05 Aug 2013", "SHAPE 1",       "10",    "MARRIED",
            "theek hai", "20",          "EXAM APPEARED", "0",     "-1",
            "",          "1",           "ghar se baat",  "0",     ""};
}

// The database of the program in the current HOME, and another complete one of this
// program (one battalion of its own) ready to be renamed over it.
struct Files {
    QString database;
    QString other;
    QString removed;  // a second name of the file the program opened
    QByteArray otherDigest;
};

Files prepare(const TempHome& home, CommonProvider& provider) {
    Files files;
    files.database = home.databaseFile();
    CommonProvider maker;
    QDir().mkpath(home.path() + "/other");
    files.other = home.path() + "/other/BrevaneDB.db";
    const DatabaseStart start = startDatabase(maker, files.other);
    if (!start.ok) {
        qFatal("%s", qPrintable(start.error));
    }
    maker.bnNameCtrl.setText(QStringLiteral("OTHER BN"));
    maker.postedStrCtrl.setText(QStringLiteral("100"));
    maker.addbn();
    // Soldiers of its own, in the pages a write to Users changes first.
    for (int i = 0; i < 50; ++i) {
        maker.insertdata(Schema::Users, {{"army_no", QStringLiteral("OTHER%1").arg(i)},
                                         {"name", QStringLiteral("Other Soldier %1").arg(i)},
                                         {"bn", QStringLiteral("OTHER BN")}});
    }
    maker.database.reset();
    files.otherDigest = databaseDigest(files.other).digest;
    files.removed = home.path() + "/removed.db";
    if (::link(QFile::encodeName(files.database).constData(),
               QFile::encodeName(files.removed).constData()) != 0) {
        qFatal("cannot link the database");
    }
    Q_UNUSED(provider);
    return files;
}

void replace(const Files& files) {
    QCOMPARE(::rename(QFile::encodeName(files.other).constData(),
                      QFile::encodeName(files.database).constData()),
             0);
}

// The replacement as it was, and the removed file as it was before the write.
void checkNothingStored(const Files& files, const QByteArray& removedBefore) {
    const DatabaseDigest now = databaseDigest(files.database);
    QCOMPARE(now.problem, QString());
    QVERIFY(now.digest == files.otherDigest);
    const DatabaseDigest removed = databaseDigest(files.removed);
    QCOMPARE(removed.problem, QString());
    QVERIFY(removed.digest == removedBefore);
}

// Arranges for the replacement at `when` through the commit seam (the progress
// points are the callers').
void replaceAtCommit(CommonProvider& provider, const Files& files, When when) {
    if (when == When::AtTheCommit) {
        provider.beforeCommit = [&files] { replace(files); };
    }
}

}  // namespace

Q_DECLARE_METATYPE(When)

class TestReplacedDatabase : public QObject {
    Q_OBJECT

  private slots:
    void import_data();
    void import();
    void merge_data();
    void merge();
    void finish_data();
    void finish();
    void journalOfAReplacedFile_data();
    void journalOfAReplacedFile();
};

void TestReplacedDatabase::import_data() {
    QTest::addColumn<When>("when");
    QTest::newRow("before the first row is stored") << When::BeforeTheWrite;
    QTest::newRow("in the middle of the file") << When::FirstProgress;
    QTest::newRow("after the last row") << When::LastProgress;
    QTest::newRow("at the commit") << When::AtTheCommit;
}

void TestReplacedDatabase::import() {
    QFETCH(When, when);
    TempHome home;
    auto p = seededProvider();
    const Files files = prepare(home, *p);
    const QByteArray before = databaseDigest(files.removed).digest;

    QList<QStringList> rows{PersonnelCsv::headers()};
    for (int i = 0; i < 600; ++i) {
        rows << soldierRow(QStringLiteral("R%1").arg(i));
    }
    const QString file = writePersonnelFile(home.path(), rows);
    if (when == When::BeforeTheWrite) {
        replace(files);
    }
    replaceAtCommit(*p, files, when);
    int reports = 0;
    const auto outcome = p->importPersonnel(file, [&](const PersonnelImport::Progress& at) {
        ++reports;
        if ((when == When::FirstProgress && reports == 1) ||
            (when == When::LastProgress && at.bytes == at.totalBytes)) {
            replace(files);
        }
    });
    QCOMPARE(outcome.status, PersonnelImport::Outcome::Status::Failed);
    QCOMPARE(outcome.message, QStringLiteral("NOTHING IMPORTED: ") + kReplaced);
    QVERIFY(sqlite3_get_autocommit(p->database->getHandle()));
    p->database.reset();
    checkNothingStored(files, before);
}

void TestReplacedDatabase::merge_data() {
    QTest::addColumn<When>("when");
    QTest::newRow("before the merge") << When::BeforeTheWrite;
    QTest::newRow("at the commit") << When::AtTheCommit;
}

void TestReplacedDatabase::merge() {
    QFETCH(When, when);
    TempHome home;
    auto p = seededProvider();
    const Files files = prepare(home, *p);
    const QByteArray before = databaseDigest(files.removed).digest;

    // An installation with two soldiers to bring in.
    CommonProvider source;
    const QString sourcePath = home.path() + "/source.db";
    QVERIFY(startDatabase(source, sourcePath).ok);
    QVERIFY(source.insertdata(Schema::Users, {{"army_no", "M1"}, {"bn", "5 RAJ RIF"}}));
    QVERIFY(source.insertdata(Schema::Users, {{"army_no", "M2"}, {"bn", "5 RAJ RIF"}}));
    source.database.reset();

    if (when == When::BeforeTheWrite) {
        replace(files);
    }
    replaceAtCommit(*p, files, when);
    const Merge::Outcome outcome = p->mergeDatabase(sourcePath);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.error, sourcePath + QStringLiteral(" is not merged: ") + kReplaced);
    p->database.reset();
    checkNothingStored(files, before);
}

void TestReplacedDatabase::finish_data() {
    QTest::addColumn<When>("when");
    QTest::newRow("before FINISH") << When::BeforeTheWrite;
    QTest::newRow("at the commit") << When::AtTheCommit;
}

// The examination store behind FINISH: not saved, and the operator told why.
void TestReplacedDatabase::finish() {
    QFETCH(When, when);
    TempHome home;
    auto p = seededProvider();
    QVERIFY(p->insertdata(Schema::Users,
                          {{"army_no", "E1"}, {"bn", "5 RAJ RIF"}, {"ExamStatus", "0"}}));
    const QString id = scalar(*p, "SELECT id FROM Users WHERE army_no = 'E1'");
    QVERIFY(p->getallques());
    const Files files = prepare(home, *p);
    const QByteArray before = databaseDigest(files.removed).digest;

    if (when == When::BeforeTheWrite) {
        replace(files);
    }
    replaceAtCommit(*p, files, when);
    QSignalSpy warnings(p.get(), &CommonProvider::warningNotice);
    p->suggestionCtrl.setText(QStringLiteral("sab theek"));
    QVERIFY(!p->submintusertest(id));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().first().toString(),
             QStringLiteral("EXAMINATION NOT SAVED: ") + kReplaced);
    // What the soldier wrote is still there for another try.
    QCOMPARE(p->suggestionCtrl.text(), QStringLiteral("sab theek"));
    QVERIFY(!p->isSubmittingTest);
    p->database.reset();
    checkNothingStored(files, before);
}

// A write killed after its file was replaced leaves its journal beside the
// replacement. The journal is made here by a real write of the program (one large
// enough to spill pages into the file before its commit), copied while the write is
// open, and put back after the write is undone, as a killed writer leaves it.
void TestReplacedDatabase::journalOfAReplacedFile_data() {
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the journal of the file itself is applied") << false;
    QTest::newRow("the journal of a replaced file is set aside") << true;
}

void TestReplacedDatabase::journalOfAReplacedFile() {
    QFETCH(bool, replaced);
    TempHome home;
    auto p = seededProvider();
    const Files files = prepare(home, *p);
    const QString journal = files.database + "-journal";

    QByteArray hot;
    exec(*p, "PRAGMA cache_size = 10");
    QVERIFY(!p->inTransaction([&] {
        for (int i = 0; i < 2000; ++i) {
            exec(*p, QStringLiteral("INSERT INTO Users (army_no, name) VALUES ('J%1', '%2')")
                         .arg(i)
                         .arg(QString(300, QLatin1Char('x'))));
        }
        QFile copy(journal);
        if (!copy.open(QIODevice::ReadOnly)) {
            return false;
        }
        hot = copy.readAll();
        return false;  // undone
    }));
    QVERIFY2(hot.size() > 4096, "the write left no journal worth the name");
    p->database.reset();
    const QByteArray own = databaseDigest(files.database).digest;
    if (replaced) {
        replace(files);
    }
    writeBytes(journal, hot);

    CommonProvider next;
    const DatabaseStart start = startDatabase(next, files.database);
    QVERIFY2(start.ok, qPrintable(start.error));
    QCOMPARE(scalar(next, "PRAGMA integrity_check"), QStringLiteral("ok"));
    next.database.reset();
    QVERIFY(!QFile::exists(journal));
    const DatabaseDigest now = databaseDigest(files.database);
    QCOMPARE(now.problem, QString());
    const QString aside = files.database + "-journal-of-a-replaced-file";
    if (replaced) {
        QVERIFY(now.digest == files.otherDigest);
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == hot);
    } else {
        QVERIFY(now.digest == own);
        QVERIFY(!QFile::exists(aside));
    }
}

QTEST_GUILESS_MAIN(TestReplacedDatabase)
#include "tst_replaced_database.moc"
