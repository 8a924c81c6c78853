#pragma once

#include <QFont>
#include <QString>

// The program carries its own fonts as resources, so every machine shows the same letters.
namespace AppFonts {

// Family names as QFont and style sheets name them.
inline const QString kNunitoSans = QStringLiteral("Nunito Sans");
inline const QString kRoboto = QStringLiteral("Roboto");
// The medium (500) and semi-bold (600) Nunito Sans files name their own families, so
// QFont("Nunito Sans") with those weights would get the regular or bold face instead.
inline const QString kNunitoSansMedium = QStringLiteral("Nunito Sans Medium");
inline const QString kNunitoSansSemiBold = QStringLiteral("Nunito Sans SemiBold");

// Nunito Sans at the given weight, choosing the family that holds that weight. Set the size
// on the result.
QFont nunitoSans(QFont::Weight weight = QFont::Normal);
// Roboto at the given weight (regular, medium and bold are bundled).
QFont roboto(QFont::Weight weight = QFont::Normal);

}  // namespace AppFonts

// Registers every font file under ":/assets/fonts/" with the application's font database.
// Call once, after the QApplication exists and before the first screen is built. False when
// a file could not be registered; each failure is written to the console.
bool loadAppFonts();
