/*
 * Builds the content of a pop-up that shows how far a long operation has got and takes the wish to
 * stop it. The operation calls open(), then moves the bar with setProgress() and changes the text
 * with setLine(). Only setLine() emits progressed(), so moving the bar first lets that signal
 * carry the new percentage. A tap on the button raises a flag that nothing here lowers again.
 */
#include "ProgressPopup.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "AppColors.h"
#include "Buttonwithgradient.h"
#include "ChildPopup.h"
#include "PopupOverlay.h"
#include "TextStyles.h"

namespace {

constexpr int kBarSteps = 1000;

}  // namespace

ProgressPopup::ProgressPopup(const QString& title)
    : m_bar(new QProgressBar),
      m_line(new Regular(QString(), {.size = 16, .centred = true})),
      m_cancel(new Buttonwithgradient(QStringLiteral("CANCEL"), {}, {.height = 45, .width = 180})) {
    setObjectName(QStringLiteral("ProgressPopup"));

    auto* heading = new Semibold(title, {.size = 22, .maxLines = 0});
    heading->setObjectName(QStringLiteral("title"));
    heading->setMinimumWidth(420);

    m_bar->setObjectName(QStringLiteral("progress"));
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(14);
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: 1px solid %2; border-radius: 7px; }"
                       "QProgressBar::chunk { background: %3; border-radius: 6px; }")
            .arg(AppColors::white.name(), AppColors::grey.name(), AppColors::lightBlue.name()));

    m_line->setObjectName(QStringLiteral("rowsDone"));

    m_cancel->setOnTap([this] {
        if (m_cancelRequested) {
            return;
        }
        // Raised before any signal goes out, so a slot run by setLine() or cancelled() already
        // reads cancelRequested() as true.
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
        setLine(QStringLiteral("CANCELLING..."));
        emit cancelled();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(22);
    column->addWidget(heading);
    column->addWidget(m_bar);
    column->addWidget(m_line);
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
}

ProgressPopup* ProgressPopup::open(QWidget* context, const QString& title) {
    auto* content = new ProgressPopup(title);
    content->m_popup = childpopupUntilClosed(context, content);
    return content;
}

void ProgressPopup::setProgress(qint64 done, qint64 total) {
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 1000 / 3 = 333 steps, which
    // percent() reports as 33. An unknown or zero total shows an empty bar and avoids dividing by
    // zero.
    const qint64 value = total > 0 ? std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps) : 0;
    m_bar->setValue(static_cast<int>(value));
}

void ProgressPopup::setLine(const QString& text) {
    m_line->setText(text);
    emit progressed(text, percent());
}

void ProgressPopup::setCancellable(bool cancellable) {
    // A request already made wins, so allowing cancellation again cannot revive the button.
    m_cancel->setEnabled(cancellable && !m_cancelRequested);
}

QString ProgressPopup::line() const {
    return m_line->text();
}

int ProgressPopup::percent() const {
    return m_bar->value() * 100 / kBarSteps;
}

void ProgressPopup::closePopup() {
    if (m_popup) {
        m_popup->close();
    }
}
