// Files the program makes: exports and new databases appear complete or not at
// all, owner-only, never through a link, and a crash leaves nothing that stays.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "ExportFiles.h"
#include "Paths.h"
#include "Schema.h"
#include "StagedFile.h"
#include "TestSupport.h"

namespace {

// Drives the export and database-creation code, then inspects what it left on disk: names, bytes,
// permission bits and links. Apart from the full-disk test, each one works in its own TempHome, so
// the exact listings from entries() can be compared as a whole. Exports go through
// ExportFiles::writeNew(), mostly by way of exportInto() with a fixed time stamp, which makes the
// final name predictable. Umask and StagedFile::flushCall belong to the whole process, so a test
// that changes one must put it back for the tests that follow.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile destructor closes the file, so the bytes are in place once this returns and a later
// export or listing sees them.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Every entry of `dir`, hidden ones included.
QStringList entries(const QString& dir) {
    // Hidden is needed because temporary names begin with a dot, and System because Qt lists links
    // without a target only with it. Sorting by name lets callers compare against a literal list.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

const QString kEnding = QStringLiteral("BREVANEAll-USERS.csv");

// The stamp never varies, so a second call on the same folder meets a taken name and has to choose
// a numbered one.
ExportFiles::Written exportInto(const QString& dir, const QByteArray& data = "data") {
    return ExportFiles::writeNew(dir, QStringLiteral("14-12-2025-03-07-09"), kEnding, data);
}

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT

  private slots:
    void filesAndFoldersAreOwnerOnly();
    void nothingUnderAFinalNameWhileWriting();
    void unfinishedFilesOfACrashAreRemoved();
    void takenNamesAreNeitherFollowedNorReplaced();
    void failedContentLeavesNothing();
    void refusedOrFailedWriteLeavesNothing_data();
    void refusedOrFailedWriteLeavesNothing();
    void exportIsOwnerOnlyUnderAnyUmask_data();
    void exportIsOwnerOnlyUnderAnyUmask();
    void writerEncodesUtf8_data();
    void writerEncodesUtf8();
    void fullDiskGivesTheSystemsReason();
    void newDatabaseLeavesOnlyItsFile();
    void readOfACutDatabaseFailsWithoutCrash();
};

void TestFiles::filesAndFoldersAreOwnerOnly() {
    TempHome home;
    // With 022 a plain mkdir would give 0755 and a plain new file 0644, so the 0700 and 0600
    // expected below cannot come from the umask.
    const mode_t umaskBefore = ::umask(022);
    const auto written = exportInto(home.path() + "/out/deeper");
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(unixMode(written.path), 0600);
    // Both levels were missing before the export, so the parent made on the way is checked as well
    // as the folder asked for.
    QCOMPARE(unixMode(home.path() + "/out"), 0700);
    QCOMPARE(unixMode(home.path() + "/out/deeper"), 0700);

    auto provider = seededProvider();
    QCOMPARE(unixMode(home.path() + "/Documents"), 0700);
    QCOMPARE(unixMode(home.path() + "/Documents/databases"), 0700);
    QCOMPARE(unixMode(home.databaseFile()), 0600);
    QVERIFY(provider->getCsv({}));
    QVERIFY(provider->exportuserResult("JC1", {}));
    QCOMPARE(unixMode(home.downloadsDir()), 0700);
    for (const QString& name : entries(home.downloadsDir())) {
        QCOMPARE(unixMode(home.downloadsDir() + "/" + name), 0600);
    }
    // Two exports, two files: without this count the loop above would also pass on an empty
    // folder.
    QCOMPARE(entries(home.downloadsDir()).size(), 2);

    // A folder that was there already keeps its permissions.
    QVERIFY(QDir().mkpath(home.path() + "/shared"));
    ::chmod(QFile::encodeName(home.path() + "/shared").constData(), 0755);
    // The mode was set with chmod, which ignores the umask, so 0755 is a known starting point that
    // the export must leave alone.
    QVERIFY(exportInto(home.path() + "/shared").ok);
    QCOMPARE(unixMode(home.path() + "/shared"), 0755);
    ::umask(umaskBefore);
}

// The imports accept any path that contains a fixed file name, so the file being
// written must not carry one; and no final name exists until the file is whole.
void TestFiles::nothingUnderAFinalNameWhileWriting() {
    TempHome home;
    const QString dir = home.path() + "/out";
    QStringList seen;
    // Stays -1 unless the listing holds exactly one entry, so a missing or extra file cannot pass
    // the mode check.
    int seenMode = -1;
    const auto written =
        ExportFiles::writeNew(dir, "14-12-2025-03-07-09", kEnding, [&](ExportFiles::Writer& out) {
            // Flushing a large first part puts the listing in the middle of the work: the file
            // exists, but its content is not complete.
            out.append(QByteArray(600'000, 'x'));
            out.flush();
            seen = entries(dir);
            if (seen.size() == 1) {
                seenMode = unixMode(dir + "/" + seen[0]);
            }
            // Appended after the listing, so the final comparison expects 600,003 bytes, with the
            // parts from before and after the flush in order.
            out.append(std::string_view("end"));
        });
    QVERIFY(written.ok);
    QCOMPARE(seen.size(), 1);
    const QString temporary = seen.constFirst();
    QVERIFY2(temporary.startsWith('.'), qPrintable(temporary));
    for (const QString ending :
         {"BREVANEAll-USERS.csv", "BREVANE-QUESTIONNAIRE.csv", "BREVANE-CRITERIA.csv", ".csv"}) {
        QVERIFY2(!temporary.contains(ending, Qt::CaseInsensitive), qPrintable(temporary));
    }
    QCOMPARE(seenMode, 0600);
    QCOMPARE(entries(dir), QStringList{"14-12-2025-03-07-09BREVANEAll-USERS.csv"});
    QCOMPARE(readAll(written.path), QByteArray(600'000, 'x') + "end");
}

// A crash leaves a hidden temporary file: the next export removes it, but not one
// that another export is still writing (it holds its lock).
void TestFiles::unfinishedFilesOfACrashAreRemoved() {
    TempHome home;
    const QString dir = home.path() + "/out";
    QVERIFY(Paths::ensureDir(dir));
    // This name alone has both the export prefix and the .tmp ending with no lock on it. Each
    // decoy below differs in one point: the ending, the prefix, the kind, or a lock that is held.
    writeFile(dir + "/.brevane-export-5f3a.tmp", "half a file");
    writeFile(dir + "/.brevane-export-notes.txt", "not ours");
    writeFile(dir + "/draft.tmp", "not ours");
    writeFile(dir + "/.brevane-database-77.tmp", "another kind");
    writeFile(dir + "/.brevane-export-busy.tmp", "being written");
    // flock() belongs to the open file description, not to the process. A lock taken through this
    // descriptor therefore conflicts with one tried through another open() in the same process,
    // and no second process is needed.
    const int busy = ::open(QFile::encodeName(dir + "/.brevane-export-busy.tmp").constData(),
                            O_RDONLY | O_CLOEXEC);
    QVERIFY(busy >= 0);
    QCOMPARE(::flock(busy, LOCK_EX), 0);

    QVERIFY(exportInto(dir).ok);
    ::close(busy);
    // The abandoned 5f3a file is gone and the four decoys remain, beside the new export.
    QCOMPARE(entries(dir), (QStringList{".brevane-database-77.tmp", ".brevane-export-busy.tmp",
                                        ".brevane-export-notes.txt",
                                        "14-12-2025-03-07-09BREVANEAll-USERS.csv", "draft.tmp"}));

    // Its writer gone, the next export clears it too.
    QVERIFY(exportInto(dir).ok);
    QVERIFY(!entries(dir).contains(".brevane-export-busy.tmp"));
}

void TestFiles::takenNamesAreNeitherFollowedNorReplaced() {
    TempHome home;
    const QString dir = home.path() + "/out";
    QVERIFY(Paths::ensureDir(dir));
    const QString victim = home.path() + "/victim";
    writeFile(victim, "victim");
    const QString stem = dir + "/14-12-2025-03-07-09";
    // Writing through this link would overwrite the victim file.
    QVERIFY(QFile::link(victim, stem + kEnding));
    // An existence check that follows links calls this name free, because the target is missing;
    // creating a file through it would make "nowhere" outside the folder.
    QVERIFY(QFile::link(home.path() + "/nowhere", stem + "-2" + kEnding));
    QVERIFY(QDir().mkdir(stem + "-3" + kEnding));

    const auto written = exportInto(dir, "fresh");
    QVERIFY(written.ok);
    // The plain name, "-2" and "-3" are taken by two links and a folder, so "-4" is the first free
    // one.
    QCOMPARE(written.path, stem + "-4" + kEnding);
    QCOMPARE(readAll(written.path), QByteArray("fresh"));
    QCOMPARE(readAll(victim), QByteArray("victim"));
    QVERIFY(QFileInfo(stem + kEnding).isSymLink());
    QVERIFY(QFileInfo(stem + "-2" + kEnding).isSymLink());
    QVERIFY(!QFileInfo::exists(home.path() + "/nowhere"));
}

void TestFiles::failedContentLeavesNothing() {
    TempHome home;
    const QString dir = home.path() + "/out";
    // The callback fails after 300,000 bytes have been handed over, so there is a partial file to
    // clean up, and it appends once more after the failure.
    const auto written =
        ExportFiles::writeNew(dir, "14-12-2025-03-07-09", kEnding, [](ExportFiles::Writer& out) {
            out.append(QByteArray(300'000, 'x'));
            out.fail("database disk image is malformed");
            out.append(std::string_view("ignored"));
        });
    QVERIFY(!written.ok);
    QVERIFY2(written.error.endsWith(": database disk image is malformed"),
             qPrintable(written.error));
    // The listing includes hidden names, so a leftover temporary file would show too.
    QCOMPARE(entries(dir), QStringList());
}

void TestFiles::refusedOrFailedWriteLeavesNothing_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("flushFails");
    QTest::addColumn<QString>("error");
    QTest::newRow("a folder in the name")
        << "sub/x" << false << "the file name sub/xBREVANEAll-USERS.csv holds a folder";
    QTest::newRow("a folder above")
        << "../x" << false << "the file name ../xBREVANEAll-USERS.csv holds a folder";
    // The content never reached the disk: no name may promise it did.
    QTest::newRow("the flush to the disk fails")
        << "14-12-2025-03-07-09" << true << "Input/output error";
}

void TestFiles::refusedOrFailedWriteLeavesNothing() {
    QFETCH(QString, stem);
    QFETCH(bool, flushFails);
    QFETCH(QString, error);
    TempHome home;
    const QString dir = home.path() + "/out";
    // With "sub" in place, "sub/x" would be a writable path; the refusal has to come from the name
    // itself, not from a missing folder.
    QVERIFY(QDir().mkpath(dir + "/sub"));
    if (flushFails) {
        // Keeps the contract of fsync(): -1 with the reason in errno, which becomes the
        // "Input/output error" text expected.
        StagedFile::flushCall = [](int) {
            errno = EIO;
            return -1;
        };
    }
    const auto written = ExportFiles::writeNew(dir, stem, kEnding, QByteArray("data"));
    // Put back before the first check, because a failing QVERIFY leaves the function at once and
    // later tests would inherit the failing flush.
    StagedFile::flushCall = ::fsync;
    QVERIFY(!written.ok);
    QVERIFY2(written.error.endsWith(error), qPrintable(written.error));
    QCOMPARE(entries(dir), QStringList{"sub"});
    QCOMPARE(entries(dir + "/sub"), QStringList());
    // The stem "../x" would land one level up, in the home folder, under a name that contains "x".
    QCOMPARE(entries(home.path()).filter(QStringLiteral("x")), QStringList());
}

// The file is made owner-only whatever the umask allows (folders that are there
// already, as the Downloads folder is).
void TestFiles::exportIsOwnerOnlyUnderAnyUmask_data() {
    QTest::addColumn<int>("mask");
    QTest::newRow("022") << 022;
    QTest::newRow("077") << 077;
    // This mask takes the owner's write bit: 0600 asked for at creation becomes 0400, so the mode
    // must also be set after the file is made.
    QTest::newRow("0277") << 0277;
    QTest::newRow("0") << 0;
}

void TestFiles::exportIsOwnerOnlyUnderAnyUmask() {
    QFETCH(int, mask);
    TempHome home;
    const QString dir = home.path() + "/out";
    // Made before the mask changes: under 0277 a new folder asked for with 0700 would get 0500,
    // and no file could be created in it.
    QVERIFY(QDir().mkpath(dir));
    const mode_t before = ::umask(mode_t(mask));
    const auto written = exportInto(dir);
    ::umask(before);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(unixMode(written.path), 0600);
}

// Texts are written as UTF-8, the first character beyond ASCII included.
void TestFiles::writerEncodesUtf8_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("U+007F") << QString(QChar(0x7F)) << QByteArray("\x7F");
    // The first character that needs two bytes: 0x80 splits into 00010 and 000000, giving C2 80.
    QTest::newRow("U+0080") << QString(QChar(0x80)) << QByteArray("\xC2\x80");
    QTest::newRow("U+0081") << QString(QChar(0x81)) << QByteArray("\xC2\x81");
    QTest::newRow("U+00E9 after ASCII")
        << QString::fromUtf8("Jr\u00e9") << QByteArray("Jr\xC3\xA9");
    // QString holds this character as two UTF-16 units; the writer must join them into one
    // four-byte sequence.
    QTest::newRow("beyond U+FFFF")
        << QString::fromUtf8("\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
}

void TestFiles::writerEncodesUtf8() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    TempHome home;
    const auto written =
        ExportFiles::writeNew(home.path(), "14-12-2025-03-07-09", kEnding,
                              [&](ExportFiles::Writer& out) { out.append(QStringView(text)); });
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readAll(written.path), bytes);
}

void TestFiles::fullDiskGivesTheSystemsReason() {
    // On Linux every write to this device fails with ENOSPC, so a full disk can be had without
    // filling one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        QSKIP("no /dev/full here");
    }
    ExportFiles::Writer out(full);
    // The failure may come during the append or at the flush; in both cases flush() must return
    // false and error() keep the reason.
    out.append(QByteArray(1'000'000, 'x'));
    QCOMPARE(out.flush(), false);
    ::close(full);
    QCOMPARE(out.error(), QStringLiteral("No space left on device"));
}

void TestFiles::newDatabaseLeavesOnlyItsFile() {
    TempHome home;
    const QString dir = QFileInfo(home.databaseFile()).absolutePath();
    QVERIFY(Paths::ensureDir(dir));
    // What a start killed while building left behind.
    writeFile(dir + "/.brevane-database-0c1d.tmp", QByteArray(8192, '\0'));
    writeFile(dir + "/.brevane-database-0c1d.tmp-journal", "journal");

    CommonProvider provider;
    const DatabaseStart start = startDatabase(provider);
    // The leftovers do not count as a database: the start still reports that it created one.
    QVERIFY(start.ok && start.created);
    QCOMPARE(entries(dir), QStringList{"BrevaneDB.db"});
    QCOMPARE(scalar(provider, "SELECT count(*) FROM Questionnaire"), QString("42"));
    // The new file is an ordinary database again: changes go through a journal.
    QCOMPARE(scalar(provider, "PRAGMA journal_mode"), QString("delete"));
}

// Another program cuts the file short while it is being read: an error, never a
// crash of the reader. Run in a child process so that a crash is seen as one.
void TestFiles::readOfACutDatabaseFailsWithoutCrash() {
    TempHome home;
    {
        // The inner block closes this connection before the fork, since an SQLite connection must
        // not be carried into a child process.
        auto provider = seededProvider();
        QVERIFY(provider->inTransaction([&] {
            // 3000 rows of 1500 characters are about 4.5 MB, so nearly all of them lie beyond the
            // 16384 bytes kept later. One transaction spares a commit for each row.
            for (int i = 0; i < 3000; ++i) {
                if (!provider->insertdata(Schema::Users,
                                          {{"army_no", QString::number(i)},
                                           {"suggestion", QString(1500, QLatin1Char('s'))}})) {
                    return false;
                }
            }
            return true;
        }));
    }
    const QByteArray path = QFile::encodeName(home.databaseFile());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child uses no QVERIFY and ends in _exit(), so it neither returns into the test run nor
    // runs the parent's exit handlers.
    if (child == 0) {
        CommonProvider reader;
        int status = 3;
        if (reader.intdb(home.databaseFile())) {
            // BEGIN alone reads nothing; the count starts the read, so the cut falls inside an
            // open read transaction.
            exec(reader, "BEGIN");
            scalar(reader, "SELECT count(*) FROM Users");
            status = ::truncate(path.constData(), 16384) == 0 ? 4 : 5;
            if (status == 4) {
                const auto rows = reader.getdata(false, Schema::Users);
                // Exit codes: 3 the file did not open, 5 it could not be cut, 1 all 3000 rows came
                // back despite the cut, 0 the read failed or gave another number.
                status = rows && rows->size() == 3000 ? 1 : 0;
            }
        }
        ::_exit(status);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Comes first because WEXITSTATUS has a meaning only for a child that exited normally. Reading
    // a memory-mapped page beyond the new end would show here as SIGBUS.
    QVERIFY2(!WIFSIGNALED(status),
             qPrintable(QString("killed by signal %1").arg(WTERMSIG(status))));
    // The read reports the damage instead of returning rows.
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
