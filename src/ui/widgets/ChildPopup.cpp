/*
 * Wraps the caller's element in a scroller and a bordered panel, then hands the panel to
 * PopupOverlay::open. Both entry points build the same panel through panelAround and differ only
 * in the options they pass: one grows in and lets the user dismiss it, the other has no growth
 * time and both ways out turned off. No state is kept here between calls.
 */
#include "ChildPopup.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "AppColors.h"
#include "PopupOverlay.h"
#include "RoundedPanel.h"

namespace {

// Around the element: as large as the element asks, and when the window is smaller (a
// scaled screen), no larger than the window, the element scrolling inside.
class PopupScroll : public QScrollArea {
  public:
    explicit PopupScroll(QWidget* element) {
        setObjectName(QStringLiteral("popupScroll"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setWidget(element);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        viewport()->setAutoFillBackground(false);
        element->setAutoFillBackground(false);  // setWidget turned it on
    }

    // The stock QScrollArea hint is capped at a few dozen text heights, so the element's own wish
    // is returned instead. The minimums are folded in because a plain sizeHint() ignores a minimum
    // set on the widget.
    QSize sizeHint() const override {
        const QWidget* element = widget();
        return element->sizeHint()
            .expandedTo(element->minimumSizeHint())
            .expandedTo(element->minimumSize());
    }
    // Lets a layout shrink the scroller: an element asking for 500 x 120 gives a minimum of 160 x
    // 120.
    QSize minimumSizeHint() const override {
        return sizeHint().boundedTo(QSize(kSmallest, kSmallest));
    }

  private:
    static constexpr int kSmallest = 160;
};

QWidget* panelAround(QWidget* element) {
    auto* panel = new RoundedPanel(AppColors::darkBlue, 16);
    panel->setObjectName(QStringLiteral("childpopup"));
    panel->setBorder(AppColors::grey.darker(140), 1.0);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new PopupScroll(element));
    return panel;
}

}  // namespace

PopupOverlay* childpopup(QWidget* context, QWidget* element) {
    return PopupOverlay::open(context, panelAround(element),
                              {.backdropAlpha = qRound(0.7 * 255),
                               .growMs = kChildPopupGrowMs,
                               .closeOnBackdropTap = true,
                               .closeOnEscape = true});
}

PopupOverlay* childpopupUntilClosed(QWidget* context, QWidget* element) {
    return PopupOverlay::open(context, panelAround(element),
                              {.backdropAlpha = qRound(0.7 * 255),
                               .growMs = 0,
                               .closeOnBackdropTap = false,
                               .closeOnEscape = false});
}
