// brevane-assetgen: draws the program's pictures. tools/make-assets.sh builds and runs it,
// then joins the check-mark frames into verify.gif (Qt writes no GIF).
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

#include "AssetGen.h"
#include "Paint.h"

// Registers the fonts of the first folder, renders each picture in turn and saves it as PNG into
// the second folder, with the frames of the check-mark animation going to the third. The fonts
// must be registered before the first title is drawn, because the lettering asks for its family by
// name. The exit status is 2 for a wrong number of arguments and 1 if a font, a folder or a
// picture failed.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the pictures of assets/images."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("fonts"), QStringLiteral("assets/fonts folder"));
    parser.addPositionalArgument(QStringLiteral("images"), QStringLiteral("output folder"));
    parser.addPositionalArgument(QStringLiteral("frames"),
                                 QStringLiteral("folder for the verify.gif frames"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 3) {
        // showHelp() ends the process with this status, so args[0] to args[2] exist below.
        parser.showHelp(2);
    }
    const QDir fonts(args[0]);
    const QDir images(args[1]);
    const QDir frames(args[2]);

    // The lettering uses the same fonts as the program.
    for (const QString& file :
         fonts.entryList({QStringLiteral("*.woff"), QStringLiteral("*.ttf")})) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0) {
            std::fprintf(stderr, "cannot load font %s\n", qPrintable(fonts.filePath(file)));
            return 1;
        }
    }
    if (!QDir().mkpath(images.path()) || !QDir().mkpath(frames.path())) {
        std::fprintf(stderr, "cannot create the output folders\n");
        return 1;
    }

    // A failed save does not stop the others: &= still calls savePng() when ok is already false,
    // and the exit status tells at the end.
    bool ok = true;
    for (const NamedImage& background : backgrounds()) {
        ok &= savePng(background.image, images.filePath(background.fileName));
    }
    ok &= savePng(largeEmblem(), images.filePath(QStringLiteral("logo2.png")));
    ok &= savePng(unitEmblem(), images.filePath(QStringLiteral("valdrake.png")));
    ok &= savePng(careEmblem(), images.filePath(QStringLiteral("applogo.png")));
    ok &= savePng(circleLogo(), images.filePath(QStringLiteral("logo.png")));
    ok &= savePng(titleBlock(), images.filePath(QStringLiteral("Logintext.png")));
    ok &= savePng(titleLine(), images.filePath(QStringLiteral("longtext.png")));
    const QList<QImage> verify = verifyFrames();
    for (qsizetype i = 0; i < verify.size(); ++i) {
        // Padded to two digits, so frame 3 is verify_03.png and the names sort in playing order.
        const QString name = QStringLiteral("verify_%1.png").arg(i, 2, 10, QLatin1Char('0'));
        ok &= savePng(verify[i], frames.filePath(name));
    }
    return ok ? 0 : 1;
}
