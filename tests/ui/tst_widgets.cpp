// The shared screen elements: colours, notices, pop-ups, cells, entries, drop-down,
// search field and date picker, driven as an operator would drive them.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "TextField.h"
#include "WindowSizes.h"
#include "widgets/AppColors.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/CellShape.h"
#include "widgets/ChildPopup.h"
#include "widgets/ColumnFit.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/Datalistwidget.h"
#include "widgets/DatePicker.h"
#include "widgets/HexColor.h"
#include "widgets/InputFormField.h"
#include "widgets/InputfieldWithoutBorder.h"
#include "widgets/MyButton.h"
#include "widgets/NoticeBar.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedConatiner.h"
#include "widgets/SearchField.h"
#include "widgets/Successpopup.h"
#include "widgets/TextStyles.h"

namespace {

// A shown, active window with a button and an entry, standing for a screen.
struct Screen {
    // Held by value, so the window and the widgets placed in its layout go when the struct goes
    // out of scope.
    QWidget window;
    QPushButton* button;
    QLineEdit* entry;
    // Counts the clicks that really arrive at the button, which is how the tests tell whether a
    // pop-up kept them from the screen.
    int buttonClicks = 0;

    Screen() {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("BENEATH"));
        entry = new QLineEdit;
        layout->addWidget(button);
        layout->addWidget(entry);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        window.resize(800, 600);
        window.show();
        // Focus and key tests work only in the active window, so the struct is ready for use only
        // after the wait below.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Finds a button by its object name, which for the shared buttons is their label or symbol, such
// as "YES", "OK" or "close". It returns null when the parent holds no such button, so tests check
// the result where its existence is in question.
QAbstractButton* buttonIn(QWidget* parent, const QString& name) {
    return parent->findChild<QAbstractButton*>(name);
}

// A point on the backdrop, outside the card.
QPoint besideCard(PopupOverlay* popup) {
    // The coordinates are those of the overlay, which covers the whole window. A point this close
    // to the top left corner lies far from a centred card.
    return {5, 5 + 0 * popup->width()};
}

}  // namespace

// The widgets are built directly here, with no routes, providers or database. Tests that need
// focus, keys or pop-ups put them on a Screen; those about notices and changing screens use
// TwoScreens. As pop-ups and notices belong to a window, each test makes its own window and starts
// with none.
class TestWidgets : public QObject {
    Q_OBJECT

  private slots:
    void hexColor_data();
    void hexColor();

    void noticesFollowOneAnother();
    void noticesQueuePerWindow();
    void noticeBelongsToItsScreen_data();
    void noticeBelongsToItsScreen();
    void repeatedNoticeShowsOnce();

    void confirmationKeepsOpenUntilTheActionClosesIt();
    void confirmationCloseSymbolRunsNothing();
    void childPopupClosesOnBackdropAndEscape();
    void popupKeepsInputFromTheScreenBeneath();
    void stackedPopupsCloseTopmostFirst();
    void popupFollowsWindowSize();
    void popupsAreCentred_data();
    void popupsAreCentred();

    void cellCornersFollowPosition_data();
    void cellCornersFollowPosition();
    void datalistwidgetLabel_data();
    void datalistwidgetLabel();
    void delegateCornersFollowRows();

    void buttonsWorkFromKeyboard_data();
    void buttonsWorkFromKeyboard();
    void textIsCutAfterMaxLines_data();
    void textIsCutAfterMaxLines();
    void successPopupOkayRunsAction();

    void dropdownShowsHintAndCallsAction();
    void dropdownFromKeyboard();

    void validateFormShowsEveryMessage();
    void entryMirrorsTextFieldBothWays();
    void multiLineEntryMirrorsTextField();
    void inputFilters_data();
    void inputFilters();
    void obscuredAndReadOnlyEntries();

    void searchFieldMatches_data();
    void searchFieldMatches();
    void searchFieldOffersAndFills();

    void datePickerPicksAndCancels();
    void datePickerMonthsHaveThreeLetters();
    void datePickerSeam();
    void datePickerYearEditorInTheProgramsColours();

    void twoLineWidth_data();
    void twoLineWidth();
};

void TestWidgets::hexColor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("argb");
    // Six digits are a colour without alpha and are made opaque: "003E69" becomes 0xFF003E69.
    QTest::newRow("with #") << "#003E69" << 0xFF003E69u;
    QTest::newRow("without #") << "003E69" << 0xFF003E69u;
    QTest::newRow("lower case") << "#003e69" << 0xFF003E69u;
    // Every leading # is dropped, not just the first, so a doubled sign gives the same colour.
    QTest::newRow("two #") << "##003E69" << 0xFF003E69u;
    // With eight digits the first pair is the alpha: 80 stays 80 and is not replaced by FF.
    QTest::newRow("eight digits keep alpha") << "80268CCA" << 0x80268CCAu;
    QTest::newRow("warning") << "FFFF5252" << 0xFFFF5252u;
}

void TestWidgets::hexColor() {
    QFETCH(QString, text);
    QFETCH(quint32, argb);
    // The function and the constructor must read a text in the same way, so each row goes through
    // both.
    QCOMPARE(HexColor::_getColorFromHex(text), QRgb(argb));
    QCOMPARE(HexColor(text).rgba(), QRgb(argb));
}

void TestWidgets::noticesFollowOneAnother() {
    Screen screen;
    // The three calls name an entry, a button and the window itself. All of them have to end up in
    // the one bar of that window.
    showWarning(QStringLiteral("PLEASE ENTER USERNAME"), screen.entry);
    showWarning(QStringLiteral("PLEASE ENTER PASSWORD"), screen.button);
    showsuccess(QStringLiteral("BN ADDED SUCCESSFULLY"), &screen.window);

    auto* bar = screen.window.findChild<NoticeBar*>(QStringLiteral("notice"));
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->property("text").toString(), QStringLiteral("PLEASE ENTER USERNAME"));
    QCOMPARE(bar->colour(), AppColors::warning);
    // A warning stays for 2000 ms and a success for 3000 ms, as the third notice shows below.
    QCOMPARE(bar->currentDuration(), 2000);
    // The notice on show is not counted: of three raised, two are waiting.
    QCOMPARE(bar->waiting(), 2);
    QCOMPARE(bar->width(), screen.window.width());

    // The limit of 5000 ms leaves room beyond the 2000 ms of the first notice. The later waits are
    // likewise longer than the notice they sit out.
    QVERIFY(QTest::qWaitFor([&] { return bar->text() == "PLEASE ENTER PASSWORD"; }, 5000));
    QCOMPARE(bar->currentDuration(), 2000);
    QVERIFY(QTest::qWaitFor([&] { return bar->text() == "BN ADDED SUCCESSFULLY"; }, 5000));
    QCOMPARE(bar->colour(), AppColors::success);
    QCOMPARE(bar->currentDuration(), 3000);
    QVERIFY(QTest::qWaitFor([&] { return !bar->isVisible(); }, 6000));
    // Once the last notice has gone, the bar hides and its text is empty, so text() alone tells
    // whether a notice is up.
    QCOMPARE(bar->text(), QString());

    // The hidden bar is used again. With nothing waiting, the notice appears at once, so no wait
    // is needed before the checks.
    showSnackBar(Qt::magenta, &screen.window, QStringLiteral("CUSTOM"));
    QCOMPARE(bar->text(), QStringLiteral("CUSTOM"));
    QCOMPARE(bar->currentDuration(), 3000);
}

void TestWidgets::noticesQueuePerWindow() {
    Screen first;
    Screen second;
    // Both notices are raised one after the other without a wait between them. With a queue shared
    // by all windows, the second would still be waiting when it is checked.
    showWarning(QStringLiteral("ONE"), &first.window);
    showWarning(QStringLiteral("TWO"), &second.window);
    // The second window does not wait for the first window's notice.
    QCOMPARE(NoticeBar::of(&first.window)->text(), QStringLiteral("ONE"));
    QCOMPARE(NoticeBar::of(&second.window)->text(), QStringLiteral("TWO"));
}

// A window with a stack of two screens, A on show.
struct TwoScreens {
    QWidget window;
    QStackedWidget* stack;
    QWidget* a;
    QWidget* b;
    QPushButton* onA;

    // The window is shown but not made active, since notices need no keyboard focus.
    TwoScreens() {
        auto* layout = new QVBoxLayout(&window);
        stack = new QStackedWidget;
        layout->addWidget(stack);
        a = new QWidget;
        b = new QWidget;
        // Lies inside A without being the screen itself, for the case where the notice has to be
        // traced from a control up to its screen.
        onA = new QPushButton(QStringLiteral("ON A"), a);
        stack->addWidget(a);
        stack->addWidget(b);
        window.resize(800, 600);
        window.show();
    }
    NoticeBar* bar() { return NoticeBar::of(&window); }
    // B comes on show, as the routes change screens.
    void showB() {
        stack->setCurrentWidget(b);
        // The bar is told only after the stack has switched, and it is told which screen is now on
        // show. It decides then which notices stay.
        bar()->screenChanged(b);
    }
};

// What becomes of notices when another screen comes on show.
void TestWidgets::noticeBelongsToItsScreen_data() {
    QTest::addColumn<QString>("raisedBy");  // "A", "a control of A", "the window"
    QTest::addColumn<bool>("sameAction");   // raised by the action that changes the screen
    QTest::addColumn<QStringList>("left");  // what remains on show and waiting
    // Each row says who raised the two notices, whether that happened in the same action as the
    // change of screen, and which of them survive. Notices of A that were raised earlier go.
    QTest::newRow("a warning of A, earlier") << "A" << false << QStringList{};
    QTest::newRow("a warning of a control of A, earlier")
        << "a control of A" << false << QStringList{};
    // Raised in the same action, both notices are kept: they tell the result of the step that led
    // to B, and the operator could not have read them on A.
    QTest::newRow("a result A announces on its way out")
        << "A" << true << QStringList{"FIRST", "SECOND"};
    // The window is no screen, so its notices outlast any change of screen, even when they were
    // raised earlier.
    QTest::newRow("a notice of the window")
        << "the window" << false << QStringList{"FIRST", "SECOND"};
}

void TestWidgets::noticeBelongsToItsScreen() {
    QFETCH(QString, raisedBy);
    QFETCH(bool, sameAction);
    QFETCH(QStringList, left);
    TwoScreens ui;
    // The casts bring the branches to one type, as the conditional operator cannot join a
    // QPushButton pointer and a QWidget pointer of different branches by itself here.
    QWidget* context = raisedBy == "A"                ? ui.a
                       : raisedBy == "a control of A" ? static_cast<QWidget*>(ui.onA)
                                                      : &ui.window;
    // One on show, one waiting.
    showWarning(QStringLiteral("FIRST"), context);
    showsuccess(QStringLiteral("SECOND"), context);
    if (!sameAction) {
        // Running the event loop ends the action in which the notices were raised. Without this
        // call the change of screen below would count as part of the same action.
        QCoreApplication::processEvents();
    }
    ui.showB();
    QCOMPARE(ui.bar()->messages(), left);
    // The bar may only be visible while something is left to show; with an empty list it has to
    // hide at once.
    QCOMPARE(ui.bar()->isVisible(), !left.isEmpty());
    // A notice B raises afterwards is shown at once when A's went.
    showWarning(QStringLiteral("OF B"), ui.b);
    // The new notice joins at the end. In the first row the list is just "OF B"; in the last it is
    // "FIRST", "SECOND", "OF B".
    QCOMPARE(ui.bar()->messages(), left + QStringList{"OF B"});
}

// Many wrong logins raise the same warning again and again: it is shown once, for
// its full time from the last one.
void TestWidgets::repeatedNoticeShowsOnce() {
    TwoScreens ui;
    showWarning(QStringLiteral("PLEASE PROVIDE A VALID LOGIN DETAILS"), ui.onA);
    showWarning(QStringLiteral("OTHER"), ui.onA);
    // The two texts take turns, so the one repeated is now the notice on show and now the one
    // waiting. Of 62 calls in all, two notices remain.
    for (int i = 0; i < 30; ++i) {
        showWarning(QStringLiteral("PLEASE PROVIDE A VALID LOGIN DETAILS"), ui.onA);
        showWarning(QStringLiteral("OTHER"), ui.onA);
    }
    QCOMPARE(ui.bar()->messages(), QStringList({"PLEASE PROVIDE A VALID LOGIN DETAILS", "OTHER"}));
    // The same text in another colour is another notice.
    showsuccess(QStringLiteral("OTHER"), ui.onA);
    // "OTHER" is waiting twice, once as a warning and once as a success; the notice on show is not
    // counted.
    QCOMPARE(ui.bar()->waiting(), 2);
}

void TestWidgets::confirmationKeepsOpenUntilTheActionClosesIt() {
    Screen screen;
    int runs = 0;
    // The overlay deletes itself after closing. The QPointer turns null at that moment, so the
    // test can see it happen and never holds a stale pointer.
    QPointer<PopupOverlay> dialog = Util::confirmationpopwithAnimation(
        screen.button, QStringLiteral("ARE YOU SURE TO DELETE BN?"), [&] { ++runs; });
    QVERIFY(dialog);
    QCOMPARE(topmostPopup(&screen.window), dialog.data());
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("CONFIRMATION ALERT !")));
    QCOMPARE(dialog->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("ARE YOU SURE TO DELETE BN?"));
    // The overlay covers the whole window, not just the card, which is how it comes to receive the
    // taps beside the card.
    QCOMPARE(dialog->geometry(), screen.window.rect());

    // Neither a tap beside the card nor Escape dismisses it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, besideCard(dialog));
    // The key goes to whichever widget has the focus, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(topmostPopup(&screen.window), dialog.data());

    // "YES" runs the action and leaves the dialog open; it can be pressed again.
    QAbstractButton* yes = buttonIn(dialog, QStringLiteral("YES"));
    QVERIFY(yes);
    QTest::mouseClick(yes, Qt::LeftButton);
    QTest::mouseClick(yes, Qt::LeftButton);
    // Both presses ran the action. The dialog does not close by itself; that is left to the
    // action, as the next two forms show.
    QCOMPARE(runs, 2);
    QCOMPARE(topmostPopup(&screen.window), dialog.data());

    // An action that closes the topmost pop-up closes exactly this dialog.
    QPointer<PopupOverlay> second = Util::confirmationpopwithAnimation(
        &screen.window, QStringLiteral("ARE YOU SURE TO LOGOUT ? "),
        [&] { closeTopmostPopup(&screen.window); });
    // The second dialog lies over the first, which is still open. Its action closes the topmost
    // pop-up, and the first one has to be on top afterwards.
    QTest::mouseClick(buttonIn(second, QStringLiteral("YES")), Qt::LeftButton);
    QCOMPARE(topmostPopup(&screen.window), dialog.data());
    // Closing takes the dialog off the window at once, while the object is deleted later from the
    // event loop. Hence the retry here and the plain comparison above.
    QTRY_VERIFY(second.isNull());

    // The form handing the dialog to its action.
    dialog->close();
    QPointer<PopupOverlay> third = Util::confirmationpopwithAnimation(
        &screen.window, QStringLiteral("ARE YOU SURE TO DELETE USERS? "),
        [](PopupOverlay& self) { self.close(); });
    QTest::mouseClick(buttonIn(third, QStringLiteral("YES")), Qt::LeftButton);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
}

void TestWidgets::confirmationCloseSymbolRunsNothing() {
    Screen screen;
    int runs = 0;
    QPointer<PopupOverlay> dialog = Util::confirmationpopwithAnimation(
        &screen.window, QStringLiteral("ARE YOU SURE TO DELETE THIS USER? "), [&] { ++runs; });
    QAbstractButton* close = buttonIn(dialog, QStringLiteral("close"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
    // Closing with the symbol counts as a refusal: the dialog goes without the action having run.
    QCOMPARE(runs, 0);
    QTRY_VERIFY(dialog.isNull());
}

void TestWidgets::childPopupClosesOnBackdropAndEscape() {
    Screen screen;
    auto* element = new QPushButton(QStringLiteral("INSIDE"));
    QPointer<PopupOverlay> popup = childpopup(&screen.window, element);
    // Both centres are whole pixels of the same kind of rectangle, so they can be compared
    // exactly. popupsAreCentred allows for rounding at other sizes.
    QCOMPARE(popup->card()->geometry().center(), screen.window.rect().center());

    // A tap on the element, or on the panel around it, keeps it open.
    QTest::mouseClick(element, Qt::LeftButton);
    // Four pixels inside the corner of the card: on the panel, but not on the element that fills
    // its middle.
    QTest::mouseClick(popup, Qt::LeftButton, {},
                      popup->card()->geometry().topLeft() + QPoint(4, 4));
    QCOMPARE(topmostPopup(&screen.window), popup.data());
    // Counts the signal from here on, so the taps above have no part in it. One tap on the
    // backdrop must announce the closing exactly once.
    QSignalSpy closed(popup.data(), &PopupOverlay::closed);
    QTest::mouseClick(popup, Qt::LeftButton, {}, besideCard(popup));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
    QTRY_VERIFY(popup.isNull());

    QPointer<PopupOverlay> again = childpopup(&screen.window, new QLineEdit);
    // The entry in the pop-up has the focus. Escape therefore reaches the entry first and still
    // has to close the pop-up around it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
}

void TestWidgets::popupKeepsInputFromTheScreenBeneath() {
    Screen screen;
    // Sets the focus before the pop-up opens, so that the end of the test can check that it
    // returns to this very entry.
    screen.entry->setFocus();
    QVERIFY(screen.entry->hasFocus());

    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* inner = new QLineEdit;
    int innerClicks = 0;
    auto* innerButton = new MyButton(QStringLiteral("NEXT"), [&] { ++innerClicks; });
    layout->addWidget(inner);
    layout->addWidget(innerButton);
    QPointer<PopupOverlay> popup = childpopup(&screen.window, form);

    // Focus moved into the pop-up; nothing beneath reacts to mouse or keys.
    QVERIFY(popup->isAncestorOf(QApplication::focusWidget()));
    // QTest delivers these events to the widget named, whatever lies above it. Covering the button
    // is therefore not enough: the pop-up has to hold back input meant for the widgets beneath.
    QTest::mouseClick(screen.button, Qt::LeftButton);
    QTest::keyClick(screen.button, Qt::Key_Space);
    QTest::keyClicks(screen.entry, QStringLiteral("abc"));
    QCOMPARE(screen.buttonClicks, 0);
    QCOMPARE(screen.entry->text(), QString());
    QCOMPARE(popup.data(), topmostPopup(&screen.window));

    // Tab and Shift+Tab cycle through the pop-up's own controls only.
    for (int i = 0; i < 5; ++i) {
        // The focus is checked after every single step in either direction, as one step out of the
        // pop-up would already put the keys into the screen beneath.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(popup->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(popup->isAncestorOf(QApplication::focusWidget()));
    }
    // The controls inside still have to work: holding back input must not go as far as the
    // pop-up's own children.
    QTest::keyClicks(inner, QStringLiteral("xy"));
    QCOMPARE(inner->text(), QStringLiteral("xy"));
    QTest::mouseClick(innerButton, Qt::LeftButton);
    QCOMPARE(innerClicks, 1);

    // Closed, the screen gets its input and its focus back.
    popup->close();
    // The focus is back as soon as close() returns, without a run of the event loop.
    QVERIFY(screen.entry->hasFocus());
    QTest::mouseClick(screen.button, Qt::LeftButton);
    QTest::keyClicks(screen.entry, QStringLiteral("abc"));
    QCOMPARE(screen.buttonClicks, 1);
    QCOMPARE(screen.entry->text(), QStringLiteral("abc"));
}

void TestWidgets::stackedPopupsCloseTopmostFirst() {
    Screen screen;
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    int formClicks = 0;
    auto* formButton = new MyButton(QStringLiteral("DELETE"), [&] { ++formClicks; });
    layout->addWidget(formButton);
    QPointer<PopupOverlay> popup = childpopup(&screen.window, form);
    // The dialog is asked for by a button inside the first pop-up. The window is found from there,
    // and the dialog is placed on top of the pop-up that holds the button.
    QPointer<PopupOverlay> dialog = Util::confirmationpopwithAnimation(
        formButton, QStringLiteral("ARE YOU SURE?"), [&] { closeTopmostPopup(formButton); });
    QCOMPARE(topmostPopup(&screen.window), dialog.data());

    // The pop-up beneath the dialog is as unreachable as the screen.
    QTest::mouseClick(formButton, Qt::LeftButton);
    // Only the topmost pop-up takes input, so being inside a pop-up does not help a button that
    // has another one above it.
    QCOMPARE(formClicks, 0);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, besideCard(dialog));
    QCOMPARE(topmostPopup(&screen.window), dialog.data());

    QTest::mouseClick(buttonIn(dialog, QStringLiteral("YES")), Qt::LeftButton);
    // Closing the dialog uncovers the form and nothing more. The click that follows proves that
    // the form takes input again.
    QCOMPARE(topmostPopup(&screen.window), popup.data());
    QTest::mouseClick(formButton, Qt::LeftButton);
    QCOMPARE(formClicks, 1);

    closeAllPopups(&screen.window);
    QCOMPARE(topmostPopup(&screen.window), nullptr);
}

void TestWidgets::popupFollowsWindowSize() {
    Screen screen;
    QPointer<PopupOverlay> popup = childpopup(&screen.window, new QLineEdit);
    screen.window.resize(1000, 700);
    // Read directly after the resize. The overlay follows the window's resize event and the card
    // is centred anew with it.
    QCOMPARE(popup->geometry(), screen.window.rect());
    QCOMPARE(popup->card()->geometry().center(), screen.window.rect().center());
}

void TestWidgets::popupsAreCentred_data() {
    // The sizes come from a table shared with other tests; it fills the column "size" that the
    // test fetches.
    windowSizes();
}

// Cards with a width of their own stand in the middle of the window, within a pixel.
void TestWidgets::popupsAreCentred() {
    QFETCH(QSize, size);
    Screen screen;
    screen.window.resize(size);
    // QRectF keeps the half pixel: for a width of 801 the middle is 400.5, where QRect::center()
    // would give a whole number.
    const QPointF middle = QRectF(screen.window.rect()).center();
    // Gives the larger of the distances across and down, so one number covers both directions.
    const auto offCentre = [&](PopupOverlay* popup) {
        const QPointF d = QRectF(popup->card()->geometry()).center() - middle;
        return qMax(qAbs(d.x()), qAbs(d.y()));
    };

    QPointer<PopupOverlay> dialog = Util::confirmationpopwithAnimation(
        &screen.window, QStringLiteral("ARE YOU SURE TO LOGOUT ? "), [] {});
    QVERIFY2(offCentre(dialog) <= 1.0,
             qPrintable(QStringLiteral("dialog at %1").arg(dialog->card()->geometry().x())));
    closeAllPopups(&screen.window);

    auto* wide = new QWidget;
    // A fixed width keeps the pop-up from stretching its content, so the card has to be centred at
    // a width of its own.
    wide->setFixedWidth(520);
    new QVBoxLayout(wide);
    wide->layout()->addWidget(new QLineEdit);
    QPointer<PopupOverlay> popup = childpopup(&screen.window, wide);
    QVERIFY2(offCentre(popup) <= 1.0,
             qPrintable(QStringLiteral("pop-up at %1").arg(popup->card()->geometry().x())));
}

void TestWidgets::cellCornersFollowPosition_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("topRounded");
    QTest::addColumn<bool>("bottomRounded");
    // The position tells where a cell stands in its column: 1 is the first row, 2 a middle one, 3
    // the last and 4 the only one. Other values, such as 0, give square corners.
    QTest::newRow("first row") << 1 << true << false;
    QTest::newRow("middle row") << 2 << false << false;
    QTest::newRow("last row") << 3 << false << true;
    QTest::newRow("only row") << 4 << true << true;
    QTest::newRow("anything else") << 0 << false << false;
}

void TestWidgets::cellCornersFollowPosition() {
    QFETCH(int, position);
    QFETCH(bool, topRounded);
    QFETCH(bool, bottomRounded);
    Datalistwidget cell(position, {.label = QStringLiteral("JC100007A")});
    cell.resize(120, CellShape::kHeight);
    QCOMPARE(cell.height(), 45);
    // Drawn on a clear image: the corners must let what lies beneath show.
    QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren leaves out the window background. Pixels that the cell does not paint keep the
    // alpha of 0 from the clear image.
    cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // A corner pixel that is still clear was spared by the rounding; a painted one means a square
    // corner. For position 4 all corners have to be clear, for position 2 none.
    QCOMPARE(qAlpha(image.pixel(0, 0)) == 0, topRounded);
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)) == 0, topRounded);
    QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)) == 0, bottomRounded);
    // A point in the middle of the top edge lies between the corners, so it has the cell's colour
    // whatever the position.
    QCOMPARE(QColor(image.pixel(image.width() / 2, 2)).rgb(), AppColors::darkBlue.rgb());
}

void TestWidgets::datalistwidgetLabel_data() {
    QTest::addColumn<bool>("hasLabel");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    // A label that was never given and an empty one are different things: the first shows "N/A",
    // the second shows nothing.
    QTest::newRow("no label") << false << QString() << QStringLiteral("N/A");
    QTest::newRow("label") << true << QStringLiteral("HAV") << QStringLiteral("HAV");
    QTest::newRow("empty label") << true << QString() << QString();
}

void TestWidgets::datalistwidgetLabel() {
    QFETCH(bool, hasLabel);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    DatalistwidgetOptions options;
    // Leaves the option untouched in the "no label" row. Assigning an empty string instead would
    // test the third row twice.
    if (hasLabel) {
        options.label = label;
    }
    Datalistwidget cell(2, options);
    QCOMPARE(cell.text(), shown);

    // In child mode the child shows and no text does.
    auto* child = new QLabel(QStringLiteral("child"));
    Datalistwidget holder(2, {.child = child, .iswedget = true});
    // The cell becomes the parent of the child it is given, so the child is deleted along with the
    // cell and the test must not delete it.
    QCOMPARE(child->parentWidget(), &holder);
    QCOMPARE(holder.text(), QString());
}

void TestWidgets::delegateCornersFollowRows() {
    // Three rows are the least that has a first, a middle and a last row. The delegate has to work
    // out the corners from the row and the number of rows, as it is told no position.
    QStandardItemModel model(3, 1);
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, new QStandardItem(QStringLiteral("row %1").arg(r)));
    }
    model.item(1)->setForeground(AppColors::appearedGreen);
    DataCellDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 160, 45);
    auto cornerIsClear = [&](int row, bool top) {
        QImage image(160, 45, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(row, 0));
        // The painter has to finish before the image is read and before it goes out of scope.
        painter.end();
        return qAlpha(image.pixel(2, top ? 0 : 44)) == 0;
    };
    QVERIFY(cornerIsClear(0, true));
    // The first row is square at the bottom, so that it joins the row beneath. The last row is the
    // reverse.
    QVERIFY(!cornerIsClear(0, false));
    QVERIFY(!cornerIsClear(1, true));
    QVERIFY(!cornerIsClear(1, false));
    QVERIFY(cornerIsClear(2, false));
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(), 45);
}

void TestWidgets::buttonsWorkFromKeyboard_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("MyButton") << 0;
    QTest::newRow("Buttonwithgradient") << 1;
    QTest::newRow("RoundedConatiner") << 2;
}

void TestWidgets::buttonsWorkFromKeyboard() {
    QFETCH(int, kind);
    Screen screen;
    int taps = 0;
    auto tap = [&] { ++taps; };
    TapButton* button = nullptr;
    if (kind == 0) {
        button = new MyButton(QStringLiteral("SUBMIT"), tap);
    } else if (kind == 1) {
        button = new Buttonwithgradient(QStringLiteral("SUBMIT"), tap);
    } else {
        button = new RoundedConatiner(new QLabel(QStringLiteral("LOGOUT")), 45, tap);
        // This element is given a child and not a label, so it has no text to be named after; the
        // name is set here to let the search below find all three kinds alike.
        button->setObjectName(QStringLiteral("SUBMIT"));
    }
    screen.window.layout()->addWidget(button);
    QCOMPARE(screen.window.findChild<QAbstractButton*>(QStringLiteral("SUBMIT")), button);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(button->focusPolicy() & Qt::TabFocus);

    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    // One click and the keys Space, Return and Enter make 4 taps. A key that did nothing, or one
    // that fired twice, would change the sum.
    QCOMPARE(taps, 4);
}

void TestWidgets::textIsCutAfterMaxLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    const QString longText =
        QStringLiteral("ARE YOU SURE TO DELETE THIS USER AND EVERY ANSWER HE GAVE");
    QTest::newRow("one line") << longText << 1 << 1 << true;
    QTest::newRow("two lines") << longText << 2 << 2 << true;
    // Without a limit the 4 is a lower bound only. At the width used, the text breaks roughly into
    // "ARE YOU SURE TO", "DELETE THIS USER", "AND EVERY ANSWER" and "HE GAVE".
    QTest::newRow("no limit") << longText << 0 << 4 << false;
    QTest::newRow("line break kept") << QStringLiteral("START\nEXAMINATION") << 0 << 2 << false;
    // "START" alone would fit the width. The text still counts as cut, because the second line is
    // dropped by the limit.
    QTest::newRow("line break cut") << QStringLiteral("START\nEXAMINATION") << 1 << 1 << true;
}

void TestWidgets::textIsCutAfterMaxLines() {
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    Semibold label(text, {.size = 14, .maxLines = maxLines});
    // The width is measured with the label's own font and ends in the middle of "DELETE", so the
    // long text has to break whatever font is in use.
    const int width =
        QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("ARE YOU SURE TO DEL"));
    const QStringList shown = label.linesFor(width);
    if (maxLines == 0) {
        QVERIFY(shown.size() >= lines);
    } else {
        QCOMPARE(shown.size(), lines);
    }
    // 0x2026 is the ellipsis. The last line must end in it when text was left out, and must not
    // otherwise.
    QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
    // Cutting concerns the display only; text() still gives the whole text.
    QCOMPARE(label.text(), text);
}

void TestWidgets::successPopupOkayRunsAction() {
    Screen screen;
    int okays = 0;
    // The picture may not be installed yet: the pop-up must still work.
    auto* content = new Successpopup(QStringLiteral("EXAMINATION COMPLETE"), [&] { ++okays; });
    QPointer<PopupOverlay> popup = childpopup(&screen.window, content);
    QCOMPARE(content->findChild<ElidedText*>(QStringLiteral("message"))->text(),
             QStringLiteral("EXAMINATION COMPLETE"));
    QTest::mouseClick(buttonIn(content, QStringLiteral("OKAY")), Qt::LeftButton);
    // Only the action is checked here. It does not close anything, so the pop-up is left to the
    // window.
    QCOMPARE(okays, 1);
}

void TestWidgets::dropdownShowsHintAndCallsAction() {
    Screen screen;
    QStringList chosen;
    // The first argument is the value shown. As it is empty, the box shows a hint made from the
    // last argument: "BN" gives "Select BN". The option "SELECT BN" is written differently, so the
    // two cannot be confused.
    auto* dropdown = new CustomDropdown(
        QString(),
        {QStringLiteral("SELECT BN"), QStringLiteral("1 JAK RIF"), QStringLiteral("2 GRENADIERS")},
        [&](const QString& text) { chosen << text; }, QStringLiteral("BN"));
    screen.window.layout()->addWidget(dropdown);
    QCOMPARE(dropdown->height(), 35);
    QCOMPARE(dropdown->shownText(), QStringLiteral("Select BN"));

    QTest::mouseClick(dropdown, Qt::LeftButton);
    QVERIFY(dropdown->isListOpen());
    ChoiceList* list = dropdown->list();
    QCOMPARE(list->items(), dropdown->options());
    // Compares in the coordinates of the window: the list has to begin at or below the lower edge
    // of the box.
    QVERIFY(list->geometry().top() >=
            dropdown->mapTo(&screen.window, QPoint(0, dropdown->height())).y());
    // Rows count from 0, so row 2 is "2 GRENADIERS". The click goes to the viewport, as that is
    // the part of a list view that receives the mouse.
    const QRect second = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(chosen, QStringList{QStringLiteral("2 GRENADIERS")});
    QVERIFY(!dropdown->isListOpen());
    // The box shows only what the caller stored.
    QCOMPARE(dropdown->shownText(), QStringLiteral("Select BN"));
    // The choice goes to the caller, who has to hand it back with setValue(). A caller that turns
    // a choice down simply does not, and the box stays as it was.
    dropdown->setValue(QStringLiteral("2 GRENADIERS"));
    QCOMPARE(dropdown->shownText(), QStringLiteral("2 GRENADIERS"));

    // A press elsewhere closes the list without a choice.
    QTest::mouseClick(dropdown, Qt::LeftButton);
    QVERIFY(dropdown->isListOpen());
    QTest::mouseClick(screen.button, Qt::LeftButton);
    QVERIFY(!dropdown->isListOpen());
    // Still the one choice from before, so closing the list by a press elsewhere did not call the
    // action.
    QCOMPARE(chosen.size(), 1);

    dropdown->setOptions({QStringLiteral("A"), QStringLiteral("B")});
    dropdown->showList();
    // New options replace the old ones entirely and are there at the next opening.
    QCOMPARE(dropdown->list()->items(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

void TestWidgets::dropdownFromKeyboard() {
    Screen screen;
    QStringList chosen;
    auto* dropdown = new CustomDropdown(
        QStringLiteral("1"), {"0", "1", "2", "3", "More Than 3"},
        [&](const QString& text) { chosen << text; }, QStringLiteral("Number"), true);
    screen.window.layout()->addWidget(dropdown);
    QVERIFY(dropdown->focusPolicy() & Qt::TabFocus);
    dropdown->setFocus();
    QTest::keyClick(dropdown, Qt::Key_Space);
    QVERIFY(dropdown->isListOpen());
    // The list opens on the value shown.
    QCOMPARE(dropdown->list()->currentText(), QStringLiteral("1"));
    // The keys go to the box and not to the list, so the box has to pass them on while its list is
    // open.
    QTest::keyClick(dropdown, Qt::Key_Down);
    QTest::keyClick(dropdown, Qt::Key_Down);
    QTest::keyClick(dropdown, Qt::Key_Return);
    QCOMPARE(chosen, QStringList{QStringLiteral("3")});
    QVERIFY(!dropdown->isListOpen());

    // With the list closed, Return opens it just as Space does. Escape then closes it, and the
    // count below shows that nothing was chosen.
    QTest::keyClick(dropdown, Qt::Key_Return);
    QTest::keyClick(dropdown, Qt::Key_Escape);
    QVERIFY(!dropdown->isListOpen());
    QCOMPARE(chosen.size(), 1);
}

void TestWidgets::validateFormShowsEveryMessage() {
    TextField rank, name, service;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // Makes a validator for a given message. The inner function keeps its own copy of the message;
    // it returns the message for an empty text and nullopt when the text is accepted.
    auto required = [](const QString& message) {
        return [message](const QString& text) -> std::optional<QString> {
            if (text.isEmpty()) {
                return message;
            }
            return std::nullopt;
        };
    };
    auto* rankField = new SearchField(&rank, QStringLiteral("RANK"), {},
                                      {.validator = required(QStringLiteral("PLEASE ENTER RANK"))});
    auto* nameField =
        new InputFormField(&name, QStringLiteral("NAME"),
                           {.validator = required(QStringLiteral("PLEASE ENTER NAME"))});
    auto* serviceField =
        new InputFormField(&service, QStringLiteral("SERVICE (YEARS)"),
                           {.validator = required(QStringLiteral("PLEASE ENTER SERVICE"))});
    layout->addWidget(rankField);
    layout->addWidget(nameField);
    layout->addWidget(serviceField);
    // Filling only the middle field leaves a faulty one on either side of a good one.
    name.setText(QStringLiteral("MOHAN LAL"));

    // The check must not stop at the first fault: the rank fails first, and the service after it
    // still has to show its own message.
    QVERIFY(!validateForm(&form));
    QCOMPARE(rankField->errorText(), QStringLiteral("PLEASE ENTER RANK"));
    QCOMPARE(nameField->errorText(), QString());
    QCOMPARE(serviceField->errorText(), QStringLiteral("PLEASE ENTER SERVICE"));
    QVERIFY(!form.findChildren<QLabel*>(QStringLiteral("error")).isEmpty());

    rank.setText(QStringLiteral("HAV"));
    service.setText(QStringLiteral("12"));
    // Messages are renewed by the check. The two faults have gone, so both earlier messages have
    // to be cleared.
    QVERIFY(validateForm(&form));
    QCOMPARE(rankField->errorText(), QString());
    QCOMPARE(serviceField->errorText(), QString());
}

void TestWidgets::entryMirrorsTextFieldBothWays() {
    Screen screen;
    TextField field;
    QSignalSpy changes(&field, &TextField::textChanged);
    auto* entry = new InputFormField(&field, QStringLiteral("ARMY NO"));
    screen.window.layout()->addWidget(entry);
    QCOMPARE(entry->lineEdit()->placeholderText(), QStringLiteral("ARMY NO"));

    entry->lineEdit()->setFocus();
    QTest::keyClicks(entry->lineEdit(), QStringLiteral("JC12"));
    QCOMPARE(field.text(), QStringLiteral("JC12"));
    QCOMPARE(changes.count(), 4);  // one per key, no echo back

    // Typing in the middle keeps the cursor where the operator is.
    entry->lineEdit()->setCursorPosition(2);
    QTest::keyClicks(entry->lineEdit(), QStringLiteral("X"));
    QCOMPARE(field.text(), QStringLiteral("JCX12"));
    // "X" at position 2 of "JC12" gives "JCX12" with the cursor at 3. Writing the text back into
    // the line edit would throw the cursor to the end, at 5.
    QCOMPARE(entry->lineEdit()->cursorPosition(), 3);

    field.setText(QStringLiteral("JC99"));
    QCOMPARE(entry->text(), QStringLiteral("JC99"));
    // A text set by the program puts the cursor behind it: 4 for the four characters of "JC99".
    QCOMPARE(entry->lineEdit()->cursorPosition(), 4);
    field.clear();
    QCOMPARE(entry->text(), QString());

    // A field that already holds text shows it from the start.
    TextField filled;
    filled.setText(QStringLiteral("HAV"));
    // Built after the field was filled, so the entry has to copy the text when it is made; no
    // change signal will come to bring it.
    InputFormField other(&filled, QString());
    QCOMPARE(other.text(), QStringLiteral("HAV"));
}

void TestWidgets::multiLineEntryMirrorsTextField() {
    TextField field;
    InputfieldWithoutBorder entry(&field);
    const int lineHeight = QFontMetrics(entry.font()).lineSpacing();
    // The entry has to hold six lines of its own font. The upper bound of seven lines and 30
    // pixels leaves room for its margins but not for two more lines.
    QVERIFY(entry.height() >= 6 * lineHeight);
    QVERIFY(entry.height() < 7 * lineHeight + 30);

    entry.setFocus();
    QTest::keyClicks(&entry, QStringLiteral("line one"));
    // Return starts a new line here, and it reaches the field as "\n".
    QTest::keyClick(&entry, Qt::Key_Return);
    QTest::keyClicks(&entry, QStringLiteral("two"));
    QCOMPARE(field.text(), QStringLiteral("line one\ntwo"));
    field.clear();
    QCOMPARE(entry.toPlainText(), QString());
    field.setText(QStringLiteral("a\nb"));
    QCOMPARE(entry.toPlainText(), QStringLiteral("a\nb"));
}

void TestWidgets::inputFilters_data() {
    QTest::addColumn<int>("rule");  // 0 remove blanks, 1 digits at most 2, 2 digits
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks typed") << 0 << "" << false << "JC 12 34"
                                  << "JC1234";
    // The pasted text has blanks at both ends, a tab and blanks inside. All of them go, and what
    // remains, "1234", is added to the "JC" already there.
    QTest::newRow("blanks pasted") << 0 << "JC" << true << " 12\t3 4 "
                                   << "JC1234";
    QTest::newRow("digits typed") << 1 << "" << false << "1a-"
                                  << "1";
    QTest::newRow("at most two") << 1 << "" << false << "123"
                                 << "12";
    // The filter has to come before the limit: "x4y56" becomes "456" and is then cut to "45". Cut
    // first, "x4" would leave only "4".
    QTest::newRow("pasted digits cut to two") << 1 << "" << true << "x4y56"
                                              << "45";
    // A full field ignores what is pasted; neither does the new digit push out an old one.
    QTest::newRow("full field keeps its text") << 1 << "12" << true << "9"
                                               << "12";
    QTest::newRow("digits without limit") << 2 << "" << true << "12 345 678"
                                          << "12345678";
}

void TestWidgets::inputFilters() {
    QFETCH(int, rule);
    QFETCH(QString, start);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    Screen screen;
    TextField field;
    field.setText(start);
    InputFormFieldOptions options;
    if (rule == 0) {
        options.inputFormatter = {InputFilters::removeBlanks()};
    } else {
        options.inputFormatter = {InputFilters::digitsOnly()};
        // A length of 0 stands for no limit, which is what rule 2 relies on when eight digits
        // pass.
        options.maxLength = rule == 1 ? 2 : 0;
    }
    auto* entry = new InputFormField(&field, QString(), options);
    screen.window.layout()->addWidget(entry);
    entry->lineEdit()->setFocus();
    // Puts the cursor behind the text without selecting anything. A selection would be replaced by
    // the input, and the rows that start with text would test something else.
    entry->lineEdit()->end(false);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keySequence(entry->lineEdit(), QKeySequence::Paste);
    } else {
        QTest::keyClicks(entry->lineEdit(), input);
    }
    QCOMPARE(entry->text(), expected);
    // The filtered text has to reach the field as well. Comparing the entry alone would miss a
    // field still holding what was typed.
    QCOMPARE(field.text(), expected);
    QVERIFY(entry->lineEdit()->cursorPosition() <= expected.size());
}

void TestWidgets::obscuredAndReadOnlyEntries() {
    Screen screen;
    TextField password, date;
    auto* secret = new InputFormField(&password, QStringLiteral("PASSWORD"), {.obscureText = true});
    auto* picker = new InputFormField(&date, QStringLiteral("DATE OF INDN"), {.editable = false});
    screen.window.layout()->addWidget(secret);
    screen.window.layout()->addWidget(picker);
    QCOMPARE(secret->lineEdit()->echoMode(), QLineEdit::Password);
    // The setting can be changed on a living entry, as the eye control on the login screen needs
    // it.
    secret->setObscureText(false);
    QCOMPARE(secret->lineEdit()->echoMode(), QLineEdit::Normal);

    QSignalSpy taps(picker, &InputFormField::tapped);
    picker->lineEdit()->setFocus();
    QTest::keyClicks(picker->lineEdit(), QStringLiteral("05Aug"));
    // A read-only entry takes the focus but no letters, so the field stays empty.
    QCOMPARE(date.text(), QString());
    QTest::mouseClick(picker->lineEdit(), Qt::LeftButton);
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    // The click and Return each ask for the picker once. The letters typed before were already
    // being counted and added nothing.
    QCOMPARE(taps.count(), 2);
    // Read-only concerns the operator only; the program can still fill the entry through its
    // field.
    date.setText(QStringLiteral("05 Aug 2021"));
    QCOMPARE(picker->text(), QStringLiteral("05 Aug 2021"));
}

void TestWidgets::searchFieldMatches_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Capitals, small letters and a blank inside are mixed on purpose. The matches must keep this
    // order and their own spelling.
    const QStringList all = {"HAV", "Nb Sub", "SUB MAJ", "sep"};
    QTest::newRow("empty offers all") << "" << all;
    QTest::newRow("lower finds upper") << "sub" << QStringList{"Nb Sub", "SUB MAJ"};
    QTest::newRow("upper finds lower") << "SEP" << QStringList{"sep"};
    // "b s" runs across the blank of "Nb Sub", so a match may start anywhere and the blank counts
    // as a character.
    QTest::newRow("inside the text") << "b s" << QStringList{"Nb Sub"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

void TestWidgets::searchFieldMatches() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    TextField field;
    SearchField search(&field, QStringLiteral("RANK"), {"HAV", "Nb Sub", "SUB MAJ", "sep"});
    QCOMPARE(search.matches(typed), expected);
}

void TestWidgets::searchFieldOffersAndFills() {
    Screen screen;
    TextField field;
    auto* search = new SearchField(&field, QStringLiteral("ARMY NO"));
    screen.window.layout()->addWidget(search);
    QStringList many;
    // Makes JC100000A to JC199999A, enough entries for a slow search or a list with one widget per
    // row to be felt.
    for (int i = 0; i < 100000; ++i) {
        many.append(QStringLiteral("JC%1A").arg(100000 + i));
    }
    search->setSuggestions(many);

    // Focus by a tap opens the list with every entry while the field is empty.
    QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(search->isListOpen());
    QCOMPARE(search->list()->count(), 100000);

    QTest::keyClicks(search->lineEdit(), QStringLiteral("jc1001"));
    QVERIFY(search->isListOpen());
    QCOMPARE(search->list()->count(), 100);  // JC100100A .. JC100199A
    QTest::keyClicks(search->lineEdit(), QStringLiteral("23"));
    // "jc1001" and "23" make "jc100123", which is found in one entry only, although it was typed
    // in small letters.
    QCOMPARE(search->list()->items(), QStringList{QStringLiteral("JC100123A")});

    const QRect row = search->list()->visualRect(search->list()->model()->index(0, 0));
    QTest::mouseClick(search->list()->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(search->text(), QStringLiteral("JC100123A"));
    QCOMPARE(field.text(), QStringLiteral("JC100123A"));
    // The cursor stands behind all 9 characters of the chosen entry, so the operator can type on.
    QCOMPARE(search->lineEdit()->cursorPosition(), 9);
    QVERIFY(!search->isListOpen());
    QVERIFY(search->lineEdit()->hasFocus());

    // No match closes the list; Escape closes it; new suggestions apply at once.
    QTest::keyClicks(search->lineEdit(), QStringLiteral("Z"));
    QVERIFY(!search->isListOpen());
    field.clear();
    // Down opens the list from the keyboard, and with the field empty again it has entries to
    // offer.
    QTest::keyClick(search->lineEdit(), Qt::Key_Down);
    QVERIFY(search->isListOpen());
    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    QVERIFY(!search->isListOpen());
    search->setSuggestions({QStringLiteral("HAV")});
    QTest::keyClicks(search->lineEdit(), QStringLiteral("h"));
    QCOMPARE(search->list()->items(), QStringList{QStringLiteral("HAV")});
    // Down moves to the only match and Return takes it, so a choice needs no mouse.
    QTest::keyClick(search->lineEdit(), Qt::Key_Down);
    QTest::keyClick(search->lineEdit(), Qt::Key_Return);
    QCOMPARE(field.text(), QStringLiteral("HAV"));
}

void TestWidgets::datePickerPicksAndCancels() {
    Screen screen;
    const QDate first(1950, 8, 1);
    const QDate last(2050, 8, 1);

    // pickDate() returns only when the picker has closed. What the operator does is therefore
    // queued beforehand and runs from the picker's own event loop.
    QTimer::singleShot(0, [&] {
        auto* calendar = screen.window.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        QVERIFY(calendar);
        QCOMPARE(calendar->minimumDate(), first);
        QCOMPARE(calendar->maximumDate(), last);
        QCOMPARE(calendar->selectedDate(), QDate(2021, 8, 5));
        QCOMPARE(calendar->locale().monthName(8), QStringLiteral("August"));
        // Picks a date other than the start, so that the result cannot be the start handed back
        // unchanged.
        calendar->setSelectedDate(QDate(1999, 12, 31));
        QTest::mouseClick(buttonIn(topmostPopup(&screen.window), QStringLiteral("OK")),
                          Qt::LeftButton);
    });
    QCOMPARE(pickDate(&screen.window, QDate(2021, 8, 5), first, last),
             std::optional(QDate(1999, 12, 31)));
    QCOMPARE(topmostPopup(&screen.window), nullptr);

    // Cancel, a tap beside it, and Escape give nothing; a start outside the range is clamped.
    QTimer::singleShot(0, [&] {
        auto* calendar = screen.window.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        // The start below is in 2099, beyond the range, so the calendar has to open on the last
        // day allowed.
        QCOMPARE(calendar->selectedDate(), last);
        QTest::mouseClick(buttonIn(topmostPopup(&screen.window), QStringLiteral("CANCEL")),
                          Qt::LeftButton);
    });
    QCOMPARE(pickDate(&screen.window, QDate(2099, 1, 1), first, last), std::nullopt);
    QTimer::singleShot(0, [&] {
        PopupOverlay* popup = topmostPopup(&screen.window);
        // A tap on the backdrop ends the picker as CANCEL does, and pickDate() gives nullopt for
        // both.
        QTest::mouseClick(popup, Qt::LeftButton, {}, besideCard(popup));
    });
    QCOMPARE(pickDate(&screen.window, QDate(2021, 8, 5), first, last), std::nullopt);
}

// "Sep" as the stored dates have it, never a national "Sept".
void TestWidgets::datePickerMonthsHaveThreeLetters() {
    Screen screen;
    QTimer::singleShot(0, [&] {
        auto* calendar = screen.window.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        auto* heading = screen.window.findChild<QLabel*>(QStringLiteral("selecteddate"));
        // Both are looked up by name from the window, as the picker is a pop-up inside it and not
        // a window of its own.
        QVERIFY(calendar && heading);
        QCOMPARE(heading->text(), QStringLiteral("05 Sep 2021"));
        QStringList months;
        for (int month = 1; month <= 12; ++month) {
            months << calendar->locale().monthName(month, QLocale::ShortFormat);
        }
        QCOMPARE(months, (QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                      "Oct", "Nov", "Dec"}));
        // Changing the date in the calendar has to renew the heading at once, in the same form
        // with two digits for the day.
        calendar->setSelectedDate(QDate(2021, 6, 7));
        QCOMPARE(heading->text(), QStringLiteral("07 Jun 2021"));
        QTest::mouseClick(buttonIn(topmostPopup(&screen.window), QStringLiteral("CANCEL")),
                          Qt::LeftButton);
    });
    QCOMPARE(pickDate(&screen.window, QDate(2021, 9, 5), QDate(1950, 8, 1), QDate(2050, 8, 1)),
             std::nullopt);
}

void TestWidgets::datePickerSeam() {
    Screen screen;
    // Lays down the answer for the coming pick, so that other tests can choose a date without
    // driving the calendar. No timer is needed here, since pickDate() returns without waiting for
    // an operator.
    DatePickerDialog::answerNextPick(QDate(2001, 2, 3));
    QCOMPARE(pickDate(&screen.window, QDate(2021, 8, 5), QDate(1950, 8, 1), QDate(2050, 8, 1)),
             std::optional(QDate(2001, 2, 3)));
    QCOMPARE(topmostPopup(&screen.window), nullptr);
    // An empty answer is an answer too: it stands for a cancelled pick and must not bring up the
    // picker.
    DatePickerDialog::answerNextPick(std::nullopt);
    QCOMPARE(pickDate(&screen.window, QDate(2021, 8, 5), QDate(1950, 8, 1), QDate(2050, 8, 1)),
             std::nullopt);
}

// The year editor of the calendar: white figures on the bar's dark blue, and arrows that
// stand out (white on light blue buttons).
void TestWidgets::datePickerYearEditorInTheProgramsColours() {
    Screen screen;
    // Kept apart from the timer's function: a failing QVERIFY returns from this lambda only, and
    // the pop-up is still closed after it.
    const auto inspect = [&] {
        PopupOverlay* popup = topmostPopup(&screen.window);
        // The year button and the year editor are internal parts of QCalendarWidget, found by the
        // names Qt gives them. The editor appears only after the button is clicked.
        QTest::mouseClick(buttonIn(popup, QStringLiteral("qt_calendar_yearbutton")),
                          Qt::LeftButton);
        auto* year = popup->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        QVERIFY(year);
        QVERIFY(QTest::qWaitFor([&] { return year->isVisible(); }));
        QCOMPARE(year->palette().color(QPalette::Base), AppColors::darkBlue);
        QCOMPARE(year->palette().color(QPalette::Text), AppColors::white);

        QStyleOptionSpinBox option;
        // The option describes the spin box to its style. Both arrows are marked as enabled, and
        // the style is then asked where it places them.
        option.initFrom(year);
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QImage image = year->grab().toImage();
        for (const auto control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect box =
                year->style()->subControlRect(QStyle::CC_SpinBox, &option, control, year);
            QVERIFY(!box.isEmpty());
            int arrow = 0;
            int button = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Each comparison adds 0 or 1, so the two sums count pixels. Very light ones
                    // belong to the white arrow.
                    arrow += c.lightness() > 235;
                    // A pixel belongs to the button when its hue is within 8 of the light blue and
                    // its colour is strong. Smoothed edges between arrow and button may count as
                    // neither.
                    button +=
                        qAbs(c.hue() - AppColors::lightBlue.hue()) < 8 && c.saturation() > 150;
                }
            }
            QVERIFY2(arrow >= 6, qPrintable(QStringLiteral("arrow pixels: %1").arg(arrow)));
            // The button colour has to fill more than a third of the control: for a box of 18 by
            // 12 pixels that is more than 72 of 216.
            QVERIFY2(button > box.width() * box.height() / 3,
                     qPrintable(QStringLiteral("button pixels: %1").arg(button)));
        }
    };
    // Closed whatever the outcome, or the picker would wait for ever.
    QTimer::singleShot(0, [&] {
        inspect();
        closeAllPopups(&screen.window);
    });
    // The result is of no interest here, as the pop-up is closed without a choice; the call serves
    // to bring the calendar up.
    pickDate(&screen.window, QDate(2021, 8, 5), QDate(1950, 8, 1), QDate(2050, 8, 1));
    QCOMPARE(topmostPopup(&screen.window), nullptr);
}

// The narrowest two-line break of a text, against every break measured whole; and the
// widest of several texts, repeated and shorter ones among them.
void TestWidgets::twoLineWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one word") << "PENDING";
    QTest::newRow("two words") << "NORMAL STRESS";
    QTest::newRow("three words") << "EXAM LEFT IN";
    // With a long word at one end the best break is not in the middle. This row and the next catch
    // a search that only splits the words into equal halves.
    QTest::newRow("long word first") << "Supercalifragilistic a b";
    QTest::newRow("long word last") << "a b Supercalifragilistic";
    // Blanks at the ends, doubled blanks and a tab must not add to the width; the text is measured
    // as if it had single blanks.
    QTest::newRow("blanks around and between") << "  Ghar   banane ka\tloan hai  ";
    QTest::newRow("a free text") << "More Than 3. Bahan ki shaadi ka loan hai, thoda mushkil ho "
                                    "raha hai aur ghar ki chhat bhi tootii hai";
    QTest::newRow("empty") << "";
}

void TestWidgets::twoLineWidth() {
    QFETCH(QString, text);
    const QFont font = Semibold::makeFont(12);
    const QFontMetrics metrics(font);
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Starts with the whole text on one line. That remains the answer for a single word, and it
    // gives 0 for an empty text, as the loop below then finds no place to break.
    int expected = metrics.horizontalAdvance(words.join(QLatin1Char(' ')));
    for (qsizetype split = 1; split < words.size(); ++split) {
        // Two lines need the width of the wider one, and the best break is the one where that is
        // least. "EXAM LEFT IN" is tried as "EXAM" with "LEFT IN" and as "EXAM LEFT" with "IN".
        expected =
            std::min(expected,
                     std::max(metrics.horizontalAdvance(words.mid(0, split).join(QLatin1Char(' '))),
                              metrics.horizontalAdvance(words.mid(split).join(QLatin1Char(' ')))));
    }
    QCOMPARE(ColumnFit::twoLineWidth(text, font), expected);
    // Asked again (measured widths are kept), and as the widest of a list holding it
    // twice beside a narrower text.
    QCOMPARE(ColumnFit::twoLineWidth(text, font), expected);
    // For nearly every row the text is wider than "a" and decides the result. In the empty row it
    // is the other way round: the width is that of "a".
    QCOMPARE(ColumnFit::widestTwoLines({QStringLiteral("a"), text, text}, font),
             std::max(expected, metrics.horizontalAdvance(QStringLiteral("a"))));
}

// This file has a main() of its own, as tst_shell.cpp does, so the two are built as separate test
// programs.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
