#pragma once

#include <QColor>

#include "HexColor.h"

// The colours every screen shares, in one place so that a change of shade is one edit.
namespace AppColors {

inline const QColor darkBlue = HexColor(QStringLiteral("#003E69"));
inline const QColor lightBlue = HexColor(QStringLiteral("#268CCA"));
inline const QColor grey = HexColor(QStringLiteral("#B1B1B1"));  // borders
inline const QColor white = HexColor(QStringLiteral("#FFFFFF"));
inline const QColor warning = HexColor(QStringLiteral("FFFF5252"));       // warning notices
inline const QColor success = HexColor(QStringLiteral("FF4CAF50"));       // success notices
inline const QColor appearedGreen = HexColor(QStringLiteral("#189A2E"));  // "EXAM APPEARED"
inline const QColor leftMidwayRed = HexColor(QStringLiteral("#FF9494"));  // "EXAM LEFT IN MID WAY"
inline const QColor red = HexColor(QStringLiteral("#FF0000"));            // delete controls
inline const QColor errorText = HexColor(QStringLiteral("#D32F2F"));      // messages under entries
inline const QColor hintText = HexColor(QStringLiteral("#8A8A8A"));       // hints inside entries

}  // namespace AppColors
