/*
 * Supplies the drawing tools the painters build on: transparent canvases, a blur and a drop
 * shadow, closed outlines, and writing a PNG. The outlines are plain geometry, so the caller
 * chooses pen and brush. On the image side withShadow() tints a shifted copy of the art, has
 * blurred() soften it through repeated boxPass() runs, and lays the art back on top. No state is
 * kept between calls.
 */
#include "Paint.h"

#include <QImageWriter>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cstdio>
#include <vector>

// Replaces the colour's alpha rather than multiplying it; 0 is clear and 1 opaque.
QColor withAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QImage transparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

namespace {

// One box-blur pass along rows (horizontal) or columns, on all four channels.
void boxPass(QImage& image, int radius, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * radius + 1;
    // The line is overwritten while it is averaged, so the original values are read from this
    // copy.
    std::vector<QRgb> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            // Valid only for images with 32 bits a pixel; blurred() converts before calling.
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i) {
            source[static_cast<size_t>(i)] = pixel(i);
        }
        // Past either end the border pixel repeats, so the window always holds the same number of
        // samples and one divisor serves the whole line.
        auto at = [&](int i) { return source[static_cast<size_t>(std::clamp(i, 0, length - 1))]; };
        int sumA = 0, sumR = 0, sumG = 0, sumB = 0;
        for (int i = -radius; i <= radius; ++i) {
            const QRgb p = at(i);
            sumA += qAlpha(p);
            sumR += qRed(p);
            sumG += qGreen(p);
            sumB += qBlue(p);
        }
        // The sums slide along, adding one pixel and dropping one, so the cost doesn't grow with
        // the radius. With radius 1, alphas 0, 0, 255, 0 become 0, 85, 85, 85.
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sumR / window, sumG / window, sumB / window, sumA / window);
            const QRgb leaving = at(i - radius);
            const QRgb entering = at(i + radius + 1);
            sumA += qAlpha(entering) - qAlpha(leaving);
            sumR += qRed(entering) - qRed(leaving);
            sumG += qGreen(entering) - qGreen(leaving);
            sumB += qBlue(entering) - qBlue(leaving);
        }
    }
}

}  // namespace

QImage blurred(const QImage& image, int radius) {
    // Works on a copy with premultiplied colour; otherwise the hidden colour of clear pixels would
    // bleed into the edges.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0) {
        return result;
    }
    // Three box passes of a third of the radius each approximate a Gaussian.
    const int step = std::max(1, radius / 3);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(result, step, true);
        boxPass(result, step, false);
    }
    return result;
}

QImage withShadow(const QImage& art, QPointF offset, int radius, qreal opacity) {
    QImage shadow = transparentCanvas(art.width(), art.height());
    {
        QPainter p(&shadow);
        p.drawImage(offset, art);
        // Swaps the art's colours for the tint but keeps its shape: a solid pixel ends up with
        // alpha `opacity`, an empty one stays empty.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), withAlpha(QColor(0, 8, 20), opacity));
    }
    QImage result = blurred(shadow, radius);
    QPainter p(&result);
    p.drawImage(0, 0, art);
    return result;
}

namespace {

// A closed polygon through `corners` points on circles around centre, the first straight up;
// the radius alternates between the given ones.
QPainterPath radialPolygon(QPointF centre, int corners, qreal evenRadius, qreal oddRadius) {
    QPainterPath path;
    for (int i = 0; i < corners; ++i) {
        const qreal radius = (i % 2 == 0) ? evenRadius : oddRadius;
        // Starts at -90 degrees, which is up, and goes clockwise because y points down.
        const qreal angle = -M_PI / 2 + i * 2 * M_PI / corners;
        const QPointF p = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    return path;
}

}  // namespace

QPainterPath starPath(QPointF centre, qreal outerRadius, qreal innerRadius, int points) {
    // Twice as many corners as points, so tips and notches alternate all the way round.
    return radialPolygon(centre, 2 * points, outerRadius, innerRadius);
}

QPainterPath shieldPath(const QRectF& box) {
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const qreal w = box.width(), h = box.height(), cx = box.center().x();
    // The sides start 7% below the top, where only the middle peak touches the box. A box from y =
    // 58 with height 252 has its shoulders at about 75.6.
    const qreal shoulder = t + h * 0.07;
    QPainterPath path;
    path.moveTo(l, shoulder);
    path.quadTo(cx - w * 0.28, shoulder, cx, t);
    path.quadTo(cx + w * 0.28, shoulder, r, shoulder);
    path.lineTo(r, t + h * 0.46);
    path.cubicTo(r, t + h * 0.74, cx + w * 0.24, t + h * 0.9, cx, b);
    path.cubicTo(cx - w * 0.24, t + h * 0.9, l, t + h * 0.74, l, t + h * 0.46);
    path.closeSubpath();
    return path;
}

QPainterPath heartPath(const QRectF& box) {
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const qreal w = box.width(), h = box.height(), cx = box.center().x();
    QPainterPath path;
    path.moveTo(cx, t + h * 0.26);
    // The four curves run down the left side and up the right as mirror images, so a change to one
    // needs its twin changed.
    path.cubicTo(cx - w * 0.08, t + h * 0.02, l + w * 0.04, t - h * 0.02, l, t + h * 0.3);
    path.cubicTo(l - w * 0.02, t + h * 0.58, cx - w * 0.3, t + h * 0.76, cx, b);
    path.cubicTo(cx + w * 0.3, t + h * 0.76, r + w * 0.02, t + h * 0.58, r, t + h * 0.3);
    path.cubicTo(r - w * 0.04, t - h * 0.02, cx + w * 0.08, t + h * 0.02, cx, t + h * 0.26);
    path.closeSubpath();
    return path;
}

QPainterPath hexagonPath(QPointF centre, qreal radius) {
    return radialPolygon(centre, 6, radius, radius);
}

QPainterPath leafPath(QPointF base, QPointF tip, qreal width) {
    const QPointF along = tip - base;
    const qreal length = std::hypot(along.x(), along.y());
    // Base and tip must differ, since a zero length would divide by zero.
    const QPointF normal(-along.y() / length, along.x() / length);
    const QPointF middle = (base + tip) / 2;
    QPainterPath path;
    path.moveTo(base);
    // A quadratic curve reaches only half as far as its control point, so the leaf is `width`
    // across at its broadest, not twice that.
    path.quadTo(middle + normal * width, tip);
    path.quadTo(middle - normal * width, base);
    path.closeSubpath();
    return path;
}

bool savePng(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    writer.setQuality(0);  // for PNG: the strongest zlib compression
    // A failure is reported on stderr with Qt's reason and returned as false, leaving the caller
    // to decide whether to go on.
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}
