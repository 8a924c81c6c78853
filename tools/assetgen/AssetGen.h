#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Full-window backgrounds, one per screen family, all in the same dark-blue style.
struct NamedImage {
    QString fileName;
    QImage image;
};
QList<NamedImage> backgrounds();

// Emblems on transparent ground.
QImage largeEmblem();               // logo2.png: shield, star, chevrons and laurel
QImage unitEmblem();                // valdrake.png: roundel with crossed sabres
QImage careEmblem(int size = 200);  // applogo.png: hexagon with a heart and a pulse line
QImage circleLogo();                // logo.png: round seal with initials

// Title lettering on transparent ground. Needs the bundled fonts registered.
QImage titleBlock();  // Logintext.png: two lines with a light-blue accent
QImage titleLine();   // longtext.png: one line for the app bar

// The frames of verify.gif, in order, on white.
QList<QImage> verifyFrames();
