#pragma once

#include <SQLiteCpp/Database.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "AuditLog.h"
#include "CsvReader.h"
#include "DatabaseFactory.h"
#include "ExportFiles.h"
#include "History.h"
#include "Merge.h"
#include "Passwords.h"
#include "PersonnelImport.h"
#include "PersonnelState.h"
#include "Records.h"
#include "SoldierReport.h"
#include "Subscales.h"
#include "TextField.h"

// Sum of the chosen weights. A weight that is not a whole number counts as 0 (and
// says so on the console). Fills `answers` with the stored answer list when given.
qint64 examinationScore(const QList<QuestionsModal>& questions, QList<Questiondata>* answers);

// Column/value pairs of an insert or an update, in statement order.
using Assignments = QList<std::pair<QString, QVariant>>;

// The shared state of the program: the database connection, every list a screen
// shows, every filter choice, busy flag and form field that outlives a screen,
// and the operations on them. One object lives for the whole run; screens read
// its fields while they draw and redraw on changed().
//
// Operations run to their end before they return. One that fails returns false
// (or nothing) and leaves the reason in lastError(); busy flags are cleared on
// every path. Notices for the operator go out through warningNotice and
// successNotice; the screen on show displays them.
class CommonProvider : public QObject {
    Q_OBJECT
  public:
    explicit CommonProvider(QObject* parent = nullptr);
    ~CommonProvider() override;

    // Emits changed() once. Screens coalesce many notifications into one redraw.
    void notifyListeners();

    // Reason of the last failed operation, in plain words.
    const QString& lastError() const { return m_lastError; }

    // ---- Fields, in their documented order ------------------------------------
    DatabaseFactory databaseFactory;
    std::unique_ptr<SQLite::Database> database;
    bool isInserting = false;
    int pageOffset = 0;
    UserList finalUserList;
    UserList userList;
    UserList allUsers;
    QStringList armyNoList;
    TextField enterarynoctr;
    bool isUserLoading = true;
    int pageIndex = 0;
    bool isGraphLoading = true;
    UserList graphUsers;
    QStringList graphLabels;
    bool isFilterLoading = false;
    UserList criteriaFilteredUsers;
    bool notShape1Only = false;
    QString selectedBnFilter = QStringLiteral("Bn");
    QString chartBn;
    QString selectedCoyFilter = QStringLiteral("COY/SQN/BTY");
    QString selectedRankFilter = QStringLiteral("RANK");
    QString selectedServiceFilter = QStringLiteral("SERVICE");
    QStringList bnFilterOptions;
    QStringList chartBnOptions;
    QStringList rankFilterOptions;
    QStringList rankSuggestions;
    QStringList existingArmyNos;
    QStringList coyFilterOptions;
    QStringList serviceFilterOptions;
    bool unfilteredView = true;
    TextField suggestionCtrl;
    TextField loanAboutCtrl;
    TextField simPurposeCtrl;
    const QStringList countOptionsFromZero{"0", "1", "2", "3", "More Than 3"};
    const QStringList countOptionsFromOne{"1", "2", "3", "More Than 3"};
    std::optional<QString> selectedLoanCount;
    std::optional<QString> selectedSimCount;
    bool isSubmittingTest = false;
    QList<JcoReviewCalculationModal> jcoReviewBands;
    TextField questionCtrl;
    TextField labelACtrl;
    TextField labelBCtrl;
    TextField labelCCtrl;
    TextField labelDCtrl;
    TextField valueDCtrl;
    TextField valueCCtrl;
    TextField valueBCtrl;
    TextField valueACtrl;
    QList<QuestionsModal> questionPage;
    QList<QuestionsModal> allQuestions;
    bool isQuestionLoading = true;
    bool isQuestionSaving = false;
    bool isQuestionDeleting = false;
    bool lastAddOk = false;
    QString selectedCriteriaFilter = QStringLiteral("CRITERIA");
    QList<CriteriaListmodal> criteriaList;
    QStringList userCategoryList;
    QList<SalesData> chartData;
    bool isCriteriaLoading = true;
    QStringList criteriaNames;
    TextField otherCategoryCtrl;
    double lowervalue = 0.0;
    double lastminvalue = 0.0;
    double uppervalue = 38.0;
    UserPtr selecteduser;
    bool isBnSaving = false;
    TextField bnNameCtrl;
    TextField postedStrCtrl;
    QList<BnModal> bnList;
    QStringList bnNames;
    bool isBnLoading = true;
    QString addedbn = QStringLiteral("SELECT BN");
    QString selectedBnId = QStringLiteral("0");
    bool isExporting = false;
    QString importJcoreview;
    QString importJcoanswervalue;
    QString importIsjcoreview = QStringLiteral("0");
    QString maritalStatusChoice = QStringLiteral("MARRIED");
    const QStringList maritalStatusOptions{"MARRIED", "SEPARATED", "DIVORCED", "UNMARRIED"};
    const QStringList maritalFilterOptions{"ALL TYPE", "MARRIED", "SEPARATED", "DIVORCED",
                                           "UNMARRIED"};
    const QStringList medCatOptions{"MED CAT", "SHAPE 1"};
    const QStringList severityOptions{"NORMAL", "MILD", "MODERATE", "SEVERE", "EXTREMELY SEVERE"};
    QString severityChoice = QStringLiteral("NORMAL");
    const QStringList majorCategoryOptions{"DEPRESSION", "ANXIETY", "STRESS", "OTHER"};
    QString majorCategoryChoice = QStringLiteral("DEPRESSION");
    QString maritalFilter = QStringLiteral("ALL TYPE");
    QString medCatChoice = QStringLiteral("MED CAT");
    TextField rankCtrl;
    TextField nameCtrl;
    TextField armyNoCtrl;
    TextField importScoreCtrl;
    TextField importSuggestionCtrl;
    TextField coyCtrl;
    TextField dateOfIndnCtrl;
    TextField serviceCtrl;
    TextField leaveCtrl;
    TextField importExamStatusCtrl;
    const QList<QuestionsModal> fixedQuestions;
    const QList<CriteriaListmodal> fixedCriteria;
    bool isQuestionExporting = false;
    // Full path of the file the last successful export wrote.
    QString lastExportPath;
    // The number of soldiers stored, as last counted by a load or a page change: the
    // total of the paged lists' count lines. -1 before the first count.
    qint64 soldierCount = -1;
    // Where the page on show begins: page number pageFromIndex holds the first ten
    // soldiers whose id is pageFromId or more (-1: no page read yet). The next and
    // the previous page are read from there with a range on the id.
    qint64 pageFromId = 0;
    int pageFromIndex = -1;

    // ---- Database bootstrap ---------------------------------------------------
    // Opens the program's database file (or `path`) and keeps the connection.
    bool intdb();
    bool intdb(const QString& path);
    // Creates the four tables, then records the "dbcreate" preference.
    bool dbcreate();
    // One insert per seed row.
    void addfixQues();
    void addfixCRI();

    // ---- Generic table operations ----------------------------------------------
    // `table` and column names must be names of the schema; values are always bound.
    std::optional<QList<Row>> getdata(bool paged, const QString& table);
    bool insertdata(const QString& table, const Assignments& values);
    bool updatequery(const Assignments& assignments, qint64 id, const QString& table);
    bool updatequery(const Assignments& assignments, const QString& id, const QString& table);
    bool deleteraw(const QString& id, const QString& table);
    bool deletetable(const QString& table);

    // ---- Loading: battalions, personnel, questions -------------------------------
    bool getbnlist();
    bool getuserwithoutlimit();
    bool getuserdata(int offset, bool paged);
    void getalluser();
    bool getallques();

    // ---- Personnel data page -----------------------------------------------------
    // The page at `offset` (ten times the page number), read from the table with a
    // range query on the id from where the page on show begins, and the count of all
    // soldiers: what "Prev" and "Next" show, including soldiers another program added
    // meanwhile. Sets what getuserdata sets for a page; the other lists stay.
    bool getuserpage(int offset);
    // The marital-status and medical-category filter over all soldiers; the result,
    // without paging, becomes finalUserList.
    bool merriageNcatFilter();
    // Deletes every soldier and every battalion in one transaction (both tables are
    // emptied, or neither), then loads the first page.
    bool deletealluser();

    // ---- Classification of scores and reviews -----------------------------------
    bool getcriteria();
    bool getscorevalue();
    bool getscorevalue2();
    bool getscorevalue_for_dropdown(const UserList& list);
    bool jcoreviewvalue(const UserList& list);

    // ---- Battalions -------------------------------------------------------------
    bool addbn();
    bool deleteselectedBnUser();
    bool deletebnuser();
    bool deleteselectedBn();

    // ---- Battalion roster -------------------------------------------------------
    // The roster's page at `offset` (the soldiers of addedbn) into finalUserList, and
    // the number of all soldiers into soldierCount; allUsers is not read.
    bool getbnusers(int offset);
    // rankSuggestions and existingArmyNos from every soldier, reading only those two
    // columns: the roster form's suggestions.
    bool getrostersuggestions();
    // Whether any soldier has exactly this army number (through its index).
    bool armynoinuse(const QString& armyNo);
    std::optional<QList<Row>> bnusersgetfunction(bool paged);
    bool getallbnusers();
    bool deleteuser(const QString& id);
    bool updateusers(const QString& id);
    bool clearfield();
    // Stores a new soldier from the roster form (examination not given).
    bool insertrosteruser();

    // ---- Examination ------------------------------------------------------------
    bool getselecteduser();
    // The army-number screen's list: each army number of the soldiers of addedbn once,
    // in id order, into armyNoList, read through the index on the battalion.
    bool getarmynolist();
    // What getselecteduser finds in a list of every soldier, found in the table through
    // the index on the army number: the first soldier (by id) of addedbn whose army
    // number is the typed text, else the first of any battalion, else none.
    bool lookupselecteduser();
    bool updatestatus();
    bool submintusertest(const QString& id);
    // Personnel file of the soldier just examined, as now stored.
    bool exportexamineduser();

    // ---- Exports ----------------------------------------------------------------
    bool exportuserResult(const QString& armyNo, const QList<Questiondata>& answers);
    // Personnel file of `list` in Downloads (or `folder`); never replaces a file.
    bool getCsv(const UserList& list);
    bool getCsv(const UserList& list, const QString& folder);
    // The same file of every soldier in the database, read row by row while it is
    // written, so memory does not grow with their number.
    bool getCsvOfAllUsers(const QString& folder);

    // ---- Query calculator and charts ---------------------------------------------
    // The five selections back to their heading entries.
    void caldatareset();
    // The calculator on opening: selections reset, category rows reloaded, the
    // data page's current page again, and every choice list built from all soldiers.
    void startquerycalculator();
    // The cascade, run after the new selection is stored: the choices of every
    // later selection rebuilt from the soldiers matching the selections so far,
    // those selections reset, and the category choices rebuilt.
    void getfilterbybn();
    void getfilterbycoy();
    void getfilterbyrank();
    void getfilterbyservice();
    // The filter chain behind "CALCULATE" (chartMode false) and the charts (true):
    // its result becomes the data page's list, from page 0.
    bool getbnfilter(bool chartMode);
    bool getfilterbn(bool chartMode);
    bool getrankfilter();
    bool getservicefilter();
    bool getcoybyfilter();
    bool getcriteriauserfilter();
    void finaluserlistafterCal();
    // The chart of `chartBn` into chartData; with `fullReload` the company, rank,
    // service and category choices are rebuilt from that battalion first.
    bool getgraph(bool fullReload);
    // The chart page on opening: every soldier read and labelled, then the chart
    // of `chartBn` with the company, rank and service at their heading entries.
    bool startchart();
    // The chart of chartBn read afresh with only that battalion's soldiers (through the
    // index on the battalion) and the category rows stored now, then getgraph: for a
    // provider of its own on another thread, whose allUsers it replaces by them.
    bool loadchart(bool fullReload);
    // ---- Personnel import and merging installations -----------------------------
    using ImportProgress = std::function<void(const PersonnelImport::Progress&)>;
    // Stores the personnel file at `path` in one transaction: soldiers whose army
    // number (in lower case) is not stored yet are added with their battalions
    // (created once, posted strength "000"); stored soldiers take over the review
    // of their row. All rows are stored, or none: on a failure, a file that cannot
    // be read and when `cancel` is set. `progress` is called every few hundred
    // rows (the place to let the screen breathe); `cancel` is read after each row.
    // The shared state is left as it was (see pickFile).
    PersonnelImport::Outcome importPersonnel(const QString& path,
                                             const ImportProgress& progress = {},
                                             const std::atomic_bool* cancel = nullptr);
    // The same for the file's bytes, without the name test. `source` names the file
    // in the audit log.
    PersonnelImport::Outcome importPersonnelText(QByteArrayView text,
                                                 const ImportProgress& progress = {},
                                                 const std::atomic_bool* cancel = nullptr,
                                                 const QString& source = QString());
    // The import of the upload controls, once the file dialog has answered (nothing
    // when cancelled): imports the file, leaves the last soldier row's values in
    // the shared fields (addedbn included), then in every case reloads the first
    // page of personnel with its labels. The notices are the caller's to show.
    // With `reload` clear the caller reads the personnel again itself (on a thread of
    // its own).
    PersonnelImport::Outcome pickFile(const std::optional<QString>& path,
                                      const ImportProgress& progress = {},
                                      const std::atomic_bool* cancel = nullptr, bool reload = true);
    // The part of pickFile after the import: the last row's values in the shared
    // fields, then (with `reload`) the first page read again; pageIndex 0.
    void afterimport(const PersonnelImport::Outcome& outcome, bool reload);
    // Inserts one Users row from the import's shared fields.
    bool useraddbycsv();
    // Sets jcoreview to `score` and jcoanswervalue to importJcoanswervalue in row `id`.
    bool updatejcoreview(const QString& score, qint64 id);
    // Brings every soldier of another installation's database into this one, in one
    // transaction; the other file is only read. See Merge.h.
    Merge::Outcome mergeDatabase(const QString& otherPath);

    // ---- Questionnaire and criteria administration -------------------------------
    // What an import did; `message` is the notice the operator was shown.
    struct ImportOutcome {
        bool ok = false;
        qsizetype added = 0;
        qsizetype skipped = 0;
        QString message;
    };
    // Questions: the page at `offset`, deleting, the form's store and insert.
    bool getquestionsdata(int offset);
    bool deletesinglequestion(const QString& id);
    bool deleteallquestions();
    bool updatequestionvalue(const QString& id);
    bool clearquefield();
    bool queaddbycsv();
    // Number of stored questions; nothing (and a warning) when it cannot be read.
    std::optional<qint64> questioncount();
    // Imports the questionnaire file at `path` in one transaction: every new row or
    // none. Questions already stored (ignoring case) are skipped.
    ImportOutcome pickFileforques(const QString& path);
    // Writes allQuestions into Downloads (or `folder`); never replaces a file.
    bool exportqueCSV();
    bool exportqueCSV(const QString& folder);
    // Categories: the range values, adding, deleting, their file in both directions.
    void set_lowervalue(double value);
    void set_uppervalue(double value);
    void set_lastminvalue(double value);
    bool addcrteria();
    void updaterange();
    // Deletes the category row `id`.
    bool deletecriteria(const QString& id);
    bool deletecriteriatable();
    bool criaddbycsv();
    ImportOutcome pickFileforCri(const QString& path);
    // Writes criteriaList into Downloads (or `folder`); never replaces a file.
    bool exportcsv();
    bool exportcsv(const QString& folder);

    // ---- Work on a thread of its own --------------------------------------------------
    // The full path of the database file, empty when it has none (an in-memory one).
    QString databasePath() const;
    // Opens the file at `path` read-only for a provider that works on another thread.
    bool openDatabaseReadOnly(const QString& path);
    // The personnel part of the shared state, copied (lists share their records) or
    // moved out; and the same put in place of this provider's, without notifying.
    PersonnelState personnelState() const;
    PersonnelState takePersonnelState();
    void adoptPersonnelState(PersonnelState&& state);
    // Lets go of the lists of soldiers and of their army numbers before a load replaces
    // them, so that a formation is never held twice; they are freed on a helper thread.
    void releaseSoldiers();
    // What a run on a provider of its own left: whether `work` succeeded (else the
    // reason), and the personnel state it ended with.
    struct DetachedRun {
        bool ok = false;
        QString error;
        PersonnelState state;
        // The notices the run gave, in order (warning or not), and the file it wrote.
        QList<std::pair<bool, QString>> notices;
        QString exportPath;
    };
    // Runs `work` on a provider of its own, which reads the file at `path` through a
    // read-only connection and starts from `state`. Callable from any thread; the
    // records it makes belong to no one else until the result is adopted.
    // With `writes` set the connection reads and writes (one writer at a time: the
    // interface thread must not touch the database until the run is back). What it
    // records in the audit log it records as `role`.
    static DetachedRun runDetached(const QString& path, PersonnelState state,
                                   const std::function<bool(CommonProvider&)>& work,
                                   bool writes = false, const QString& role = AuditLog::NoRole);
    // Back on this provider's thread: takes over the run's personnel state (with
    // `adopt`), its file and its failure reason, gives its notices and notifies.
    void finishDetached(DetachedRun&& run, bool adopt);

    // Runs `work` in one transaction: all of its writes are stored, or none.
    // Returns what `work` returns; false (and rolled back) when it fails or throws,
    // or when the commit fails (then the whole transaction is rolled back and the
    // reason is in lastError()). Calls may nest; the outermost one commits. Every
    // write of the program goes through here: before the commit, the file at the
    // database's name must still be the file the connection opened, or nothing is
    // stored (DatabaseFile::ReplacedWhileSaving).
    template <typename Work>
    bool inTransaction(Work&& work);
    // Called just before each outermost commit (a seam: a test changes the world
    // there as another program could).
    std::function<void()> beforeCommit;

    // ---- Senior JCO review ------------------------------------------------------
    // True while a review is being stored; another submission meanwhile does nothing.
    bool isJcoReviewSaving = false;
    // Stores the review of `selecteduser` in its row (isjcoreview "1", jcoreview `score`,
    // jcoanswervalue `answers`), then in his records of allUsers and finalUserList. When
    // the page on show no longer holds him, the page is read again instead. On failure the
    // records stay as they were and the operator is told why.
    bool storejcoreview(const QString& score, const QString& answers);

    // ---- Subscales and the per-soldier report -------------------------------------
    // The stored answers of the soldier with row id `id` (loads of all soldiers leave
    // them out of the records).
    std::optional<QList<Questiondata>> answersof(qint64 id);
    // The soldier's subscales; the answers are read from his row when the record has
    // none. Nothing without subscales, or when his row cannot be read.
    std::optional<Subscales::Result> subscalesof(const UsersModal& soldier);
    // "DEPRESSION 12 MILD", "ANXIETY 3 NORMAL", "STRESS 20 MODERATE" ("—" without).
    QStringList subscalelines(const UsersModal& soldier);
    // The subscales of every soldier of a completed examination, by row id, worked
    // out from the stored answer lists one row at a time.
    std::optional<QHash<qint64, Subscales::Result>> allsubscales();
    // The subscales file of `list` (labelled records), one row per soldier, written as
    // dd-MM-yyyy-hh-mm-ssBREVANE-SUBSCALES.csv into Downloads (or `folder`); never
    // replaces a file.
    bool savesubscales(const UserList& list);
    bool savesubscales(const UserList& list, const QString& folder);
    // The same file of every soldier in the database, labelled as a load of all
    // soldiers labels them against the category rows stored now, read in one pass
    // (a few hundred soldiers held at a time) while it is written.
    bool savesubscalesofall(const QString& folder);
    // The first soldier (by id) of battalion `bn` with army number `armyNo`, with his
    // answers; nullptr (reason in lastError) when there is none.
    UserPtr findsoldier(const QString& armyNo, const QString& bn);
    // What the per-soldier report of `soldier` shows, read and labelled afresh.
    std::optional<SoldierReport> soldierreport(const UsersModal& soldier);

    // ---- Screening history ----------------------------------------------------------
    // The examinations and reviews of the soldier of battalion `bn` with army number
    // `armyNo`, newest first, labelled against today's category rows. Nothing (reason
    // in lastError) when they cannot be read.
    std::optional<History::SoldierHistory> historyof(const QString& bn, const QString& armyNo);
    // The soldiers of `soldiers` whose latest completed examination lies two or more
    // steps worse than the one before (row ids). Reads only their history.
    std::optional<QSet<qint64>> worseningof(const UserList& soldiers);
    // Whether the soldier's latest completed examination lies two or more steps worse
    // than the one before; nothing when his history cannot be read.
    std::optional<bool> isworsening(const UsersModal& soldier);
    // The data page's DUE filter: only soldiers due for screening (never examined,
    // examined at an unknown moment, or DefaultDueMonths or more months ago).
    bool dueOnly = false;
    // Row ids of the soldiers due, read by loaddue() when the filter is chosen.
    QSet<qint64> dueIds;
    bool loaddue();

    // ---- Audit log ------------------------------------------------------------------
    // Who acts, as each entry of the audit log names him: the role logged in ("user",
    // "admin", "jco"), "cli:" and the operating-system user's name for brevane-cli,
    // or "none" while nobody is logged in.
    QString auditRole = AuditLog::NoRole;
    // Appends an entry as `auditRole`. Called inside the transaction of the change it
    // records, so both are stored or neither; throws when it cannot be stored.
    void audit(const QString& action, const QString& target, const QString& detail = QString());
    // An entry that records no change of the database (a login, a released lock), in
    // a transaction of its own. False, with the reason in lastError() and on the
    // console, when it could not be stored.
    bool auditAlone(const QString& action, const QString& target,
                    const QString& detail = QString());
    // After an export's file `path` is written: its entry (the file as target). When
    // the entry cannot be stored the new file is removed again, so no export goes
    // unrecorded: then false, with the reason in lastError().
    bool recordExport(const QString& path, const QString& action, const QString& detail);
    // A login checked against the stored passwords. `role` is the role the user
    // name named (empty when it named none). A login that succeeded makes `role` the
    // role of the entries that follow.
    void recordLogin(const QString& role, bool accepted);
    // The role logged in logs out; nobody is logged in afterwards.
    void recordLogout();
    // The respondent lock let go with the examination operator's password.
    void recordLockRelease();
    // Sets the password of `secret` and records it ("PASSWORD SET" or "PASSWORD
    // CHANGED", the role only) in one transaction: the new password and its entry are
    // both kept, or neither (the old password stays). See Passwords::set.
    bool setpassword(Passwords::Secret secret, const QString& password, QString* error = nullptr);

  signals:
    void changed();
    void warningNotice(const QString& message);
    void successNotice(const QString& message);

  protected:
    // Runs a SELECT with bound parameters; rows as getdata gives them.
    std::optional<QList<Row>> selectRows(const QString& sql, const QVariantList& params,
                                         const QString& what);
    // Runs a statement with bound parameters.
    bool execute(const QString& sql, const QVariantList& params, const QString& what);
    // Shows the operator "<what>: <reason of the last failure>" as a warning.
    void reportFailure(const QString& what);
    // The list updates and the notice after a battalion's row is gone.
    void finishBnDeletion();
    bool fail(const QString& what, const std::exception& e);
    // After an update or delete of one row by id: false, with the reason, when the
    // statement matched no row (another program removed it meanwhile).
    bool changedOneRow(const QString& what);
    // Writes one export file through ExportFiles::writeNew with isExporting set, then
    // records it in the audit log as `action` with "<rows> rows" (read once the file
    // is written) and `detail`; on failure says why ("FILE NOT SAVED: ..."). `what`
    // names it on the console.
    struct ExportRecord {
        QString action;
        const qint64* rows = nullptr;
        QString detail;
    };
    bool writeExport(const QString& folder, const QString& stem, const QString& ending,
                     const ExportFiles::Content& content, const QString& what,
                     const ExportRecord& record);
    void setLastError(const QString& error) { m_lastError = error; }
    bool requireDatabase();
    // Notes where a page read from the loaded soldiers begins, for getuserpage.
    void notePageStart(bool paged, int offset, const UserList& page);
    // Labels the scores of `list` as a load of all soldiers does, against
    // criteriaList, leaving the category choices alone (calculator and charts).
    void relabelScores(const UserList& list);
    // Questionnaire and criteria files: the content of the file an import was given,
    // once its path holds `ending` (else the warning `refusal`); a refusal as notice
    // and outcome; one export written with its busy flag and notices.
    std::optional<QByteArray> readImportFile(const QString& path, const QString& ending,
                                             const QString& refusal, const QString& what,
                                             ImportOutcome& outcome);
    ImportOutcome refuseImport(const QString& message);
    bool writeExport(bool& busy, const QString& folder, const QString& stem, const QString& ending,
                     const QByteArray& data, const QString& success, const ExportRecord& record);
    // The army number and battalion of the soldier in row `id`; throws when there is
    // no such row.
    std::pair<QString, QString> soldierOf(qint64 id);
    // The insert behind useraddbycsv.
    bool insertSoldierFromFields();
    // Stores the category `name` with the range's bounds, and its log entry.
    bool storeCategory(const QString& name);
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    // The personnel import of the rows `read` hands over (from a file or a text);
    // `totalBytes` for the progress, `fileName` to name the file when reading fails,
    // `source` for the audit log's entry.
    PersonnelImport::Outcome importPersonnelRows(
        const std::function<Csv::ReadResult(const Csv::RowHandler&)>& read, qint64 totalBytes,
        const QString& fileName, const ImportProgress& progress, const std::atomic_bool* cancel,
        const QString& source);

  private:
    // Leaves a transaction whose commit failed: rolls all of it back and makes sure
    // the connection is in autocommit mode again, so later writes are stored.
    void abandonTransaction();

    QString m_lastError;
    int m_transactionDepth = 0;      // nesting of inTransaction
    bool m_ownsTransaction = false;  // the outermost level began the transaction
};

template <typename Work>
bool CommonProvider::inTransaction(Work&& work) {
    if (!beginTransaction()) {
        return false;
    }
    bool ok = false;
    try {
        ok = work();
    } catch (const std::exception& e) {
        fail(QStringLiteral("transaction"), e);
        ok = false;
    }
    if (!ok) {
        rollbackTransaction();
        return false;
    }
    return commitTransaction();
}
