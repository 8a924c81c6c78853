// widget-gallery: every shared screen element on one dark blue window.
// Usage: widget-gallery [confirm|popup|success|date|notice|dropdown|search|form]
// The argument opens that element at start, for screenshots. `time-search` prints how
// long the search field takes with 100,000 suggestions and quits.
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "TextField.h"
#include "widgets/AppColors.h"
#include "widgets/ButtonPainting.h"
#include "widgets/Buttonwithgradient.h"
#include "widgets/CellShape.h"
#include "widgets/ChildPopup.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/CustomDropdown.h"
#include "widgets/DataCellDelegate.h"
#include "widgets/DataWidget.h"
#include "widgets/Datalistwidget.h"
#include "widgets/DatePicker.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/InputfieldWithoutBorder.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/RoundedConatiner.h"
#include "widgets/SearchField.h"
#include "widgets/Successpopup.h"
#include "widgets/TextStyles.h"

namespace {

// Plain background for the gallery. The gradient is built anew from the current size at each
// paint, so it runs from the top left corner to the bottom right one at whatever size the window
// has.
class Backdrop : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(0x00, 0x2B, 0x4A));
        gradient.setColorAt(1, QColor(0x00, 0x4A, 0x7C));
        painter.fillRect(rect(), gradient);
    }
};

// Puts a small heading above a group of widgets. The layout passed in must not belong to a widget
// yet: adding it to the column hands it and the widgets already in it to the new box. The box
// itself is returned without a parent, so the caller must place it in a layout.
QWidget* section(const QString& title, QLayout* content) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        new Semibold(title, {.size = 13, .colour = QStringLiteral("#8FC3E6"), .start = true}));
    column->addLayout(content);
    return box;
}

// Holds what the entries and drop-downs read and write. The entries get pointers to these fields,
// so the object must outlive the widgets, and the pop-ups built later use the same password field
// each time they open.
struct GalleryState {
    TextField name;
    TextField password;
    TextField armyNo;
    TextField service;
    TextField rank;
    TextField suggestion;
    TextField date;
    QString battalion;
    // Starts on one of the choices offered by the second drop-down, so that control opens with a
    // value already chosen.
    QString loans = QStringLiteral("2");
};

// Builds the content of a pop-up but doesn't open it; callers hand the result to childpopup. The
// context is the widget whose topmost pop-up CLOSE shuts, so it has to be the same one the pop-up
// is opened on. The text field must live as long as the returned widget.
QWidget* passwordGate(QWidget* context, TextField* password) {
    auto* gate = new QWidget;
    gate->setFixedWidth(380);
    auto* column = new QVBoxLayout(gate);
    column->setSpacing(14);
    column->addWidget(new Semibold(QStringLiteral("VERIFICATION"), {.size = 22}));
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #B1B1B1;"));
    column->addWidget(line);
    column->addWidget(new Regular(QStringLiteral("ENTER PASSWORD TO GO FURTHER"),
                                  {.size = 15, .centred = true, .weight = QFont::DemiBold}));
    // Made without a tap action, because the action needs the entry and the entry needs this
    // button as its suffix. The action is set once both exist.
    auto* eye = new IconButton(QStringLiteral("eye-off"), {},
                               {.size = 20,
                                .tint = AppColors::darkBlue,
                                .fallback = QStringLiteral("\u25CF"),
                                .hint = {}});
    // The same field serves each opening, so without this a password typed earlier would be in the
    // entry again.
    password->clear();
    auto* entry = new InputFormField(
        password, QStringLiteral("PASSWORD"),
        {.obscureText = true, .suffix = eye, .validator = [](const QString& text) {
             // An empty result means the text is accepted; otherwise the string is the message.
             // The optional type is spelled out because a bare QString and nullopt have no common
             // type for the conditional.
             return text.isEmpty() ? std::optional<QString>(QStringLiteral("PLEASE ENTER PASSWORD"))
                                   : std::nullopt;
         }});
    // The pointers are copied into the action, since the local variables are gone by the time of a
    // tap.
    eye->setOnTap([entry, eye] {
        // The state is flipped first and the icon then chosen from the new state. At start the
        // text is hidden with "eye-off"; the first tap makes it readable and the icon becomes
        // "eye".
        entry->setObscureText(!entry->obscureText());
        eye->setIconName(entry->obscureText() ? QStringLiteral("eye-off") : QStringLiteral("eye"));
    });
    column->addWidget(entry);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(
        new MyButton(QStringLiteral("CLOSE"), [context] { closeTopmostPopup(context); }));
    // Runs the check over the whole gate and does nothing with the outcome, so no next step
    // follows from here.
    buttons->addWidget(new MyButton(QStringLiteral("NEXT"), [gate] { validateForm(gate); }));
    column->addLayout(buttons);
    return gate;
}

}  // namespace

// Prints how long the search field takes with 100,000 suggestions.
int timeSearch() {
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    TextField field;
    auto* search = new SearchField(&field, QStringLiteral("ARMY NO"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(search);
    window.show();
    QStringList many;
    for (int i = 0; i < 100000; ++i) {
        // Gives JC100000A up to JC199999A: all different and all with six digits.
        many.append(QStringLiteral("JC%1A").arg(100000 + i));
    }
    QElapsedTimer timer;
    // Started after the strings are built, so the first figure covers handing over the list and
    // not making it.
    timer.start();
    search->setSuggestions(many);
    qInfo("setSuggestions(100000): %lld ms", timer.elapsed());
    search->lineEdit()->setFocus();
    // All the numbers begin with JC1, 10,000 of them with JC12 and 100 with JC1234, so the later
    // texts stand for ever smaller shares of the list. The typed letters are lower case while the
    // suggestions are upper case.
    for (const QString& typed : {QString(), QStringLiteral("j"), QStringLiteral("jc1"),
                                 QStringLiteral("jc12"), QStringLiteral("jc1234")}) {
        field.setText(typed);
        // Restarted after the text is set, which leaves out whatever the text change itself sets
        // off.
        timer.restart();
        search->showSuggestions();
        // Handles the events waiting after the list is asked for, such as layout and painting, so
        // their cost is part of the printed time.
        QApplication::processEvents();
        // The cast is needed because printf-style arguments are not converted to fit the format,
        // and %lld expects a long long.
        qInfo("typed \"%s\": %lld entries offered in %lld ms", qPrintable(typed),
              static_cast<long long>(search->list()->count()), timer.elapsed());
    }
    return 0;
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Stays empty without an argument, so none of the comparisons in the start timer matches and
    // the plain gallery is shown.
    const QString show = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Decided before the gallery is built, so its widgets and its own long list play no part in
    // the measurement.
    if (show == QLatin1String("time-search")) {
        return timeSearch();
    }

    // Declared before the window on purpose: locals are destroyed in reverse order, so the window
    // and its entries go first and their pointers into this object stay valid until then.
    GalleryState state;
    state.suggestion.setText(QStringLiteral("Line one of a free answer.\nLine two."));
    QStringList ranks = {QStringLiteral("SEP"),    QStringLiteral("NK"),  QStringLiteral("HAV"),
                         QStringLiteral("NB SUB"), QStringLiteral("SUB"), QStringLiteral("SUB MAJ"),
                         QStringLiteral("LNK"),    QStringLiteral("CFN")};
    QStringList armyNos;
    for (int i = 0; i < 100000; ++i) {
        // Steps of seven give gaps between the numbers: JC100000A, JC100007A, and so on up to
        // JC799993A.
        armyNos.append(QStringLiteral("JC%1A").arg(100000 + i * 7));
    }

    // Lives on the stack and owns the widgets laid out in it, which are deleted along with it.
    // That is why the widgets below are created with new and not deleted by hand.
    Backdrop window;
    window.setWindowTitle(QStringLiteral("Brevane Support System"));
    window.setGeometry(0, 0, 1366, 768);

    auto* columns = new QHBoxLayout(&window);
    // Keeps the layout from imposing its minimum size on the window, which would otherwise grow
    // past 1366 by 768 if the contents asked for more room.
    columns->setSizeConstraint(QLayout::SetNoConstraint);
    columns->setContentsMargins(28, 22, 28, 22);
    columns->setSpacing(36);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(18);
    right->setSpacing(18);
    // The columns share the width 5 to 4. Of 1366 pixels, 56 go to the margins and 36 to the gap,
    // leaving 1274: about 708 for the left and 566 for the right, as far as the contents' minimum
    // sizes allow.
    columns->addLayout(left, 5);
    columns->addLayout(right, 4);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addWidget(new MyButton(QStringLiteral("SUBMIT"), [&window] {
        showsuccess(QStringLiteral("USER ADDED SUCCESSFULLY"), &window);
    }));
    buttons->addWidget(new Buttonwithgradient(QStringLiteral("EVALUATE"), {}, {.width = 140}));
    // The rounded container takes a single child, so the icon and the label are first joined in
    // one widget.
    auto* logoutInner = new QWidget;
    auto* logoutRow = new QHBoxLayout(logoutInner);
    logoutRow->setContentsMargins(0, 0, 0, 0);
    auto* logoutLabel = new QLabel(QStringLiteral("LOGOUT"));
    logoutLabel->setFont(ButtonPainting::labelFont(14));
    logoutLabel->setStyleSheet(QStringLiteral("color: white;"));
    logoutRow->addWidget(new IconButton(QStringLiteral("logout"), {},
                                        {.size = 18,
                                         .padding = 0,
                                         .tint = Qt::white,
                                         .fallback = QStringLiteral("\u21E5"),
                                         .hint = {}}));
    logoutRow->addWidget(logoutLabel);
    auto* logout = new RoundedConatiner(logoutInner, 45, [&window] {
        // The action given to the dialog only closes the topmost pop-up on this window; nobody is
        // logged out.
        Util::confirmationpopwithAnimation(&window, QStringLiteral("ARE YOU SURE TO LOGOUT ? "),
                                           [&window] { closeTopmostPopup(&window); });
    });
    logout->setObjectName(QStringLiteral("LOGOUT"));
    buttons->addWidget(logout);
    buttons->addStretch();
    left->addWidget(section(QStringLiteral("BUTTONS"), buttons));

    // Texts.
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        new Regular(QStringLiteral("Regular: Nunito Sans, medium, from the start"), {.size = 16}));
    texts->addWidget(new Semibold(
        QStringLiteral("Semibold: Roboto bold, two lines at most, and what does not fit is cut "
                       "with an ellipsis at the end of the second line, however long it goes on"),
        {.size = 15, .maxLines = 2}));
    left->addWidget(section(QStringLiteral("TEXT STYLES"), texts));

    // Table of cells.
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(3);
    table->setVerticalSpacing(1);
    const QStringList headers = {QStringLiteral("ARMY NO."), QStringLiteral("NAME"),
                                 QStringLiteral("SELF EVALUATION"), QStringLiteral("ACTION")};
    for (int c = 0; c < headers.size(); ++c) {
        // The headings take grid row 0, which is why the data cells below go to row r + 1.
        table->addWidget(new DataWidget(headers[c]), 0, c);
    }
    struct Row {
        QString army, name, status, colour, hint;
    };
    // The values follow the order of the members in Row. The second row has no name on purpose, to
    // show a cell that is given no label.
    const QList<Row> rows = {
        {"JC100007A", "RAJESH KUMAR SINGH", "EXAM APPEARED", "#189A2E", "TAP TO DOWNLOAD RESULT"},
        {"JC100014A", "", "EXAM LEFT IN MID WAY", "#FF9494", "TAP TO VIEW ALL "},
        {"JC100021A", "MOHAN LAL", "EXAM NOT GIVEN", "#FFFFFF", "TAP TO VIEW ALL "}};
    for (int r = 0; r < rows.size(); ++r) {
        // Found once per row from its index and the row count, then passed to all four cells so
        // that they agree on their shape. The cast is there because size() may be wider than int.
        const int position = CellShape::positionOf(r, int(rows.size()));
        table->addWidget(new Datalistwidget(position, {.label = rows[r].army}), r + 1, 0);
        // The label is set only when there is a name; otherwise the cell keeps the default of its
        // options instead of receiving an empty string.
        Datalistwidget::Options nameCell;
        if (!rows[r].name.isEmpty()) {
            nameCell.label = rows[r].name;
        }
        table->addWidget(new Datalistwidget(position, nameCell), r + 1, 1);
        table->addWidget(
            new Datalistwidget(
                position, {.label = rows[r].status,
                           .txtcolor = rows[r].colour,
                           .hint = rows[r].hint,
                           .onTap = [&window] { showWarning(QStringLiteral("TAPPED"), &window); }}),
            r + 1, 2);
        // Both icons go into one widget, as the cell accepts one child in place of a label.
        auto* actions = new QWidget;
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->addWidget(new IconButton(QStringLiteral("edit"), {},
                                            {.size = 18,
                                             .padding = 4,
                                             .tint = Qt::white,
                                             .fallback = QStringLiteral("\u270E"),
                                             .hint = {}}));
        actionRow->addWidget(
            new IconButton(QStringLiteral("delete"),
                           [&window] {
                               // As with the logout button, agreeing just closes the dialog and
                               // the row stays in the table.
                               Util::confirmationpopwithAnimation(
                                   &window, QStringLiteral("ARE YOU SURE TO DELETE THIS USER? "),
                                   [&window] { closeTopmostPopup(&window); });
                           },
                           {.size = 18,
                            .padding = 4,
                            .tint = AppColors::red,
                            .fallback = QStringLiteral("\u2716"),
                            .hint = {}}));
        table->addWidget(new Datalistwidget(position, {.child = actions, .iswedget = true}), r + 1,
                         3);
    }
    // The name column gets two of the five shares of spare width and the others one each.
    table->setColumnStretch(1, 2);
    table->setColumnStretch(0, 1);
    table->setColumnStretch(2, 1);
    table->setColumnStretch(3, 1);
    left->addWidget(section(QStringLiteral("TABLE CELLS (WIDGETS)"), table));

    // The same look in a model/view table.
    auto* model = new QStandardItemModel(3, 3, &window);
    const QStringList names = {"SEP", "NK", "HAV", "SUB MAJ"};
    const QStringList reviews = {"NORMAL STRESS", "MILD STRESS", "SEVERE STRESS", "N/A"};
    for (int r = 0; r < 3; ++r) {
        // Yields JC20000B, JC20001B and JC20002B.
        model->setItem(r, 0, new QStandardItem(QStringLiteral("JC2000%1B").arg(r)));
        model->setItem(r, 1, new QStandardItem(names[r]));
        auto* review = new QStandardItem(reviews[r]);
        if (r == 2) {
            // Only the last row carries a text colour in the model; the other items leave that
            // role unset, so both cases of the delegate can be seen.
            review->setForeground(QColor(0xFF, 0x94, 0x94));
        }
        model->setItem(r, 2, review);
    }
    auto* view = new QTableView;
    view->setModel(model);
    // A view does not own its delegate either, so the view is passed as parent to have it deleted
    // in time.
    view->setItemDelegate(new DataCellDelegate(view));
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->setDefaultSectionSize(46);
    view->setShowGrid(false);
    view->setFrameShape(QFrame::NoFrame);
    // The view and its viewport each have a background of their own. This and the auto-fill switch
    // below let the window's gradient show through.
    view->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    view->viewport()->setAutoFillBackground(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    // Three rows of 46 pixels and 2 spare, 140 in all. It must change together with the row count
    // and the default section size above, or rows will be cut off or leave a gap.
    view->setFixedHeight(3 * 46 + 2);
    auto* viewBox = new QVBoxLayout;
    viewBox->addWidget(view);
    left->addWidget(section(QStringLiteral("TABLE CELLS (MODEL/VIEW DELEGATE)"), viewBox));

    // Loading and no data.
    auto* states = new QHBoxLayout;
    auto* loading = new Loading;
    loading->setFixedSize(80, 60);
    states->addWidget(loading);
    auto* nodata = new Nodata;
    nodata->setFixedHeight(60);
    states->addWidget(nodata, 1);
    left->addWidget(section(QStringLiteral("LOADING AND EMPTY LIST"), states));

    // Entries.
    auto* entries = new QGridLayout;
    entries->setHorizontalSpacing(14);
    entries->setVerticalSpacing(8);
    auto* name =
        new InputFormField(&state.name, QStringLiteral("NAME"), {.validator = [](const QString& t) {
            return t.isEmpty() ? std::optional<QString>(QStringLiteral("PLEASE ENTER NAME"))
                               : std::nullopt;
        }});
    // The validator looks only for an empty text; what may be typed is left to the formatter and
    // the length limit.
    auto* service = new InputFormField(
        &state.service, QStringLiteral("SERVICE (YEARS)"),
        {.inputFormatter = {InputFilters::digitsOnly()},
         .maxLength = 2,
         .validator = [](const QString& t) {
             return t.isEmpty() ? std::optional<QString>(QStringLiteral("PLEASE ENTER SERVICE"))
                                : std::nullopt;
         }});
    auto* army = new SearchField(&state.armyNo, QStringLiteral("ARMY NO"), armyNos,
                                 {.inputFormatter = {InputFilters::removeBlanks()}});
    auto* rank = new SearchField(&state.rank, QStringLiteral("RANK"), ranks);
    // Typing is turned off, so the text comes from the date picker opened by the tap handler
    // below.
    auto* date =
        new InputFormField(&state.date, QStringLiteral("DATE OF INDN"), {.editable = false});
    // The window is the context object, so the connection ends with it. The handler holds
    // references to the window and the state, both locals of main that exist while the event loop
    // runs.
    QObject::connect(date, &InputFormField::tapped, &window, [&window, &state] {
        // When no date comes back the entry keeps its earlier text.
        if (auto picked =
                pickDate(&window, QDate(2021, 8, 5), QDate(1950, 8, 1), QDate(2050, 8, 1))) {
            // A fixed English locale keeps the month name the same on all systems; 5 August 2021
            // becomes "05 Aug 2021".
            state.date.setText(
                QLocale(QLocale::English).toString(*picked, QStringLiteral("dd MMM yyyy")));
        }
    });
    entries->addWidget(name, 0, 0);
    entries->addWidget(service, 0, 1);
    entries->addWidget(army, 1, 0);
    entries->addWidget(rank, 1, 1);
    entries->addWidget(date, 2, 0);
    // The parent is looked up at the click and not here: until section() adopts the grid, the
    // entry has no parent. By then it is the section's box, which holds all the entries, so one
    // click checks them together.
    auto* validate = new Buttonwithgradient(
        QStringLiteral("VALIDATE"), [name] { validateForm(name->parentWidget()); }, {.height = 40});
    entries->addWidget(validate, 2, 1);
    right->addWidget(section(QStringLiteral("ENTRIES"), entries));

    // Drop-downs.
    auto* drops = new QHBoxLayout;
    drops->setSpacing(14);
    auto* bn = new CustomDropdown(
        QString(),
        {QStringLiteral("SELECT BN"), QStringLiteral("1 JAK RIF"), QStringLiteral("2 GRENADIERS"),
         QStringLiteral("7 SIKH LI"), QStringLiteral("14 RAJPUT")},
        {}, QStringLiteral("BN"));
    // Set after construction because the action needs the pointer to the drop-down itself, which
    // has no value yet while its constructor runs. It records the choice in the state and puts it
    // into the control.
    bn->setAction([bn, &state](const QString& text) {
        state.battalion = text;
        bn->setValue(text);
    });
    auto* loans = new CustomDropdown(state.loans, {"0", "1", "2", "3", "More Than 3"}, {},
                                     QStringLiteral("Number"), true);
    loans->setAction([loans, &state](const QString& text) {
        state.loans = text;
        loans->setValue(text);
    });
    drops->addWidget(bn, 1);
    drops->addWidget(loans, 1);
    right->addWidget(section(QStringLiteral("DROP-DOWNS (DARK, LIGHT)"), drops));

    auto* freeText = new QVBoxLayout;
    freeText->addWidget(
        new InputfieldWithoutBorder(&state.suggestion, QStringLiteral("ANY SUGGESTION?")));
    right->addWidget(section(QStringLiteral("MULTI-LINE ENTRY"), freeText));

    // Pop-ups and notices.
    auto* opens = new QHBoxLayout;
    opens->setSpacing(10);
    opens->addWidget(new MyButton(QStringLiteral("CONFIRM"), [&window] {
        Util::confirmationpopwithAnimation(&window, QStringLiteral("ARE YOU SURE TO DELETE BN?"),
                                           [&window] { closeTopmostPopup(&window); });
    }));
    opens->addWidget(new MyButton(QStringLiteral("POP-UP"), [&window, &state] {
        // A new gate is built at each click, over the same password field.
        childpopup(&window, passwordGate(&window, &state.password));
    }));
    opens->addWidget(new MyButton(QStringLiteral("SUCCESS"), [&window] {
        childpopup(&window, new Successpopup(QStringLiteral("EXAMINATION COMPLETE"),
                                             [&window] { closeTopmostPopup(&window); }));
    }));
    opens->addWidget(new MyButton(QStringLiteral("NOTICES"), [&window] {
        // Both notices are raised by one click, so the second arrives right after the first and
        // their behaviour together can be seen.
        showWarning(QStringLiteral("PLEASE ENTER USERNAME"), &window);
        showsuccess(QStringLiteral("BN ADDED SUCCESSFULLY"), &window);
    }));
    right->addWidget(section(QStringLiteral("POP-UPS AND NOTICES"), opens));
    // Takes up the spare height below the last section, so the sections stay packed at the top of
    // each column.
    left->addStretch();
    right->addStretch();

    window.show();

    // Waits 300 ms so that the event loop is running and the window has been shown before anything
    // opens on it. Capturing by reference works because main stays inside exec() and its locals
    // remain alive; the window as context cancels the call if it is gone.
    QTimer::singleShot(300, &window, [&] {
        if (show == QLatin1String("confirm")) {
            Util::confirmationpopwithAnimation(&window, QStringLiteral("ARE YOU SURE TO LOGOUT ? "),
                                               [&window] { closeTopmostPopup(&window); });
        } else if (show == QLatin1String("popup")) {
            childpopup(&window, passwordGate(&window, &state.password));
        } else if (show == QLatin1String("form")) {
            childpopup(&window, passwordGate(&window, &state.password));
            // The pop-up must be opened first, since the topmost one is then the gate just built.
            // Its password was cleared while building, so the check finds an empty entry and its
            // message can be captured.
            validateForm(topmostPopup(&window));
        } else if (show == QLatin1String("success")) {
            childpopup(&window, new Successpopup(QStringLiteral("EXAMINATION COMPLETE"),
                                                 [&window] { closeTopmostPopup(&window); }));
        } else if (show == QLatin1String("date")) {
            // The chosen date is dropped here, so the date entry does not change.
            pickDate(&window, QDate(2021, 8, 5), QDate(1950, 8, 1), QDate(2050, 8, 1));
        } else if (show == QLatin1String("notice")) {
            showWarning(QStringLiteral("PLEASE PROVIDE A VALID LOGIN DETAILS"), &window);
            // The name and service entries are still empty at this point, so their messages appear
            // along with the notice.
            validateForm(name->parentWidget());
        } else if (show == QLatin1String("dropdown")) {
            bn->setFocus();
            bn->showList();
        } else if (show == QLatin1String("search")) {
            // The text has to be in place before the suggestions are asked for. Fifteen of the
            // numbers begin with JC1000, from JC100000A to JC100098A in steps of seven.
            state.armyNo.setText(QStringLiteral("jc1000"));
            army->lineEdit()->setFocus(Qt::OtherFocusReason);
            army->showSuggestions();
        }
    });
    return QApplication::exec();
}
