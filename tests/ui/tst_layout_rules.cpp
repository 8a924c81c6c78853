// The rules of the screens' layout that a change can break, checked on real screens at
// the window sizes they must suit: headings and values whole, evaluation labels whole
// in a wide window, FINISH clear of the cards, the roster's headings in view while its
// rows scroll, the program's own scroll bars everywhere, a deleting button in line with
// its neighbours, content of a comfortable width in a wide window, and every control
// reachable on a scaled screen.
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "AppFonts.h"
#include "DataPageRules.h"
#include "Schema.h"
#include "UiHarness.h"
#include "WindowSizes.h"
#include "screens/Chartpage.h"
#include "screens/CriteriaEVALUATION.h"
#include "screens/DataPage.h"
#include "screens/DataPageForJCO.h"
#include "screens/DataPageuser.h"
#include "screens/QuestionnaireForJco.h"
#include "screens/testpage.h"
#include "widgets/AppStyle.h"
#include "widgets/CellTable.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/DataHeaderView.h"
#include "widgets/DataWidget.h"
#include "widgets/Datalistwidget.h"
#include "widgets/FileDialog.h"
#include "widgets/InputFormField.h"
#include "widgets/MyButton.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace {

const QString kBn = QStringLiteral("14 RAJPUTANA RIFLES");

// Ten soldiers with the longest usual values: army numbers with a dash, every marital
// status, the examination left midway, the longest labels of both evaluations.
void addSoldiers(CommonProvider& p, int count = 10) {
    const QStringList marital{"UNMARRIED", "SEPARATED", "DIVORCED", "MARRIED"};
    for (int i = 0; i < count; ++i) {
        QVERIFY(p.insertdata(Schema::Users, {{"army_no", QStringLiteral("JC-75625%1C").arg(i)},
                                             {"rank", "NB SUB"},
                                             {"name", "CHANDRASHEKHAR RAGHUVANSHI"},
                                             {"coy_sqn_bty", "HQ COY"},
                                             {"bn", kBn},
                                             {"service", "21"},
                                             {"dt_of_indn", "28 Aug 2005"},
                                             {"med_cat", "SHAPE 1"},
                                             {"leave", "50"},
                                             {"marital_staus", marital[i % 4]},
                                             {"ExamStatus", i % 2 ? "1" : "2"},
                                             {"score", i % 2 ? "100" : "0"},
                                             {"isjcoreview", "1"},
                                             {"jcoreview", "5.00"},
                                             {"jcoanswervalue", "1,1,1,1,1,1"}}));
    }
    QVERIFY(p.insertdata(Schema::Bataliyan, {{"bnname", kBn}, {"postedstr", "800"}}));
}

// Opens a screen as its role reaches it and waits for its first load.
Screen* openScreen(UiHarness& h, const QString& name) {
    CommonProvider& p = h.provider();
    if (name == QLatin1String("DataPage")) {
        h.providers.usertype = QStringLiteral("admin");
        h.routes().gotodatapage();
    } else if (name == QLatin1String("DataPageuser")) {
        h.providers.usertype = QStringLiteral("user");
        p.addedbn = kBn;
        h.routes().gotodatapageuser();
    } else if (name == QLatin1String("DataPageForJCO")) {
        h.providers.usertype = QStringLiteral("jco");
        h.routes().gotoDataPageForJCO();
    } else if (name == QLatin1String("QuestionnaireForJco")) {
        h.providers.usertype = QStringLiteral("jco");
        p.getuserdata(0, true);
        p.selecteduser = p.finalUserList.value(0);
        h.routes().gotoQuestionnaireForJco();
    } else if (name == QLatin1String("testpage")) {
        h.providers.usertype = QStringLiteral("user");
        p.addedbn = kBn;
        p.getuserdata(0, true);
        p.selecteduser = p.finalUserList.value(0);
        h.routes().gototestpage();
    } else if (name == QLatin1String("Questionnaire")) {
        h.providers.usertype = QStringLiteral("admin");
        h.routes().gotoquestionnaire();
    } else if (name == QLatin1String("CriteriaEVALUATION")) {
        h.providers.usertype = QStringLiteral("admin");
        h.routes().gotoCriteriaEVALUATION();
    } else if (name == QLatin1String("Dashboard")) {
        h.providers.usertype = QStringLiteral("admin");
        h.routes().gotodashboard(1);
    } else if (name == QLatin1String("Selectnpage")) {
        h.providers.usertype = QStringLiteral("user");
        h.routes().gotoSelectnpage();
    } else if (name == QLatin1String("LoginScreen")) {
        h.routes().gotologin();
    }
    if (!h.waitForScreen(name)) {
        return nullptr;
    }
    if (auto* data = qobject_cast<DataPage*>(h.current());
        data && !QTest::qWaitFor([&] { return data->isLoaded(); })) {
        return nullptr;
    }
    // The loads after the first frame, and the redraws they ask for.
    for (int i = 0; i < 3; ++i) {
        UiHarness::settle();
        QTest::qWait(0);
    }
    return h.current();
}

// True when `lines` show `text` whole: no line cut with an ellipsis and no word broken
// over two lines.
bool wordsWhole(const QStringList& lines, const QString& text) {
    if (!lines.isEmpty() && lines.last().endsWith(QChar(0x2026))) {
        return false;
    }
    return lines.join(QLatin1Char(' ')).simplified() == text.simplified();
}

QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace

class TestLayoutRules : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(loadAppFonts()); }
    void headingsAndValuesWhole_data();
    void headingsAndValuesWhole();
    void evaluationLabelsWholeInAWideWindow_data();
    void evaluationLabelsWholeInAWideWindow();
    void finishNeverOverACard_data();
    void finishNeverOverACard();
    void rosterHeadingsStayInView();
    void everyScrollBarIsTheProgramsOwn();
    void deletingButtonsInLineWithTheirNeighbours_data();
    void deletingButtonsInLineWithTheirNeighbours();
    void wideWindowKeepsContentComfortable();
    void formRowsEvenlySpaced();
    void minimumWindowFollowsTheScreen();
    void scaledScreenKeepsControlsReachable_data();
    void scaledScreenKeepsControlsReachable();
    void setPasswordsRolesWhole_data();
    void setPasswordsRolesWhole();
};

void TestLayoutRules::headingsAndValuesWhole_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    for (const char* screen : {"DataPage", "DataPageuser", "DataPageForJCO"}) {
        for (const QSize size : {QSize(1024, 640), QSize(1280, 720), QSize(1920, 1080)}) {
            QTest::addRow("%s %dx%d", screen, size.width(), size.height())
                << QString::fromLatin1(screen) << size;
        }
    }
}

// Every heading whole (on up to three lines), and every usual value with its words
// whole: no "SUGGESTION / S", no army number or "UNMARRIED" broken.
void TestLayoutRules::headingsAndValuesWhole() {
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    UiHarness h;
    addSoldiers(h.provider());
    h.window.resize(size);
    Screen* shown = openScreen(h, screen);
    QVERIFY(shown);

    if (auto* page = qobject_cast<DataPage*>(shown)) {
        auto* header = qobject_cast<DataHeaderView*>(page->table()->horizontalHeader());
        auto* delegate = qobject_cast<DataCellDelegate*>(page->table()->itemDelegate());
        QVERIFY(header && delegate);
        const QAbstractItemModel* model = page->table()->model();
        QCOMPARE(model->rowCount(), 10);
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(wordsWhole(header->linesOf(c), heading),
                     qPrintable(heading + ": " + header->linesOf(c).join(" | ")));
            // The free texts may be cut; the evaluation labels are tested in a wide window.
            if (c == DataPageRules::Suggestion || c == DataPageRules::Loans ||
                c == DataPageRules::Sim || DataPageRules::isEvaluation(c)) {
                continue;
            }
            const QString value = model->index(0, c).data().toString();
            const QStringList lines = delegate->linesFor(value, page->table()->columnWidth(c), 2);
            QVERIFY2(wordsWhole(lines, value), qPrintable(value + ": " + lines.join(" | ")));
        }
        return;
    }
    auto* table = shown->findChild<CellTable*>();
    QVERIFY(table);
    for (int c = 0; c < table->columnCount(); ++c) {
        ElidedText* heading = table->headingAt(c)->label();
        const QStringList lines = heading->linesFor(heading->width());
        QVERIFY2(wordsWhole(lines, heading->text()),
                 qPrintable(heading->text() + ": " + lines.join(" | ")));
        Datalistwidget* cell = table->cellAt(0, c);
        QVERIFY(cell->isVisible());
        if (ElidedText* value = cell->label()) {
            const QStringList shownLines = value->linesFor(value->width());
            QVERIFY2(wordsWhole(shownLines, value->text()),
                     qPrintable(value->text() + ": " + shownLines.join(" | ")));
        }
    }
}

void TestLayoutRules::evaluationLabelsWholeInAWideWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1600x1000") << QSize(1600, 1000);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// "EXTREMELY SEVERE STRESS" and "EXAM LEFT IN MID WAY" whole on their one line.
void TestLayoutRules::evaluationLabelsWholeInAWideWindow() {
    QFETCH(QSize, size);
    UiHarness h;
    addSoldiers(h.provider());
    h.window.resize(size);
    auto* page = qobject_cast<DataPage*>(openScreen(h, QStringLiteral("DataPage")));
    QVERIFY(page);
    auto* delegate = qobject_cast<DataCellDelegate*>(page->table()->itemDelegate());
    const QAbstractItemModel* model = page->table()->model();
    QStringList labels;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (const int c : {DataPageRules::SelfEvaluation, DataPageRules::JcoEvaluation}) {
            const QString label = model->index(r, c).data().toString();
            labels << label;
            const QStringList lines = delegate->linesFor(label, page->table()->columnWidth(c), 1);
            QCOMPARE(lines, QStringList{label});
        }
    }
    QVERIFY(labels.contains(QStringLiteral("EXTREMELY SEVERE STRESS")));
    QVERIFY(labels.contains(QStringLiteral("EXAM LEFT IN MID WAY")));
}

void TestLayoutRules::finishNeverOverACard_data() {
    windowSizes();
}

// At the top of the form and scrolled to its end, FINISH lies clear of every card.
void TestLayoutRules::finishNeverOverACard() {
    QFETCH(QSize, size);
    UiHarness h;
    addSoldiers(h.provider(), 1);
    h.window.resize(size);
    Screen* form = openScreen(h, QStringLiteral("QuestionnaireForJco"));
    QVERIFY(form);
    auto* finish = form->findChild<TapButton*>(QStringLiteral("FINISH"));
    QVERIFY(finish && finish->isVisible());
    QVERIFY(h.window.rect().contains(inWindow(finish)));
    QScrollArea* scroll = form->findChild<QScrollArea*>();
    QVERIFY(scroll);
    for (const bool atEnd : {false, true}) {
        scroll->verticalScrollBar()->setValue(atEnd ? scroll->verticalScrollBar()->maximum() : 0);
        UiHarness::settle();
        const QRect viewport = inWindow(scroll->viewport());
        for (int q = 1; q <= 6; ++q) {
            auto* card = form->findChild<QWidget*>(QStringLiteral("card%1").arg(q));
            QVERIFY(card);
            const QRect seen = inWindow(card).intersected(viewport);
            QVERIFY2(!seen.intersects(inWindow(finish)),
                     qPrintable(QStringLiteral("card %1 under FINISH").arg(q)));
        }
    }
}

// In a short window the rows scroll under the headings, which stay where they are.
void TestLayoutRules::rosterHeadingsStayInView() {
    UiHarness h;
    addSoldiers(h.provider());
    h.window.resize(AppWindow::kDesignedMinimum);
    Screen* roster = openScreen(h, QStringLiteral("DataPageuser"));
    QVERIFY(roster);
    auto* table = roster->findChild<CellTable*>();
    QVERIFY(table);
    QScrollBar* bar = table->rowsArea()->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the ten rows fit the smallest window: nothing to scroll");
    const QRect before = inWindow(table->headingRow());
    bar->setValue(bar->maximum());
    UiHarness::settle();
    QVERIFY(table->headingRow()->isVisible());
    QCOMPARE(inWindow(table->headingRow()), before);
    QVERIFY(before.bottom() < inWindow(table->rowsArea()).top());
    // The first row has gone up under the headings.
    QVERIFY(inWindow(table->cellAt(0, 0)).bottom() < inWindow(table->rowsArea()).top());
}

// Every scroll bar of every list, form and dialog is drawn by the program's style, not
// Qt's default: the style the bar is drawn with gives it the program's thickness.
void TestLayoutRules::everyScrollBarIsTheProgramsOwn() {
    UiHarness h;
    addSoldiers(h.provider(), 30);
    h.window.resize(AppWindow::kDesignedMinimum);
    const auto checkBars = [](QWidget* top, const QString& where) {
        const QList<QScrollBar*> bars = top->findChildren<QScrollBar*>();
        QVERIFY2(!bars.isEmpty(), qPrintable(where));
        for (QScrollBar* bar : bars) {
            const int extent = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
            // Named by the list or area it scrolls.
            QWidget* owner = bar->parentWidget();
            while (owner && !qobject_cast<QAbstractScrollArea*>(owner)) {
                owner = owner->parentWidget();
            }
            QVERIFY2(extent == AppStyle::kScrollBarWidth,
                     qPrintable(QStringLiteral("%1: the bar of %2 %3 is %4 thick")
                                    .arg(where, owner ? owner->metaObject()->className() : "?",
                                         owner ? owner->objectName() : QString())
                                    .arg(extent)));
        }
    };
    for (const char* name : {"DataPage", "DataPageuser", "DataPageForJCO", "Questionnaire",
                             "CriteriaEVALUATION", "testpage", "QuestionnaireForJco"}) {
        Screen* screen = openScreen(h, QString::fromLatin1(name));
        QVERIFY2(screen, name);
        checkBars(&h.window, QString::fromLatin1(name));
    }
    // The pop-ups inside the window, and the file dialog, a window of its own.
    auto* roster = qobject_cast<DataPageuser*>(openScreen(h, QStringLiteral("DataPageuser")));
    QVERIFY(roster);
    roster->openAdd();
    UiHarness::settle();
    QVERIFY(topmostPopup(&h.window));
    checkBars(topmostPopup(&h.window), QStringLiteral("the soldier's form"));
    closeAllPopups(&h.window);
    QFileDialog* dialog = FileDialog::makeOpenDialog(roster, QStringLiteral("SELECT FILE"));
    dialog->show();
    UiHarness::settle();
    checkBars(dialog, QStringLiteral("the file dialog"));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    delete dialog;
}

void TestLayoutRules::deletingButtonsInLineWithTheirNeighbours_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("deleting");
    QTest::addColumn<QString>("neighbour");
    QTest::newRow("data page") << "DataPage"
                               << "DELETE ALL"
                               << "RESET FILTER";
    QTest::newRow("roster") << "DataPageuser"
                            << "REMOVE ALL"
                            << "SAVE ALL";
    QTest::newRow("criteria") << "CriteriaEVALUATION"
                              << "REMOVE ALL"
                              << "IMPORT CRITERIA";
    QTest::newRow("questionnaire") << "Questionnaire"
                                   << "DELETE QUESTIONNAIRE"
                                   << "IMPORT QUESTION";
}

// The same button as its neighbours, only red: the same height, top and corners.
void TestLayoutRules::deletingButtonsInLineWithTheirNeighbours() {
    QFETCH(QString, screen);
    QFETCH(QString, deleting);
    QFETCH(QString, neighbour);
    UiHarness h;
    addSoldiers(h.provider());
    Screen* shown = openScreen(h, screen);
    QVERIFY(shown);
    auto* red = shown->findChild<MyButton*>(deleting);
    auto* beside = shown->findChild<MyButton*>(neighbour);
    QVERIFY2(red && beside, "both are the program's one button");
    QVERIFY(red->isVisible() && beside->isVisible());
    QCOMPARE(inWindow(red).top(), inWindow(beside).top());
    QCOMPARE(red->height(), beside->height());
    QVERIFY(red->buttonStyle().danger);
    QVERIFY(!beside->buttonStyle().danger);
    QCOMPARE(red->buttonStyle().radius, beside->buttonStyle().radius);
}

// In a wide window the examination page keeps to a comfortable width, centred, with
// each option's square near its text; the criteria screen's definition panel is as
// high as what it holds.
void TestLayoutRules::wideWindowKeepsContentComfortable() {
    UiHarness h;
    addSoldiers(h.provider(), 1);
    h.window.resize(1920, 1080);
    Screen* exam = openScreen(h, QStringLiteral("testpage"));
    QVERIFY(exam);
    auto* band = exam->findChild<QWidget*>(QStringLiteral("header"));
    QVERIFY(band && band->isVisible());
    const QRect shown = inWindow(band);
    QVERIFY2(shown.width() <= 1180, qPrintable(QString::number(shown.width())));
    QVERIFY(qAbs(shown.left() - (h.window.width() - shown.right() - 1)) <= 2);
    auto* option = exam->findChild<QWidget*>(QStringLiteral("option A."));
    QVERIFY(option && option->isVisible());
    QVERIFY2(option->width() < shown.width() * 2 / 3,
             qPrintable(QStringLiteral("the option row is %1 wide").arg(option->width())));

    Screen* criteria = openScreen(h, QStringLiteral("CriteriaEVALUATION"));
    QVERIFY(criteria);
    auto* define = criteria->findChild<QWidget*>(QStringLiteral("DEFINE CATEGORY"));
    auto* listed = criteria->findChild<QWidget*>(QStringLiteral("CATEGORIES DEFINED"));
    QVERIFY(define && listed);
    QCOMPARE(define->height(), define->sizeHint().height());
    QVERIFY(listed->height() > define->height());
}

// The soldier's form: drop-downs as tall as the entries beside them, rows evenly spaced.
void TestLayoutRules::formRowsEvenlySpaced() {
    UiHarness h;
    addSoldiers(h.provider(), 1);
    auto* roster = qobject_cast<DataPageuser*>(openScreen(h, QStringLiteral("DataPageuser")));
    QVERIFY(roster);
    roster->openAdd();
    UiHarness::settle();
    QWidget* form = topmostPopup(&h.window)->findChild<QWidget*>(QStringLiteral("form"));
    QVERIFY(form);
    for (CustomDropdown* dropdown : form->findChildren<CustomDropdown*>()) {
        QCOMPARE(dropdown->height(), InputFormField::kBoxHeight);
    }
    // The first field of each row: RANK, COY/SQN/BTY, DATE OF INDN, the marital status.
    QList<int> tops;
    for (const char* first : {"rankCtrl", "coyCtrl", "dateOfIndnCtrl", "MARRIED"}) {
        auto* field = form->findChild<QWidget*>(QString::fromLatin1(first));
        QVERIFY2(field, first);
        tops << field->mapTo(form, QPoint(0, 0)).y();
    }
    QCOMPARE(tops[1] - tops[0], tops[2] - tops[1]);
    QCOMPARE(tops[2] - tops[1], tops[3] - tops[2]);
}

// The smallest window the screens are laid out for, unless the screen is smaller.
void TestLayoutRules::minimumWindowFollowsTheScreen() {
    UiHarness h;
    const QSize room = h.window.screen()->availableGeometry().size();
    QCOMPARE(h.window.minimumSize(), AppWindow::kDesignedMinimum.boundedTo(room));
}

void TestLayoutRules::scaledScreenKeepsControlsReachable_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("controls");
    // 1920x1080 at a scale factor of 2, and 1366x768 at 1.5, less a task bar.
    for (const QSize size : {QSize(960, 540), QSize(910, 480)}) {
        const auto row = [&](const char* screen, const QStringList& controls) {
            QTest::addRow("%s %dx%d", screen, size.width(), size.height())
                << size << QString::fromLatin1(screen) << controls;
        };
        row("LoginScreen", {"LOG IN"});
        row("Dashboard", {"LOGOUT", "VIEW DATA", "UPDATE QUESTIONNAIRE"});
        row("DataPage", {"LOGOUT", "DELETE ALL", "GRAPHICAL ANALYSIS", "Next", "count"});
        row("DataPageuser", {"LOGOUT", "REMOVE ALL", "Next", "count"});
        row("DataPageForJCO", {"LOGOUT", "EXPORT", "Next"});
        row("QuestionnaireForJco", {"LOGOUT", "FINISH"});
        row("testpage", {"LOGOUT", "NEXT"});
        row("Questionnaire", {"LOGOUT", "UPLOAD QUESTIONNAIRE", "SET CRITERIA"});
        row("CriteriaEVALUATION", {"LOGOUT", "REMOVE ALL", "SAVE AS JSON", "FINISH"});
    }
}

// On a scaled screen every control can be brought into the window, whole: the screen
// tightens, or the window scrolls to it.
void TestLayoutRules::scaledScreenKeepsControlsReachable() {
    QFETCH(QSize, size);
    QFETCH(QString, screen);
    QFETCH(QStringList, controls);
    UiHarness h;
    addSoldiers(h.provider(), 30);
    // The offscreen screen is larger than a scaled one: the window is made as small.
    h.window.setMinimumSize(size);
    h.window.resize(size);
    Screen* shown = openScreen(h, screen);
    QVERIFY(shown);
    QCOMPARE(h.window.size(), size);
    auto* scroll = h.window.findChild<QScrollArea*>(QStringLiteral("screenScroll"));
    QVERIFY(scroll);
    for (const QString& name : controls) {
        QWidget* control = nullptr;
        for (QWidget* candidate : shown->findChildren<QWidget*>(name)) {
            if (candidate->isVisible()) {
                control = candidate;
            }
        }
        QVERIFY2(control, qPrintable(name));
        scroll->ensureWidgetVisible(control, 0, 0);
        UiHarness::settle();
        QVERIFY2(h.window.rect().contains(inWindow(control)),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                .arg(name)
                                .arg(inWindow(control).x())
                                .arg(inWindow(control).y())
                                .arg(control->width())
                                .arg(control->height())));
    }
}

// The names of the roles on SET PASSWORDS, "QUESTIONNAIRE" the longest, each on one
// line at the smallest window and at the usual ones.
void TestLayoutRules::setPasswordsRolesWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x640") << QSize(1024, 640);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestLayoutRules::setPasswordsRolesWhole() {
    QFETCH(QSize, size);
    UiHarness h;
    h.window.resize(size);
    h.routes().gotoSetPasswords();
    QVERIFY(h.waitForScreen(QStringLiteral("SetPasswordsScreen")));
    UiHarness::settle();
    const QStringList names{"USER", "ADMIN", "JCO", "QUESTIONNAIRE"};
    QList<ElidedText*> roles;
    for (ElidedText* text : h.current()->findChildren<ElidedText*>()) {
        if (names.contains(text->text())) {
            roles << text;
        }
    }
    QCOMPARE(roles.size(), 4);
    for (const ElidedText* role : roles) {
        const QStringList lines = role->linesFor(role->width());
        QVERIFY2(lines == QStringList{role->text()}, qPrintable(lines.join(" | ")));
    }
}

QTEST_MAIN(TestLayoutRules)
#include "tst_layout_rules.moc"
