#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What the roster and its add/edit form decide without a screen: the form's
// messages, the date of induction as stored, the examination cell, the paging.
namespace RosterRules {

inline const QString NoBattalion = QStringLiteral("SELECT BN");
inline constexpr int kPageSize = 10;
inline constexpr int kServiceMaxDigits = 2;

// Nothing when `text` is filled in, else `message`.
std::optional<QString> required(const QString& text, const QString& message);

// "PLEASE ENTER ARMY NO " when empty; when adding, "ARMY NO ALREADY EXIST" for a
// number any soldier already has (exact: case counts). An edit keeps its number.
std::optional<QString> armyNoMessage(const QString& text, bool adding,
                                     const QStringList& existingArmyNos);

// The range of the date picker of the date of induction.
QDate firstIndnDate();
QDate lastIndnDate();
// "05 Aug 2021": English three-letter months whatever the machine's language.
QString formatIndnDate(const QDate& date);

// The examination cell of one soldier: its text, the text's colour, the hover hint,
// and whether a tap downloads the answers (else it shows the status).
struct ExamCell {
    QString text;
    QString colour;
    QString hint;
    bool downloads = false;
};
ExamCell examCell(const QString& examStatus);

// "N Out Of M": N counts the soldiers up to the end of the page on show, M every
// soldier of every battalion.
QString countLine(int pageIndex, int rowsOnPage, int allSoldiers);
bool showsPrev(int pageIndex);
// A full page may have a next one.
bool showsNext(int rowsOnPage);

}  // namespace RosterRules
