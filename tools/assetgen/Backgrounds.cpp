// Full-window backgrounds. Every one shares the same base (a navy-to-blue gradient, a soft
// light-blue glow, darkened edges); they differ in direction, glow position and one faint
// pattern, so each screen is recognisable while all belong together.
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>
#include <vector>

#include "AssetGen.h"
#include "Paint.h"

namespace {

// Glow centres, pattern focuses and watermark positions in backgrounds() are absolute pixels on
// this 1600 x 900 canvas, so a new size means placing them all again.
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

enum class Pattern { Contours, Diagonal, Crosshatch, Hexagons, Rings, Dots };

// Centre and radius are canvas pixels; strength is the alpha at the centre, from 0 to 1.
struct Glow {
    QPointF centre;
    qreal radius;
    qreal strength;
};

// backgrounds() fills this by position, so a field added or moved here must be added or moved in
// every entry there too.
struct Spec {
    QString fileName;
    qreal angle;  // direction of the base gradient from dark to bright, degrees, 0 = rightwards
    QList<Glow> glows;
    Pattern pattern;
    qreal patternOpacity;
    // Must be above zero for every pattern but Contours, since the painters advance their loops by
    // it and would never finish at 0. Contours ignores it. For Hexagons it is the corner radius.
    qreal patternScale;      // spacing of the pattern in pixels
    QPointF patternFocus;    // where the pattern is clearest, in pixels; it fades away from here
    quint32 seed;            // shapes the contour terrain
    qreal watermarkOpacity;  // 0 for none
    QPointF watermarkCentre;
    qreal watermarkHeight;
};

// Starts fully transparent, which patternLayer() relies on: whatever the pattern leaves untouched
// must let the base show through.
QImage deepCanvas() {
    QImage image(kWidth, kHeight, QImage::Format_RGBA64_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void paintBase(QPainter& p, const Spec& spec) {
    const QPointF centre(kWidth / 2.0, kHeight / 2.0);
    const qreal radians = qDegreesToRadians(spec.angle);
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the canvas projected on the gradient direction, so the first and last stops land on the
    // outermost corners at any angle. At 0 degrees it is 800 and the gradient runs from x = 0 to
    // 1600; at 90 degrees it is 450, from top to bottom.
    const qreal reach =
        std::abs(kWidth / 2.0 * direction.x()) + std::abs(kHeight / 2.0 * direction.y());
    QLinearGradient base(centre - direction * reach, centre + direction * reach);
    base.setColorAt(0.0, Palette::kNavy);
    base.setColorAt(0.55, Palette::kDark);
    base.setColorAt(1.0, Palette::kMid);
    p.fillRect(0, 0, kWidth, kHeight, base);

    for (const Glow& glow : spec.glows) {
        QRadialGradient light(glow.centre, glow.radius);
        light.setColorAt(0.0, withAlpha(Palette::kLight, glow.strength));
        // The light falls off quickly, then slowly: a strength of 0.38 is down to 0.171 at 40% of
        // the radius. Beyond the radius the last stop carries on with alpha 0, so filling the
        // whole canvas adds nothing there.
        light.setColorAt(0.4, withAlpha(Palette::kLight, glow.strength * 0.45));
        light.setColorAt(1.0, withAlpha(Palette::kLight, 0.0));
        p.fillRect(0, 0, kWidth, kHeight, light);
    }
}

void paintVignette(QPainter& p) {
    const QPointF centre(kWidth / 2.0, kHeight / 2.0);
    // The radius is half the diagonal, about 918 pixels, so the corners get the full alpha of 150.
    // Nothing darkens within 413 pixels of the centre; the middle of the left edge, 800 pixels
    // out, gets about 115.
    QRadialGradient edges(centre, std::hypot(kWidth, kHeight) / 2.0);
    edges.setColorAt(0.45, QColor(0, 8, 20, 0));
    edges.setColorAt(1.0, QColor(0, 8, 20, 150));
    p.fillRect(0, 0, kWidth, kHeight, edges);
}

// A smooth made-up terrain: a few round hills and hollows on a gentle slope.
std::vector<double> terrain(quint32 seed, int columns, int rows, int step) {
    struct Hill {
        double x, y, sigma, height;
    };
    // A fixed seed gives the same hills on every run. The order of the draws matters as well: x,
    // y, sigma and height are taken in turn, so an extra draw in between reshapes all later hills.
    QRandomGenerator random(seed);
    auto uniform = [&](double low, double high) {
        return low + (high - low) * random.generateDouble();
    };
    std::vector<Hill> hills;
    for (int i = 0; i < 16; ++i) {
        // Centres may lie up to 10% outside the canvas, so slopes also run in from the edges.
        // Sigma is 112 to 320 pixels; a negative height makes a hollow.
        hills.push_back({uniform(-0.1, 1.1) * kWidth, uniform(-0.1, 1.1) * kHeight,
                         uniform(0.07, 0.2) * kWidth, uniform(-0.6, 0.6)});
    }
    std::vector<double> field(static_cast<size_t>(columns * rows));
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const double x = i * step, y = j * step;
            // The slope lifts the ground by 0.25 from left to right, so it is not flat even far
            // from the hills.
            double value = 0.25 * x / kWidth;
            for (const Hill& hill : hills) {
                const double dx = x - hill.x, dy = y - hill.y;
                value +=
                    hill.height * std::exp(-(dx * dx + dy * dy) / (2 * hill.sigma * hill.sigma));
            }
            field[static_cast<size_t>(j * columns + i)] = value;
        }
    }
    return field;
}

// Contour lines of the terrain by marching squares; every fifth line is an index line.
void paintContours(QPainter& p, const Spec& spec) {
    const int step = 5;
    // 322 columns of points reach x = 1605 and 182 rows reach y = 905, so the last cells lie past
    // the edges and the lines run off the canvas instead of stopping at it.
    const int columns = kWidth / step + 2;
    const int rows = kHeight / step + 2;
    const std::vector<double> field = terrain(spec.seed, columns, rows, step);
    const auto [low, high] = std::minmax_element(field.begin(), field.end());
    const double interval = (*high - *low) / 30.0;
    auto value = [&](int i, int j) { return field[static_cast<size_t>(j * columns + i)]; };

    QPainterPath thin, index;
    // Levels 0 and 30 would be the lowest and highest points themselves, so they are left out.
    // That gives 29 lines, of which 5, 10, 15, 20 and 25 are index lines.
    for (int level = 1; level < 30; ++level) {
        const double height = *low + level * interval;
        QPainterPath& path = (level % 5 == 0) ? index : thin;
        for (int j = 0; j + 1 < rows; ++j) {
            for (int i = 0; i + 1 < columns; ++i) {
                // Corners go round the cell from the top left, so edge e joins corner e to corner
                // (e + 1) % 4. The positions below must keep the same order.
                const double corner[4] = {value(i, j), value(i + 1, j), value(i + 1, j + 1),
                                          value(i, j + 1)};
                const QPointF at[4] = {QPointF(i, j) * step, QPointF(i + 1, j) * step,
                                       QPointF(i + 1, j + 1) * step, QPointF(i, j + 1) * step};
                // Where the level crosses each of the four cell edges.
                QList<QPointF> crossings;
                for (int e = 0; e < 4; ++e) {
                    const double a = corner[e], b = corner[(e + 1) % 4];
                    // An edge counts only if its ends lie on different sides, with a value equal
                    // to the level taken as below. So a and b differ and the division is defined.
                    // With a = 0.2, b = 0.6 and a level of 0.3, t is 0.25, a quarter of the way
                    // along.
                    if ((a > height) != (b > height)) {
                        const double t = (height - a) / (b - a);
                        crossings.append(at[e] + (at[(e + 1) % 4] - at[e]) * t);
                    }
                }
                // Going round a closed cell gives 0, 2 or 4 crossings. Four means a saddle, and
                // the pairs are then simply taken in edge order: 0 with 1, 2 with 3.
                for (qsizetype c = 0; c + 1 < crossings.size(); c += 2) {
                    path.moveTo(crossings[c]);
                    path.lineTo(crossings[c + 1]);
                }
            }
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::kWhite, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(thin);
    p.setPen(QPen(Palette::kWhite, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(index);
}

void paintLines(QPainter& p, qreal spacing, bool rising) {
    QPainterPath path;
    // Each line moves kHeight to the right on its way across, so the first must start that far
    // left or one corner would stay bare. Spacing is measured horizontally: 24 leaves about 17
    // pixels between the 45-degree lines.
    for (qreal offset = -kHeight; offset < kWidth + kHeight; offset += spacing) {
        if (rising) {
            path.moveTo(offset, kHeight);
            path.lineTo(offset + kHeight, 0);
        } else {
            path.moveTo(offset, 0);
            path.lineTo(offset + kHeight, kHeight);
        }
    }
    p.setPen(QPen(Palette::kWhite, 1.0));
    p.drawPath(path);
}

void paintHexagons(QPainter& p, qreal radius) {
    QPainterPath path;
    // Hexagons standing on a corner are sqrt(3) radii wide and their rows 1.5 radii apart. A
    // radius of 38 gives steps of about 65.8 and 57.
    const qreal dx = std::sqrt(3.0) * radius;
    const qreal dy = 1.5 * radius;
    for (int row = -1; row * dy < kHeight + radius; ++row) {
        // Odd rows move half a cell to interlock. The test is against 0 because -1 % 2 is -1 in
        // C++, and row -1 has to shift too.
        const qreal shift = (row % 2 != 0) ? dx / 2 : 0;
        for (int column = -1; column * dx < kWidth + dx; ++column) {
            // Drawn at 92% so neighbours don't share an edge; at radius 38 a gap of about 5 pixels
            // stays between them.
            path.addPath(hexagonPath(QPointF(column * dx + shift, row * dy), radius * 0.92));
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::kWhite, 1.2));
    p.drawPath(path);
}

void paintRings(QPainter& p, QPointF centre, qreal spacing) {
    p.setBrush(Qt::NoBrush);
    // Longer than the canvas diagonal, so rings and bearing lines cover every corner from any
    // centre on the canvas.
    const qreal far = std::hypot(kWidth, kHeight) * 1.2;
    int ring = 0;
    for (qreal radius = spacing; radius < far; radius += spacing, ++ring) {
        // Counting starts at 0, so the 4th, 8th and later rings are heavy: at a spacing of 46,
        // those with radius 184, 368 and so on.
        p.setPen(QPen(Palette::kWhite, ring % 4 == 3 ? 2.0 : 1.0));
        p.drawEllipse(centre, radius, radius);
    }
    // Bearing lines every 15 degrees, as on a plotting board.
    p.setPen(QPen(Palette::kWhite, 1.0, Qt::DashLine));
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const qreal radians = qDegreesToRadians(static_cast<qreal>(degrees));
        // The lines begin at the second ring, as all 24 would run together at the centre.
        p.drawLine(centre + QPointF(std::cos(radians), std::sin(radians)) * spacing * 2,
                   centre + QPointF(std::cos(radians), std::sin(radians)) * far);
    }
}

void paintDots(QPainter& p, qreal spacing) {
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kWhite);
    for (qreal y = spacing / 2; y < kHeight; y += spacing) {
        for (qreal x = spacing / 2; x < kWidth; x += spacing) {
            p.drawEllipse(QPointF(x, y), 1.4, 1.4);
        }
    }
}

// The pattern is drawn opaque on its own layer, faded away from its focus, and then laid
// over the base at low opacity, so crossing lines never add up to brighter spots.
QImage patternLayer(const Spec& spec) {
    QImage layer = deepCanvas();
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        switch (spec.pattern) {
            case Pattern::Contours:
                paintContours(p, spec);
                break;
            case Pattern::Diagonal:
                paintLines(p, spec.patternScale, true);
                break;
            case Pattern::Crosshatch:
                paintLines(p, spec.patternScale, true);
                paintLines(p, spec.patternScale, false);
                break;
            case Pattern::Hexagons:
                paintHexagons(p, spec.patternScale);
                break;
            case Pattern::Rings:
                paintRings(p, spec.patternFocus, spec.patternScale);
                break;
            case Pattern::Dots:
                paintDots(p, spec.patternScale);
                break;
        }
        QRadialGradient fade(spec.patternFocus, std::hypot(kWidth, kHeight) * 0.75);
        fade.setColorAt(0.0, QColor(0, 0, 0, 255));
        fade.setColorAt(1.0, QColor(0, 0, 0, 25));
        // Keeps what is drawn and multiplies it by the alpha of the fill; the black itself never
        // shows. The pattern stays whole at the focus and drops to 25/255, about a tenth, from
        // 1377 pixels outwards.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(layer.rect(), fade);
    }
    return layer;
}

// A large, very faint outline of the unit's shield.
void paintWatermark(QPainter& p, const Spec& spec) {
    const qreal height = spec.watermarkHeight;
    const qreal width = height * 0.84;
    const QRectF box(spec.watermarkCentre - QPointF(width / 2, height / 2), QSizeF(width, height));
    p.save();
    p.setOpacity(spec.watermarkOpacity);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::kWhite, height * 0.018, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shieldPath(box));
    p.setPen(QPen(Palette::kWhite, height * 0.006));
    p.drawPath(
        shieldPath(box.adjusted(width * 0.06, height * 0.06, -width * 0.06, -height * 0.06)));
    p.setOpacity(spec.watermarkOpacity * 0.7);  // a filled star reads stronger than outlines
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kWhite);
    p.drawPath(starPath(box.center() - QPointF(0, height * 0.1), height * 0.17, height * 0.07));
    p.restore();
}

// Layers go from back to front, with the vignette last so that it darkens the pattern and
// watermark along with the base.
QImage background(const Spec& spec) {
    QImage image = deepCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBase(p, spec);
    p.setOpacity(spec.patternOpacity);
    // This opacity multiplies the fade already in the layer: 0.09 at the focus of the login
    // background becomes about 0.009 far away.
    p.drawImage(0, 0, patternLayer(spec));
    // Without this reset the vignette would be painted at the pattern's opacity and all but
    // vanish.
    p.setOpacity(1.0);
    if (spec.watermarkOpacity > 0) {
        paintWatermark(p, spec);
    }
    paintVignette(p);
    p.end();
    // Painted at 16 bits a channel so the layers blend without rounding steps; stored at 8.
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QList<NamedImage> backgrounds() {
    // Zeros and empty points mark values the entry doesn't use: the seed matters only to Contours,
    // and a watermark opacity of 0 skips the watermark, so its centre and height go unread. The
    // two contour entries have different seeds to get different terrain.
    const QList<Spec> specs = {
        {QStringLiteral("loginbgg.png"),
         30,
         {{{470, 560}, 620, 0.38}, {{1500, 80}, 380, 0.12}},
         Pattern::Contours,
         0.09,
         0,
         {1100, 650},
         7,
         0,
         {},
         0},
        {QStringLiteral("dashboardbg.png"),
         90,
         {{{800, 500}, 700, 0.30}, {{1450, 100}, 420, 0.14}},
         Pattern::Hexagons,
         0.05,
         38,
         {800, 450},
         0,
         0,
         {},
         0},
        {QStringLiteral("startexambg.png"),
         55,
         {{{560, 430}, 640, 0.32}},
         Pattern::Diagonal,
         0.05,
         24,
         {300, 200},
         0,
         0.035,
         {1220, 500},
         640},
        {QStringLiteral("criteriabg.png"),
         0,
         {{{1280, 220}, 640, 0.30}},
         Pattern::Rings,
         0.06,
         46,
         {140, 860},
         0,
         0,
         {},
         0},
        {QStringLiteral("tablebg.png"),
         100,
         {{{800, 60}, 760, 0.24}},
         Pattern::Dots,
         0.08,
         30,
         {800, 0},
         0,
         0,
         {},
         0},
        {QStringLiteral("databg.png"),
         150,
         {{{1320, 780}, 680, 0.26}},
         Pattern::Contours,
         0.055,
         0,
         {1300, 800},
         21,
         0,
         {},
         0},
        {QStringLiteral("questionbg.png"),
         90,
         {{{800, 430}, 740, 0.26}},
         Pattern::Crosshatch,
         0.035,
         34,
         {800, 450},
         0,
         0.035,
         {800, 470},
         720},
        {QStringLiteral("questionnairbg.png"),
         210,
         {{{260, 300}, 620, 0.30}},
         Pattern::Hexagons,
         0.05,
         64,
         {1450, 150},
         0,
         0,
         {},
         0},
    };
    QList<NamedImage> result;
    for (const Spec& spec : specs) {
        result.append({spec.fileName, background(spec)});
    }
    return result;
}
