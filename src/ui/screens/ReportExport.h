#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "Records.h"

class CommonProvider;
class PopupOverlay;
class QWidget;

// The per-soldier report from a screen: written into Downloads as
// <army no>-BREVANE-REPORT.pdf, and offered in a small pop-up.
namespace ReportExport {

// Writes the report of `soldier` into Downloads, never replacing a file. After the
// write the success notice "REPORT DOWNLOADED"; on failure the warning "REPORT NOT
// SAVED: <reason>". True when the file was written.
bool save(QWidget* screen, CommonProvider& provider, const UsersModal& soldier);

// Another button of the offer, shown before "REPORT".
struct Choice {
    QString label;
    std::function<void()> action;
};

struct Offer {
    QString title = QStringLiteral("REPORT");
    QString status;  // a line under the soldier, in `statusColour`; none when empty
    QString statusColour = QStringLiteral("#FFFFFF");
    QList<Choice> choices;
};

// A pop-up naming the soldier (army number, rank, name) with `offer.choices` and
// "REPORT". A button closes the pop-up, then does its work.
PopupOverlay* offer(QWidget* screen, CommonProvider& provider, const UserPtr& soldier,
                    const Offer& offer = {});

}  // namespace ReportExport
