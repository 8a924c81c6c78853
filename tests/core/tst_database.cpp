// The database file: creation, seeding, the generic table operations and the
// mapping of rows to records.
#include <SQLiteCpp/Statement.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "Records.h"
#include "Schema.h"
#include "Settings.h"
#include "TestSupport.h"

namespace {

// The questionnaire of a new database, word for word (trailing blanks included).
const QStringList& seedQuestionTexts() {
    // The list is built on the first call and shared after that. Neighbouring literals without a
    // comma between them form one question, so a lost comma would merge two; the count of 42
    // checked by the test would show it. Entry i belongs to the row with id i + 1.
    static const QStringList texts{
        "Maine paya ki main bahut chhoti-chhoti baton se pareshan ho jata hun ",
        "Mujhe apane munh (mouth) ke sukhane ka ahasas tha. ",
        "Mujhe bilkul bhi koi sakaratmak anubhuti (Positive feeling) mahsus nahi ho rahi thi",
        "Mujhe saans lene main kathinai ka anubhav hua (udaharan ke liye atyedhik tej saans lena, "
        "shareerik parishram ke abhav mein saans phulana) ",
        "Main aage badh hi nahi pa raha tha.",
        "Main paristhitiyon par ati-partikriya karane laga",
        "Mujhe kapkapi ka ahasaas ho raha tha (Udhaharan ke liye, Tango main jaan na hona).",
        "Mujhe aaram karana kathin lag raha tha",
        "Maine khud ko aisi sthiti mein paya, jisme mujhe itana chintit kar diya tha ki jab vah "
        "sthiti khatm ho gai to mujhe sabse adhik rahat mili. ",
        "Mujhe laga ki mere pass aage dekhane ke liye kuchh bhi nahi hain",
        "Maine paya ki main bahut aasani se pareshan ho jata hun",
        "Mujhe laga ki main bahut adhik ghabhrahat bhari urja (Nervous Energy) ka upyog kar raha "
        "hun",
        "Main dukhi aur udas mahsus kar raha hun",
        "Jab mujhe kisi tarah se deri hoti thi (udaharan ke liye, lift, traffic light, intjaar "
        "karate rahana) to main khud ko betab (Impatient) mahsus karane lagata tha.",
        "Mujhe behoshi ka ahasaas ho raha tha ",
        "Mujhe laga ki lagbhag har cheej mein meri ruchi (Interest) khatam ho gai hai ",
        "Mujhe laga ki ek vyakti ke roop mein meri koi keemat nahi hai ",
        "Mujhe laga ki main kaafee kaphi svendanasheel (chidachida) tha.",
        "Uch taapman (temp) ya mehanat na karney per bhi mere haatho mai paseena aata hai. ",
        "Mujhe bina kisi karan ke dar lag raha tha ",
        "Mujhe laga ki yeh uchit (worthwhile) nahi hai.",
        "Mujhe tanaavmukt hona kathin laga. ",
        "Mujhe nigalane (Swallowing) mein dikkat ho rahi thi.",
        "Mughe kuchh karney main anand nahi mila.",
        QString::fromUtf8("Bina physical work ke bhe mere heart rate jada ho jati hai (udaharan "
                          "\u2013 hardye ki gati mein teji, hardye ki dharkan kam hona)."),
        "Main nirash mahshush kar raha tha ",
        "Maine paya ki main bahut chirchira ho gaya tha",
        "Mujhe laga ki main ghabhrahat ke kareeb pahunch gaya hun ",
        "Kisi baat se preshaan hone ke baad, shant hona mushkil ho gaya ",
        "Mujhe dar tha ki mujhe koi maamoolee lekin aparichit kaam saupa jaega. ",
        "Main kisi bhi cheej ko lekar utsahit nahi ho pa raha tha ",
        "Main jo kuchh bhi kar raha tha usme rukaavato ko saham karna mere liye kathin tha",
        "Main ghabhrahat bhari tanav ki sthiti me tha",
        "Mujhe laga ki main bahut bekar hun",
        "Main har us cheej se asahniya (intolerate) ho jata tha jo mere kaam main batha ya rukawat "
        "dalti thi.",
        "Mujhe dar lag raha tha ",
        "Mujhe mere bhavisya se koi umeed nahi hai.",
        "Mujhe lagta hai ki meri life meaningless hai.",
        "Maine paya ki main utyejit ho raha hun.",
        "Maine un sthitiyon ke bare me chintit tha jinme main ghabhra sakta tha aur koi galti kar "
        "sakta tha.",
        "Mujhe kapkapi mahasus hui (jaise haatho mein) ",
        "Mujhe kise bhe kaam ko karne ka maan nahe karta ya kathinai mehsus hoti thi.",
    };
    return texts;
}

}  // namespace

// Nearly all the storage tests start with a TempHome and then open a database in it, mostly
// through seededProvider. Those that must watch or influence the start itself create a
// CommonProvider and call startDatabase. The record tests at the end mostly work on rows built by
// hand, without a database.
class TestDatabase : public QObject {
    Q_OBJECT

  private slots:
    void newDatabaseHasTheFourTablesInOrder();
    void newDatabaseHoldsTheSeedQuestions_data();
    void newDatabaseHoldsTheSeedQuestions();
    void newDatabaseHoldsEverySeedQuestionExactly();
    void newDatabaseHoldsTheSeedCategories();
    void newDatabaseIsOwnerOnlyAndRecordsThePreference();
    void seedingNotifiesTwicePerRow();
    void secondStartAddsNothing();
    void leftoversAtTheDatabasePath_data();
    void leftoversAtTheDatabasePath();
    void unusableLocationIsReported();

    void getdataPages();
    void updatequeryStoresValuesUnchanged();
    void deletetableRestartsIds();
    void deleterawOfMissingIdChangesNothing();
    void notificationsPerOperation();
    void failedInsertClearsTheFlag();
    void namesOutsideTheSchemaAreRefused();

    void usersFromJsonDefaults_data();
    void usersFromJsonDefaults();
    void rosterRowReadsWithDefaults();
    void damagedAnswerListGivesEmptyList_data();
    void damagedAnswerListGivesEmptyList();
    void otherRecordsFromJson();
    void answerListEncoding_data();
    void answerListEncoding();
};

void TestDatabase::newDatabaseHasTheFourTablesInOrder() {
    TempHome home;
    auto provider = seededProvider();
    QCOMPARE(QFileInfo(home.path() + "/Documents/databases/BrevaneDB.db").isFile(), true);

    // Rows of sqlite_master are numbered as tables are created, so this order shows the order of
    // creation. SQLite's own sqlite_sequence table would appear here if any id were AUTOINCREMENT;
    // its absence is what lets ids start again at 1 after a table is emptied.
    SQLite::Statement tables(*provider->database,
                             "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    QStringList names;
    while (tables.executeStep()) {
        names << QString::fromUtf8(tables.getColumn(0).getText());
    }
    // The four tables first, in their order; the screening history and the audit log
    // after them.
    QCOMPARE(names, QStringList({"Users", "Questionnaire", "Criteria", "Bataliyan", "ExamHistory",
                                 "ReviewHistory", "AuditLog"}));
    names = names.mid(0, 4);

    // The names and their order are fixed as they stand, spelling included. A renamed or moved
    // column would not match the databases that already exist.
    const QHash<QString, QStringList> expected{
        {"Users",
         {"id",         "rank",       "name",       "coy_sqn_bty",   "bn",        "service",
          "dt_of_indn", "med_cat",    "leave",      "marital_staus", "army_no",   "suggestion",
          "score",      "ExamStatus", "answerlist", "isjcoreview",   "jcoreview", "jcoanswervalue",
          "loanstatus", "loancount",  "simcount",   "simcardstatus"}},
        {"Questionnaire",
         {"id", "question", "labela", "labelb", "labelc", "labeld", "valuea", "valueb", "valuec",
          "valued"}},
        {"Criteria", {"id", "name", "firstvalue", "secondvalue"}},
        {"Bataliyan", {"id", "bnname", "postedstr"}},
    };
    for (const QString& table : names) {
        SQLite::Statement info(*provider->database,
                               QStringLiteral("PRAGMA table_info(%1)").arg(table).toStdString());
        QStringList columns;
        while (info.executeStep()) {
            const QString column = QString::fromUtf8(info.getColumn("name").getText());
            const QString type = QString::fromUtf8(info.getColumn("type").getText());
            columns << column;
            // Only the id is a number; scores, counts and flags are all stored as text.
            QCOMPARE(type, column == "id" ? QString("INTEGER") : QString("TEXT"));
            QCOMPARE(info.getColumn("pk").getInt(), column == "id" ? 1 : 0);
            QCOMPARE(info.getColumn("notnull").getInt(), 0);
            // No column has a default in the database, so a value that was never written reads as
            // null. The defaults that the program shows come from the fromJson functions.
            QVERIFY(info.getColumn("dflt_value").isNull());
        }
        QCOMPARE(columns, expected.value(table));
    }
    // The look-ups by battalion and army number, of the soldiers and of their history,
    // the soldiers' columns after the answer list, and the log's entries by action.
    QCOMPARE(scalar(*provider,
                    "SELECT group_concat(name, ' ') FROM (SELECT name FROM "
                    "sqlite_master WHERE type = 'index' ORDER BY name)"),
             QString("AuditLogByAction ExamHistoryBySoldier ReviewHistoryBySoldier "
                     "UsersAfterAnswers UsersByArmyNo UsersByBattalion"));
}

// A few questions are picked by id: the first and last, short ones, some with trailing blanks and
// one with a non-ASCII dash. The test checks the whole table for each of them as well.
void TestDatabase::newDatabaseHoldsTheSeedQuestions_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("question");
    QTest::newRow("1, trailing blank")
        << 1 << "Maine paya ki main bahut chhoti-chhoti baton se pareshan ho jata hun ";
    QTest::newRow("2") << 2 << "Mujhe apane munh (mouth) ke sukhane ka ahasas tha. ";
    QTest::newRow("13") << 13 << "Main dukhi aur udas mahsus kar raha hun";
    QTest::newRow("25, en dash")
        << 25
        << QString::fromUtf8(
               "Bina physical work ke bhe mere heart rate jada ho jati hai "
               "(udaharan \u2013 hardye ki gati mein teji, hardye ki dharkan kam "
               "hona).");
    QTest::newRow("36") << 36 << "Mujhe dar lag raha tha ";
    QTest::newRow("42") << 42
                        << "Mujhe kise bhe kaam ko karne ka maan nahe karta ya kathinai mehsus "
                           "hoti thi.";
}

void TestDatabase::newDatabaseHoldsTheSeedQuestions() {
    QFETCH(int, id);
    QFETCH(QString, question);
    TempHome home;
    auto provider = seededProvider();
    // The argument false asks for the whole table instead of one page.
    const auto rows = provider->getdata(false, Schema::Questionnaire);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 42);
    for (int i = 0; i < rows->size(); ++i) {
        const QuestionsModal q = QuestionsModal::fromJson(rows->at(i));
        // The fallback of -1 makes a missing id fail the comparison instead of reading an empty
        // optional.
        QCOMPARE(q.id.value_or(-1), qint64(i + 1));
        // This compares the table with the provider's own list, so it shows that seeding copied it
        // faithfully. The wording itself is checked against separate texts, here for the picked
        // question and in the next test for all of them.
        QCOMPARE(q.question, provider->fixedQuestions.at(i).question);
        QCOMPARE(q.labela, QString("Yeh mujh par bilkul bhi lagu nahi hua."));
        QCOMPARE(q.labelb, QString("Kabhi-Kabhi mere saath aise hota hain."));
        QCOMPARE(q.labelc, QString("Aise mere saath aksar hota rehta hain."));
        QCOMPARE(q.labeld, QString("Aise lagbhag hamesha mere saath hota rehta hain."));
        // The four answers of each question are worth 0 to 3, stored as text, in the order of the
        // labels.
        QCOMPARE(QStringList({q.valuea, q.valueb, q.valuec, q.valued}),
                 QStringList({"0", "1", "2", "3"}));
    }
    // Ids start at 1 and list positions at 0.
    QCOMPARE(QuestionsModal::fromJson(rows->at(id - 1)).question, question);
}

void TestDatabase::newDatabaseHoldsEverySeedQuestionExactly() {
    TempHome home;
    auto provider = seededProvider();
    const auto rows = provider->getdata(false, Schema::Questionnaire);
    QVERIFY(rows);
    QStringList stored;
    for (const Row& row : *rows) {
        stored << QuestionsModal::fromJson(row).question;
    }
    // Checks the test's own list first, so that a slip in it is not reported as an error in the
    // database.
    QCOMPARE(seedQuestionTexts().size(), 42);
    for (qsizetype i = 0; i < seedQuestionTexts().size(); ++i) {
        // value() gives an empty text past the end of the list, so a missing question shows up as
        // a failed comparison and not as an access out of range. The sizes are compared last, to
        // catch surplus rows.
        QCOMPARE(stored.value(i), seedQuestionTexts()[i]);
    }
    QCOMPARE(stored.size(), seedQuestionTexts().size());
}

void TestDatabase::newDatabaseHoldsTheSeedCategories() {
    TempHome home;
    auto provider = seededProvider();
    const auto rows = provider->getdata(false, Schema::Criteria);
    QVERIFY(rows);
    QStringList stored;
    for (const Row& row : *rows) {
        const CriteriaListmodal c = CriteriaListmodal::fromJson(row);
        // The three texts are filled in by a single call, so a percent sign in a name could not be
        // taken for a place marker.
        stored << QStringLiteral("%1 %2|%3|%4").arg(*c.id).arg(c.name, c.firstvalue, c.secondvalue);
    }
    // The ranges follow one another without gap or overlap in whole numbers, from 0 to 100: 14 is
    // still normal and 15 is mild.
    QCOMPARE(stored,
             QStringList({"1 NORMAL STRESS|0|14", "2 MILD STRESS|15|18", "3 MODERATE STRESS|19|25",
                          "4 SEVERE STRESS|26|33", "5 EXTREMELY SEVERE STRESS|34|100"}));
}

void TestDatabase::newDatabaseIsOwnerOnlyAndRecordsThePreference() {
    TempHome home;
    // The setting must be absent at first, or finding it afterwards would not prove that the start
    // wrote it.
    QCOMPARE(PrefUtils::value("dbcreate").isValid(), false);
    auto provider = seededProvider();
    // Mode 0600 lets only the owner read and write. The settings file below must have the same
    // mode.
    QCOMPARE(unixMode(home.databaseFile()), 0600);
    QCOMPARE(PrefUtils::value("dbcreate").toBool(), true);
    QCOMPARE(unixMode(Paths::settingsFile()), 0600);
}

void TestDatabase::seedingNotifiesTwicePerRow() {
    TempHome home;
    // The provider is made by hand because the spy has to be attached before the database is
    // started; seededProvider would return after the seeding was done.
    CommonProvider provider;
    QSignalSpy changed(&provider, &CommonProvider::changed);
    QVERIFY(startDatabase(provider).created);
    // Each insert notifies once with the inserting flag up and once with it down, so 42 questions
    // and 5 categories give 94 notifications.
    QCOMPARE(changed.count(), 2 * (42 + 5));
    QCOMPARE(provider.isInserting, false);
}

void TestDatabase::secondStartAddsNothing() {
    TempHome home;
    {
        auto provider = seededProvider();
        // The first provider empties the questions and keeps two categories, then goes out of
        // scope at the end of the block, so the second start finds the file closed.
        QVERIFY(provider->deletetable(Schema::Questionnaire));
        exec(*provider, "DELETE FROM Criteria WHERE id > 2");
    }
    CommonProvider again;
    const DatabaseStart start = startDatabase(again);
    QVERIFY(start.ok);
    // Rows that the user deleted must stay deleted. A start that judged by empty tables would fill
    // the questions again; these counts of 0 and 2 show that it does not.
    QCOMPARE(start.created, false);
    QCOMPARE(scalar(again, "SELECT count(*) FROM Questionnaire"), QString("0"));
    QCOMPARE(scalar(again, "SELECT count(*) FROM Criteria"), QString("2"));
}

// What a start finds at the database's path, and what it does with it.
enum class Leftover { EmptyFile, NoTables, OtherTables, DanglingLink, LinkToDatabase };
// Lets the enum be used as a column of the test table.
Q_DECLARE_METATYPE(Leftover)

void TestDatabase::leftoversAtTheDatabasePath_data() {
    QTest::addColumn<Leftover>("leftover");
    // The first flag says whether the start succeeds, the second whether it fills the file with
    // the seed rows and reports it as created. Opening an existing database is a success without
    // seeding.
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("seeded");
    // An interrupted first start of an earlier version left 0 bytes: no data, so
    // it is filled like a new database.
    QTest::newRow("0 bytes") << Leftover::EmptyFile << true << true;
    QTest::newRow("a database without tables") << Leftover::NoTables << true << true;
    // Anything holding data is opened as it is.
    QTest::newRow("a database with other tables") << Leftover::OtherTables << true << false;
    // SQLite could create the missing target through the link, which would put the data in an
    // unexpected place. The start is expected to fail instead.
    QTest::newRow("a dangling link") << Leftover::DanglingLink << false << false;
    QTest::newRow("a link to a database") << Leftover::LinkToDatabase << true << false;
}

void TestDatabase::leftoversAtTheDatabasePath() {
    QFETCH(Leftover, leftover);
    QFETCH(bool, ok);
    QFETCH(bool, seeded);
    TempHome home;
    const QString path = home.databaseFile();
    const QString elsewhere = home.path() + "/elsewhere.db";
    // The leftover is put in place before the program has run, so its folder has to be made here.
    QVERIFY(Paths::ensureDir(QFileInfo(path).absolutePath()));
    switch (leftover) {
        case Leftover::EmptyFile: {
            QFile empty(path);
            // Opening for writing is enough to create the file with 0 bytes. It is closed when the
            // block ends, before the start looks at it.
            QVERIFY(empty.open(QIODevice::WriteOnly));
            break;
        }
        case Leftover::NoTables:
        case Leftover::OtherTables: {
            // Made with SQLite directly and not through the provider, so the file holds only what
            // this case puts in it. The connection closes at the end of the block.
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            if (leftover == Leftover::OtherTables) {
                db.exec("CREATE TABLE Other (x TEXT); INSERT INTO Other VALUES ('kept')");
            } else {
                // A file with a header and nothing in it.
                db.exec("PRAGMA user_version = 7");
            }
            break;
        }
        case Leftover::DanglingLink:
            QVERIFY(QFile::link(elsewhere, path));
            break;
        case Leftover::LinkToDatabase: {
            CommonProvider other;
            QVERIFY(startDatabase(other, elsewhere).created);
            // Emptying one table makes a second seeding visible: after the start through the link
            // the count must still be 0, not 5.
            exec(other, "DELETE FROM Criteria");
            QVERIFY(QFile::link(elsewhere, path));
            break;
        }
    }

    CommonProvider provider;
    const DatabaseStart start = startDatabase(provider);
    QCOMPARE(start.ok, ok);
    // Only a start that seeded the file may report it as created.
    QCOMPARE(start.created, seeded);
    if (!ok) {
        QVERIFY(!start.error.isEmpty());
        // Left alone: still a link, and nothing made where it points.
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(!QFileInfo::exists(elsewhere));
        return;
    }
    if (seeded) {
        QCOMPARE(scalar(provider, "SELECT count(*) FROM Questionnaire"), QString("42"));
        QCOMPARE(scalar(provider, "SELECT count(*) FROM Criteria"), QString("5"));
    } else if (leftover == Leftover::OtherTables) {
        QCOMPARE(scalar(provider, "SELECT x FROM Other"), QString("kept"));
        // The single entry is the table Other itself. The start added no tables or indexes to a
        // database that it did not create.
        QCOMPARE(scalar(provider, "SELECT count(*) FROM sqlite_master"), QString("1"));
        // Later operations on the missing tables fail and say why.
        QVERIFY(!provider.getdata(false, Schema::Users));
        // The start succeeds even though its tables are missing, so each operation has to name the
        // missing table itself.
        QVERIFY(provider.lastError().contains("the database has no Users table"));
    } else {
        QCOMPARE(scalar(provider, "SELECT count(*) FROM Criteria"), QString("0"));
        QVERIFY(QFileInfo(path).isSymLink());
    }
}

void TestDatabase::unusableLocationIsReported() {
    TempHome home;
    // "databases" is a file, so the folder for the database cannot be made.
    QVERIFY(Paths::ensureDir(home.path() + "/Documents"));
    {
        QFile blocker(home.path() + "/Documents/databases");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    CommonProvider provider;
    const DatabaseStart start = startDatabase(provider);
    QCOMPARE(start.ok, false);
    QVERIFY(!start.error.isEmpty());
    // The path is reported on failure too, so that a message can tell the user which file is
    // meant.
    QCOMPARE(start.path, home.databaseFile());
    // After a failed start the provider holds no database.
    QVERIFY(!provider.database);

    // A file that is not a database is refused at once, not at the first query.
    TempHome other;
    QVERIFY(Paths::ensureDir(QFileInfo(other.databaseFile()).absolutePath()));
    {
        QFile junk(other.databaseFile());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The bytes lack the header of an SQLite file. SQLite looks at the header only on the
        // first access, so merely opening the file would seem to work.
        junk.write(QByteArray(4096, 'x'));
    }
    CommonProvider second;
    const DatabaseStart refused = startDatabase(second);
    QCOMPARE(refused.ok, false);
    QVERIFY2(refused.error.contains("is not this program's database"), qPrintable(refused.error));
    // The unchanged size shows that the refused file was not emptied or replaced.
    QCOMPARE(QFileInfo(other.databaseFile()).size(), qint64(4096));
}

void TestDatabase::getdataPages() {
    TempHome home;
    auto provider = seededProvider();
    // The callback returns false at the first insert that fails and true once all 25 rows are in.
    // Grouping them in one transaction also spares a separate write to disk for each row.
    QVERIFY(provider->inTransaction([&] {
        for (int i = 1; i <= 25; ++i) {
            if (!provider->insertdata(Schema::Bataliyan, {{"bnname", QString("BN %1").arg(i)},
                                                          {"postedstr", "100"}})) {
                return false;
            }
        }
        return true;
    }));
    // The offset counts rows, not pages. Skipping 20 of the 25 rows leaves ids 21 to 25, fewer
    // than the 10 rows of a full page.
    provider->pageOffset = 20;
    const auto page = provider->getdata(true, Schema::Bataliyan);
    QVERIFY(page);
    QList<qint64> ids;
    for (const Row& row : *page) {
        ids << row.value("id").toLongLong();
        // Ids arrive as 64-bit integers, unlike the other columns, which are text.
        QCOMPARE(row.value("id").typeId(), QMetaType::LongLong);
    }
    QCOMPARE(ids, QList<qint64>({21, 22, 23, 24, 25}));

    provider->pageOffset = 0;
    QCOMPARE(provider->getdata(true, Schema::Bataliyan)->size(), 10);
    provider->pageOffset = 30;
    const auto past = provider->getdata(true, Schema::Bataliyan);
    // A page past the end is an empty list, which is different from the empty optional returned
    // when the query fails.
    QVERIFY(past);
    QVERIFY(past->isEmpty());
    // The offset is still 30 here, so this also shows that a read of the whole table ignores it.
    QCOMPARE(provider->getdata(false, Schema::Bataliyan)->size(), 25);
}

void TestDatabase::updatequeryStoresValuesUnchanged() {
    TempHome home;
    auto provider = seededProvider();
    QVERIFY(provider->insertdata(Schema::Users, {{"name", "A"}, {"army_no", "1"}}));
    QVERIFY(provider->insertdata(Schema::Users, {{"name", "B"}, {"army_no", "2"}}));
    // If values were joined into the statement text, the apostrophe would end the literal and the
    // rest could run as SQL. It has to be stored character for character.
    const QString tricky = "O'Brien, \"Jr\"; DROP TABLE Users; --";
    QVERIFY(
        provider->updatequery({{"name", tricky}, {"suggestion", "a,b,'c'"}}, "2", Schema::Users));
    QCOMPARE(scalar(*provider, "SELECT name FROM Users WHERE id = 2"), tricky);
    QCOMPARE(scalar(*provider, "SELECT suggestion FROM Users WHERE id = 2"), QString("a,b,'c'"));
    // The other row keeps its name, so the update reached only the id it was given.
    QCOMPARE(scalar(*provider, "SELECT name FROM Users WHERE id = 1"), QString("A"));
    // An id that no row has matches nothing and is still a successful statement.
    QVERIFY(provider->updatequery({{"name", "X"}}, "99", Schema::Users));
    // The id is compared as one value, and no row has this text as its id. Placed in the statement
    // as SQL, it would match every row and the count of X below would be 2.
    QVERIFY(provider->updatequery({{"name", "X"}}, "2 OR 1=1", Schema::Users));
    QCOMPARE(scalar(*provider, "SELECT count(*) FROM Users WHERE name = 'X'"), QString("0"));
}

void TestDatabase::deletetableRestartsIds() {
    TempHome home;
    auto provider = seededProvider();
    // The table is emptied, not dropped, which is why the next insert works.
    QVERIFY(provider->deletetable(Schema::Criteria));
    QCOMPARE(scalar(*provider, "SELECT count(*) FROM Criteria"), QString("0"));
    QVERIFY(provider->insertdata(Schema::Criteria, {{"name", "ONLY"}}));
    // Without AUTOINCREMENT, SQLite gives a new row the highest existing id plus one, and an empty
    // table starts at 1. Ids of deleted rows can therefore come back.
    QCOMPARE(scalar(*provider, "SELECT id FROM Criteria"), QString("1"));
    // Columns left out of an insert hold null and not an empty text; the query answers 1 for true.
    QCOMPARE(scalar(*provider, "SELECT firstvalue IS NULL FROM Criteria"), QString("1"));
}

void TestDatabase::deleterawOfMissingIdChangesNothing() {
    TempHome home;
    auto provider = seededProvider();
    // Deleting an id that does not exist is a success that changes nothing, so the result does not
    // tell whether a row was removed.
    QVERIFY(provider->deleteraw("77", Schema::Criteria));
    QCOMPARE(scalar(*provider, "SELECT count(*) FROM Criteria"), QString("5"));
    QVERIFY(provider->deleteraw("3", Schema::Criteria));
    // The remaining rows keep their ids. The gap at 3 is not closed, so an id is not a position in
    // the list.
    QCOMPARE(scalar(*provider, "SELECT group_concat(id) FROM Criteria"), QString("1,2,4,5"));
}

void TestDatabase::notificationsPerOperation() {
    TempHome home;
    auto provider = seededProvider();
    QSignalSpy changed(provider.get(), &CommonProvider::changed);
    QList<bool> insertingSeen;
    // A spy counts signals but cannot see the provider's state at that moment, so this connection
    // records the inserting flag with each notification.
    connect(provider.get(), &CommonProvider::changed, this,
            [&] { insertingSeen << provider->isInserting; });

    QVERIFY(provider->insertdata(Schema::Bataliyan, {{"bnname", "1 JAK"}, {"postedstr", "800"}}));
    QCOMPARE(changed.count(), 2);
    // The flag is up at the first notification and already down at the second, so a listener can
    // show and hide a busy sign from the signal alone.
    QCOMPARE(insertingSeen, QList<bool>({true, false}));
    // The table was empty before the insert above, so that row has id 1.
    QVERIFY(provider->updatequery({{"postedstr", "900"}}, "1", Schema::Bataliyan));
    QCOMPARE(changed.count(), 3);
    QVERIFY(provider->deleteraw("1", Schema::Bataliyan));
    QCOMPARE(changed.count(), 4);
    QVERIFY(provider->deletetable(Schema::Bataliyan));
    QCOMPARE(changed.count(), 5);
    QVERIFY(provider->getdata(false, Schema::Bataliyan));
    // Reading sends no notification. If it did, a listener that reloads on every change would set
    // off its own next reload.
    QCOMPARE(changed.count(), 5);
}

void TestDatabase::failedInsertClearsTheFlag() {
    TempHome home;
    auto provider = seededProvider();
    // Dropping the table behind the provider's back gives an insert that is well formed but must
    // fail.
    exec(*provider, "DROP TABLE Bataliyan");
    QSignalSpy changed(provider.get(), &CommonProvider::changed);
    QCOMPARE(provider->insertdata(Schema::Bataliyan, {{"bnname", "X"}}), false);
    QCOMPARE(provider->isInserting, false);
    // Both notifications are sent even when the insert fails. Without the second one, a listener
    // would not learn that the flag has fallen.
    QCOMPARE(changed.count(), 2);
    QVERIFY(provider->lastError().contains("the database has no Bataliyan table"));
}

void TestDatabase::namesOutsideTheSchemaAreRefused() {
    TempHome home;
    auto provider = seededProvider();
    // SQL can bind values but not the names of columns or tables, so names end up in the statement
    // text. They must therefore be known to the schema, and here the key of the row is the part
    // that is not.
    QCOMPARE(
        provider->insertdata(Schema::Users, {{"name) VALUES ('x'); DROP TABLE Users; --", "y"}}),
        false);
    QCOMPARE(provider->updatequery({{"name = 'x', score", "1"}}, "1", Schema::Users), false);
    QCOMPARE(provider->getdata(false, "Users; DROP TABLE Users").has_value(), false);
    // This table does exist in the database, but it is not part of the schema, and that alone
    // decides.
    QCOMPARE(provider->deletetable("sqlite_master"), false);
    // The Users table is still listed, so none of the names above was carried out as a statement.
    QCOMPARE(scalar(*provider, "SELECT count(*) FROM sqlite_master WHERE name = 'Users'"),
             QString("1"));
}

void TestDatabase::usersFromJsonDefaults_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // Two kinds of absence are tested: this row lacks the keys altogether, and the one below has
    // every column with a null value, as a row read from the database would. Both must give the
    // same defaults.
    const Row empty;
    Row nulls;
    for (const QString& column : Schema::columns(Schema::Users)) {
        nulls.insert(column, QVariant());
    }
    QTest::newRow("missing score") << empty << "score"
                                   << "";
    QTest::newRow("null score") << nulls << "score"
                                << "";
    QTest::newRow("missing jcoreview") << empty << "jcoreview"
                                       << "-1";
    QTest::newRow("null jcoreview") << nulls << "jcoreview"
                                    << "-1";
    // For jcoreview an empty text also counts as absent and becomes -1, whereas an empty
    // isjcoreview further down is kept as it is.
    QTest::newRow("empty jcoreview") << Row{{"jcoreview", ""}} << "jcoreview"
                                     << "-1";
    // Zero is a real result and must not be mistaken for the -1 that stands for no value.
    QTest::newRow("zero jcoreview kept") << Row{{"jcoreview", "0.00"}} << "jcoreview"
                                         << "0.00";
    QTest::newRow("missing isjcoreview") << empty << "isjcoreview"
                                         << "0";
    QTest::newRow("null isjcoreview") << nulls << "isjcoreview"
                                      << "0";
    QTest::newRow("empty isjcoreview kept") << Row{{"isjcoreview", ""}} << "isjcoreview"
                                            << "";
    // fromJson does not work out the categories: a score of 20 still leaves scoreCategory empty,
    // and a jcoreview of 45.00 leaves jcoCategory at PENDING.
    QTest::newRow("scoreCategory starts empty") << Row{{"score", "20"}} << "scoreCategory"
                                                << "";
    QTest::newRow("jcoCategory starts pending") << Row{{"jcoreview", "45.00"}} << "jcoCategory"
                                                << "PENDING";
    QTest::newRow("blanks kept") << Row{{"army_no", " 15 "}} << "army_no"
                                 << " 15 ";
    QTest::newRow("missing ExamStatus") << empty << "ExamStatus"
                                        << "";
}

void TestDatabase::usersFromJsonDefaults() {
    QFETCH(Row, row);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const UsersModal u = UsersModal::fromJson(row);
    // Maps the field names used in the table to the members, so that one test body can check any
    // of them.
    const QHash<QString, QString> fields{{"score", u.score},
                                         {"jcoreview", u.jcoreview},
                                         {"isjcoreview", u.isjcoreview},
                                         {"scoreCategory", u.scoreCategory},
                                         {"jcoCategory", u.jcoCategory},
                                         {"army_no", u.army_no},
                                         {"ExamStatus", u.ExamStatus}};
    // value() returns an empty text for an unknown name, which would quietly satisfy the rows that
    // expect an empty text. A misspelt field has to fail here first.
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), expected);
}

void TestDatabase::rosterRowReadsWithDefaults() {
    TempHome home;
    auto provider = seededProvider();
    // Only five columns are given, so the others are null in the table. This takes the defaults
    // tested above through a real insert and read.
    QVERIFY(provider->insertdata(Schema::Users, {{"rank", "NK"},
                                                 {"name", "Ram"},
                                                 {"bn", "1 JAK"},
                                                 {"army_no", "JC123"},
                                                 {"ExamStatus", "0"}}));
    const auto rows = provider->getdata(false, Schema::Users);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    // Confirms that the missing score arrives as null, so the empty text checked below is the work
    // of fromJson.
    QVERIFY(rows->first().value("score").isNull());
    const UsersModal u = UsersModal::fromJson(rows->first());
    QCOMPARE(u.id.value_or(0), qint64(1));
    QCOMPARE(u.score, QString());
    QVERIFY(u.answerlist.isEmpty());
    QCOMPARE(u.isjcoreview, QString("0"));
    QCOMPARE(u.jcoreview, QString("-1"));
    QCOMPARE(u.scoreCategory, QString());
    QCOMPARE(u.jcoCategory, QString("PENDING"));
    QCOMPARE(u.ExamStatus, QString("0"));
}

void TestDatabase::damagedAnswerListGivesEmptyList_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("answers");
    QTest::newRow("valid") << R"([{"id":1,"answer":"2","question":"Q"}])" << 1;
    QTest::newRow("empty array") << "[]" << 0;
    QTest::newRow("not json") << "{broken" << 0;
    QTest::newRow("object, not array") << R"({"id":1})" << 0;
    // This is valid JSON, but its elements are not objects, so none of them becomes an answer.
    QTest::newRow("array of numbers") << "[1,2,3]" << 0;
    QTest::newRow("empty text") << "" << 0;
}

void TestDatabase::damagedAnswerListGivesEmptyList() {
    QFETCH(QString, stored);
    QFETCH(int, answers);
    // An unreadable list is not treated as an error of the row: the answers are empty and the
    // other fields load.
    const UsersModal u = UsersModal::fromJson(Row{{"name", "Ram"}, {"answerlist", stored}});
    QCOMPARE(u.answerlist.size(), answers);
    QCOMPARE(u.name, QString("Ram"));  // the rest of the row still loads
}

void TestDatabase::otherRecordsFromJson() {
    // The fields of an answer are optional, so a missing key can be told from an empty text. The
    // record types further down use an empty text for both and keep only the id optional.
    const Questiondata missing = Questiondata::fromJson({});
    QVERIFY(!missing.id && !missing.question && !missing.answer);
    // The id is given as an int here and must still be read as a 64-bit number.
    const Questiondata full =
        Questiondata::fromJson({{"id", 7}, {"answer", "3"}, {"question", "Q?"}});
    QCOMPARE(full.id.value_or(0), qint64(7));
    QCOMPARE(full.answer.value_or(""), QString("3"));
    QCOMPARE(full.question.value_or(""), QString("Q?"));

    // One text is null and others are missing; both read as empty, and the id stays unset because
    // its key is absent.
    const QuestionsModal q = QuestionsModal::fromJson({{"question", QVariant()}, {"valuea", "0"}});
    QVERIFY(!q.id);
    QCOMPARE(q.question, QString());
    QCOMPARE(q.valuea, QString("0"));
    QCOMPARE(q.answer, QString());

    const CriteriaListmodal c = CriteriaListmodal::fromJson({{"id", qint64(3)}, {"name", "N"}});
    QCOMPARE(c.id.value_or(0), qint64(3));
    QCOMPARE(c.firstvalue, QString());
    const BnModal b = BnModal::fromJson({{"bnname", "1 JAK"}, {"postedstr", QVariant()}});
    QCOMPARE(b.bnname, QString("1 JAK"));
    QCOMPARE(b.postedstr, QString());
}

void TestDatabase::answerListEncoding_data() {
    QTest::addColumn<QList<Questiondata>>("answers");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QList<Questiondata>() << QByteArray("[]");
    // The stored form has no blanks and always the order id, answer, question, although the record
    // itself is filled in the order id, question, answer. The test compares the exact bytes, so
    // another key order would fail even though it means the same in JSON.
    QTest::newRow("example")
        << QList<Questiondata>{{1, QString("Main dukhi aur udas mahsus kar raha hun"),
                                QString("2")}}
        << QByteArray(
               R"([{"id":1,"answer":"2","question":"Main dukhi aur udas mahsus kar raha hun"}])");
    QTest::newRow("escapes and non-ASCII")
        << QList<Questiondata>{{25, QString::fromUtf8("a \"b\" \\ c\n\u2013 \u0939"), QString("0")},
                               {26, QString("x/y\t"), QString("3")}}
        << QByteArray(
               "[{\"id\":25,\"answer\":\"0\",\"question\":\"a \\\"b\\\" \\\\ c\\n\xE2\x80\x93 "
               "\xE0\xA4\xB9\"},{\"id\":26,\"answer\":\"3\",\"question\":\"x/y\\t\"}]");
}

void TestDatabase::answerListEncoding() {
    QFETCH(QList<Questiondata>, answers);
    QFETCH(QByteArray, json);
    QCOMPARE(encodeAnswerList(answers).toUtf8(), json);
    // What is written reads back the same.
    const QList<Questiondata> back = parseAnswerList(QString::fromUtf8(json));
    // The sizes must agree before the loop uses one index for both lists.
    QCOMPARE(back.size(), answers.size());
    for (int i = 0; i < back.size(); ++i) {
        QCOMPARE(back[i].id, answers[i].id);
        QCOMPARE(back[i].question, answers[i].question);
        QCOMPARE(back[i].answer, answers[i].answer);
    }
}

// Storage and records need no window, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
