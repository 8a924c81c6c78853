#include "DatePicker.h"

#include <QCalendarWidget>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppColors.h"
#include "Assets.h"
#include "MyButton.h"
#include "PopupOverlay.h"
#include "RoundedPanel.h"
#include "TextStyles.h"

namespace {

std::optional<std::optional<QDate>>& nextAnswer() {
    static std::optional<std::optional<QDate>> answer;
    return answer;
}

const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

QString calendarStyle() {
    return QStringLiteral(
               "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
               "QCalendarWidget QToolButton { color: white; background: transparent;"
               "  font-family: 'Roboto'; font-weight: bold; font-size: 15px;"
               "  padding: 4px 10px; border-radius: 4px; }"
               "QCalendarWidget QToolButton:hover { background: %2; }"
               "QCalendarWidget QToolButton::menu-indicator { image: none; }"
               "QCalendarWidget QMenu { background: white; color: black; }"
               "QCalendarWidget QSpinBox { background: white; color: black;"
               "  selection-background-color: %1; font-size: 15px; }"
               "QCalendarWidget QAbstractItemView { font-family: 'Nunito Sans'; font-size: 14px;"
               "  background: white; selection-background-color: %1; selection-color: white;"
               "  outline: 0; }"
               "QCalendarWidget QAbstractItemView:enabled { color: #1F2A33; }"
               "QCalendarWidget QAbstractItemView:disabled { color: #C4C4C4; }")
        .arg(AppColors::darkBlue.name(), AppColors::lightBlue.name());
}

}  // namespace

void DatePickerDialog::answerNextPick(std::optional<QDate> answer) {
    nextAnswer() = answer;
}

DatePickerDialog::DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last)
    : m_calendar(new QCalendarWidget), m_heading(new QLabel) {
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
    m_calendar->setLocale(english());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(qBound(first, initial, last));
    m_calendar->setStyleSheet(calendarStyle());
    m_calendar->setMinimumSize(360, 280);
    if (auto* previous =
            m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        const QIcon icon = Assets::icon(QStringLiteral("arrow-left"));
        if (!icon.isNull()) {
            previous->setIcon(icon);
        }
    }
    if (auto* next = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        const QIcon icon = Assets::icon(QStringLiteral("arrow-right"));
        if (!icon.isNull()) {
            next->setIcon(icon);
        }
    }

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
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    showSelection();
}

void DatePickerDialog::showSelection() {
    m_heading->setText(
        english().toString(m_calendar->selectedDate(), QStringLiteral("dd MMM yyyy")));
}

void DatePickerDialog::accept() {
    m_result = m_calendar->selectedDate();
    if (m_popup) {
        m_popup->close();
    }
}

void DatePickerDialog::reject() {
    m_result.reset();
    if (m_popup) {
        m_popup->close();
    }
}

std::optional<QDate> DatePickerDialog::pickDate(QWidget* context, const QDate& initial,
                                                const QDate& first, const QDate& last) {
    if (nextAnswer().has_value()) {
        const std::optional<QDate> answer = *nextAnswer();
        nextAnswer().reset();
        return answer;
    }
    auto* picker = new DatePickerDialog(initial, first, last);
    QPointer<PopupOverlay> popup = PopupOverlay::open(
        context, picker,
        {.backdropAlpha = 138, .growMs = 200, .closeOnBackdropTap = true, .closeOnEscape = true});
    picker->m_popup = popup;
    std::optional<QDate> result;
    QEventLoop loop;
    QObject::connect(popup, &PopupOverlay::closed, &loop, [&] {
        result = picker->m_result;
        loop.quit();
    });
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    picker->m_calendar->setFocus(Qt::PopupFocusReason);
    loop.exec(QEventLoop::DialogExec);
    return result;
}

std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first,
                              const QDate& last) {
    return DatePickerDialog::pickDate(context, initial, first, last);
}
