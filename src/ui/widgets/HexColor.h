#pragma once

#include <QColor>
#include <QString>

// Colours written as hexadecimal texts: "#003E69", "003E69" or "#FF003E69".
class HexColor : public QColor {
public:
    explicit HexColor(const QString& hex) : QColor(QColor::fromRgba(_getColorFromHex(hex))) {}

    // Upper-cases the text, drops every "#", puts "FF" (opaque) in front of six
    // digits, and reads the rest as a base-16 ARGB value.
    static QRgb _getColorFromHex(const QString& hex);
};
