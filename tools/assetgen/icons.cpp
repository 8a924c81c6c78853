// brevane-icons: the program's icon (the emblem of applogo.png) in the sizes of the
// desktop's icon theme, drawn at each size rather than scaled from one picture.
// Run by the build; writes <folder>/<N>x<N>/apps/brevane.png for every size N given.
#include <QDir>
#include <QString>
#include <cstdio>

#include "AssetGen.h"
#include "Paint.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: brevane-icons FOLDER SIZE...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "brevane-icons: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString dir = folder.filePath(QStringLiteral("%1x%1/apps").arg(size));
        if (!QDir().mkpath(dir) ||
            !savePng(careEmblem(size), QDir(dir).filePath(QStringLiteral("brevane.png")))) {
            std::fprintf(stderr, "brevane-icons: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
