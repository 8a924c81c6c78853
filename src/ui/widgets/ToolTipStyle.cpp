#include "ToolTipStyle.h"

#include <QToolTip>

#include "AppColors.h"
#include "AppFonts.h"

void applyToolTipStyle() {
    QPalette palette = QToolTip::palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, AppColors::darkBlue);
        palette.setColor(group, QPalette::ToolTipText, AppColors::white);
        // Styles that frame the hint in the window text colour get the light blue border.
        palette.setColor(group, QPalette::WindowText, AppColors::lightBlue);
    }
    QToolTip::setPalette(palette);
    QFont font = AppFonts::roboto(QFont::Medium);
    font.setPixelSize(13);
    QToolTip::setFont(font);
}
