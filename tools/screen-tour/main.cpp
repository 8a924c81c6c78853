// screen-tour: every screen and pop-up of the program, one picture each, for a person
// to look at. Run by scripts/screenshots under Xvfb, on the database of $HOME (passwords
// set, made-up soldiers); the window takes the whole screen, so the screen's size (and
// QT_SCALE_FACTOR) is the size looked at.
//
//   brevane-screen-tour FOLDER [STOP...]
//
// Without STOPs it walks every road; the names of the roads and pictures are printed as
// it goes. "set-passwords" is a road of its own, for a HOME without passwords. The tour
// drives the real window and its screens as an operator would, through the buttons by
// their names, and writes to the database as they do: use a throwaway HOME.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "AppFonts.h"
#include "CommonProvider.h"
#include "DataPageRules.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/BackgroundPictures.h"
#include "app/Providers.h"
#include "app/Screen.h"
#include "screens/AuditLogPage.h"
#include "screens/Chartpage.h"
#include "screens/CriteriaEVALUATION.h"
#include "screens/DataPage.h"
#include "screens/DataPageForJCO.h"
#include "screens/DataPageModel.h"
#include "screens/DataPageuser.h"
#include "screens/EnterNumber.h"
#include "screens/InstructionPage.h"
#include "screens/Questionnaire.h"
#include "screens/Selectnpage.h"
#include "screens/testpage.h"
#include "widgets/ChildPopup.h"
#include "widgets/FileDialog.h"
#include "widgets/Loading.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/ProgressPopup.h"
#include "widgets/SearchField.h"
#include "widgets/Successpopup.h"
#include "widgets/TapButton.h"

namespace {

// Walks the program's real window along fixed roads and saves a PNG at each stop. A road sets the
// user type where it needs one, moves through AppRoutes, opens pop-ups by pressing buttons or
// calling the screen's own methods, and calls shot(), which waits for settle() before it takes the
// picture. Whatever is not found or cannot be written is printed and kept in m_failed, so the tour
// goes on and main() turns it into the exit status. The roads share one window, one set of
// providers and one database, so each starts with what the earlier ones left.
class Tour {
  public:
    Tour(const QString& folder, Providers& providers, AppWindow& window)
        : m_folder(folder), m_p(providers), m_window(window) {}

    AppRoutes& routes() { return m_window.routes(); }
    CommonProvider& provider() { return m_p.commonProvider; }
    Screen* current() { return routes().current(); }

    // Runs the event loop for `ms` milliseconds.
    static void wait(int ms) {
        // A plain sleep would hold up timers, repaints and queued calls. processEvents() returns
        // early when the queue is empty, so the loop repeats it until the time is over; a slow
        // event handler can make the wait longer than asked.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    // Until no progress indicator turns and no pop-up grows (at most 15 s), then a
    // little longer for the last redraw.
    void settle() {
        QElapsedTimer clock;
        clock.start();
        // Gives work that was only just requested time to begin; otherwise the first check could
        // find everything idle before an indicator or an animation has started.
        wait(150);
        // When the 15 s are over the loop simply ends, without marking a failure, and the picture
        // shows whatever state the window is in.
        while (clock.elapsed() < 15000) {
            bool busy = false;
            // Hidden indicators stay children of the window and are found here too, so only a
            // visible one counts as busy.
            for (Loading* loading : m_window.findChildren<Loading*>()) {
                busy = busy || loading->isVisible();
            }
            for (PopupOverlay* popup : m_window.findChildren<PopupOverlay*>()) {
                busy = busy || popup->isAnimating();
            }
            // Background pictures still pending count as well, or a screen could be taken before
            // its background is there.
            busy = busy || BackgroundPictures::instance().pending() > 0;
            if (!busy) {
                break;
            }
            wait(100);
        }
        wait(250);
    }

    // Settles by itself, so callers need no wait before it. The name comes without folder or
    // extension, and a file of that name from an earlier run is replaced. A picture that cannot be
    // saved marks the tour as failed but does not end the road.
    void shot(const QString& name) {
        settle();
        if (qEnvironmentVariableIsSet("TOUR_WIDE")) {
            // Which widgets ask for more room than the window has (a debugging aid).
            const QSize room = m_window.size();
            for (QWidget* w : m_window.findChildren<QWidget*>()) {
                // The larger of the layout's wish and the explicitly set minimum is compared with
                // nine tenths of the window: in a window 1000 wide the limit is 900, so a widget
                // asking for 901 is listed and one asking for 900 is not.
                const QSize min = w->minimumSizeHint().expandedTo(w->minimumSize());
                if (w->isVisible() && (min.width() > room.width() * 9 / 10 ||
                                       min.height() > room.height() * 9 / 10)) {
                    std::printf("    wide: %s %s %dx%d\n", w->metaObject()->className(),
                                qPrintable(w->objectName()), min.width(), min.height());
                }
            }
        }
        // Under X11, window id 0 stands for the whole root window, so everything on the screen is
        // caught. On other platforms the program's window is rendered by Qt itself, and other
        // top-level windows get in only through the loop below.
        QScreen* screen = m_window.screen();
        QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb")
                              ? screen->grabWindow(0)
                              : m_window.grab();
        // Without a window manager the root does not show all of a dialog's own
        // window: each window other than the program's is drawn over it as Qt draws it.
        QPainter painter(&picture);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Tooltips are left out. Ordinary popup windows, such as an open drop-down list, still
            // pass, because testFlag() wants all bits of Qt::ToolTip and Qt::Popup lacks one of
            // them.
            if (top != &m_window && top->isVisible() && top->isWindow() &&
                !top->windowFlags().testFlag(Qt::ToolTip)) {
                painter.drawPixmap(top->geometry().topLeft(), top->grab());
            }
        }
        // The painter has to let go of the pixmap before it is saved.
        painter.end();
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!picture.save(path)) {
            std::fprintf(stderr, "screen-tour: cannot write %s\n", qPrintable(path));
            m_failed = true;
            return;
        }
        std::printf("  %s.png\n", qPrintable(name));
        // Output to a pipe or file is buffered in blocks; flushing shows each name as soon as its
        // picture exists and keeps it in order with the messages on stderr.
        std::fflush(stdout);
    }

    // Only reports and remembers the failure; the caller decides whether the road can go on. There
    // may be no current screen at all, hence the check before its name is read.
    void missing(const QString& what) {
        std::fprintf(stderr, "screen-tour: %s not found on %s\n", qPrintable(what),
                     current() ? qPrintable(current()->objectName()) : "no screen");
        m_failed = true;
    }

    // The visible button called `name`, topmost first (a pop-up's before the screen's).
    TapButton* button(const QString& name) {
        // findChildren() follows the order of the child lists, where a later sibling is stacked
        // above an earlier one, so walking backwards meets the upper button first. The name must
        // match in full, including blanks and line breaks, as in "UPDATE \nQUESTIONNAIRE".
        const QList<TapButton*> all = m_window.findChildren<TapButton*>(name);
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if ((*it)->isVisible()) {
                return *it;
            }
        }
        return nullptr;
    }

    // Settles after the click, so what the button opened is ready when this returns. False means
    // the button was not found and the failure is already recorded; callers then skip the pictures
    // that depend on it.
    bool press(const QString& name) {
        TapButton* b = button(name);
        if (!b) {
            missing(QStringLiteral("button ") + name);
            return false;
        }
        b->click();
        settle();
        return true;
    }

    // Needed after each pop-up that was pictured: one left open would cover the next picture, and
    // button() would find its buttons before those of the screen.
    void closePopups() {
        closeAllPopups(&m_window);
        settle();
    }

    // Confirms that the expected screen was reached, by its object name, before casting it to its
    // class. Callers must test the result for null: after a failed step the window may still show
    // the previous screen.
    template <typename T>
    T* screenAs(const QString& name) {
        settle();
        if (!current() || current()->objectName() != name) {
            missing(QStringLiteral("screen ") + name);
            return nullptr;
        }
        return qobject_cast<T*>(current());
    }

    // Scrolls the first scroll area of the screen with a visible scroll bar to its end.
    void scrollToEnd() {
        // Needs a current screen. Areas whose content fits have a maximum of 0 and are passed
        // over; if that is so for all of them nothing moves, and the next picture looks like the
        // one before.
        for (QAbstractScrollArea* area : current()->findChildren<QAbstractScrollArea*>()) {
            if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) {
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                break;
            }
        }
        settle();
    }

    // ---- The roads ----------------------------------------------------------------------

    void shell() {
        std::printf("shell:\n");
        routes().gotosplash();
        shot(QStringLiteral("01-splash"));
        routes().gotologin();
        shot(QStringLiteral("02-login"));
        routes().gotoLoginsuccessfulScreen();
        shot(QStringLiteral("03-login-successful"));
    }

    void setPasswords() {
        std::printf("set passwords:\n");
        routes().gotoSetPasswords();
        shot(QStringLiteral("00-set-passwords"));
    }

    void adminData() {
        std::printf("administrator, data:\n");
        // Set before the route is taken, so that the screens opened from here on find the
        // administrator as the user.
        m_p.usertype = QStringLiteral("admin");
        routes().gotodashboard(1);
        shot(QStringLiteral("10-admin-dashboard"));
        // The password gate is only pictured and closed again; the questionnaire itself is reached
        // by its route in adminQuestionnaire(). Without the button the road still goes on to the
        // data page.
        if (press(QStringLiteral("UPDATE \nQUESTIONNAIRE"))) {
            shot(QStringLiteral("11-password-gate"));
            closePopups();
        }
        routes().gotodatapage();
        auto* page = screenAs<DataPage>(QStringLiteral("DataPage"));
        if (!page) {
            return;
        }
        shot(QStringLiteral("12-data"));
        page->table()->scrollToBottom();
        shot(QStringLiteral("12-data-scrolled"));
        // Back to the first row, so that the later pictures of this page do not start from the
        // scrolled position.
        page->table()->scrollToTop();
        if (press(QStringLiteral("QUERY CALCULATOR"))) {
            shot(QStringLiteral("13-query-calculator"));
            closePopups();
        }
        if (press(QStringLiteral("GRAPHICAL ANALYSIS"))) {
            shot(QStringLiteral("14-charts"));
            closePopups();
            shot(QStringLiteral("15-data-after-charts"));
        }
        // The filter is cleared and the page given time to settle before the rows are counted,
        // because the row numbers used below must match what the table shows.
        page->resetFilter();
        settle();
        const int rows = int(page->model()->soldiers().size());
        // The self-evaluation and report cells are tapped on the first soldier with ExamStatus
        // "1". With the statuses "0", "0", "1" that is row 2; if nobody has it, examined stays -1
        // and row 0 is tapped instead. An empty table skips these stops altogether.
        int examined = -1;
        for (int r = 0; r < rows; ++r) {
            if (page->model()->soldiers()[r]->ExamStatus == QLatin1String("1")) {
                examined = r;
                break;
            }
        }
        if (rows > 0) {
            page->tapCell(0, DataPageRules::Suggestion);
            shot(QStringLiteral("16-data-suggestion"));
            closePopups();
            page->tapCell(examined >= 0 ? examined : 0, DataPageRules::SelfEvaluation);
            shot(QStringLiteral("17-data-self-evaluation"));
            closePopups();
            page->tapCell(examined >= 0 ? examined : 0, DataPageRules::ArmyNo);
            shot(QStringLiteral("18-data-report-offer"));
            closePopups();
        }
        // Only the question is wanted. The pop-up is closed without pressing its confirming
        // button, as the later stops and roads still need the soldiers.
        if (press(QStringLiteral("DELETE ALL"))) {
            shot(QStringLiteral("19-data-confirm-delete-all"));
            closePopups();
        }
        page->chooseMaritalStatus(QStringLiteral("MARRIED"));
        shot(QStringLiteral("20-data-filtered"));
        page->resetFilter();

        // The dialog is opened with show(), not exec(), so this method keeps control while it is
        // open. wait() and shot() run the event loop, in which the dialog might be destroyed; the
        // QPointer would then be null and the delete below would do nothing.
        QPointer<QFileDialog> dialog =
            FileDialog::makeOpenDialog(page, QStringLiteral("SELECT FILE"));
        dialog->show();
        wait(600);  // the folder is read in the background
        shot(QStringLiteral("21-file-dialog"));
        delete dialog;

        ProgressPopup* progress =
            ProgressPopup::open(page, QStringLiteral("UPLOADING PERSONNEL DATA"));
        // No import runs here: the pop-up is opened, filled with sample figures and closed by
        // hand, so the picture is the same in every run.
        progress->setProgress(42, 100);
        progress->setLine(QStringLiteral("42000 ROWS DONE"));
        shot(QStringLiteral("22-import-progress"));
        progress->closePopup();
        settle();
        // The result pop-up and the snack bar are raised one after the other without a wait
        // between them, so that a single picture shows both. The pop-up's callback is empty
        // because nothing has to follow it.
        childpopup(page,
                   new Successpopup(QStringLiteral("ADDED 480, UPDATED 20, SKIPPED 0"), [] {}));
        showSnackBar(QColor(0xFF4CAF50), page,
                     QStringLiteral("DATA UPLOADING PLEASE WAIT FOR SOME TIME"), 3000);
        shot(QStringLiteral("23-import-result"));
        closePopups();
        // The snack bar was given 3000 ms; waiting longer than that keeps it out of the picture of
        // the warning.
        wait(3200);
        showWarning(QStringLiteral("NO DATA TO DOWNLOAD"), page);
        shot(QStringLiteral("24-warning-notice"));
        // Gives the warning time to go before the next road takes its first picture.
        wait(2200);
    }

    void adminQuestionnaire() {
        std::printf("administrator, questionnaire and criteria:\n");
        m_p.usertype = QStringLiteral("admin");
        routes().gotodashboard(1);
        routes().gotoquestionnaire();
        auto* page = screenAs<Questionnaire>(QStringLiteral("Questionnaire"));
        if (!page) {
            return;
        }
        shot(QStringLiteral("30-questionnaire"));
        scrollToEnd();
        shot(QStringLiteral("30-questionnaire-scrolled"));
        page->openAdd();
        shot(QStringLiteral("31-questionnaire-add"));
        closePopups();
        page->openEdit(0);
        shot(QStringLiteral("32-questionnaire-edit"));
        closePopups();
        // As with the soldiers, the question is pictured and dismissed, so the questions remain
        // for the examination on the operator's road.
        page->askDeleteAll();
        shot(QStringLiteral("33-questionnaire-confirm-delete"));
        closePopups();
        routes().gotoCriteriaEVALUATION();
        if (!screenAs<CriteriaEVALUATION>(QStringLiteral("CriteriaEVALUATION"))) {
            return;
        }
        shot(QStringLiteral("34-criteria"));
        scrollToEnd();
        shot(QStringLiteral("34-criteria-scrolled"));
        routes().gotosuccesspage();
        shot(QStringLiteral("35-success-page"));
    }

    // Goes through a whole examination, from choosing the battalion to the finished test. Each
    // step builds on the one before, so a missing screen or START button ends the road. The roster
    // is a side trip: if it cannot be opened, the examination is still tried.
    void operatorRoad() {
        std::printf("examination operator:\n");
        m_p.usertype = QStringLiteral("user");
        routes().gotoSelectnpage();
        auto* select = screenAs<Selectnpage>(QStringLiteral("Selectnpage"));
        if (!select) {
            return;
        }
        shot(QStringLiteral("40-battalion-selection"));
        // The battalion used is entry 1, so the list must hold at least two names; at(1) on a
        // shorter list would be out of range.
        if (provider().bnNames.size() < 2) {
            missing(QStringLiteral("a battalion"));
            return;
        }
        select->choose(provider().bnNames.at(1));
        select->showAddForm();
        shot(QStringLiteral("41-battalion-add-form"));
        routes().gotodashboard(2);
        shot(QStringLiteral("42-operator-dashboard"));
        if (press(QStringLiteral("VIEW DATA"))) {
            auto* roster = screenAs<DataPageuser>(QStringLiteral("DataPageuser"));
            if (roster) {
                shot(QStringLiteral("43-roster"));
                scrollToEnd();
                shot(QStringLiteral("43-roster-scrolled"));
                roster->openAdd();
                shot(QStringLiteral("44-roster-add"));
                closePopups();
                roster->openEdit(0);
                shot(QStringLiteral("45-roster-edit"));
                closePopups();
                // The loop has no break, so the last row of each kind is kept: the statuses "0",
                // "1", "0", "1" give appeared = 3 and other = 2. A kind that does not occur stays
                // at -1 and its picture is left out.
                int appeared = -1;
                int other = -1;
                for (int r = 0; r < roster->rowsShown().size(); ++r) {
                    const QString status = roster->rowsShown()[r]->ExamStatus;
                    (status == QLatin1String("1") ? appeared : other) = r;
                }
                if (appeared >= 0) {
                    roster->tapStatus(appeared);
                    shot(QStringLiteral("46-roster-result-offer"));
                    closePopups();
                }
                if (other >= 0) {
                    roster->tapStatus(other);
                    shot(QStringLiteral("47-roster-status"));
                    closePopups();
                }
                roster->askRemoveAll();
                shot(QStringLiteral("48-roster-confirm-remove-all"));
                closePopups();
            }
            // Leaves the roster for the dashboard again, where the START button is looked for
            // next.
            routes().back();
            settle();
        }
        if (!press(QStringLiteral("START\nEXAMINATION"))) {
            return;
        }
        auto* enter = screenAs<EnterNumber>(QStringLiteral("EnterNumber"));
        if (!enter) {
            return;
        }
        QString armyNo;
        // Prefers a soldier of the chosen battalion whose ExamStatus is not "1", that is, one
        // whose examination is still open; the first match is taken.
        for (const UserPtr& u : provider().finalUserList) {
            if (u->bn == provider().addedbn && u->ExamStatus != QLatin1String("1")) {
                armyNo = u->army_no;
                break;
            }
        }
        // The roster reads only its page: any number the screen offers will do then.
        if (armyNo.isEmpty() && !provider().armyNoList.isEmpty()) {
            armyNo = provider().armyNoList.constFirst();
        }
        // The number goes into the provider's text controller rather than through key presses, and
        // has to be there before proceed(). If no number was found the text is empty, and the
        // check for InstructionPage shows whether the program went on.
        provider().enterarynoctr.setText(armyNo);
        shot(QStringLiteral("50-army-number"));
        enter->proceed();
        auto* instructions = screenAs<InstructionPage>(QStringLiteral("InstructionPage"));
        if (!instructions) {
            return;
        }
        // Consent is ticked before proceed(); should the program still refuse to go on, the check
        // for testpage reports it as a missing screen.
        instructions->consentBox()->setChecked(true);
        shot(QStringLiteral("51-instructions"));
        instructions->proceed();
        auto* exam = screenAs<testpage>(QStringLiteral("testpage"));
        if (!exam) {
            return;
        }
        // An answer for the picture only; the first round of the loop below chooses again on the
        // same question.
        exam->choose(1);
        shot(QStringLiteral("52-examination"));
        // Answers run through 0, 1, 2, 3 and start again, so the sixth question (guard 5) gets 1.
        // The loop normally ends when the page is no longer a question; the limit of 200 keeps the
        // tour from hanging if next() does not move on.
        for (int guard = 0; guard < 200 && exam->page() == ExamRules::Page::Question; ++guard) {
            exam->choose(guard % 4);
            exam->next();
        }
        settle();
        // The loan answers are written straight into the provider, which does not by itself tell
        // the screen; notifyListeners() does, so it must come after both values and before the
        // picture. The SIM count below follows the same order.
        provider().selectedLoanCount = QStringLiteral("2");
        provider().loanAboutCtrl.setText(QStringLiteral("ghar ke liye"));
        provider().notifyListeners();
        shot(QStringLiteral("53-examination-loans"));
        exam->next();
        provider().selectedSimCount = QStringLiteral("1");
        provider().notifyListeners();
        shot(QStringLiteral("54-examination-sim"));
        exam->next();
        shot(QStringLiteral("55-examination-suggestion"));
        exam->finish();
        shot(QStringLiteral("56-examination-complete"));
        closePopups();
    }

    // Some numbers here, 17 and 18, also occur in adminData(). The rest of each name differs, so
    // neither road overwrites the other's pictures.
    void adminAudit() {
        std::printf("administrator, audit log:\n");
        m_p.usertype = QStringLiteral("admin");
        routes().gotodashboard(1);
        routes().gotoauditlog();
        auto* log = screenAs<AuditLogPage>(QStringLiteral("AuditLogPage"));
        if (!log) {
            return;
        }
        shot(QStringLiteral("17-audit-log"));
        log->nextPage();
        settle();
        shot(QStringLiteral("17-audit-log-next"));
        log->verifyLog();
        // settle() knows nothing of the verification, so it is awaited here: at most 150 rounds of
        // 100 ms, about 15 s. After that the picture is taken even if it is still running.
        for (int guard = 0; guard < 150 && log->isVerifying(); ++guard) {
            wait(100);
        }
        settle();
        shot(QStringLiteral("18-audit-log-verified"));
        closePopups();
        routes().back();
        settle();
    }

    void jcoRoad() {
        std::printf("senior JCO:\n");
        m_p.usertype = QStringLiteral("jco");
        routes().gotoDataPageForJCO();
        auto* list = screenAs<DataPageForJCO>(QStringLiteral("DataPageForJCO"));
        if (!list) {
            return;
        }
        shot(QStringLiteral("60-jco-list"));
        scrollToEnd();
        shot(QStringLiteral("60-jco-list-scrolled"));
        // Stands in for picking a soldier from the list, and must be set before the instruction
        // and rating screens are opened. The emptiness check comes first because first() on an
        // empty list is invalid; with no soldier the selection is null.
        provider().selecteduser =
            provider().finalUserList.isEmpty() ? nullptr : provider().finalUserList.first();
        routes().gotoJcoInstructionPage();
        shot(QStringLiteral("61-jco-instructions"));
        routes().gotoQuestionnaireForJco();
        shot(QStringLiteral("62-jco-rating"));
        scrollToEnd();
        shot(QStringLiteral("62-jco-rating-end"));
    }

    bool failed() const { return m_failed; }

  private:
    QString m_folder;
    // Both belong to main() and must outlive the tour, which only refers to them.
    Providers& m_p;
    AppWindow& m_window;
    // Set by shot() and missing() and not reset, so one failure anywhere decides the exit status
    // of the whole run.
    bool m_failed = false;
};

}  // namespace

// Sets up the application as the tour needs it, then walks the roads in the order given. The
// status is 2 for a missing folder or an unknown road, 1 if a road could not find or save
// something, and 0 otherwise.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt derives its standard data and settings locations from these two names, so they are set
    // before the providers and the window are created.
    QApplication::setApplicationName(QStringLiteral("Brevane Support System"));
    QApplication::setOrganizationName(QStringLiteral("Brevane"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    loadAppFonts();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: brevane-screen-tour FOLDER [STOP...]\n");
        return 2;
    }
    const QString folder = args.first();
    // The result is not checked here; if the folder cannot be made, shot() reports it when the
    // first picture fails to save.
    QDir().mkpath(folder);
    QStringList roads = args.mid(1);
    if (roads.isEmpty()) {
        roads = {QStringLiteral("shell"),
                 QStringLiteral("admin-data"),
                 QStringLiteral("admin-questionnaire"),
                 QStringLiteral("admin-audit"),
                 QStringLiteral("operator"),
                 QStringLiteral("jco")};
    }

    // Declared before the window and the tour, which both refer to it, so it is destroyed after
    // them.
    Providers providers;
    // The splash stays until the tour moves on; the login waits are none.
    AppWindow window(providers, Delays{3600 * 1000, 0, 0});
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
    Tour tour(folder, providers, window);
    // The database is opened by the splash screen, as in the program.
    window.routes().gotosplash();
    // Needed even when a single road such as "jco" is asked for: the roads go straight to their
    // screens and rely on what the splash screen has set up.
    tour.settle();

    // The functions capture the tour by reference, which holds because they are called only here
    // in main().
    const QHash<QString, std::function<void()>> road = {
        {QStringLiteral("shell"), [&] { tour.shell(); }},
        {QStringLiteral("set-passwords"), [&] { tour.setPasswords(); }},
        {QStringLiteral("admin-data"), [&] { tour.adminData(); }},
        {QStringLiteral("admin-questionnaire"), [&] { tour.adminQuestionnaire(); }},
        {QStringLiteral("admin-audit"), [&] { tour.adminAudit(); }},
        {QStringLiteral("operator"), [&] { tour.operatorRoad(); }},
        {QStringLiteral("jco"), [&] { tour.jcoRoad(); }},
    };
    for (const QString& name : roads) {
        // Looking up an unknown name in the constant hash would give an empty function, and
        // calling that throws. Names are checked one at a time, so the roads before a misspelt one
        // have already been walked when the tour stops.
        if (!road.contains(name)) {
            std::fprintf(stderr, "screen-tour: no road %s\n", qPrintable(name));
            return 2;
        }
        road[name]();
    }
    return tour.failed() ? 1 : 0;
}
