/*
 * Writes one soldier's report as a PDF and can put that step behind a small pop-up of buttons. A
 * screen may call the write directly, or open the pop-up, whose last button ends in the same write
 * and the same notices. The pop-up's content is built without a parent and handed to childpopup()
 * at the end. Each bottom button asks for the pop-up to close before its work runs, so an action
 * must not count on the pop-up's widgets.
 */
#include "ReportExport.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "CommonProvider.h"
#include "Log.h"
#include "Paths.h"
#include "ReportPdf.h"
#include "widgets/AppColors.h"
#include "widgets/ChildPopup.h"
#include "widgets/IconButton.h"
#include "widgets/MyButton.h"
#include "widgets/Notices.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

namespace ReportExport {

bool save(QWidget* screen, CommonProvider& provider, const UsersModal& soldier) {
    // The result carries both outcomes: `ok` decides, then `error` is used for the log and the
    // warning, or `path` for the log.
    const ExportFiles::Written written = ReportPdf::write(provider, soldier, Paths::downloadsDir());
    if (!written.ok) {
        qCWarning(lcDiag) << "report of" << soldier.army_no << "not written:" << written.error;
        showWarning(QStringLiteral("REPORT NOT SAVED: ") + written.error, screen);
        return false;
    }
    qCDebug(lcDiag) << "report written:" << written.path;
    showsuccess(QStringLiteral("REPORT DOWNLOADED"), screen);
    return true;
}

// `soldier` is dereferenced while the content is built, so it must not be null.
PopupOverlay* offer(QWidget* screen, CommonProvider& provider, const UserPtr& soldier,
                    const Offer& offer) {
    auto* content = new QWidget;
    content->setObjectName(offer.title);
    content->setMinimumWidth(420);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(14);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new Semibold(offer.title, {.size = 22, .maxLines = 1, .start = true}), 1);
    titleRow->addWidget(new IconButton(
        QStringLiteral("close"), [content] { closeTopmostPopup(content); },
        {.size = 22, .tint = AppColors::white, .fallback = QStringLiteral("\u2715"), .hint = {}}));
    column->addLayout(titleRow);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(177, 177, 177, 110);"));
    column->addWidget(divider);

    auto* who = new Semibold(
        soldier->army_no + QStringLiteral("   ") + soldier->rank + QLatin1Char(' ') + soldier->name,
        {.size = 17, .maxLines = 2});
    who->setObjectName(QStringLiteral("soldier"));
    column->addWidget(who);
    if (!offer.status.isEmpty()) {
        auto* status =
            new Semibold(offer.status, {.size = 20, .colour = offer.statusColour, .maxLines = 2});
        status->setObjectName(QStringLiteral("status"));
        column->addWidget(status);
    }

    // A copy, since the caller's offer is const and REPORT has to come last: two choices passed in
    // give three buttons.
    QList<Choice> choices = offer.choices;
    // The button may be pressed after the screen has gone; the QPointer is null by then and the
    // write is skipped. The provider is held by plain address, so it has to outlive the pop-up.
    QPointer<QWidget> context(screen);
    CommonProvider* state = &provider;
    choices.append({QStringLiteral("REPORT"), [context, state, soldier] {
                        if (context) {
                            save(context, *state, *soldier);
                        }
                    }});
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    for (const Choice& choice : std::as_const(choices)) {
        // The action is copied into the button because `choices` ends with this function. It is
        // called without a check, and an empty std::function would throw, so each Choice needs a
        // callable action.
        buttons->addWidget(new MyButton(choice.label,
                                        [content, action = choice.action] {
                                            // Closing the pop-up disposes of this button and its
                                            // copy of the action.
                                            const std::function<void()> run = action;
                                            closeTopmostPopup(content);
                                            run();
                                        },
                                        {.width = 190}));
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return childpopup(screen, content);
}

}  // namespace ReportExport
