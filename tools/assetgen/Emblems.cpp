// The emblems: clean, flat shapes with a silver rim, a blue body and white charges, each
// with a soft shadow so it stands off the dark backgrounds.
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include "AssetGen.h"
#include "Paint.h"

namespace {

const QColor kSilverDark{0x9A, 0xA3, 0xAD};
const QColor kBodyTop{0x2F, 0x9B, 0xDA};
const QColor kBodyBottom{0x00, 0x2E, 0x52};

// Top and bottom are painter coordinates and should span the shape being filled; past them the end
// colours carry on. The dark stop at 0.8 followed by a light one makes a band low on the rim: from
// 58 to 310 it lies at about y = 260.
QLinearGradient silver(qreal top, qreal bottom) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0.0, Palette::kWhite);
    gradient.setColorAt(0.55, Palette::kGrey);
    gradient.setColorAt(0.8, kSilverDark);
    gradient.setColorAt(1.0, QColor(0xE2, 0xE6, 0xEA));
    return gradient;
}

QLinearGradient body(qreal top, qreal bottom) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0.0, kBodyTop);
    gradient.setColorAt(0.5, QColor(0x0F, 0x60, 0x99));
    gradient.setColorAt(1.0, kBodyBottom);
    return gradient;
}

// The light sits above the middle by 0.35 of the radius and reaches 1.3 radii. The bottom of the
// disc is 1.35 radii from it and so gets the darkest colour, while the top, at 0.65, is only
// halfway through the gradient.
QRadialGradient roundBody(QPointF centre, qreal radius) {
    QRadialGradient gradient(centre - QPointF(0, radius * 0.35), radius * 1.3);
    gradient.setColorAt(0.0, QColor(0x1E, 0x7A, 0xBA));
    gradient.setColorAt(0.6, Palette::kDark);
    gradient.setColorAt(1.0, QColor(0x00, 0x1D, 0x36));
    return gradient;
}

QLinearGradient whiteCharge(qreal top, qreal bottom) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0.0, Palette::kWhite);
    gradient.setColorAt(1.0, QColor(0xDC, 0xE4, 0xEC));
    return gradient;
}

// One laurel branch along a circle, from the bottom up one side; `side` is -1 for the left
// branch and +1 for the right.
void paintLaurelBranch(QPainter& p, QPointF centre, qreal radius, int side) {
    // With y pointing down, 90 degrees is the bottom of the circle. The left branch runs from 82
    // to 220 degrees, the right one from 98 back to -40, so each starts slightly on the other's
    // side.
    const qreal start = qDegreesToRadians(90.0 + side * 8.0);  // crossing the other at the bottom
    const qreal end = qDegreesToRadians(90.0 - side * 130.0);  // up beside the shoulders
    const int nodes = 9;
    auto pointAt = [&](qreal a) { return centre + QPointF(std::cos(a), std::sin(a)) * radius; };

    QPainterPath stem;
    stem.moveTo(pointAt(start));
    // Forty straight pieces over 138 degrees are 3.45 degrees each, which at radius 152 strays
    // less than a tenth of a pixel from the true arc.
    for (int i = 1; i <= 40; ++i) {
        stem.lineTo(pointAt(start + (end - start) * i / 40.0));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xD8, 0xDE, 0xE4), radius * 0.022, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);

    p.setPen(Qt::NoPen);
    p.setBrush(silver(centre.y() - radius * 1.2, centre.y() + radius * 1.2));
    for (int i = 0; i < nodes; ++i) {
        // Runs from about 0.11 to 0.96, so no pair sits on the crossing at the bottom or on the
        // tip, which gets a single leaf of its own below.
        const qreal t = (i + 1.0) / (nodes + 0.4);
        const qreal a = start + (end - start) * t;
        const QPointF at = pointAt(a);
        const QPointF outward = (at - centre) / radius;
        // Direction of growth along the branch, towards its tip.
        const QPointF forward = QPointF(-std::sin(a), std::cos(a)) * (end > start ? 1 : -1);
        // Leaves shrink towards the tip: at radius 152 from about 36 pixels to 25.
        const qreal length = radius * (0.25 - 0.09 * t);
        // One leaf leans outwards and a slightly smaller one inwards. The weights 0.72 and 0.7
        // make a vector of length 1.004, so `length` remains the real size of the leaf; change
        // them together.
        p.drawPath(leafPath(at, at + (forward * 0.72 + outward * 0.7) * length, length * 0.3));
        p.drawPath(
            leafPath(at, at + (forward * 0.8 - outward * 0.55) * length * 0.9, length * 0.27));
    }
    const QPointF tip = pointAt(end);
    // The tangent of the circle, turned round when the angle decreases, so the last leaf continues
    // the stem on either side.
    const QPointF forward = QPointF(-std::sin(end), std::cos(end)) * (end > start ? 1 : -1);
    p.drawPath(leafPath(tip, tip + forward * radius * 0.2, radius * 0.05));
}

// A chevron as worn on a sleeve, apex down.
void paintChevron(QPainter& p, QPointF apex, qreal halfWidth, qreal rise, qreal thickness,
                  const QColor& colour) {
    QPainterPath v;
    v.moveTo(apex + QPointF(-halfWidth, -rise));
    v.lineTo(apex);
    v.lineTo(apex + QPointF(halfWidth, -rise));
    p.setBrush(Qt::NoBrush);
    // The miter join keeps the apex pointed and flat caps cut the arms off square. The stroke lies
    // half on each side of the path, so the point reaches a little below `apex`.
    p.setPen(QPen(colour, thickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(v);
}

// A sabre pointing up from the origin's hilt, in local coordinates.
void paintSabre(QPainter& p, qreal scale) {
    p.save();
    p.scale(scale, scale);
    // The tip is at y = -60 and the pommel ends at 66.4. The origin lies on the blade, and it is
    // the point a caller's rotation turns the sabre about.
    QPainterPath blade;
    blade.moveTo(-3.4, 40);
    blade.lineTo(-3.4, -28);
    blade.quadTo(-3.4, -50, 2.0, -60);
    blade.quadTo(3.6, -44, 3.4, -28);
    blade.lineTo(3.4, 40);
    blade.closeSubpath();
    QLinearGradient steel(-3.4, 0, 3.4, 0);
    steel.setColorAt(0.0, Palette::kWhite);
    // The stops at 0.5 and 0.51 nearly coincide, which draws a sharp ridge down the blade instead
    // of a smooth blend.
    steel.setColorAt(0.5, QColor(0xE8, 0xEE, 0xF3));
    steel.setColorAt(0.51, Palette::kGrey);
    steel.setColorAt(1.0, QColor(0xCF, 0xD6, 0xDD));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawPath(blade);

    p.setBrush(whiteCharge(38, 46));
    p.drawRoundedRect(QRectF(-13, 38.5, 26, 6), 3, 3);  // guard
    p.setBrush(QColor(0x8E, 0x99, 0xA5));
    p.drawRoundedRect(QRectF(-3.2, 44, 6.4, 15), 2, 2);  // grip
    p.setBrush(Palette::kWhite);
    p.drawEllipse(QPointF(0, 62), 4.4, 4.4);  // pommel
    p.restore();
}

// The beat has fixed x positions from 64 to 113 on a 200-wide grid, so left must not exceed 64 nor
// right fall below 113. Only the baseline moves it; at 104 the peaks lie at y = 72 and 132.
void paintPulse(QPainter& p, qreal baseline, qreal left, qreal right, qreal width,
                const QColor& colour) {
    QPainterPath pulse;
    pulse.moveTo(left, baseline);
    pulse.lineTo(64, baseline);
    pulse.lineTo(72, baseline - 9);
    pulse.lineTo(79, baseline + 7);
    pulse.lineTo(88, baseline - 32);
    pulse.lineTo(98, baseline + 28);
    pulse.lineTo(107, baseline - 12);
    pulse.lineTo(113, baseline);
    pulse.lineTo(right, baseline);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulse);
}

// A round seal: a silver rim around a blue disc.
void paintRoundel(QPainter& p, QPointF centre, qreal rimRadius, qreal discRadius) {
    // The rim is a full disc covered by a smaller one, so its width is the difference of the
    // radii, 7 for both seals here. The pen is left off and the brush set to the disc's gradient
    // on return.
    p.setPen(Qt::NoPen);
    p.setBrush(silver(centre.y() - rimRadius, centre.y() + rimRadius));
    p.drawEllipse(centre, rimRadius, rimRadius);
    p.setBrush(roundBody(centre, discRadius));
    p.drawEllipse(centre, discRadius, discRadius);
}

}  // namespace

QImage largeEmblem() {
    QImage art = transparentCanvas(400, 400);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);

    // Parts are painted from back to front: laurel, bow, then the shield over the inner leaves.
    paintLaurelBranch(p, QPointF(200, 196), 152, -1);
    paintLaurelBranch(p, QPointF(200, 196), 152, +1);

    // A small bow where the branches cross.
    const QPointF knot(200, 349);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1B, 0x74, 0xAE));
    p.drawPath(leafPath(knot, knot + QPointF(-15, 24), 5));
    p.drawPath(leafPath(knot, knot + QPointF(15, 24), 5));
    p.setBrush(Palette::kLight);
    p.drawPath(leafPath(knot, knot + QPointF(-28, -9), 9));
    p.drawPath(leafPath(knot, knot + QPointF(28, -9), 9));
    p.setBrush(whiteCharge(knot.y() - 6, knot.y() + 6));
    p.drawEllipse(knot, 6, 6);

    const QRectF box(96, 58, 208, 252);
    const QPainterPath shield = shieldPath(box);
    p.setBrush(silver(box.top(), box.bottom()));
    p.drawPath(shield);
    const QPainterPath inner = shieldPath(box.adjusted(9, 10, -9, -11));
    p.setBrush(body(box.top(), box.bottom()));
    p.drawPath(inner);

    // A faint bevel: the left half of the field catches a little more light.
    p.save();
    // The clip trims the half-width rectangle to the curved field. It has to end with the restore
    // below, or it would also cut whatever is drawn next.
    p.setClipPath(inner);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRect(QRectF(box.left(), box.top(), box.width() / 2, box.height()));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    p.drawPath(shieldPath(box.adjusted(19, 21, -19, -24)));

    p.setPen(Qt::NoPen);
    p.setBrush(whiteCharge(100, 200));
    p.drawPath(starPath(QPointF(200, 152), 54, 22));

    paintChevron(p, QPointF(200, 236), 50, 22, 11, Palette::kWhite);
    paintChevron(p, QPointF(200, 264), 40, 18, 11, Palette::kWhite);
    // Painting has to be finished before withShadow() reads the image; the other emblems end their
    // painter at the same point.
    p.end();
    return withShadow(art, QPointF(0, 6), 14, 0.55);
}

QImage unitEmblem() {
    const QPointF centre(100, 100);
    QImage art = transparentCanvas(200, 200);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    paintRoundel(p, centre, 91, 84);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::kLight, 2.2));
    p.drawEllipse(centre, 74, 74);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    // Dots 15 degrees apart at radius 79, midway between the ring at 74 and the edge of the disc
    // at 84.
    for (int i = 0; i < 24; ++i) {
        const qreal a = i * 2 * M_PI / 24;
        p.drawEllipse(centre + QPointF(std::cos(a), std::sin(a)) * 79, 1.5, 1.5);
    }

    // Both sabres turn about (100, 112), which is therefore where they cross. The save and restore
    // give each a fresh transform; otherwise the second would build on the first one's rotation.
    // The tips end near y = 64, with the star between them.
    for (const qreal angle : {-36.0, 36.0}) {
        p.save();
        p.translate(100, 112);
        p.rotate(angle);
        paintSabre(p, 1.0);
        p.restore();
    }

    p.setBrush(whiteCharge(36, 62));
    p.drawPath(starPath(QPointF(100, 50), 14, 5.8));
    p.end();
    // Shadow and art share one canvas, so the spread must fit the margin: the rim ends 9 pixels
    // from the edge, and a 3-pixel offset plus a 6-pixel blur just fits.
    return withShadow(art, QPointF(0, 3), 6, 0.5);
}

QImage careEmblem(int size) {
    // Drawn on a 200 x 200 grid, scaled to the size asked for.
    const qreal scale = size / 200.0;
    const QPointF centre(100, 100);
    QImage art = transparentCanvas(size, size);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything drawn from here on, pen widths included, is in grid units: the 1.5 outline is 3
    // pixels wide at size 400.
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(silver(8, 192));
    p.drawPath(hexagonPath(centre, 92));
    const QPainterPath field = hexagonPath(centre, 84);
    p.setBrush(body(16, 184));
    p.drawPath(field);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 100), 1.5));
    p.drawPath(hexagonPath(centre, 76));

    const QPainterPath heart = heartPath(QRectF(53, 60, 94, 84));
    const qreal baseline = 104;
    // The pulse is drawn twice at the same coordinates, white behind the heart and then dark
    // inside it, so one line seems to change colour at the heart's edge. Both calls must keep the
    // same baseline and ends.
    p.save();
    // The line runs from 20 to 180 but is cut at the inner hexagon's upright sides, at about x =
    // 34 and 166.
    p.setClipPath(hexagonPath(centre, 76));
    paintPulse(p, baseline, 20, 180, 6, Palette::kWhite);
    p.restore();

    p.setPen(Qt::NoPen);
    p.setBrush(whiteCharge(60, 144));
    p.drawPath(heart);

    p.save();
    p.setClipPath(heart);
    paintPulse(p, baseline, 20, 180, 6, Palette::kDark);
    p.restore();
    p.end();
    // The art is already at its final size, so offset and blur are scaled by hand: size 100 gives
    // 1.5 and 3 pixels.
    return withShadow(art, QPointF(0, 3 * scale), qRound(6 * scale), 0.5);
}

QImage circleLogo() {
    const QPointF centre(100, 100);
    QImage art = transparentCanvas(200, 200);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintRoundel(p, centre, 98, 91);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::kLight, 2.5));
    p.drawEllipse(centre, 82, 82);
    p.setPen(QPen(QColor(255, 255, 255, 80), 1));
    p.drawEllipse(centre, 77, 77);

    p.setPen(Qt::NoPen);
    p.setBrush(whiteCharge(40, 64));
    p.drawPath(starPath(QPointF(100, 53), 13, 5.4));
    p.drawPath(starPath(QPointF(70, 62), 7, 2.9));
    p.drawPath(starPath(QPointF(130, 62), 7, 2.9));

    // If this family isn't registered Qt substitutes another font and the initials change shape.
    // The pixel size keeps them independent of the screen's resolution.
    QFont font(QStringLiteral("Roboto"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(50);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(font);
    p.setPen(Palette::kWhite);
    p.drawText(QRectF(2, 72, 200, 60), Qt::AlignCenter, QStringLiteral("BSS"));

    p.setPen(QPen(Palette::kLight, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(70, 142), QPointF(130, 142));
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kWhite);
    p.drawEllipse(QPointF(100, 152), 2.5, 2.5);
    p.end();
    // The rim leaves a margin of only 2 pixels, hence a much smaller shadow than the other emblems
    // have.
    return withShadow(art, QPointF(0, 1), 3, 0.35);
}
