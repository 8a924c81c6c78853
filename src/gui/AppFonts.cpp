/*
 * Registers the font files bundled as resources and builds fonts of the two families in a given
 * weight. loadAppFonts needs a running QGuiApplication, as QFontDatabase does.
 */
#include "AppFonts.h"

#include <QDirIterator>
#include <QFontDatabase>

#include "Log.h"

namespace AppFonts {

QFont nunitoSans(QFont::Weight weight) {
    QFont font(kNunitoSans);
    if (weight == QFont::Medium) {
        // Families are tried in order, so the base family steps in when the one for this weight is
        // missing.
        font.setFamilies({kNunitoSansMedium, kNunitoSans});
    } else if (weight == QFont::DemiBold) {
        font.setFamilies({kNunitoSansSemiBold, kNunitoSans});
    }
    font.setWeight(weight);
    return font;
}

QFont roboto(QFont::Weight weight) {
    QFont font(kRoboto);
    font.setWeight(weight);
    return font;
}

}  // namespace AppFonts

bool loadAppFonts() {
    bool allLoaded = true;
    int loaded = 0;
    QDirIterator fonts(QStringLiteral(":/assets/fonts"),
                       {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff"),
                        QStringLiteral("*.woff2")},
                       QDir::Files);
    while (fonts.hasNext()) {
        const QString file = fonts.next();
        // A negative id means the file was refused; the remaining fonts are still loaded, but the
        // result becomes false.
        if (QFontDatabase::addApplicationFont(file) < 0) {
            qCWarning(lcDiag) << "cannot load the font" << file;
            allLoaded = false;
        } else {
            ++loaded;
        }
    }
    if (loaded == 0) {
        qCWarning(lcDiag) << "no fonts found under :/assets/fonts";
        return false;
    }
    return allLoaded;
}
