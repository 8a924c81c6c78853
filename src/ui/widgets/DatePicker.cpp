/*
 * Shows a calendar in a popup and makes the caller wait for a date. pickDate opens the dialog and
 * runs a nested event loop; accept or reject stores the outcome in m_result and closes the popup,
 * whose closed signal copies the outcome out and ends the loop. An answer left by answerNextPick
 * short-cuts all this and is returned without a window. DayCalendar paints the day cells itself,
 * while the style sheet covers the navigation bar and the rest of the calendar.
 */
#include "DatePicker.h"

#include <QCalendarWidget>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppColors.h"
#include "Assets.h"
#include "MyButton.h"
#include "PopupOverlay.h"
#include "RoundedPanel.h"
#include "TextStyles.h"

namespace {

// The outer optional says whether an answer is waiting, the inner one what it is: a date, or empty
// for a cancelled pick. The static inside the function is shared by all callers.
std::optional<std::optional<QDate>>& nextAnswer() {
    static std::optional<std::optional<QDate>> answer;
    return answer;
}

// English three-letter months ("Sep", never "Sept") whatever the machine's language.
const QLocale& english() {
    static const QLocale locale = QLocale::c();
    return locale;
}

// %1 becomes the dark blue and %2 the light blue, wherever they occur. Day numbers do not take
// their colours from here, because DayCalendar::paintCell draws them without calling the base
// class.
QString calendarStyle() {
    return QStringLiteral(
               "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
               "QCalendarWidget QToolButton { color: white; background: transparent;"
               "  font-family: 'Roboto'; font-weight: bold; font-size: 15px;"
               "  padding: 4px 10px; border-radius: 4px; }"
               "QCalendarWidget QToolButton:hover { background: %2; }"
               "QCalendarWidget QToolButton::menu-indicator { image: none; }"
               "QCalendarWidget QMenu { background: white; color: black; }"
               // The year editor: white figures on the bar's blue, light blue arrow buttons.
               "QCalendarWidget QSpinBox { background: %1; color: white;"
               "  border: 1px solid %2; border-radius: 4px; padding: 1px 24px 1px 6px;"
               "  font-family: 'Roboto'; font-weight: bold; font-size: 15px;"
               "  selection-background-color: %2; selection-color: white; }"
               "QCalendarWidget QSpinBox::up-button, QCalendarWidget QSpinBox::down-button {"
               "  subcontrol-origin: border; width: 20px; background: %2; border: none; }"
               "QCalendarWidget QSpinBox::up-button { subcontrol-position: top right;"
               "  border-top-right-radius: 3px; }"
               "QCalendarWidget QSpinBox::down-button { subcontrol-position: bottom right;"
               "  border-bottom-right-radius: 3px; }"
               "QCalendarWidget QSpinBox::up-button:hover,"
               "  QCalendarWidget QSpinBox::down-button:hover { background: #4FA8DE; }"
               "QCalendarWidget QSpinBox::up-arrow { image: url(:/assets/icons/arrow-up.svg);"
               "  width: 14px; height: 14px; }"
               "QCalendarWidget QSpinBox::down-arrow { image: url(:/assets/icons/arrow-down.svg);"
               "  width: 14px; height: 14px; }"
               "QCalendarWidget QSpinBox::up-arrow:disabled, QCalendarWidget "
               "QSpinBox::up-arrow:off,"
               "  QCalendarWidget QSpinBox::down-arrow:disabled,"
               "  QCalendarWidget QSpinBox::down-arrow:off { image: none; }"
               "QCalendarWidget QAbstractItemView { font-family: 'Nunito Sans'; font-size: 14px;"
               "  background: white; selection-background-color: %1; selection-color: white;"
               "  outline: 0; }"
               "QCalendarWidget QAbstractItemView:enabled { color: #1F2A33; }"
               "QCalendarWidget QAbstractItemView:disabled { color: #C4C4C4; }")
        .arg(AppColors::darkBlue.name(), AppColors::lightBlue.name());
}

// A white chevron for the month arrows when the icon files are missing.
QIcon chevron(bool pointsRight) {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppColors::white, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The two arrows mirror each other about x = 9, the middle of the 18-pixel pixmap: 12 and 7
    // for right, 6 and 11 for left.
    const qreal tip = pointsRight ? 12 : 6;
    const qreal back = pointsRight ? 7 : 11;
    painter.drawPolyline(QPolygonF({QPointF(back, 4), QPointF(tip, 9), QPointF(back, 14)}));
    return QIcon(pixmap);
}

// The calendar with its day cells drawn in the program's colours: the chosen day on a
// dark blue disc, today ringed, days of other months and days out of range faded.
class DayCalendar : public QCalendarWidget {
  public:
    DayCalendar() { setArrows(); }

  protected:
    bool event(QEvent* event) override {
        // The base class has to go first: it sets its own icons while handling these events and
        // would overwrite ours if it ran later.
        const bool handled = QCalendarWidget::event(event);
        // The calendar puts the style's arrows back whenever its style changes.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::Polish ||
            event->type() == QEvent::LayoutDirectionChange) {
            setArrows();
        }
        return handled;
    }

    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Each cell is painted from scratch, so the view's own selection colour does not show
        // behind the disc.
        painter->fillRect(rect, AppColors::white);
        const bool inRange = date >= minimumDate() && date <= maximumDate();
        // The grid also shows days of the neighbouring months. The year is compared too, so that a
        // month number alone cannot match.
        const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
        const bool chosen = date == selectedDate();
        // The disc follows the shorter side: a cell of 50 by 40 gets one 36 across, with 2 pixels
        // free above and below.
        const qreal side = qMin(rect.width(), rect.height()) - 4.0;
        QRectF disc(0, 0, side, side);
        disc.moveCenter(QRectF(rect).center());
        QColor text(0x1F, 0x2A, 0x33);
        // The chosen day is tested before today, so when they are the same day it gets the disc
        // and no ring.
        if (chosen) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(AppColors::darkBlue);
            painter->drawEllipse(disc);
            text = AppColors::white;
        } else if (date == QDate::currentDate()) {
            painter->setPen(QPen(AppColors::lightBlue, 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(disc.adjusted(1, 1, -1, -1));
        }
        // Being out of range outweighs the other text colours. A chosen day of another month keeps
        // its white text, as grey would be hard to read on the dark disc.
        if (!inRange) {
            text = QColor(0xD0, 0xD0, 0xD0);
        } else if (!inMonth && !chosen) {
            text = QColor(0x9A, 0xA3, 0xAB);
        }
        QFont font = Regular::makeFont(14, chosen ? QFont::Bold : QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        painter->restore();
    }

  private:
    // Finds the month buttons by the object names Qt gives them inside QCalendarWidget. A button
    // that is not found is skipped and keeps whatever Qt shows.
    void setArrows() {
        const struct {
            const char* button;
            const char* icon;
            bool right;
        } arrows[] = {{"qt_calendar_prevmonth", "arrow-left", false},
                      {"qt_calendar_nextmonth", "arrow-right", true}};
        for (const auto& arrow : arrows) {
            auto* button = findChild<QToolButton*>(QLatin1String(arrow.button));
            if (!button) {
                continue;
            }
            const QPixmap pixmap =
                Assets::iconPixmap(QLatin1String(arrow.icon), 18, AppColors::white);
            // A null pixmap means the icon could not be loaded, so the drawn chevron takes its
            // place.
            button->setIcon(pixmap.isNull() ? chevron(arrow.right) : QIcon(pixmap));
        }
    }
};

}  // namespace

void DatePickerDialog::answerNextPick(std::optional<QDate> answer) {
    // An empty answer still fills the outer optional, so the next pick returns at once as
    // cancelled. A second call before that pick replaces the first answer.
    nextAnswer() = answer;
}

// The calendar and heading start without a parent and get one when the layouts take them in. The
// order matters near the end: the selection is set before its signal is connected, so
// showSelection is called by hand to fill the heading the first time.
DatePickerDialog::DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last)
    : m_calendar(new DayCalendar), m_heading(new QLabel) {
    setObjectName(QStringLiteral("datepicker"));
    auto* card = new RoundedPanel(AppColors::white, 14, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto* header = new RoundedPanel(AppColors::darkBlue, 14);
    header->setRoundedEdges(true, false);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 14, 20, 14);
    headerColumn->setSpacing(2);
    auto* caption = new Semibold(QStringLiteral("SELECT DATE"),
                                 {.size = 13, .colour = QStringLiteral("#B1B1B1"), .start = true});
    m_heading->setObjectName(QStringLiteral("selecteddate"));
    m_heading->setFont(Semibold::makeFont(26));
    m_heading->setStyleSheet(QStringLiteral("color: white;"));
    headerColumn->addWidget(caption);
    headerColumn->addWidget(m_heading);

    m_calendar->setObjectName(QStringLiteral("calendar"));
    // Gives the calendar's month and day names the same English as the heading.
    m_calendar->setLocale(english());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setDateRange(first, last);
    // Pulls the starting date into the range: with a last day of 31 Dec 2024, an initial 5 Feb
    // 2025 becomes 31 Dec 2024. `first` must not be later than `last`, which qBound relies on.
    m_calendar->setSelectedDate(qBound(first, initial, last));
    m_calendar->setStyleSheet(calendarStyle());
    m_calendar->setMinimumSize(360, 280);
    // Weekend names read like the other days.
    QTextCharFormat dayName;
    dayName.setForeground(QColor(0x1F, 0x2A, 0x33));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, dayName);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, dayName);

    auto* cancel = new MyButton(QStringLiteral("CANCEL"), [this] { reject(); },
                                {.height = 38, .width = 110, .radius = 8});
    auto* ok = new MyButton(QStringLiteral("OK"), [this] { accept(); },
                            {.height = 38, .width = 110, .radius = 8});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(10);
    column->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 0, 14, 0);
    body->setSpacing(12);
    body->addWidget(m_calendar);
    body->addLayout(buttons);
    column->addLayout(body);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &DatePickerDialog::showSelection);
    // Activation is Enter or a double click on a day (a single click on some platforms), and it
    // counts as OK. A mere change of selection only updates the heading.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    showSelection();
}

// The day has two digits and the month three letters, as in "05 Sep 2024".
void DatePickerDialog::showSelection() {
    m_heading->setText(
        english().toString(m_calendar->selectedDate(), QStringLiteral("dd MMM yyyy")));
}

void DatePickerDialog::accept() {
    // Stored before closing, because pickDate reads m_result while the popup's closed signal is
    // handled. Without a popup the result is just kept.
    m_result = m_calendar->selectedDate();
    if (m_popup) {
        m_popup->close();
    }
}

void DatePickerDialog::reject() {
    // Clears the result so that the caller gets an empty optional, whatever day is selected in the
    // calendar.
    m_result.reset();
    if (m_popup) {
        m_popup->close();
    }
}

// Blocks its caller but not the program: the nested loop keeps handling events, so other code may
// run, and objects may go away, before this returns.
std::optional<QDate> DatePickerDialog::pickDate(QWidget* context, const QDate& initial,
                                                const QDate& first, const QDate& last) {
    if (nextAnswer().has_value()) {
        // Copied out before the reset, so a waiting answer serves one pick and the next one opens
        // the calendar again.
        const std::optional<QDate> answer = *nextAnswer();
        nextAnswer().reset();
        return answer;
    }
    auto* picker = new DatePickerDialog(initial, first, last);
    QPointer<PopupOverlay> popup = PopupOverlay::open(
        context, picker,
        {.backdropAlpha = 138, .growMs = 200, .closeOnBackdropTap = true, .closeOnEscape = true});
    // Gives accept and reject the popup they close; until this is set they only store a result.
    picker->m_popup = popup;
    std::optional<QDate> result;
    QEventLoop loop;
    // The result is copied here, while the picker still exists; it may not be used once the loop
    // has ended. With `loop` as the context object, the connection ends with this function, so the
    // captured locals cannot be reached later.
    QObject::connect(popup, &PopupOverlay::closed, &loop, [&] {
        result = picker->m_result;
        loop.quit();
    });
    // If the popup is destroyed without a closed signal, for example along with its parent window,
    // the loop still ends and the empty result reads as cancelled.
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Puts the keyboard on the calendar from the start, so the arrow keys move between days.
    picker->m_calendar->setFocus(Qt::PopupFocusReason);
    loop.exec(QEventLoop::DialogExec);
    return result;
}

// Lets callers ask for a date without naming the dialog class; a waiting answer from
// answerNextPick applies here as well.
std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first,
                              const QDate& last) {
    return DatePickerDialog::pickDate(context, initial, first, last);
}
