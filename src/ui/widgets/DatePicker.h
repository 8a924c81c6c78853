#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class PopupOverlay;
class QLabel;

// The date picker: a calendar in a small modal pop-up with CANCEL and OK, limited to
// [first, last], month and day names in English whatever the machine's locale.
// A tap beside it or Escape cancels; a double-click or Enter on a day picks it.
class DatePickerDialog : public QWidget {
    Q_OBJECT
  public:
    // Shows the picker and waits for the operator: the picked date, or nothing when
    // cancelled.
    static std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first,
                                         const QDate& last);

    // For tests: the next pickDate returns `answer` at once without showing anything.
    static void answerNextPick(std::optional<QDate> answer);

    QCalendarWidget* calendar() const { return m_calendar; }
    void accept();
    void reject();

  private:
    DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last);
    void showSelection();

    QCalendarWidget* m_calendar;
    QLabel* m_heading;
    std::optional<QDate> m_result;
    PopupOverlay* m_popup = nullptr;
};

// Shorthand for DatePickerDialog::pickDate.
std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first,
                              const QDate& last);
