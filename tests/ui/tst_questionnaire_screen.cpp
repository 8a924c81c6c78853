// The questionnaire screen and its form, driven as the administrator drives them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "AppFonts.h"
#include "UiHarness.h"
#include "screens/Questionnaire.h"
#include "screens/Questionnaireadd.h"
#include "widgets/Datalistwidget.h"
#include "widgets/FileDialog.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/Loading.h"
#include "widgets/Nodata.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace {

// Makes the user an administrator before going to the route, since the screen is opened for that
// user type. Gives null when the screen never comes up, or when the current screen is of another
// class, so each test checks the result before using it.
Questionnaire* openQuestionnaire(UiHarness& h) {
    h.providers.usertype = QStringLiteral("admin");
    QApplication::setActiveWindow(&h.window);
    h.routes().gotoquestionnaire();
    if (!h.waitForScreen(QStringLiteral("Questionnaire"))) {
        return nullptr;
    }
    UiHarness::settle();
    return qobject_cast<Questionnaire*>(h.current());
}

// The text under the table, such as "10 Out Of 42": the rows reached so far, then the rows stored.
// The label is used without a null check, so the screen must have a child named "count".
QString countLine(Questionnaire* screen) {
    return screen->findChild<ElidedText*>(QStringLiteral("count"))->text();
}

// A widget that is missing counts as not visible, so a negated check passes both for a hidden
// button and for one that was never built. QWidget::isVisible also needs every ancestor to be
// shown.
bool visible(QWidget* parent, const QString& name) {
    auto* widget = parent->findChild<QWidget*>(name);
    return widget && widget->isVisible();
}

// Serial number and question of each row on show.
QStringList rows(Questionnaire* screen) {
    // A page has ten row slots. Slots without a question stay in the table but hidden, so
    // visibility of the first cell decides which rows count. Serial and question are joined by one
    // space, which lets paging() cut the serial off again.
    QStringList out;
    for (int r = 0; r < 10; ++r) {
        if (screen->cellAt(r, 0)->isVisible()) {
            out << screen->cellAt(r, 0)->text() + QLatin1Char(' ') + screen->cellAt(r, 1)->text();
        }
    }
    return out;
}

// Asks the database, not the screen, so a test can tell what was stored from what is displayed.
// The number comes back as text and is compared with strings such as "42".
QString count(CommonProvider& p) {
    return scalar(p, QStringLiteral("SELECT count(*) FROM Questionnaire"));
}

// With no row given it opens the form for adding; otherwise editRow is the zero-based row on the
// current page, not a question id. The form is looked for in the topmost pop-up only, and null
// means that no pop-up opened or that it holds something else.
Questionnaireadd* openForm(UiHarness& h, Questionnaire* screen, int editRow = -1) {
    if (editRow < 0) {
        click(screen, QStringLiteral("UPLOAD QUESTIONNAIRE"));
    } else {
        // The search starts at the action cell of this row, because the icon's name alone does not
        // tell one row from another.
        QTest::mouseClick(
            screen->cellAt(editRow, Questionnaire::kActionColumn)->findChild<IconButton*>("edit"),
            Qt::LeftButton);
        UiHarness::settle();
    }
    PopupOverlay* popup = topmostPopup(&h.window);
    return popup ? popup->findChild<Questionnaireadd*>() : nullptr;
}

// Fields are named after the controller they edit, for example "labelACtrl". Callers use the
// result at once, so a wrong name ends in a null pointer rather than in a failed comparison.
InputFormField* entry(QWidget* form, const QString& name) {
    return form->findChild<InputFormField*>(name);
}

// Row is zero-based on the current page. Events are settled before returning, so that a dialog
// opened by the tap can be looked up straight away.
void tapIcon(Questionnaire* screen, int row, const QString& icon) {
    QTest::mouseClick(
        screen->cellAt(row, Questionnaire::kActionColumn)->findChild<IconButton*>(icon),
        Qt::LeftButton);
    UiHarness::settle();
}

}  // namespace

// Each test builds its own UiHarness and so begins with its own 42 seeded questions, with ids 1 to
// 42. Most tests check three places after an action: the table in the database, the widgets on the
// screen and the notices given to the user.
class TestQuestionnaireScreen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { loadAppFonts(); }
    void paging_data();
    void paging();
    void opensOnTheFirstPage();
    void formRulesAndAdding();
    void editKeepsAnApostrophe();
    void deleteOne();
    void deleteAllThenDownload();
    void importThroughTheDialog();
    void onToTheCriteria();
};

// Both cases tap Next four times and arrive at the fifth page. With 42 questions it holds serials
// 41 and 42; with exactly 40 it is empty, because Next is still offered on the full fourth page.
void TestQuestionnaireScreen::paging_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("lastPage");
    QTest::addColumn<QString>("lastCount");
    QTest::newRow("42") << 42 << QStringList{"41", "42"} << "42 Out Of 42";
    QTest::newRow("exactly 40") << 40 << QStringList() << "40 Out Of 40";
}

void TestQuestionnaireScreen::paging() {
    QFETCH(int, questions);
    QFETCH(QStringList, lastPage);
    QFETCH(QString, lastCount);
    UiHarness h;
    // Trims the seeded list before the screen opens, so that the first load already sees the
    // smaller table. For 42 nothing is removed.
    exec(h.provider(), QStringLiteral("DELETE FROM Questionnaire WHERE id > %1").arg(questions));
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    QCOMPARE(rows(screen).size(), 10);
    QVERIFY(rows(screen).first().startsWith(QStringLiteral("1 Maine paya")));
    QCOMPARE(countLine(screen), QStringLiteral("10 Out Of %1").arg(questions));
    QVERIFY(!visible(screen, QStringLiteral("Prev")));
    for (int page = 1; page <= 4; ++page) {
        QVERIFY2(visible(screen, QStringLiteral("Next")), qPrintable(QString::number(page)));
        click(screen, QStringLiteral("Next"));
    }
    // The index is zero-based, so 4 is the fifth page.
    QCOMPARE(h.provider().pageIndex, 4);
    QStringList serials;
    for (const QString& row : rows(screen)) {
        // Keeps what stands before the first space: "41 Some question" gives "41".
        serials << row.section(QLatin1Char(' '), 0, 0);
    }
    QCOMPARE(serials, lastPage);
    // The "no data" widget must show exactly when the page has no rows.
    QCOMPARE(screen->findChild<Nodata*>()->isVisible(), lastPage.isEmpty());
    QCOMPARE(countLine(screen), lastCount);
    QVERIFY(!visible(screen, QStringLiteral("Next")));
    QVERIFY(visible(screen, QStringLiteral("Prev")));
    click(screen, QStringLiteral("Prev"));
    // Serials run on across pages: back at index 3, the first row is 3 * 10 + 1 = 31.
    QVERIFY(rows(screen).first().startsWith(QStringLiteral("31 ")));
}

void TestQuestionnaireScreen::opensOnTheFirstPage() {
    UiHarness h;
    h.provider().pageIndex = 3;  // left by another list
    // Both values live in the provider, which outlasts a single screen. They are set before
    // opening to show that the screen resets the page and ends the loading state by itself.
    h.provider().isQuestionLoading = true;
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    QVERIFY(!h.find<Loading*>(QStringLiteral("loading"))->isVisible());
    QCOMPARE(h.provider().pageIndex, 0);
    QVERIFY(rows(screen).first().startsWith(QStringLiteral("1 ")));
    QVERIFY(!visible(screen, QStringLiteral("Prev")));
    // The options show their labels, not their weights.
    QCOMPARE(screen->cellAt(0, 2)->text(), h.provider().questionPage.first().labela);

    h.provider().isQuestionLoading = true;
    // The flag is set from outside the screen here, so the listeners are told by hand before the
    // loading state is looked for.
    h.provider().notifyListeners();
    UiHarness::settle();
    QVERIFY(h.find<Loading*>(QStringLiteral("loading"))->isVisible());
    QVERIFY(!visible(screen, QStringLiteral("DOWNLOAD QUESTIONNAIRE")));
}

void TestQuestionnaireScreen::formRulesAndAdding() {
    UiHarness h;
    CommonProvider& p = h.provider();
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    // The form's text lives in the provider's controllers, so text from an earlier use could show
    // up in a new question. Opening in add mode has to clear it.
    p.questionCtrl.setText(QStringLiteral("LEFT FROM BEFORE"));
    Questionnaireadd* form = openForm(h, screen);
    QVERIFY(form && form->isAddMode());
    QVERIFY(p.questionCtrl.isEmpty());

    // Submitting the empty form must mark all nine fields at once, the question and a label and
    // value for each letter, and leave the count at 42.
    click(form, QStringLiteral("Submit"));
    QCOMPARE(entry(form, "questionCtrl")->errorText(), QStringLiteral("PLEASE Enter Question"));
    for (const QString letter : {"A", "B", "C", "D"}) {
        QCOMPARE(entry(form, "label" + letter + "Ctrl")->errorText(),
                 QStringLiteral("PLEASE Enter label"));
        QCOMPARE(entry(form, "value" + letter + "Ctrl")->errorText(),
                 QStringLiteral("PLEASE Enter Value"));
    }
    QCOMPARE(count(p), QStringLiteral("42"));

    // Weights take digits only, three at most.
    QTest::keyClicks(entry(form, "valueACtrl")->lineEdit(), QStringLiteral("1a2-34"));
    // From "1a2-34" the letter and the dash are dropped, and the 4 is refused as a fourth digit.
    QCOMPARE(p.valueACtrl.text(), QStringLiteral("123"));
    QTest::keyClicks(entry(form, "questionCtrl")->lineEdit(), QStringLiteral("  Neend? "));
    const QStringList letters = {"A", "B", "C", "D"};
    for (int i = 0; i < letters.size(); ++i) {
        QTest::keyClicks(entry(form, "label" + letters[i] + "Ctrl")->lineEdit(),
                         QStringLiteral("Option ") + letters[i]);
        // Value A already holds 123 from the typing above, so only B, C and D are filled, with 1,
        // 2 and 3.
        if (i > 0) {
            QTest::keyClicks(entry(form, "value" + letters[i] + "Ctrl")->lineEdit(),
                             QString::number(i));
        }
    }
    // Moves off the first page so that the return to index 0 after saving can be seen.
    h.provider().pageIndex = 2;
    click(form, QStringLiteral("Submit"));
    QVERIFY(QTest::qWaitFor([&] { return !topmostPopup(&h.window); }));
    // The last two columns are joined without a separator: "123" for A and "3" for D read as
    // "1233". The spaces around the question must be stored as typed.
    QCOMPARE(scalar(p, QStringLiteral("SELECT question || '|' || labeld || '|' || valuea || "
                                      "valued FROM Questionnaire WHERE id = 43")),
             QStringLiteral("  Neend? |Option D|1233"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Question Added Successfully")});
    QCOMPARE(p.pageIndex, 0);
    QCOMPARE(countLine(screen), QStringLiteral("10 Out Of 43"));
}

void TestQuestionnaireScreen::editKeepsAnApostrophe() {
    UiHarness h;
    CommonProvider& p = h.provider();
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    // Row 1 on the first page is the second question, which is why the database is asked for id 2
    // below.
    Questionnaireadd* form = openForm(h, screen, 1);
    QVERIFY(form && !form->isAddMode());
    QCOMPARE(p.questionCtrl.text(), p.questionPage[1].question);
    QCOMPARE(entry(form, "valueDCtrl")->text(), p.questionPage[1].valued);

    // Both kinds of quote are typed, since a single quote would end a string literal if the text
    // were pasted into an SQL statement.
    const QString text = QStringLiteral("Mujhe munh sukhne ka ahsaas tha, 'mouth' \"dry\"");
    // The form opens with the stored question in it, and typing without clearing would add to that
    // text.
    entry(form, "questionCtrl")->lineEdit()->clear();
    QTest::keyClicks(entry(form, "questionCtrl")->lineEdit(), text);
    click(form, QStringLiteral("Submit"));
    QVERIFY(QTest::qWaitFor([&] { return !topmostPopup(&h.window); }));
    QCOMPARE(scalar(p, QStringLiteral("SELECT question FROM Questionnaire WHERE id = 2")), text);
    QCOMPARE(screen->cellAt(1, 1)->text(), text);
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Question Updated Successfully")});
    // An edit must change the row in place; an insert would make this 43.
    QCOMPARE(count(p), QStringLiteral("42"));

    // Opened again, the form shows what is stored.
    form = openForm(h, screen, 1);
    QCOMPARE(entry(form, "questionCtrl")->text(), text);
}

void TestQuestionnaireScreen::deleteOne() {
    UiHarness h;
    CommonProvider& p = h.provider();
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    click(screen, QStringLiteral("Next"));
    // Copied before the deletion, because the page is loaded anew afterwards. Row 2 of the second
    // page is the question with serial 23.
    const QString question = p.questionPage[2].question;
    tapIcon(screen, 2, QStringLiteral("delete"));
    // QPointer turns null when the dialog is destroyed, so the wait below ends only once it is
    // really gone.
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE THIS QUESTION\n") + question);
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    QCOMPARE(count(p), QStringLiteral("41"));
    QCOMPARE(p.pageIndex, 0);
    QCOMPARE(countLine(screen), QStringLiteral("10 Out Of 41"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("Question Delete Successfully")});
}

void TestQuestionnaireScreen::deleteAllThenDownload() {
    UiHarness h;
    CommonProvider& p = h.provider();
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    click(screen, QStringLiteral("DELETE QUESTIONNAIRE"));
    QPointer<PopupOverlay> dialog = topmostPopup(&h.window);
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE QUESTIONS"));
    click(dialog, QStringLiteral("YES"));
    QVERIFY(QTest::qWaitFor([&] { return !dialog; }));
    QCOMPARE(count(p), QStringLiteral("0"));
    QVERIFY(screen->findChild<Nodata*>()->isVisible());
    QCOMPARE(countLine(screen), QStringLiteral("0 Out Of 0"));
    // Unlike deleting one question, deleting all of them gives no notice, so the download's notice
    // is the only one at the end.
    QVERIFY(h.notices().isEmpty());

    click(screen, QStringLiteral("DOWNLOAD QUESTIONNAIRE"));
    const QStringList files = QDir(h.home.downloadsDir()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // Only the ending is fixed by this check; what comes before it in the name is left open.
    QVERIFY(files.first().endsWith(QStringLiteral("BREVANE-QUESTIONNAIRE.csv")));
    QFile file(h.home.downloadsDir() + QLatin1Char('/') + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An empty list still gives a file with the header row, and no line break follows it.
    QCOMPARE(
        file.readAll(),
        QByteArray("QUESTION,LABEL A,LABEL B,LABEL C,LABEL D,VALUE A,VALUE B,VALUE C,VALUE D"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("QUESTIONNAIRE DOWNLOADED SUCCESSFULLY")});
}

void TestQuestionnaireScreen::importThroughTheDialog() {
    UiHarness h;
    CommonProvider& p = h.provider();
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    const QByteArray content =
        "QUESTION,LABEL A,LABEL B,LABEL C,LABEL D,VALUE A,VALUE B,VALUE C,VALUE D\r\n"
        "NEW,a,b,c,d,0,1,2,3";
    // Both files get the same content, so the name alone decides that one is refused and the other
    // imported. Each QFile closes at the end of its turn, which writes the bytes out before the
    // screen reads them.
    for (const QString name : {"questions.csv", "05-03-2025-02-07-BREVANE-QUESTIONNAIRE.csv"}) {
        QFile file(h.home.path() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The answer has to be set before the tap that opens the dialog.
    FileDialog::answerNextOpen(std::nullopt);  // cancelled
    click(screen, QStringLiteral("IMPORT QUESTION"));
    QVERIFY(h.notices().isEmpty());

    FileDialog::answerNextOpen(h.home.path() + QStringLiteral("/questions.csv"));
    click(screen, QStringLiteral("IMPORT QUESTION"));
    QCOMPARE(h.notices(), QStringList{QStringLiteral("PLEASE Select A Valid file")});
    QCOMPARE(count(p), QStringLiteral("42"));

    click(screen, QStringLiteral("Next"));
    FileDialog::answerNextOpen(h.home.path() +
                               QStringLiteral("/05-03-2025-02-07-BREVANE-QUESTIONNAIRE.csv"));
    click(screen, QStringLiteral("IMPORT QUESTION"));
    QCOMPARE(h.notices().last(), QStringLiteral("QUESTIONNAIRE UPLOADED SUCCESSFULLY"));
    // The import adds to the stored questions and does not replace them: 42 + 1 = 43.
    QCOMPARE(count(p), QStringLiteral("43"));
    QCOMPARE(p.pageIndex, 0);
    QCOMPARE(countLine(screen), QStringLiteral("10 Out Of 43"));
}

void TestQuestionnaireScreen::onToTheCriteria() {
    UiHarness h;
    Questionnaire* screen = openQuestionnaire(h);
    QVERIFY(screen);
    click(screen, QStringLiteral("SET CRITERIA"));
    QVERIFY(h.waitForScreen(QStringLiteral("CriteriaEVALUATION")));
    // The criteria screen is put on top of the questionnaire, which stays beneath it in the stack.
    QCOMPARE(h.stackNames().mid(h.stackNames().size() - 2),
             (QStringList{"Questionnaire", "CriteriaEVALUATION"}));
}

QTEST_MAIN(TestQuestionnaireScreen)
#include "tst_questionnaire_screen.moc"
