#pragma once

#include <QWidget>

#include "History.h"

// A soldier's completed examinations, newest first, as the SELF EVALUATION pop-up
// shows them under his category: per examination its date (or "BEFORE HISTORY"),
// score and category in the category's colour, and the three subscale bands below.
// When his row says the examination was left midway, "LAST COMPLETED: <date>
// <score> <category>" comes first. A long history scrolls within a few entries'
// height.
class ScreeningHistoryList : public QWidget {
    Q_OBJECT
  public:
    ScreeningHistoryList(const History::SoldierHistory& history, bool leftMidway,
                         QWidget* parent = nullptr);

    // "LAST COMPLETED: 2026-05-10 30 SEVERE STRESS", or "" without a completed one.
    static QString lastCompletedLine(const History::SoldierHistory& history);
    // "DEPRESSION MILD · ANXIETY NORMAL · STRESS MODERATE", or "SUBSCALES —".
    static QString bandsLine(const History::LabelledExam& exam);
};
