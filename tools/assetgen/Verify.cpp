// verify.gif: a green ring draws itself, fills, and a white check mark strokes in.
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "AssetGen.h"
#include "Paint.h"

namespace {

constexpr int kSize = 200;
constexpr int kFrames = 26;
const QColor kGreen{0x43, 0xA0, 0x47};
const QColor kGreenLight{0x4C, 0xAF, 0x50};
const QColor kTrack{0xE6, 0xF2, 0xE7};

// Progress of one phase of the animation, 0 before it starts and 1 after it ends.
qreal phase(int frame, int first, int last) {
    return std::clamp((frame - first) / static_cast<qreal>(last - first), 0.0, 1.0);
}

qreal easeOut(qreal t) {
    return 1 - std::pow(1 - t, 3);
}

// Ends a little past 1 and settles back, so the disc seems to pop.
qreal easeOutBack(qreal t) {
    const qreal s = 1.7;
    const qreal u = t - 1;
    return 1 + u * u * ((s + 1) * u + s);
}

QImage frame(int index) {
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    const qreal radius = 78;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal ring = easeOut(phase(index, 0, 10));
    const qreal fill = phase(index, 10, 14);
    const qreal check = easeOut(phase(index, 14, 21));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTrack, 8));
    p.drawEllipse(centre, radius, radius);
    if (ring > 0) {
        // From the top, clockwise; Qt's angles are in 1/16 degree, counter-clockwise.
        p.setPen(QPen(kGreen, 8, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        p.drawArc(box, 90 * 16, -qRound(ring * 360 * 16));
    }
    if (fill > 0) {
        const qreal r = (radius - 2) * easeOutBack(fill);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreenLight);
        p.drawEllipse(centre, r, r);
    }
    if (check > 0) {
        const QPointF a(62, 103), b(88, 129), c(140, 76);
        const qreal first = std::hypot(b.x() - a.x(), b.y() - a.y());
        const qreal second = std::hypot(c.x() - b.x(), c.y() - b.y());
        const qreal drawn = check * (first + second);
        QPainterPath mark;
        mark.moveTo(a);
        if (drawn <= first) {
            mark.lineTo(a + (b - a) * (drawn / first));
        } else {
            mark.lineTo(b);
            mark.lineTo(b + (c - b) * ((drawn - first) / second));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(mark);
    }
    return image;
}

}  // namespace

QList<QImage> verifyFrames() {
    QList<QImage> frames;
    for (int i = 0; i < kFrames; ++i) {
        frames.append(frame(i));
    }
    return frames;
}
