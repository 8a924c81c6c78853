#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing shared by the program's buttons.
namespace ButtonPainting {

// The label font of buttons: Roboto, bold.
QFont labelFont(int pixelSize = 15);
// The label in white on one line, cut with an ellipsis when it does not fit.
void drawLabel(QPainter& painter, const QRectF& box, const QString& label, const QFont& font);
// The dark blue box with a grey border of MyButton and RoundedConatiner, darker while
// pressed and lighter under the pointer.
void drawDarkBox(QPainter& painter, const QRectF& box, qreal radius, bool down, bool hovered);
// The same box in another fill.
void drawBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill, bool down,
             bool hovered);
// The fill of a button that deletes.
QColor dangerFill();
// The keyboard-focus outline just inside `box`.
void drawFocusRing(QPainter& painter, const QRectF& box, qreal radius);

}  // namespace ButtonPainting
