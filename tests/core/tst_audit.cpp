// The audit log: the entry each action leaves, none when the change fails, the hash
// chain verified, an edited, removed or inserted entry found, nothing secret written,
// and the log kept through deletions and merges.
#include <SQLiteCpp/Statement.h>
#include <sodium.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AuditLog.h"
#include "Authprovider.h"
#include "Bootstrap.h"
#include "CommonProvider.h"
#include "CriteriaCsv.h"
#include "Csv.h"
#include "DamagedEnvironment.h"
#include "DatabaseDigest.h"
#include "DemoData.h"
#include "Migration.h"
#include "Paths.h"
#include "PersonnelCsv.h"
#include "QuestionnaireCsv.h"
#include "Schema.h"
#include "SeedData.h"
#include "TestSupport.h"

using namespace DamagedEnvironment;
namespace Action = AuditLog::Action;

namespace {

// Runs provider actions against a temporary database and checks the rows they leave in AuditLog. A
// Fixture holds the prepared database, perform carries out one Op on it, and the tests compare
// entries, files, the password and database digests from before and after. The expected entries
// depend on the exact values the fixture and the file helpers store, so the two have to be changed
// together. Other tests write plain entries and examine the hash chain, the paging or the upgrade
// of an older database. The chain is recomputed here by separate code, so the log is not merely
// compared with itself.
const QString kBn = QStringLiteral("5 RAJ RIF");
// The expected entries spell this number out as 14000001, and some of them spell out the battalion
// as well, so changing either constant means changing those rows too.
const QString kArmyNo = QStringLiteral("14000001");
// Stands for the file the action read or wrote, in the expected entries.
const QString kFile = QStringLiteral("<file>");

// Each value needs a case in perform, because a value without one falls through to its final
// return and counts as a failed action.
enum class Op {
    ExamStarted,
    ExamStored,
    ReviewStored,
    ReviewChanged,
    SoldierAdded,
    SoldierEdited,
    SoldierMoved,
    SoldierDeleted,
    BattalionAdded,
    BattalionDeleted,
    BattalionWithSoldiersDeleted,
    BattalionSoldiersDeleted,
    PersonnelImported,
    DatabaseMerged,
    DeleteAll,
    DemoDataAdded,
    QuestionAdded,
    QuestionEdited,
    QuestionDeleted,
    QuestionnaireDeleted,
    QuestionnaireImported,
    CategoryAdded,
    CategoryDeleted,
    CriteriaDeleted,
    CriteriaImported,
    PasswordSet,
    PasswordChanged,
    LoginAccepted,
    LoginWrongPassword,
    LoginUnknownName,
    PersonnelExported,
    AllPersonnelExported,
    AnswerFileExported,
    SubscalesExported,
    QuestionnaireExported,
    CriteriaExported,
};

// The secrets the actions use; none of them may reach the log.
const QString kAdminPassword = QStringLiteral("Kh00fiya-Admin!");
// Set by Op::PasswordSet alone. The fixture gives the jco role no password, which is what makes
// that operation the first password of the role.
const QString kJcoPassword = QStringLiteral("Jco-Raaz-9931");
const QString kSuggestion = QStringLiteral("MERA SUJHAV: CHHUTTI ZYADA MILE 7781");
const QString kRatings = QStringLiteral("[7,8,6,9,5,10]");
// The imported suggestion and ratings differ from the ones entered by hand, so when
// nothingSecretIsWritten prints a leaked secret it also shows which path leaked it.
const QString kImportedSuggestion = QStringLiteral("FILE KA SUJHAV 4417");
const QString kImportedRatings = QStringLiteral("[1,2,3,4,5,6]");

// Gives 0 for an empty log, where max(id) is NULL. Passing that 0 to entriesAfter then selects all
// entries, since ids start at 1.
qint64 lastEntry(CommonProvider& p) {
    return scalar(p, QStringLiteral("SELECT coalesce(max(id), 0) FROM AuditLog")).toLongLong();
}

// "role|action|target|detail" of each entry after `after`.
QStringList entriesAfter(CommonProvider& p, qint64 after) {
    // A NULL in any of the four columns makes the whole concatenation NULL, which comes back as
    // empty text and fails the comparison instead of going unnoticed.
    SQLite::Statement query(*p.database,
                            "SELECT role || '|' || action || '|' || target || '|' || detail FROM "
                            "AuditLog WHERE id > ? ORDER BY id");
    // The cast picks one bind overload. Where qint64 and int64_t are different types of the same
    // width, the call would be ambiguous without it.
    query.bind(1, static_cast<int64_t>(after));
    QStringList out;
    while (query.executeStep()) {
        out << QString::fromUtf8(query.getColumn(0).getText());
    }
    return out;
}

// A soldier with every particular the roster form sets.
qint64 addSoldier(CommonProvider& p, const QString& armyNo, const QString& bn = kBn) {
    // Stores the row through insertdata, which adds no audit entry of its own. deletionsKeepTheLog
    // relies on that when it counts the entries after adding a soldier again.
    if (!p.insertdata(Schema::Users, {{"army_no", armyNo},
                                      {"rank", "SEP"},
                                      {"name", "RAM LAL"},
                                      {"coy_sqn_bty", "A COY"},
                                      {"bn", bn},
                                      {"service", "4"},
                                      {"dt_of_indn", "01-01-2020"},
                                      {"med_cat", "SHAPE 1"},
                                      {"leave", "10"},
                                      {"marital_staus", "MARRIED"},
                                      {"ExamStatus", "0"}})) {
        // QVERIFY returns without a value, so it cannot be used in a function that returns an id.
        // qFatal ends the program instead of letting a test go on with a half-made fixture.
        qFatal("cannot add a soldier: %s", qPrintable(p.lastError()));
    }
    // Has to be read straight after the insert, as any later insert on the same connection would
    // replace the value.
    return p.database->getLastInsertRowid();
}

// Returns the row id because deleting a battalion needs both its id and its name.
qint64 addBattalion(CommonProvider& p, const QString& name) {
    if (!p.insertdata(Schema::Bataliyan, {{"bnname", name}, {"postedstr", "800"}})) {
        qFatal("cannot add a battalion");
    }
    return p.database->getLastInsertRowid();
}

// The roster form filled with the particulars addSoldier stores.
void fillForm(CommonProvider& p, const QString& armyNo) {
    // The values must stay equal to those of addSoldier. An edit lists the fields that differ from
    // the stored row, so a value that drifted apart would appear in the "changed rank, name" entry
    // as a further field.
    p.armyNoCtrl.setText(armyNo);
    p.rankCtrl.setText(QStringLiteral("SEP"));
    p.nameCtrl.setText(QStringLiteral("RAM LAL"));
    p.coyCtrl.setText(QStringLiteral("A COY"));
    // The battalion is taken from addedbn and not from a form field, which is why SoldierMoved
    // overrides it there.
    p.addedbn = kBn;
    p.serviceCtrl.setText(QStringLiteral("4"));
    p.dateOfIndnCtrl.setText(QStringLiteral("01-01-2020"));
    p.medCatChoice = QStringLiteral("SHAPE 1");
    p.leaveCtrl.setText(QStringLiteral("10"));
    p.maritalStatusChoice = QStringLiteral("MARRIED");
}

// Sets the id to act on, and the army number and battalion that the expected entries show as
// target and detail.
void selectSoldier(CommonProvider& p, qint64 id) {
    p.selecteduser = std::make_shared<UsersModal>();
    p.selecteduser->id = id;
    p.selecteduser->army_no = kArmyNo;
    p.selecteduser->bn = kBn;
}

// Answers each question with "2" and submits. The seeded questionnaire has 42 questions, so the
// score is 42 x 2 = 84, the number in the expected entry. Returns false without submitting when
// the questions cannot be read.
bool finish(CommonProvider& p, qint64 id) {
    if (!p.getallques()) {
        return false;
    }
    for (QuestionsModal& q : p.allQuestions) {
        q.answer = QStringLiteral("2");
    }
    // The suggestion goes in with the examination, so the same action that writes the entry also
    // handles a text that must stay out of it.
    p.suggestionCtrl.setText(kSuggestion);
    return p.submintusertest(QString::number(id));
}

// Made once per folder: a test that damages the disk makes it beforehand.
QString personnelFile(const QString& folder) {
    // This must be the name writePersonnelFile gives the file. Otherwise the check below would
    // never find it and the file would be written again on each call, even on a full disk.
    const QString made = folder + QStringLiteral("/01-01-2025-10-00-00BREVANEAll-USERS.csv");
    if (QFile::exists(made)) {
        return made;
    }
    // Same army number and battalion as the fixture's soldier, now with a review, so the import
    // counts this row as updated. The two soldiers below are unknown to the fixture and count as
    // added, giving "added 2, updated 1, skipped 0".
    UsersModal known;
    known.army_no = kArmyNo;
    known.bn = kBn;
    known.isjcoreview = QStringLiteral("1");
    known.jcoreview = QStringLiteral("33.32");
    known.jcoanswervalue = kImportedRatings;
    QList<QStringList> rows{PersonnelCsv::headers()};
    rows << PersonnelCsv::row(known);
    for (const QString& armyNo : {QStringLiteral("15000001"), QStringLiteral("15000002")}) {
        UsersModal soldier;
        soldier.army_no = armyNo;
        soldier.bn = QStringLiteral("9 GRENADIERS");
        soldier.ExamStatus = QStringLiteral("1");
        soldier.score = QStringLiteral("40");
        soldier.suggestion = kImportedSuggestion;
        // One answer and a suggestion travel in the file, so the import handles private text as
        // well as names and numbers.
        soldier.answerlist = {{1, QStringLiteral("Q1"), QStringLiteral("3")}};
        rows << PersonnelCsv::row(soldier);
    }
    return writePersonnelFile(folder, rows);
}

// A criteria file of one category stored already and one new, made once per folder.
QString criteriaFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/01-01-2025BREVANE-CRITERIA.csv");
    if (!QFile::exists(path)) {
        // Equal to the LOW category of the fixture, bounds included, so the import skips it.
        const CriteriaListmodal known{std::nullopt, QStringLiteral("LOW"), "0", "10"};
        // New by name, so it is added, although its bounds 30 to 42 lie inside those of the
        // fixture's HIGH, 10 to 42.
        const CriteriaListmodal fresh{std::nullopt, QStringLiteral("VERY HIGH"), "30", "42"};
        writeBytes(path, Csv::encode(CriteriaCsv::table({known, fresh})));
    }
    return path;
}

// Another installation's database with one soldier and entries of its own, made
// once per folder.
QString otherInstallation(const QString& folder) {
    const QString path = folder + QStringLiteral("/other.db");
    if (QFile::exists(path)) {
        return path;
    }
    // A local provider, so it is destroyed when the function returns and no longer holds the file
    // when the merge reads it.
    CommonProvider other;
    if (!startDatabase(other, path).ok) {
        qFatal("cannot make the other database");
    }
    other.auditRole = QStringLiteral("admin");
    // An army number the fixture does not have, so the merge adds one soldier and updates none.
    // With ExamStatus 0 and no review, the merge also reports a history of 0 examinations and 0
    // reviews.
    addSoldier(other, QStringLiteral("16000001"), QStringLiteral("3 SIKH LI"));
    // The target is a text found nowhere else, so mergeDoesNotCopyTheOtherLog can search the
    // merged database for it.
    other.auditAlone(Action::SoldierDeleted, QStringLiteral("OTHER-INSTALLATION-ENTRY"));
    return path;
}

// Members are destroyed in reverse order, so home, declared first, outlives the provider whose
// database was opened while it was in force. Keep home above p.
struct Fixture {
    TempHome home;
    std::unique_ptr<CommonProvider> p;
    qint64 soldier = 0;
    qint64 bn = 0;
    qint64 emptyBn = 0;
    qint64 lowCategory = 0;

    // `otherHome`, when given, is where HOME points instead (a small disk).
    explicit Fixture(const QString& otherHome = {}) {
        if (!otherHome.isEmpty()) {
            // Comes after home is constructed and before seededProvider runs, so the database is
            // made under the new HOME.
            qputenv("HOME", QFile::encodeName(otherHome));
        }
        p = seededProvider();
        bn = addBattalion(*p, kBn);
        emptyBn = addBattalion(*p, QStringLiteral("8 DOGRA"));
        soldier = addSoldier(*p, kArmyNo);
        // Two categories, the number that the deletion and the export of the criteria report. The
        // admin password is set directly, so a later setpassword for that role is a change and not
        // a first setting.
        if (!setCriteriaRows(*p, {{"LOW", "0", "10"}, {"HIGH", "10", "42"}}) ||
            !Passwords::set(Passwords::Secret::Admin, kAdminPassword)) {
            qFatal("cannot prepare the fixture");
        }
        // The id is looked up by name, because setCriteriaRows only tells whether it succeeded.
        lowCategory =
            scalar(*p, QStringLiteral("SELECT id FROM Criteria WHERE name = 'LOW'")).toLongLong();
        // A default for tests that do not care about the role; entryOfEachAction replaces it with
        // the role of its row.
        p->auditRole = QStringLiteral("admin");
    }
};

// Runs `op` on the fixture. `file` becomes the file it read or wrote.
bool perform(Op op, Fixture& f, QString& file) {
    // Each case fills the fields or the selection its provider method reads, then returns whether
    // the action went as meant. Nothing about the log is checked here. `file` is left alone by
    // actions without a file, and entryOfEachAction takes an empty name to mean that no file is
    // involved.
    CommonProvider& p = *f.p;
    const qint64 soldier = f.soldier;
    const QString folder = f.home.path() + QStringLiteral("/files");
    // Does nothing when the folder exists already, so callers may make it and put files in it
    // first.
    QDir().mkpath(folder);
    switch (op) {
        case Op::ExamStarted:
            selectSoldier(p, soldier);
            return p.updatestatus();
        case Op::ExamStored:
            return finish(p, soldier);
        case Op::ReviewStored:
            selectSoldier(p, soldier);
            return p.storejcoreview(QStringLiteral("41.65"), kRatings);
        case Op::ReviewChanged:
            selectSoldier(p, soldier);
            // Stores two reviews in a row, so the second entry has an old value to show: "none ->
            // 30.00", then "30.00 -> 41.65". The && keeps the second from running when the first
            // fails.
            return p.storejcoreview(QStringLiteral("30.00"), kRatings) &&
                   p.storejcoreview(QStringLiteral("41.65"), kRatings);
        case Op::SoldierAdded:
            fillForm(p, QStringLiteral("14000002"));
            return p.insertrosteruser();
        case Op::SoldierEdited:
            // Starts from the stored particulars and changes only rank and name. The expected
            // entry names those two fields without their values.
            fillForm(p, kArmyNo);
            p.rankCtrl.setText(QStringLiteral("NK"));
            p.nameCtrl.setText(QStringLiteral("SHYAM LAL"));
            return p.updateusers(QString::number(soldier));
        case Op::SoldierMoved:
            // Changes the number and the battalion together. Unlike rank and name, both appear
            // with old and new value, and the entry's target is the new number. The fixture has no
            // battalion 6 JAT, and the move is expected to work all the same.
            fillForm(p, QStringLiteral("14000009"));
            p.addedbn = QStringLiteral("6 JAT");
            return p.updateusers(QString::number(soldier));
        case Op::SoldierDeleted:
            return p.deleteuser(QString::number(soldier));
        case Op::BattalionAdded:
            p.bnNameCtrl.setText(QStringLiteral("7 SIKH"));
            p.postedStrCtrl.setText(QStringLiteral("750"));
            return p.addbn();
        case Op::BattalionDeleted:
            // An empty battalion leaves a single entry. The case below deletes one with a soldier
            // in it and leaves two, first for the soldiers and then for the battalion.
            p.addedbn = QStringLiteral("8 DOGRA");
            p.selectedBnId = QString::number(f.emptyBn);
            return p.deleteselectedBnUser();
        case Op::BattalionWithSoldiersDeleted:
            p.getuserwithoutlimit();
            p.addedbn = kBn;
            p.selectedBnId = QString::number(f.bn);
            return p.deleteselectedBnUser();
        case Op::BattalionSoldiersDeleted:
            p.addedbn = kBn;
            return p.deletebnuser();
        case Op::PersonnelImported: {
            file = personnelFile(folder);
            return p.importPersonnel(file).status == PersonnelImport::Outcome::Status::Imported;
        }
        case Op::DatabaseMerged:
            file = otherInstallation(folder);
            return p.mergeDatabase(file).ok;
        case Op::DeleteAll:
            return p.deletealluser();
        case Op::DemoDataAdded: {
            DemoOptions options;
            options.soldiers = 20;
            options.battalions = 2;
            options.seed = 7;
            options.force = true;
            return addDemoData(p, options).ok;
        }
        case Op::QuestionAdded:
            // Clears the question form first, so nothing left from an earlier operation gets into
            // the new question.
            p.clearquefield();
            p.questionCtrl.setText(QStringLiteral("NAYA SAWAL"));
            return p.queaddbycsv();
        case Op::QuestionEdited:
            p.clearquefield();
            p.questionCtrl.setText(QStringLiteral("BADLA HUA SAWAL"));
            return p.updatequestionvalue(QStringLiteral("1"));
        case Op::QuestionDeleted:
            // The argument counts from 1 while the list of seeded questions counts from 0, so the
            // expected entry takes its text from seedQuestions().at(1).
            return p.deletesinglequestion(QStringLiteral("2"));
        case Op::QuestionnaireDeleted:
            return p.deleteallquestions();
        case Op::QuestionnaireImported: {
            // Taken from the fixed questions, which the database holds already, so it is skipped.
            // Only the fresh question below is added, giving "added 1, skipped 1".
            QuestionsModal known = p.fixedQuestions.first();
            QuestionsModal fresh;
            fresh.question = QStringLiteral("FILE SE SAWAL");
            fresh.valuea = QStringLiteral("0");
            fresh.valueb = QStringLiteral("1");
            fresh.valuec = QStringLiteral("2");
            fresh.valued = QStringLiteral("3");
            file = folder + QStringLiteral("/01-01-2025BREVANE-QUESTIONNAIRE.csv");
            if (!QFile::exists(file)) {
                writeBytes(file, Csv::encode(QuestionnaireCsv::table({known, fresh})));
            }
            return p.pickFileforques(file).ok;
        }
        case Op::CategoryAdded:
            // The two choices become one category name, "MILD(DEPRESSION)". The numeric bounds are
            // written with two decimals, 10.00 to 20.50, whereas a deleted category shows its
            // bounds as the fixture stored them, 0 to 10.
            p.severityChoice = QStringLiteral("MILD");
            p.majorCategoryChoice = QStringLiteral("DEPRESSION");
            p.set_lowervalue(10);
            p.set_uppervalue(20.5);
            return p.addcrteria();
        case Op::CategoryDeleted:
            return p.deletecriteria(QString::number(f.lowCategory));
        case Op::CriteriaDeleted:
            return p.deletecriteriatable();
        case Op::CriteriaImported:
            file = criteriaFile(folder);
            return p.pickFileforCri(file).ok;
        case Op::PasswordSet:
            return p.setpassword(Passwords::Secret::Jco, kJcoPassword);
        case Op::PasswordChanged:
            // Afterwards kAdminPassword no longer opens the admin role, so an operation that logs
            // in with it has to run before this one.
            return p.setpassword(Passwords::Secret::Admin, kAdminPassword + QStringLiteral("2"));
        case Op::LoginAccepted:
        case Op::LoginWrongPassword:
        case Op::LoginUnknownName: {
            Authprovider auth;
            // Connected before the login runs. Both objects live in the same thread, so
            // recordLogin is called directly and the entry is written before userlogin returns.
            QObject::connect(&auth, &Authprovider::loginChecked, &p, &CommonProvider::recordLogin);
            // Nobody is logged in yet. A refused login must be logged under "none", and an
            // accepted one under the role it gained, which would prove nothing if the fixture's
            // "admin" were still set.
            p.auditRole = AuditLog::NoRole;
            // For the unknown name, the admin password is typed into the name field, as happens by
            // mistake. The entry must then say only "unknown user name" and not repeat what was
            // typed.
            auth.usernameCtrl.setText(op == Op::LoginAccepted        ? QStringLiteral("admin")
                                      : op == Op::LoginWrongPassword ? QStringLiteral("jco")
                                                                     : kAdminPassword);
            // Right for admin and wrong for jco, whether or not jco has a password yet.
            auth.passwordCtrl.setText(kAdminPassword);
            // True when the login went as the operation means it to.
            QString usertype;
            return auth.userlogin(usertype) == (op == Op::LoginAccepted);
        }
        case Op::PersonnelExported: {
            // One empty soldier is enough, since the entry reports only the number of rows. The
            // file name is chosen by the provider, so it is read back from lastExportPath.
            const bool ok = p.getCsv({std::make_shared<UsersModal>()}, folder);
            file = p.lastExportPath;
            return ok;
        }
        case Op::AllPersonnelExported: {
            // No rows are passed in here, so the "1 rows" of the expected entry is the fixture's
            // one soldier, found by the provider itself.
            const bool ok = p.getCsvOfAllUsers(folder);
            file = p.lastExportPath;
            return ok;
        }
        case Op::AnswerFileExported: {
            const bool ok = p.exportuserResult(kArmyNo, {{1, "Q1", "2"}, {2, "Q2", "1"}});
            file = p.lastExportPath;
            return ok;
        }
        case Op::SubscalesExported: {
            const bool ok = p.savesubscales({std::make_shared<UsersModal>()}, folder);
            file = p.lastExportPath;
            return ok;
        }
        case Op::QuestionnaireExported: {
            // The questions are loaded first because the export is given only a folder. If loading
            // fails, the && leaves the export out.
            const bool ok = p.getallques() && p.exportqueCSV(folder);
            file = p.lastExportPath;
            return ok;
        }
        case Op::CriteriaExported: {
            const bool ok = p.getcriteria() && p.exportcsv(folder);
            file = p.lastExportPath;
            return ok;
        }
    }
    // Each case above returns, so no Op listed today gets here. It keeps the function returning a
    // value, and makes a value added without a case fail visibly.
    return false;
}

// A log of `count` entries with the targets "e1", "e2", ...
void writeEntries(CommonProvider& p, int count) {
    // On a database whose log is empty the ids run from 1 to `count`, matching the targets, which
    // is what lets the tampering rows name entries by id. A QVERIFY that fails here leaves only
    // this helper, but the test still counts as failed.
    p.auditRole = QStringLiteral("admin");
    for (int i = 1; i <= count; ++i) {
        QVERIFY(p.auditAlone(Action::Login, QStringLiteral("e%1").arg(i), QStringLiteral("d")));
    }
}

// The canonical form, built here byte by byte as the log's documentation gives it.
QByteArray lengthPrefixed(const QByteArray& bytes) {
    // Eight bytes of length, highest byte first, then the bytes themselves. The loop fills from
    // the last place backwards: a length of 300 becomes six zero bytes, then 1, then 44, as 300 =
    // 1 x 256 + 44. An empty field still adds eight zero bytes, so it keeps its place.
    QByteArray out(8, '\0');
    quint64 size = quint64(bytes.size());
    for (int i = 7; i >= 0; --i) {
        out[i] = char(size & 0xff);
        size >>= 8;
    }
    return out + bytes;
}

// `previous` is the hash of the entry before as hex text, not as raw bytes, and is empty for the
// first entry. `fields` must come in the order moment, role, action, target, detail. The id is
// hashed as decimal text, so renumbering an entry breaks its hash.
QString blake2b(const QByteArray& previous, qint64 id, const QStringList& fields) {
    QByteArray text = lengthPrefixed("BREVANE-AUDIT-1") + lengthPrefixed(previous) +
                      lengthPrefixed(QByteArray::number(id));
    for (const QString& field : fields) {
        text += lengthPrefixed(field.toUtf8());
    }
    // 32 bytes make 64 hex characters. The null key with length 0 means a plain hash, which anyone
    // can recompute from the table alone.
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.constData()),
                       size_t(text.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), 32).toHex());
}

}  // namespace

// Qt Test runs the private slots in order and calls a slot ending in _data first, to fill the
// table for the slot of the same name. Renaming one of such a pair without the other would leave
// QFETCH without its columns. Each run makes its own folder and database, so no test depends on
// what another left in the log.
class TestAudit : public QObject {
    Q_OBJECT

  private slots:
    void entryOfEachAction_data();
    void entryOfEachAction();
    void failedChangeLeavesNoEntry_data();
    void failedChangeLeavesNoEntry();
    void hashIsTheDocumentedChain();
    void tamperingFound_data();
    void tamperingFound();
    void nothingSecretIsWritten();
    void deletionsKeepTheLog();
    void mergeDoesNotCopyTheOtherLog();
    void pagesNewestFirst();
    void olderDatabaseGainsTheLog();
};

// The role is a column of its own, because it is both set on the provider before the action and
// expected at the front of each entry. An empty target or detail still keeps its bar, as in
// "DELETE ALL||1 soldiers, 2 battalions".
void TestAudit::entryOfEachAction_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("role");
    // "action|target|detail" of each entry the action leaves, in order.
    QTest::addColumn<QStringList>("entries");

    const QString bn = QStringLiteral("bn ") + kBn;
    QTest::newRow("examination started")
        << Op::ExamStarted << "user" << QStringList{"EXAMINATION STARTED|14000001|" + bn};
    QTest::newRow("examination stored")
        << Op::ExamStored << "user"
        << QStringList{"EXAMINATION STORED|14000001|" + bn + "; score 84"};
    QTest::newRow("first review") << Op::ReviewStored << "jco"
                                  << QStringList{"REVIEW STORED|14000001|" + bn +
                                                 "; review none -> 41.65"};
    QTest::newRow("review changed")
        << Op::ReviewChanged << "jco"
        << QStringList{"REVIEW STORED|14000001|" + bn + "; review none -> 30.00",
                       "REVIEW STORED|14000001|" + bn + "; review 30.00 -> 41.65"};
    QTest::newRow("soldier added")
        << Op::SoldierAdded << "user" << QStringList{"SOLDIER ADDED|14000002|" + bn};
    QTest::newRow("soldier edited")
        << Op::SoldierEdited << "admin"
        << QStringList{"SOLDIER EDITED|14000001|" + bn + "; changed rank, name"};
    QTest::newRow("soldier moved")
        << Op::SoldierMoved << "admin"
        << QStringList{
               "SOLDIER EDITED|14000009|bn 6 JAT; changed bn 5 RAJ RIF -> 6 JAT, "
               "army_no 14000001 -> 14000009"};
    QTest::newRow("soldier deleted")
        << Op::SoldierDeleted << "user" << QStringList{"SOLDIER DELETED|14000001|" + bn};
    QTest::newRow("battalion added") << Op::BattalionAdded << "user"
                                     << QStringList{"BATTALION ADDED|7 SIKH|posted strength 750"};
    QTest::newRow("empty battalion deleted")
        << Op::BattalionDeleted << "user" << QStringList{"BATTALION DELETED|8 DOGRA|"};
    QTest::newRow("battalion deleted with its soldiers")
        << Op::BattalionWithSoldiersDeleted << "user"
        << QStringList{"BATTALION SOLDIERS DELETED|5 RAJ RIF|1 soldiers",
                       "BATTALION DELETED|5 RAJ RIF|"};
    QTest::newRow("soldiers of a battalion deleted")
        << Op::BattalionSoldiersDeleted << "user"
        << QStringList{"BATTALION SOLDIERS DELETED|5 RAJ RIF|1 soldiers"};
    QTest::newRow("personnel imported")
        << Op::PersonnelImported << "admin"
        << QStringList{"PERSONNEL IMPORTED|" + kFile + "|added 2, updated 1, skipped 0"};
    QTest::newRow("installation merged")
        << Op::DatabaseMerged << "cli:root"
        << QStringList{"DATABASE MERGED|" + kFile +
                       "|added 1, updated 0, skipped 0; history: 0 examinations, 0 reviews"};
    // The counts are those of the fixture: one soldier, and the battalions 5 RAJ RIF and 8 DOGRA.
    // The wording does not change for a count of one.
    QTest::newRow("DELETE ALL") << Op::DeleteAll << "admin"
                                << QStringList{"DELETE ALL||1 soldiers, 2 battalions"};
    QTest::newRow("demo data")
        << Op::DemoDataAdded << "cli:root"
        << QStringList{"DEMO DATA ADDED||20 soldiers in 2 battalions (2 new); seed 7"};
    // Numbered 43 because the seeded questionnaire ends at 42.
    QTest::newRow("question added")
        << Op::QuestionAdded << "admin" << QStringList{"QUESTION ADDED|question 43|NAYA SAWAL"};
    QTest::newRow("question edited") << Op::QuestionEdited << "admin"
                                     << QStringList{"QUESTION EDITED|question 1|BADLA HUA SAWAL"};
    QTest::newRow("question deleted")
        << Op::QuestionDeleted << "admin"
        << QStringList{"QUESTION DELETED|question 2|" + seedQuestions().at(1).question};
    QTest::newRow("questionnaire deleted") << Op::QuestionnaireDeleted << "admin"
                                           << QStringList{"QUESTIONNAIRE DELETED||42 questions"};
    QTest::newRow("questionnaire imported")
        << Op::QuestionnaireImported << "admin"
        << QStringList{"QUESTIONNAIRE IMPORTED|" + kFile + "|added 1, skipped 1"};
    QTest::newRow("category added")
        << Op::CategoryAdded << "admin"
        << QStringList{"CATEGORY ADDED|MILD(DEPRESSION)|bounds 10.00 to 20.50"};
    QTest::newRow("category deleted")
        << Op::CategoryDeleted << "admin" << QStringList{"CATEGORY DELETED|LOW|bounds 0 to 10"};
    QTest::newRow("criteria deleted")
        << Op::CriteriaDeleted << "admin" << QStringList{"CRITERIA DELETED||2 categories"};
    QTest::newRow("criteria imported")
        << Op::CriteriaImported << "admin"
        << QStringList{"CRITERIA IMPORTED|" + kFile + "|added 1, skipped 1"};
    QTest::newRow("first password of a role")
        << Op::PasswordSet << "none" << QStringList{"PASSWORD SET|jco|"};
    QTest::newRow("password changed")
        << Op::PasswordChanged << "cli:root" << QStringList{"PASSWORD CHANGED|admin|"};
    // The login rows set the role themselves: none before, the role after.
    QTest::newRow("login") << Op::LoginAccepted << "admin" << QStringList{"LOGIN|admin|"};
    QTest::newRow("wrong password")
        << Op::LoginWrongPassword << "none" << QStringList{"LOGIN REFUSED|jco|wrong password"};
    QTest::newRow("unknown user name")
        << Op::LoginUnknownName << "none" << QStringList{"LOGIN REFUSED|unknown user name|"};
    QTest::newRow("personnel exported") << Op::PersonnelExported << "admin"
                                        << QStringList{"PERSONNEL EXPORTED|" + kFile + "|1 rows"};
    QTest::newRow("every soldier exported")
        << Op::AllPersonnelExported << "cli:root"
        << QStringList{"PERSONNEL EXPORTED|" + kFile + "|1 rows"};
    QTest::newRow("answer file exported")
        << Op::AnswerFileExported << "user"
        << QStringList{"ANSWER FILE EXPORTED|" + kFile + "|2 rows; soldier 14000001"};
    QTest::newRow("subscales exported") << Op::SubscalesExported << "admin"
                                        << QStringList{"SUBSCALES EXPORTED|" + kFile + "|1 rows"};
    QTest::newRow("questionnaire exported")
        << Op::QuestionnaireExported << "admin"
        << QStringList{"QUESTIONNAIRE EXPORTED|" + kFile + "|42 rows"};
    QTest::newRow("criteria exported")
        << Op::CriteriaExported << "admin" << QStringList{"CRITERIA EXPORTED|" + kFile + "|2 rows"};
}

void TestAudit::entryOfEachAction() {
    QFETCH(Op, op);
    QFETCH(QString, role);
    QFETCH(QStringList, entries);

    Fixture f;
    CommonProvider& p = *f.p;
    if (op != Op::LoginAccepted && op != Op::LoginWrongPassword && op != Op::LoginUnknownName) {
        p.auditRole = role;
    }
    // Without this the row could pass or fail for the wrong reason, since a role that has a
    // password already would get PASSWORD CHANGED.
    if (op == Op::PasswordSet) {
        QVERIFY(!Passwords::isSet(Passwords::Secret::Jco));
    }
    // Taken after the fixture is ready, so an entry made during its preparation is not compared.
    const qint64 before = lastEntry(p);
    QString file;
    QVERIFY2(perform(op, f, file), qPrintable(p.lastError()));

    QStringList expected;
    for (const QString& entry : std::as_const(entries)) {
        // The file path is known only after the action has run, so the placeholder is replaced
        // here. The entry is copied first, because replace changes the string it is called on.
        expected << role + QLatin1Char('|') + QString(entry).replace(kFile, file);
    }
    // Compares the whole list, so a surplus entry, a missing one or a wrong order fails as well as
    // a wrong text.
    QCOMPARE(entriesAfter(p, before), expected);
    // The log must name the file by its full path, as a relative one would mean something else
    // from another folder.
    if (!file.isEmpty()) {
        QVERIFY2(QFileInfo(file).isAbsolute() && QFileInfo::exists(file), qPrintable(file));
    }
    const AuditLog::Verdict verdict = AuditLog::verify(*p.database);
    QVERIFY2(verdict.intact, qPrintable(verdict.text()));
}

void TestAudit::failedChangeLeavesNoEntry_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("damage");

    // Fifteen actions under three kinds of damage make 45 rows. The password change and the export
    // are included because they have effects that a look at the database alone might not show.
    const QList<std::pair<const char*, Op>> ops{
        {"examination stored", Op::ExamStored},
        {"review stored", Op::ReviewStored},
        {"soldier added", Op::SoldierAdded},
        {"soldier edited", Op::SoldierEdited},
        {"soldier deleted", Op::SoldierDeleted},
        {"battalion added", Op::BattalionAdded},
        {"battalion deleted", Op::BattalionWithSoldiersDeleted},
        {"personnel imported", Op::PersonnelImported},
        {"installation merged", Op::DatabaseMerged},
        {"DELETE ALL", Op::DeleteAll},
        {"question added", Op::QuestionAdded},
        {"category deleted", Op::CategoryDeleted},
        {"criteria imported", Op::CriteriaImported},
        {"password changed", Op::PasswordChanged},
        {"personnel exported", Op::PersonnelExported},
    };
    // locked: another process holds the database; log refused: only the entry cannot
    // be stored, so the change must not be either; full disk: no room for the journal.
    for (const char* damage : {"locked", "log refused", "full disk"}) {
        for (const auto& [name, op] : ops) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, damage)))
                << op << QString::fromLatin1(damage);
        }
    }
}

void TestAudit::failedChangeLeavesNoEntry() {
    QFETCH(Op, op);
    QFETCH(QString, damage);

    const bool fullDisk = damage == QLatin1String("full disk");
    // In the ordinary run smallDisk() is empty, so the row is run again in a place where a small
    // disk exists, and that result is taken as its own. In the rerun smallDisk() is set, this
    // block is passed over and the real test follows.
    if (fullDisk && smallDisk().isEmpty()) {
        const Rerun rerun = rerunOnSmallDisk(2048);
        if (!rerun.available) {
            // Mounting a small disk may be impossible on this machine. The row is then skipped and
            // not failed, as that says nothing about the log.
            QSKIP(qPrintable(QStringLiteral("no small disk can be mounted here (%1)")
                                 .arg(rerun.output.trimmed())));
        }
        QVERIFY2(rerun.passed, qPrintable(rerun.output));
        return;
    }
    Fixture f(fullDisk ? smallDisk() : QString());
    CommonProvider& p = *f.p;
    const QString db = QString::fromStdString(p.database->getFilename());
    const QString folder = f.home.path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    // What the import and the merge read is made before the damage.
    personnelFile(folder);
    criteriaFile(folder);
    otherInstallation(folder);
    if (damage == QLatin1String("log refused")) {
        // Lets changes to other tables through and refuses only the entry. RAISE(ABORT) undoes the
        // failing statement but leaves the transaction open, so the change made before it
        // disappears only if the provider rolls back. The trigger is made before the digest, so it
        // cannot count as a difference.
        exec(p, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON AuditLog BEGIN "
                               "SELECT RAISE(ABORT, 'the log refuses'); END"));
    }
    const qint64 entries = lastEntry(p);
    // Waits at most 50 milliseconds for the lock, so the locked rows fail quickly.
    p.database->setBusyTimeout(50);
    // Taken before the damage, while the database can still be read. The check on `problem` keeps
    // two failed digests from being compared as if they were equal.
    const DatabaseDigest before = databaseDigest(db);
    QVERIFY2(before.problem.isEmpty(), qPrintable(before.problem));
    // Includes the prepared input files, so only a file added or removed by the action makes a
    // difference later.
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

    // Declared outside the branch so that the lock lasts through perform and is not released at
    // the closing brace.
    std::unique_ptr<LockedByAnotherProcess> lock;
    if (damage == QLatin1String("locked")) {
        lock = std::make_unique<LockedByAnotherProcess>(db);
        QVERIFY(lock->ok());
    } else if (fullDisk) {
        // Comes last in the preparation, because the fixture and the digest need a working disk.
        QVERIFY(fillDisk(smallDisk()));
    }
    QString file;
    const bool ok = perform(op, f, file);
    // The lock and the ballast go before the checks below, which have to read the database again.
    lock.reset();
    QFile::remove(smallDisk() + QStringLiteral("/ballast"));

    // The action must also report the failure. Leaving everything unchanged but returning true
    // would mislead the caller.
    QVERIFY(!ok);
    QCOMPARE(lastEntry(p), entries);
    const DatabaseDigest after = databaseDigest(db);
    QCOMPARE(after.digest, before.digest);
    // No export stays behind without its entry, and the old password still holds.
    QCOMPARE(QDir(folder).entryList(QDir::Files), filesBefore);
    QVERIFY(Passwords::verify(Passwords::Secret::Admin, kAdminPassword));
}

void TestAudit::hashIsTheDocumentedChain() {
    TempHome home;
    auto p = seededProvider();
    p->auditRole = QStringLiteral("cli:ram");
    QVERIFY(p->auditAlone(Action::SoldierDeleted, QStringLiteral("14000001"),
                          QStringLiteral("bn 5 RAJ RIF")));
    // This entry and the next have the same text when target and detail are run together, "abc".
    // Only the length before each field keeps "ab" with "c" apart from "a" with "bc".
    QVERIFY(p->auditAlone(Action::Login, QStringLiteral("ab"), QStringLiteral("c")));
    QVERIFY(p->auditAlone(Action::Login, QStringLiteral("a"), QStringLiteral("bc")));
    QList<AuditLog::Entry> entries;
    AuditLog::forEach(*p->database, {}, {}, [&](const AuditLog::Entry& e) { entries.append(e); });
    QCOMPARE(entries.size(), 3);
    // Starts empty, as the first entry has none before it. The loop needs the entries in ascending
    // order, because each hash is made from the one before.
    QByteArray previous;
    for (const AuditLog::Entry& e : std::as_const(entries)) {
        QCOMPARE(e.hash, blake2b(previous, e.id, {e.moment, e.role, e.action, e.target, e.detail}));
        previous = e.hash.toLatin1();
    }
    // Text moved from one field to the next makes another hash.
    QVERIFY(entries[1].hash != AuditLog::chainHash(entries[0].hash, entries[2]));
}

// The statements run on a log with the ids 1 to 6. `brokenAt` is the first entry that fails, and
// both it and `reason` are unused when the log is intact.
void TestAudit::tamperingFound_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("intact");
    QTest::addColumn<qint64>("brokenAt");
    QTest::addColumn<QString>("reason");

    const QString edited = QStringLiteral("ITS HASH DOES NOT HOLD");
    QTest::newRow("untouched") << QStringList{} << true << qint64(0) << QString();
    QTest::newRow("detail edited") << QStringList{"UPDATE AuditLog SET detail = 'x' WHERE id = 3"}
                                   << false << qint64(3) << edited;
    QTest::newRow("role of the first edited")
        << QStringList{"UPDATE AuditLog SET role = 'jco' WHERE id = 1"} << false << qint64(1)
        << edited;
    QTest::newRow("moment of the last edited")
        << QStringList{"UPDATE AuditLog SET moment = '2020-01-01T00:00:00.000Z' WHERE id = 6"}
        << false << qint64(6) << edited;
    // Entry 5 was hashed over the old hash of entry 4, so it no longer holds either. The verdict
    // names 4, the first one.
    QTest::newRow("hash replaced")
        << QStringList{"UPDATE AuditLog SET hash = (SELECT hash FROM AuditLog WHERE id = 5) "
                       "WHERE id = 4"}
        << false << qint64(4) << edited;
    // The log must begin with id 1, so removing the oldest entry shows as a gap before entry 2.
    QTest::newRow("first removed") << QStringList{"DELETE FROM AuditLog WHERE id = 1"} << false
                                   << qint64(2) << QStringLiteral("ENTRY 1 BEFORE IT IS MISSING");
    QTest::newRow("one removed") << QStringList{"DELETE FROM AuditLog WHERE id = 3"} << false
                                 << qint64(4) << QStringLiteral("ENTRY 3 BEFORE IT IS MISSING");
    QTest::newRow("two removed") << QStringList{"DELETE FROM AuditLog WHERE id IN (3, 4)"} << false
                                 << qint64(5)
                                 << QStringLiteral("ENTRIES 3 TO 4 BEFORE IT ARE MISSING");
    // Closes the gap: 4 becomes 3, 5 becomes 4 and 6 becomes 5. The ids look whole, but the new
    // entry 3 was hashed as entry 4 after the removed one, so its hash fails.
    QTest::newRow("removed, the rest renumbered")
        << QStringList{"DELETE FROM AuditLog WHERE id = 3",
                       "UPDATE AuditLog SET id = id - 1 WHERE id > 3"}
        << false << qint64(3) << edited;
    // A copy of entry 6 with another target and id 7, still carrying the hash of 6. The six
    // entries before it hold, so the break is reported at 7.
    QTest::newRow("inserted at the end")
        << QStringList{"INSERT INTO AuditLog (id, moment, role, action, target, detail, hash) "
                       "SELECT 7, moment, role, action, 'forged', detail, hash FROM AuditLog "
                       "WHERE id = 6"}
        << false << qint64(7) << edited;
    // Makes room for a forged entry 4 in two steps: 4 goes to 104 and then to 5, 5 ends at 6 and 6
    // at 7. Adding 1 directly could meet an id still in use, as SQLite checks uniqueness row by
    // row.
    QTest::newRow("inserted in the middle")
        << QStringList{"UPDATE AuditLog SET id = id + 100 WHERE id >= 4",
                       "UPDATE AuditLog SET id = id - 99 WHERE id >= 100",
                       "INSERT INTO AuditLog (id, moment, role, action, target, detail, hash) "
                       "SELECT 4, moment, role, action, 'forged', detail, hash FROM AuditLog "
                       "WHERE id = 3"}
        << false << qint64(4) << edited;
}

void TestAudit::tamperingFound() {
    QFETCH(QStringList, statements);
    QFETCH(bool, intact);
    QFETCH(qint64, brokenAt);
    QFETCH(QString, reason);

    TempHome home;
    auto p = seededProvider();
    writeEntries(*p, 6);
    for (const QString& sql : std::as_const(statements)) {
        exec(*p, sql);
    }
    const AuditLog::Verdict verdict = AuditLog::verify(*p->database);
    QCOMPARE(verdict.intact, intact);
    // A broken chain and a log that could not be read are different results, and a read error must
    // not pass for a tampering that was found.
    QVERIFY(!verdict.readFailed);
    if (intact) {
        QCOMPARE(verdict.text(), QStringLiteral("AUDIT LOG INTACT (6 ENTRIES)"));
        return;
    }
    QCOMPARE(verdict.brokenAt, brokenAt);
    QVERIFY2(verdict.reason.contains(reason), qPrintable(verdict.reason));
    QVERIFY2(
        verdict.text().startsWith(QStringLiteral("AUDIT LOG BROKEN AT ENTRY %1: ").arg(brokenAt)),
        qPrintable(verdict.text()));
}

void TestAudit::nothingSecretIsWritten() {
    // The order of the operations below matters. PasswordSet comes before the login as jco, so a
    // real password is refused, and PasswordChanged comes after the logins, which still use the
    // old admin password.
    Fixture f;
    CommonProvider& p = *f.p;
    // Everything that handles a password, an answer list or a suggestion, once.
    for (Op op : {Op::PasswordSet, Op::LoginAccepted, Op::LoginWrongPassword, Op::LoginUnknownName,
                  Op::PasswordChanged, Op::ExamStored, Op::ReviewStored, Op::PersonnelImported,
                  Op::AnswerFileExported, Op::AllPersonnelExported}) {
        QString file;
        QVERIFY2(perform(op, f, file), qPrintable(p.lastError()));
    }
    // allQuestions still holds the answers that finish gave, so the stored answer list can be
    // built again here and searched for.
    QList<QuestionsModal> answered = p.allQuestions;
    QList<Questiondata> answers;
    examinationScore(answered, &answers);
    const QString answerList = encodeAnswerList(answers);
    // Makes sure a real list is searched for. It also leaves room for the slice below: at 101
    // characters it starts at 33 and still has its full 40, so a shortened list in the log would
    // be found too.
    QVERIFY(answerList.size() > 100);
    // Proves that the suggestion really was stored, without which its absence from the log would
    // mean nothing. It also has to survive the import, which updated the same soldier from a row
    // without a suggestion.
    QCOMPARE(scalar(p, QStringLiteral("SELECT suggestion FROM Users WHERE id = %1").arg(f.soldier)),
             kSuggestion);

    const QString log = scalar(p, QStringLiteral("SELECT group_concat(moment || role || action || "
                                                 "target || detail || hash, '\n') FROM AuditLog"));
    // Entries are joined by line breaks, so ten entries, one for each operation above, give nine.
    QVERIFY(log.count(QLatin1Char('\n')) >= 9);
    for (const QString& secret :
         {kAdminPassword, kAdminPassword + QStringLiteral("2"), kJcoPassword, kSuggestion,
          kImportedSuggestion, kRatings, kImportedRatings, answerList,
          answerList.mid(answerList.size() / 3, 40)}) {
        QVERIFY2(!log.contains(secret), qPrintable(secret));
    }
}

void TestAudit::deletionsKeepTheLog() {
    Fixture f;
    CommonProvider& p = *f.p;
    writeEntries(p, 3);
    const qint64 before = lastEntry(p);
    QVERIFY(p.deleteuser(QString::number(f.soldier)));
    // Puts a soldier back, so that the deletion of everything has one to delete.
    addSoldier(p, kArmyNo);
    QVERIFY(p.deletealluser());
    // One entry for each of the two deletions. The number of rows can be compared with the highest
    // id because the ids have no gaps.
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM AuditLog")).toLongLong(), before + 2);
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM Users")), QStringLiteral("0"));
    const AuditLog::Verdict verdict = AuditLog::verify(*p.database);
    QVERIFY2(verdict.intact, qPrintable(verdict.text()));
}

void TestAudit::mergeDoesNotCopyTheOtherLog() {
    Fixture f;
    CommonProvider& p = *f.p;
    const QString other = otherInstallation(f.home.path());
    const qint64 before = lastEntry(p);
    QVERIFY(p.mergeDatabase(other).ok);
    // Exactly one more, the merge's own entry. Copied entries would raise the id further.
    QCOMPARE(lastEntry(p), before + 1);
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM AuditLog WHERE target = "
                                      "'OTHER-INSTALLATION-ENTRY'")),
             QStringLiteral("0"));
    QCOMPARE(scalar(p, QStringLiteral("SELECT action FROM AuditLog ORDER BY id DESC LIMIT 1")),
             Action::DatabaseMerged);
    const AuditLog::Verdict verdict = AuditLog::verify(*p.database);
    QVERIFY2(verdict.intact, qPrintable(verdict.text()));
}

void TestAudit::pagesNewestFirst() {
    TempHome home;
    auto p = seededProvider();
    p->auditRole = QStringLiteral("admin");
    // Every fifth entry is a logout, so the logouts are 5, 10, 15, 20 and 25, and the other twenty
    // are logins.
    for (int i = 1; i <= 25; ++i) {
        QVERIFY(p->auditAlone(i % 5 == 0 ? Action::Logout : Action::Login,
                              QStringLiteral("e%1").arg(i)));
    }
    const auto ids = [](const QList<AuditLog::Entry>& entries) {
        QList<qint64> out;
        for (const AuditLog::Entry& e : entries) {
            out << e.id;
        }
        return out;
    };
    QCOMPARE(ids(AuditLog::newestFirst(*p->database, {}, std::nullopt, 10)),
             (QList<qint64>{25, 24, 23, 22, 21, 20, 19, 18, 17, 16}));
    // The third argument is the oldest id of the page before and is itself left out, so 16 gives
    // 15 down to 6 and no entry is shown twice.
    QCOMPARE(ids(AuditLog::newestFirst(*p->database, {}, 16, 10)),
             (QList<qint64>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6}));
    // Only five entries are older than 6, so the last page is shorter than the limit.
    QCOMPARE(ids(AuditLog::newestFirst(*p->database, {}, 6, 10)), (QList<qint64>{5, 4, 3, 2, 1}));
    QCOMPARE(ids(AuditLog::newestFirst(*p->database, Action::Logout, std::nullopt, 3)),
             (QList<qint64>{25, 20, 15}));
    // The limit counts matching entries only. Just two logouts are older than 15, so fewer than
    // three come back.
    QCOMPARE(ids(AuditLog::newestFirst(*p->database, Action::Logout, 15, 3)),
             (QList<qint64>{10, 5}));
    QCOMPARE(AuditLog::count(*p->database, {}), qint64(25));
    QCOMPARE(AuditLog::count(*p->database, Action::Logout), qint64(5));
    QCOMPARE(AuditLog::count(*p->database, Action::DeleteAll), qint64(0));
    // The page of an action is found through its index, not by reading every entry.
    SQLite::Statement plan(*p->database,
                           "EXPLAIN QUERY PLAN SELECT id, moment FROM AuditLog WHERE action = ? "
                           "AND id < ? ORDER BY id DESC LIMIT 10");
    plan.bind(1, "LOGOUT");
    plan.bind(2, 20);
    QString detail;
    while (plan.executeStep()) {
        // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step. The steps are
        // joined, so the checks do not depend on how many there are.
        detail += QString::fromUtf8(plan.getColumn(3).getText()) + QLatin1Char(';');
    }
    QVERIFY2(detail.contains(QStringLiteral("AuditLogByAction")), qPrintable(detail));
    // A temporary B-tree would mean that SQLite sorts the entries itself and so has to read all
    // matches before it can return the first page.
    QVERIFY2(!detail.contains(QStringLiteral("TEMP B-TREE")), qPrintable(detail));
}

void TestAudit::olderDatabaseGainsTheLog() {
    TempHome home;
    const QString path = home.path() + QStringLiteral("/old.db");
    QVERIFY(QFile::copy(QStringLiteral(BREVANE_FIXTURES "/schema-0.db"), path));
    // QFile::copy keeps the permissions of its source, so a copy of a read-only fixture could not
    // be upgraded without this. Working on a copy leaves the fixture at its old version for the
    // next run.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CommonProvider p;
    QVERIFY2(startDatabase(p, path).ok, qPrintable(p.lastError()));
    QCOMPARE(Migration::storedVersion(*p.database), Migration::currentVersion());
    QVERIFY(Migration::hasTable(*p.database, AuditLog::Table));
    // The upgrade creates the log but writes no entry into it.
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM AuditLog")), QStringLiteral("0"));
    // The step can run again on a database that has the log already.
    p.auditRole = QStringLiteral("admin");
    QVERIFY(p.auditAlone(Action::Login, QStringLiteral("admin")));
    // Runs the steps again from 1 over a table that exists and holds an entry. Returning true
    // commits, so the count below sees what the steps really left.
    QVERIFY(p.inTransaction([&] {
        Migration::applySteps(*p.database, 1);
        return true;
    }));
    // Still the one entry from before. A step that made the table anew would leave 0.
    QCOMPARE(scalar(p, QStringLiteral("SELECT count(*) FROM AuditLog")), QStringLiteral("1"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file included below
// holds the meta-object code of TestAudit, which is needed here because a class with Q_OBJECT is
// defined in a source file.
QTEST_GUILESS_MAIN(TestAudit)
#include "tst_audit.moc"
