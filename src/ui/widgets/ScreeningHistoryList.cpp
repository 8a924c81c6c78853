/*
 * Lays out a soldier's completed examinations once, in the constructor; a changed history needs a
 * new widget. An optional line about the last examination comes first, then the heading, then
 * either a notice for an empty history or one entry per examination. The two static methods make
 * the text of that first line and of each entry's lower line from their arguments alone. The
 * number of entries decides whether they go straight into the column or into a scroll area.
 */
#include "ScreeningHistoryList.h"

#include <QVBoxLayout>

#include "ClearScrollArea.h"
#include "DataPageRules.h"
#include "TextStyles.h"

namespace {

// Entries shown before the list scrolls.
constexpr int kVisibleEntries = 4;
// One entry with the gap below it: the widget is fixed at 52 - 6 = 46 and the list's spacing adds
// the 6. Change the spacing, this value and the subtraction together.
constexpr int kEntryHeight = 52;

}  // namespace

QString ScreeningHistoryList::lastCompletedLine(const History::SoldierHistory& history) {
    if (history.exams.isEmpty()) {
        return {};
    }
    // Relies on the list being ordered newest first. The check above must stay, as constFirst()
    // needs a non-empty list.
    const History::LabelledExam& last = history.exams.constFirst();
    return QStringLiteral("LAST COMPLETED: %1 %2 %3").arg(last.when, last.score, last.category);
}

QString ScreeningHistoryList::bandsLine(const History::LabelledExam& exam) {
    if (!exam.subscales) {
        return QStringLiteral("SUBSCALES ") + Subscales::None;
    }
    QStringList parts;
    for (const Subscales::Scale scale : Subscales::kScales) {
        parts << Subscales::name(scale) + QLatin1Char(' ') + (*exam.subscales)[scale].band;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

ScreeningHistoryList::ScreeningHistoryList(const History::SoldierHistory& history, bool leftMidway,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SCREENING HISTORY"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    // Without an examination lastCompletedLine() is empty and would leave a blank row here.
    if (leftMidway && !history.exams.isEmpty()) {
        auto* last =
            new Semibold(lastCompletedLine(history),
                         {.size = 16, .colour = QStringLiteral("#FFB300"), .start = true}, this);
        last->setObjectName(QStringLiteral("LAST COMPLETED"));
        column->addWidget(last);
    }
    auto* heading = new Semibold(
        QStringLiteral("SCREENING HISTORY"),
        {.size = 15, .colour = QStringLiteral("#9FD3F5"), .maxLines = 1, .start = true}, this);
    column->addWidget(heading);
    if (history.exams.isEmpty()) {
        auto* none = new Regular(QStringLiteral("NO COMPLETED EXAMINATION"),
                                 {.size = 15, .colour = QStringLiteral("#B1B1B1")}, this);
        none->setObjectName(QStringLiteral("NO COMPLETED EXAMINATION"));
        column->addWidget(none);
        return;
    }
    // Made without a parent, as it is handed to the scroll area or the column at the end.
    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("entries"));
    auto* list = new QVBoxLayout(entries);
    list->setContentsMargins(0, 0, 6, 0);
    list->setSpacing(6);
    for (const History::LabelledExam& exam : history.exams) {
        auto* entry = new QWidget(entries);
        entry->setObjectName(QStringLiteral("entry"));
        entry->setFixedHeight(kEntryHeight - 6);
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(10, 2, 4, 2);
        lines->setSpacing(2);
        auto* first = new QWidget(entry);
        auto* row = new QHBoxLayout(first);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        auto* when = new Semibold(exam.when, {.size = 15, .maxLines = 1, .start = true}, first);
        when->setObjectName(QStringLiteral("when"));
        // Fixed widths for date and score keep the columns aligned from entry to entry; the
        // category takes the rest.
        when->setFixedWidth(140);
        auto* score = new Semibold(exam.score, {.size = 15, .maxLines = 1, .start = true}, first);
        score->setObjectName(QStringLiteral("score"));
        score->setFixedWidth(44);
        auto* category = new Semibold(exam.category,
                                      {.size = 15,
                                       .colour = DataPageRules::evaluationColour(exam.category),
                                       .maxLines = 1,
                                       .start = true},
                                      first);
        category->setObjectName(QStringLiteral("category"));
        row->addWidget(when);
        row->addWidget(score);
        row->addWidget(category, 1);
        lines->addWidget(first);
        auto* bands =
            new Regular(bandsLine(exam),
                        {.size = 13, .colour = QStringLiteral("#C9D6E2"), .maxLines = 1}, entry);
        bands->setObjectName(QStringLiteral("bands"));
        lines->addWidget(bands);
        // The #entry selector keeps the border off the labels inside, which would otherwise
        // inherit the rule.
        entry->setStyleSheet(QStringLiteral("#entry { border-left: 3px solid #268CCA; }"));
        list->addWidget(entry);
    }
    list->addStretch(1);
    // Four entries need 4 * 46 + 3 * 6 = 202 and are shown directly; a fifth makes 254, so the
    // list scrolls within 4 * 52 = 208.
    if (history.exams.size() > kVisibleEntries) {
        auto* scroll = new ClearScrollArea(entries, this);
        scroll->setFixedHeight(kVisibleEntries * kEntryHeight);
        column->addWidget(scroll);
    } else {
        column->addWidget(entries);
    }
}
