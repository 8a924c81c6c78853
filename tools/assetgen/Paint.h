#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

// The program's colours; every picture is drawn from these few.
namespace Palette {
inline const QColor kDark{0x00, 0x3E, 0x69};   // dark blue, the main surface colour
inline const QColor kLight{0x26, 0x8C, 0xCA};  // light blue, accents
inline const QColor kNavy{0x00, 0x1A, 0x30};   // darkest end of the backgrounds
inline const QColor kMid{0x0B, 0x55, 0x8A};    // brightest end of the backgrounds
inline const QColor kPale{0x9C, 0xD4, 0xF4};   // light-blue tint that still reads on dark blue
inline const QColor kGrey{0xB1, 0xB1, 0xB1};   // borders
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
}  // namespace Palette

// A colour with its alpha replaced (0..1).
QColor withAlpha(QColor colour, qreal alpha);

// An empty, fully transparent picture to paint art on.
QImage transparentCanvas(int width, int height);

// A three-pass box blur, close to a Gaussian of the given radius. Works on premultiplied
// ARGB32 so transparent pictures blur without dark fringes.
QImage blurred(const QImage& image, int radius);

// The art with a soft dark shadow under it, shifted by offset.
QImage withShadow(const QImage& art, QPointF offset, int radius, qreal opacity);

// A star with `points` tips, the first pointing straight up.
QPainterPath starPath(QPointF centre, qreal outerRadius, qreal innerRadius, int points = 5);

// A heater shield with a small peak in the middle of its top edge, filling `box`.
QPainterPath shieldPath(const QRectF& box);

// A heart, point down, filling `box`.
QPainterPath heartPath(const QRectF& box);

// A regular hexagon with a tip at the top.
QPainterPath hexagonPath(QPointF centre, qreal radius);

// A pointed leaf (two circular arcs) from base to tip, `width` wide at its middle.
QPainterPath leafPath(QPointF base, QPointF tip, qreal width);

// Saves as PNG at the highest compression; false (and a line on stderr) on failure.
bool savePng(const QImage& image, const QString& path);
