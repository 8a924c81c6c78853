/*
 * Parses hexadecimal colour text; text that is not valid base 16 gives 0, transparent black.
 */
#include "HexColor.h"

QRgb HexColor::_getColorFromHex(const QString& hex) {
    QString digits = hex.toUpper();
    digits.remove(QLatin1Char('#'));
    if (digits.size() == 6) {
        digits.prepend(QStringLiteral("FF"));
    }
    return static_cast<QRgb>(digits.toUInt(nullptr, 16));
}
