/*
 * Shows one page of questions in a table whose row widgets are created once and refilled from the
 * provider. Buttons and row icons call provider operations or open a pop-up; when the provider
 * reports a change, build() redraws texts, row visibility, paging buttons and progress indicators
 * from its state. The page index lives in the provider, so each paging method changes it first and
 * then asks for the questions at the matching offset. Both delete actions go through a
 * confirmation dialog that closes only on success.
 */
#include "Questionnaire.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "RosterRules.h"
#include "app/AppRoutes.h"
#include "app/CustomAppbar.h"
#include "screens/Questionnaireadd.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"
#include "widgets/ButtonPainting.h"
#include "widgets/CellShape.h"
#include "widgets/ChildPopup.h"
#include "widgets/ConfirmationDialog.h"
#include "widgets/DataWidget.h"
#include "widgets/Datalistwidget.h"
#include "widgets/FileDialog.h"
#include "widgets/IconButton.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/Nodata.h"
#include "widgets/PopupOverlay.h"
#include "widgets/ScreenParts.h"
#include "widgets/TextStyles.h"

namespace {

constexpr int kQuestionColumn = 1;
constexpr int kSerialWidth = 80;
constexpr int kActionWidth = 110;
constexpr int kButtonHeight = 42;

// Built on the first call and kept from then on. The constructor reads one text for each of the
// kColumns columns, so the list and that constant must change together.
const QStringList& headers() {
    static const QStringList texts = {QStringLiteral("S. NO"), QStringLiteral("QUESTIONNAIRE"),
                                      QStringLiteral("A"),     QStringLiteral("B"),
                                      QStringLiteral("C"),     QStringLiteral("D"),
                                      QStringLiteral("ACTION")};
    return texts;
}

// "SET CRITERIA" with a forward arrow after it, drawn as the dark blue buttons are.
class ForwardButton : public TapButton {
  public:
    // The arrow is rendered once, at the pixel ratio the widget has during construction, and
    // paintEvent() only draws the stored pixmap.
    ForwardButton(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr)
        : TapButton(label, std::move(onTap), parent),
          m_arrow(Assets::iconPixmap(QStringLiteral("arrow-right"), 22, AppColors::white,
                                     devicePixelRatioF())) {
        setFixedHeight(kButtonHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // The 80 extra pixels leave room for the arrow and the margins. A label 120 pixels wide gives
    // a button of 200, and paintEvent() leaves 157 of those for the label after its insets.
    QSize sizeHint() const override {
        const int text = QFontMetrics(ButtonPainting::labelFont()).horizontalAdvance(this->text());
        return {text + 80, kButtonHeight};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that a one-pixel outline lies on whole pixels and is
        // not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        ButtonPainting::drawDarkBox(painter, box, 12, isDown(), isHovered());
        if (showsFocusRing()) {
            ButtonPainting::drawFocusRing(painter, box, 12);
        }
        const QRectF labelBox = box.adjusted(8, 0, -34, 0);
        ButtonPainting::drawLabel(painter, labelBox, text(), ButtonPainting::labelFont());
        if (!m_arrow.isNull()) {
            // The arrow is 22 pixels wide, so it covers the stretch from 36 to 14 pixels before
            // the right edge; 11 is half its height and centres it.
            painter.drawPixmap(QPointF(box.right() - 36, box.center().y() - 11), m_arrow);
        }
    }

  private:
    QPixmap m_arrow;
};

// A button and the progress indicator that stands in its place while its work runs.
Loading* busyStandIn(TapButton* button, QHBoxLayout* row) {
    // Created without a parent; the layout supplies one once it belongs to a widget. The size is
    // taken from the button, so the neighbours stay put when build() swaps the two.
    auto* busy = new Loading;
    busy->setFixedSize(button->sizeHint());
    row->addWidget(button);
    row->addWidget(busy);
    return busy;
}

}  // namespace

Questionnaire::Questionnaire(AppRoutes& routes) : Screen(routes, QStringLiteral("Questionnaire")) {
    setBackground(QStringLiteral("questionnairbg.png"), Fit::Cover);

    // The loading page has to be added first: build() finds it as page 0.
    m_pages = new QStackedLayout(this);
    auto* loading = new Loading(this, 48);
    loading->setObjectName(QStringLiteral("loading"));
    m_pages->addWidget(loading);
    m_content = new QWidget(this);
    m_pages->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CustomAppbar(routes, {}, m_content));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 12);
    body->setSpacing(10);
    column->addLayout(body, 1);

    auto* title = new Semibold(QStringLiteral("QUESTIONNAIRE"),
                               {.size = 28, .maxLines = 1, .start = true}, m_content);
    title->setObjectName(QStringLiteral("title"));
    body->addWidget(title);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_download = new MyButton(
        QStringLiteral("DOWNLOAD QUESTIONNAIRE"), [this] { exportFile(); },
        {.height = kButtonHeight}, m_content);
    m_downloading = busyStandIn(m_download, buttons);
    buttons->addWidget(new MyButton(
        QStringLiteral("IMPORT QUESTION"), [this] { importFile(); }, {.height = kButtonHeight},
        m_content));
    buttons->addStretch(1);
    m_delete = new MyButton(
        QStringLiteral("DELETE QUESTIONNAIRE"), [this] { askDeleteAll(); },
        {.height = kButtonHeight, .danger = true}, m_content);
    m_deleting = busyStandIn(m_delete, buttons);
    buttons->addWidget(new MyButton(
        QStringLiteral("UPLOAD QUESTIONNAIRE"), [this] { openAdd(); }, {.height = kButtonHeight},
        m_content));
    body->addLayout(buttons);

    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("table"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < kColumns; ++c) {
        grid->addWidget(new DataWidget(headers()[c]), 0, c);
    }
    // The question column is three times as wide as an option column.
    grid->setColumnMinimumWidth(0, kSerialWidth);
    // The serial and action columns have a minimum width but no stretch, so extra width goes to
    // the question and the options.
    grid->setColumnMinimumWidth(kActionColumn, kActionWidth);
    grid->setColumnStretch(kQuestionColumn, 6);
    for (int c = 2; c < kActionColumn; ++c) {
        grid->setColumnStretch(c, 2);
    }
    // The icons capture the row number and not a question. The same row shows different questions
    // as pages change, and the handlers look up the current one when tapped.
    for (int r = 0; r < RosterRules::kPageSize; ++r) {
        QList<Datalistwidget*> cells;
        cells << new Datalistwidget(CellShape::kMiddle, {.label = QString()});
        cells << new Datalistwidget(
            CellShape::kMiddle,
            {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .isstart = true, .label = QString()});
        // These fill columns 2 to 5, in the order in which build() lists the labels a to d.
        for (int option = 0; option < 4; ++option) {
            cells << new Datalistwidget(CellShape::kMiddle, {.label = QString()});
        }
        auto* actions = new QWidget;
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->setSpacing(4);
        actionRow->addWidget(ScreenParts::editIcon([this, r] { openEdit(r); }));
        actionRow->addWidget(ScreenParts::deleteIcon([this, r] { askDelete(r); }));
        cells << new Datalistwidget(CellShape::kMiddle, {.child = actions, .iswedget = true});
        for (int c = 0; c < kColumns; ++c) {
            grid->addWidget(cells[c], r + 1, c);
        }
        m_rows << cells;
    }
    m_nodata = new Nodata;
    m_nodata->setFixedHeight(90);
    // Shares grid row 1 with the first question row. build() shows it only when all question rows
    // are hidden, so the two do not overlap.
    grid->addWidget(m_nodata, 1, 0, 1, kColumns);
    // An empty row below the table takes the spare height, which keeps a short page at the top.
    grid->setRowStretch(RosterRules::kPageSize + 1, 1);

    auto* scroll = ScreenParts::transparentScroll(table, m_content);
    body->addWidget(scroll, 1);

    // The same height with or without its buttons, so the count line stays put.
    auto* footer = new QWidget(m_content);
    footer->setFixedHeight(kButtonHeight);
    auto* pager = new QHBoxLayout(footer);
    pager->setContentsMargins(0, 0, 0, 0);
    pager->setSpacing(12);
    m_count = new Semibold(QString(), {.size = 16, .maxLines = 1, .start = true}, footer);
    m_count->setObjectName(QStringLiteral("count"));
    pager->addWidget(m_count, 1);
    m_prev = new MyButton(
        QStringLiteral("Prev"), [this] { previousPage(); }, {.height = 40, .width = 110}, footer);
    m_next = new MyButton(
        QStringLiteral("Next"), [this] { nextPage(); }, {.height = 40, .width = 110}, footer);
    pager->addWidget(m_prev);
    pager->addWidget(m_next);
    pager->addSpacing(24);
    // The constructor's parameter hides the member function of the same name, hence the explicit
    // this->.
    pager->addWidget(new ForwardButton(
        QStringLiteral("SET CRITERIA"), [this] { this->routes().gotoCriteriaEVALUATION(); },
        footer));
    body->addWidget(footer);

    watch(&provider());
    build();
}

// Returns null for a position outside the table. A valid position returns its cell even while that
// row is hidden.
Datalistwidget* Questionnaire::cellAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns) {
        return nullptr;
    }
    return m_rows[row][column];
}

// The page index is shared state and may still hold the value of an earlier visit, so it goes back
// to 0 along with the request for offset 0. The full list is requested too, because the count line
// takes its total from it.
void Questionnaire::initState() {
    CommonProvider& p = provider();
    p.pageIndex = 0;
    p.getquestionsdata(0);
    p.getallques();
}

void Questionnaire::build() {
    const CommonProvider& p = provider();
    m_pages->setCurrentWidget(p.isQuestionLoading ? m_pages->widget(0) : m_content);

    // Capped at the number of row widgets, so a longer page cannot index past m_rows. An empty
    // page gives 0 and hides every row.
    const int count = int(std::min<qsizetype>(p.questionPage.size(), m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const bool used = r < count;
        for (Datalistwidget* cell : m_rows[r]) {
            cell->setVisible(used);
            if (used) {
                // The position depends on how many rows are in use, so a cell that was last on a
                // short page has to be updated when the page fills up.
                cell->setPosition(CellShape::positionOf(r, count));
            }
        }
        if (!used) {
            continue;
        }
        const QuestionsModal& q = p.questionPage[r];
        // Numbering runs on across pages: with ten questions to a page, row 3 of page index 2 is
        // number 2 * 10 + 3 + 1 = 24.
        const QStringList texts = {QString::number(p.pageIndex * RosterRules::kPageSize + r + 1),
                                   q.question,
                                   q.labela,
                                   q.labelb,
                                   q.labelc,
                                   q.labeld};
        // There are six texts for seven columns, so the loop stops before the action cell and
        // leaves its icons alone. The tool tip repeats the text in full for cells too narrow to
        // show it.
        for (int c = 0; c < texts.size(); ++c) {
            m_rows[r][c]->setLabel(texts[c]);
            m_rows[r][c]->setToolTip(c == 0 ? QString() : texts[c]);
        }
    }
    m_nodata->setVisible(count == 0);

    // The uncapped size of the page, since paging depends on what was loaded and not on how many
    // rows could be drawn.
    const int onPage = int(p.questionPage.size());
    m_count->setText(RosterRules::countLine(p.pageIndex, onPage, int(p.allQuestions.size())));
    m_prev->setVisible(RosterRules::showsPrev(p.pageIndex));
    m_next->setVisible(RosterRules::showsNext(onPage));
    m_download->setVisible(!p.isQuestionExporting);
    m_downloading->setVisible(p.isQuestionExporting);
    m_delete->setVisible(!p.isQuestionDeleting);
    m_deleting->setVisible(p.isQuestionDeleting);
}

void Questionnaire::openAdd() {
    childpopup(this, new Questionnaireadd(provider()));
}

// Icons exist for every row widget, so the row is checked against the loaded page. The form
// receives its own copy of the question and does not depend on the page staying loaded.
void Questionnaire::openEdit(int row) {
    if (row < provider().questionPage.size()) {
        childpopup(this, new Questionnaireadd(provider(), provider().questionPage[row]));
    }
}

void Questionnaire::askDelete(int row) {
    if (row >= provider().questionPage.size()) {
        return;
    }
    // Copied because the dialog's handler runs later, when the page may have been reloaded.
    // Capturing the row instead could delete a different question from the one named in the
    // dialog.
    const QuestionsModal question = provider().questionPage[row];
    Util::confirmationpopwithAnimation(
        this, QStringLiteral("ARE YOU SURE TO DELETE THIS QUESTION\n") + question.question,
        [this, question](PopupOverlay& dialog) {
            CommonProvider& p = provider();
            // A failure leaves the dialog open, having said why.
            if (!p.deletesinglequestion(question.id ? QString::number(*question.id) : QString())) {
                return;
            }
            // Deleting the only question on a later page would leave the index past the end, so it
            // returns to the first page before the list is requested again.
            p.pageIndex = 0;
            p.getallques();
            dialog.close();
        });
}

void Questionnaire::askDeleteAll() {
    Util::confirmationpopwithAnimation(this, QStringLiteral("ARE YOU SURE TO DELETE QUESTIONS"),
                                       [this](PopupOverlay& dialog) {
                                           CommonProvider& p = provider();
                                           if (!p.deleteallquestions()) {
                                               return;
                                           }
                                           // Assigning the index signals nothing by itself; the
                                           // explicit notification makes the listeners redraw.
                                           p.pageIndex = 0;
                                           p.notifyListeners();
                                           dialog.close();
                                       });
}

void Questionnaire::importFile() {
    provider().notifyListeners();
    const std::optional<QString> path =
        FileDialog::openFile(this, QStringLiteral("IMPORT QUESTION"));
    // No value means that no file was chosen, and nothing is imported.
    if (path) {
        provider().pickFileforques(*path);
    }
}

void Questionnaire::exportFile() {
    provider().exportqueCSV();
}

// The provider expects the offset of a question and not a page number: going back from index 3
// sets 2 and asks for offset 20. This relies on build() showing Prev only where showsPrev() allows
// it.
void Questionnaire::previousPage() {
    CommonProvider& p = provider();
    p.pageIndex -= 1;
    p.getquestionsdata(p.pageIndex * RosterRules::kPageSize);
}

// Mirrors previousPage(). Whether a further page is offered is decided in build(), from the number
// of questions on the present page.
void Questionnaire::nextPage() {
    CommonProvider& p = provider();
    p.pageIndex += 1;
    p.getquestionsdata(p.pageIndex * RosterRules::kPageSize);
}
