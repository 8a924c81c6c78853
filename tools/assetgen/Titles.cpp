// The program's name as lettering: a two-line title for the login and success screens and a
// one-line version for the app bar.
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "AssetGen.h"
#include "Paint.h"

namespace {

QFont lettering(const QString& family, QFont::Weight weight, int pixelSize, qreal spacing) {
    QFont font(family);
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Width of the text as drawn: letter spacing is added after every letter, the last included.
qreal inkWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text) - font.letterSpacing();
}

// A short light-blue rule that fades out towards `far`.
void paintRule(QPainter& p, QPointF near, QPointF far, qreal thickness) {
    QLinearGradient fade(near, far);
    fade.setColorAt(0.0, Palette::kLight);
    fade.setColorAt(1.0, withAlpha(Palette::kLight, 0.0));
    p.setPen(QPen(QBrush(fade), thickness, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(near, far);
}

}  // namespace

QImage titleBlock() {
    const int width = 1000, height = 220;
    QImage art = transparentCanvas(width, height);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QString name = QStringLiteral("BREVANE");
    const QFont big = lettering(QStringLiteral("Nunito Sans"), QFont::Bold, 128, 18);
    const qreal nameWidth = inkWidth(big, name);
    p.setFont(big);
    p.setPen(Palette::kWhite);
    p.drawText(QPointF((width - nameWidth) / 2, 126), name);

    const QString line = QStringLiteral("SUPPORT SYSTEM");
    const QFont small = lettering(QStringLiteral("Nunito Sans"), QFont::Bold, 40, 11);
    const qreal lineWidth = inkWidth(small, line);
    const qreal left = (width - lineWidth) / 2;
    const qreal baseline = 190;
    p.setFont(small);
    p.setPen(Palette::kPale);
    p.drawText(QPointF(left, baseline), line);

    const qreal ruleY = baseline - 14;
    paintRule(p, QPointF(left - 26, ruleY), QPointF(left - 170, ruleY), 4);
    paintRule(p, QPointF(left + lineWidth + 26, ruleY), QPointF(left + lineWidth + 170, ruleY), 4);
    p.end();
    return withShadow(art, QPointF(0, 4), 10, 0.55);
}

QImage titleLine() {
    const int width = 700, height = 70;
    QImage art = transparentCanvas(width, height);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QFont font = lettering(QStringLiteral("Nunito Sans"), QFont::Bold, 40, 3);
    const QString name = QStringLiteral("BREVANE ");
    const QString rest = QStringLiteral("SUPPORT SYSTEM");
    const QFontMetricsF metrics(font);
    // Vertically centred on the capital height, which is what the eye lines up.
    const qreal baseline = (height + metrics.capHeight()) / 2;
    p.setFont(font);
    p.setPen(Palette::kWhite);
    p.drawText(QPointF(6, baseline), name + rest);
    p.end();
    return withShadow(art, QPointF(0, 2), 4, 0.4);
}
