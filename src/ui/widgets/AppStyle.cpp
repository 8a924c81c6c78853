/*
 * Builds style sheet text for the controls that Qt draws itself and puts the scroll bar part on a
 * window. windowSheet() supplies the text that apply() adds to whatever the window already has,
 * while the file dialog's sheet is handed back as a string for the caller to set. Sizes come from
 * kScrollBarWidth and the main colours from AppColors, filled into numbered placeholders.
 */
#include "AppStyle.h"

#include <QWidget>

#include "AppColors.h"

namespace AppStyle {

namespace {

// The scroll bars of the data page: a dark translucent groove with a light handle
// that brightens under the pointer, no arrow buttons.
QString scrollBarSheet() {
    // Each arg() call fills the lowest numbered placeholder left, so the three calls must stay in
    // this order. With a thickness of 12 the groove gets radius 6 and the handle radius 5: its 1px
    // margin on both sides leaves it 10px thick, and 5 is half of that, so both ends are full half
    // circles. The 36px minimum keeps the handle large enough to grab on a very long page.
    return QStringLiteral(
               "QScrollBar:vertical { background: rgba(0, 0, 0, 60); width: %1px; margin: 0;"
               " border: none; border-radius: %2px; }"
               "QScrollBar:horizontal { background: rgba(0, 0, 0, 60); height: %1px; margin: 0;"
               " border: none; border-radius: %2px; }"
               "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 120);"
               " min-height: 36px; border-radius: %3px; margin: 1px; }"
               "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 120);"
               " min-width: 36px; border-radius: %3px; margin: 1px; }"
               "QScrollBar::handle:hover { background: rgba(255, 255, 255, 170); }"
               "QScrollBar::handle:pressed { background: rgba(255, 255, 255, 200); }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
               " background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(kScrollBarWidth)
        .arg(kScrollBarWidth / 2)
        .arg(kScrollBarWidth / 2 - 1);
}

}  // namespace

QString windowSheet() {
    return scrollBarSheet();
}

// Each selector starts with QFileDialog, so the rules reach the dialog and its descendants and
// leave other widgets alone even when the sheet sits on a common ancestor.
QString fileDialogSheet() {
    // name() gives "#rrggbb" without alpha, a form that style sheets read directly.
    const QString dark = AppColors::darkBlue.name();
    const QString light = AppColors::lightBlue.name();
    const QString grey = AppColors::grey.name();
    // Placeholder 1 is the dark fill, 2 the light accent and 3 the grey border. The translucent
    // shades are written out as numbers: rgba(38, 140, 202, 90) is lightBlue and rgba(177, 177,
    // 177, 110) is grey, so a new shade in AppColors has to be repeated here by hand.
    return QStringLiteral(
               "QFileDialog { background: %1; }"
               "QFileDialog QWidget { font-family: 'Roboto'; font-size: 14px; }"
               "QFileDialog QLabel { color: #FFFFFF; font-weight: bold; }"
               "QFileDialog QTreeView, QFileDialog QListView {"
               " background: #002B4A; color: #FFFFFF; border: 1px solid %2;"
               " border-radius: 8px; outline: 0; selection-background-color: %2;"
               " selection-color: #FFFFFF; }"
               "QFileDialog QTreeView::item, QFileDialog QListView::item { padding: 3px 2px; }"
               "QFileDialog QTreeView::item:hover, QFileDialog QListView::item:hover {"
               " background: rgba(38, 140, 202, 90); }"
               "QFileDialog QTreeView::item:selected, QFileDialog QListView::item:selected {"
               " background: %2; color: #FFFFFF; }"
               "QFileDialog QHeaderView { background: transparent; border: none; }"
               "QFileDialog QHeaderView::section { background: %1; color: #FFFFFF;"
               " font-weight: bold; border: none; border-right: 1px solid %2;"
               " border-bottom: 1px solid %2; padding: 6px 10px; }"
               "QFileDialog QLineEdit, QFileDialog QComboBox { background: #FFFFFF;"
               " color: %1; border: 1px solid %3; border-radius: 6px; padding: 4px 8px;"
               " min-height: 24px; selection-background-color: %2; }"
               "QFileDialog QComboBox QAbstractItemView { background: #FFFFFF; color: %1;"
               " selection-background-color: %2; selection-color: #FFFFFF; }"
               "QFileDialog QPushButton { background: %1; color: #FFFFFF; font-weight: bold;"
               " border: 1px solid %3; border-radius: 12px; padding: 8px 22px; min-width: 90px; }"
               "QFileDialog QPushButton:hover { background: #0B5F97; }"
               "QFileDialog QPushButton:pressed { background: #002B4A; }"
               "QFileDialog QPushButton:focus { border: 2px solid #9FD3F5; }"
               "QFileDialog QPushButton:disabled { color: rgba(255, 255, 255, 110);"
               " border-color: rgba(177, 177, 177, 110); }"
               "QFileDialog QToolButton { background: #E6F2FA; border: 1px solid %3;"
               " border-radius: 6px; padding: 3px; }"
               "QFileDialog QToolButton:hover { background: #FFFFFF; }"
               "QFileDialog QToolButton:checked { background: #9FD3F5; }"
               "QFileDialog QToolButton:disabled { background: rgba(230, 242, 250, 90); }")
        .arg(dark, light, grey);
}

// `window` must not be null. Its present sheet has to consist of complete rules with selectors,
// because the new text is joined directly to its end.
void apply(QWidget* window) {
    const QString sheet = windowSheet();
    // Looking for the exact text makes a second call do nothing; otherwise the sheet would grow
    // with each call and Qt would restyle the whole widget tree again.
    if (!window->styleSheet().contains(sheet)) {
        window->setStyleSheet(window->styleSheet() + sheet);
    }
}

}  // namespace AppStyle
