#pragma once

#include <QString>

// Resource paths of the pictures and icons compiled into the program.
namespace Assets {

// Assets::image("loginbgg.png") is ":/assets/images/loginbgg.png".
inline QString image(const QString& fileName) {
    return QStringLiteral(":/assets/images/") + fileName;
}

// Assets::icon("eye") is ":/assets/icons/eye.svg".
inline QString icon(const QString& name) {
    return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
}

}  // namespace Assets
