// The pictures, icons and fonts compiled into the program: each one is there under its
// resource path and can be decoded by the Qt module that will show it.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMovie>
#include <QSvgRenderer>
#include <QtTest>

#include "AppFonts.h"
#include "widgets/Assets.h"

// Qt Test runs each private slot once, or once per row where a slot of the same name ending in
// _data supplies a table. initTestCase runs first and stores whether the fonts loaded, which
// fontResolves reads later. The picture and icon tests take a path from Assets, compare it with
// the literal resource path and then decode what lies there. The fonts are tested from two sides:
// one test registers a single file and reads the families it declares, the other asks for a QFont
// and reads the face Qt picked.
class TestAssets : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void pictureLoads_data();
    void pictureLoads();
    void verifyAnimationLoops();
    void iconRenders_data();
    void iconRenders();
    void fontFileNamesItsFamily_data();
    void fontFileNamesItsFamily();
    void fontResolves_data();
    void fontResolves();

  private:
    bool m_fontsLoaded = false;
};

void TestAssets::initTestCase() {
    // A failed check in initTestCase would keep all the test functions from running, pictures and
    // icons included, so the result is only stored here.
    m_fontsLoaded = loadAppFonts();
}

void TestAssets::pictureLoads_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("transparent");

    // A lower bound for each side on its own: a 1600x900 picture passes, a 1280x700 one fails on
    // its height.
    const QSize window(1280, 720);
    for (const char* name : {"loginbgg.png", "dashboardbg.png", "startexambg.png", "criteriabg.png",
                             "tablebg.png", "databg.png", "questionbg.png", "questionnairbg.png"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << window << false;
    }
    for (const char* name : {"logo2.png", "valdrake.png", "applogo.png", "logo.png"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(128, 128) << true;
    }
    QTest::newRow("Logintext.png") << QStringLiteral("Logintext.png") << QSize(600, 120) << true;
    QTest::newRow("longtext.png") << QStringLiteral("longtext.png") << QSize(400, 40) << true;
    QTest::newRow("verify.gif") << QStringLiteral("verify.gif") << QSize(100, 100) << false;
}

void TestAssets::pictureLoads() {
    QFETCH(QString, name);
    QFETCH(QSize, minimum);
    QFETCH(bool, transparent);

    const QString path = Assets::imagePath(name);
    QCOMPARE(path, QStringLiteral(":/assets/images/") + name);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY2(
        image.width() >= minimum.width() && image.height() >= minimum.height(),
        qPrintable(QStringLiteral("%1 is %2x%3").arg(path).arg(image.width()).arg(image.height())));
    // Emblems and lettering sit on other pictures, so their ground must be see-through.
    if (transparent) {
        QVERIFY2(image.hasAlphaChannel(), qPrintable(path));
    }
}

void TestAssets::verifyAnimationLoops() {
    QMovie movie(Assets::imagePath(QStringLiteral("verify.gif")));
    QVERIFY(movie.isValid());
    // QMovie reports 0 frames when the format cannot tell their number and 1 for a still picture,
    // so both fail here.
    QVERIFY2(movie.frameCount() > 1, qPrintable(QString::number(movie.frameCount())));
    QCOMPARE(movie.loopCount(), -1);  // for ever
    for (int frame = 0; frame < movie.frameCount(); ++frame) {
        // The movie is never started, so the first jump loads frame 0 and the loop decodes each
        // frame once; a frame that cannot be read makes its jump return false.
        QVERIFY2(movie.jumpToNextFrame(), qPrintable(QString::number(frame)));
        QVERIFY(!movie.currentImage().isNull());
    }
}

void TestAssets::iconRenders_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"eye", "eye-off", "logout", "edit", "delete", "download", "upload",
                             "arrow-left", "arrow-right", "arrow-down", "close", "check"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestAssets::iconRenders() {
    QFETCH(QString, name);
    const QString path = Assets::iconPath(name);
    QCOMPARE(path, QStringLiteral(":/assets/icons/%1.svg").arg(name));
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    // The view box is the drawing's own coordinate space, so icons that share it come out at the
    // same scale when drawn at the same size.
    QCOMPARE(renderer.viewBox(), QRect(0, 0, 24, 24));
}

void TestAssets::fontFileNamesItsFamily_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");

    // The 400 and 700 files share one family and differ by weight, while 500 and 600 are each
    // expected under a family of their own.
    QTest::newRow("Nunito Sans 400")
        << "nunito-sans-latin-400-normal.woff" << AppFonts::kNunitoSans;
    QTest::newRow("Nunito Sans 500")
        << "nunito-sans-latin-500-normal.woff" << AppFonts::kNunitoSansMedium;
    QTest::newRow("Nunito Sans 600")
        << "nunito-sans-latin-600-normal.woff" << AppFonts::kNunitoSansSemiBold;
    QTest::newRow("Nunito Sans 700")
        << "nunito-sans-latin-700-normal.woff" << AppFonts::kNunitoSans;
    QTest::newRow("Roboto Regular") << "Roboto-Regular.ttf" << AppFonts::kRoboto;
    QTest::newRow("Roboto Medium") << "Roboto-Medium.ttf" << AppFonts::kRoboto;
    QTest::newRow("Roboto Bold") << "Roboto-Bold.ttf" << AppFonts::kRoboto;
}

// Each bundled file must carry the family name the program asks for, or QFont falls back to
// another face without a word.
void TestAssets::fontFileNamesItsFamily() {
    QFETCH(QString, file);
    QFETCH(QString, family);

    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/") + file);
    QVERIFY2(id >= 0, qPrintable(file));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // The font is released before the check, because a failing QVERIFY2 returns at once and would
    // leave it registered for the tests that follow.
    QFontDatabase::removeApplicationFont(id);
    QVERIFY2(families.contains(family), qPrintable(families.join(u',')));
}

void TestAssets::fontResolves_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");

    QTest::newRow("Nunito Sans by name")
        << QFont(AppFonts::kNunitoSans) << AppFonts::kNunitoSans << "Regular";
    QTest::newRow("Roboto by name") << QFont(AppFonts::kRoboto) << AppFonts::kRoboto << "Regular";
    // Medium and semi-bold Nunito Sans are reached through their own families, so their style
    // reads "Regular"; bold stays in the main family and reads "Bold".
    QTest::newRow("Nunito Sans medium")
        << AppFonts::nunitoSans(QFont::Medium) << AppFonts::kNunitoSansMedium << "Regular";
    QTest::newRow("Nunito Sans semi-bold")
        << AppFonts::nunitoSans(QFont::DemiBold) << AppFonts::kNunitoSansSemiBold << "Regular";
    QTest::newRow("Nunito Sans bold")
        << AppFonts::nunitoSans(QFont::Bold) << AppFonts::kNunitoSans << "Bold";
    QTest::newRow("Roboto medium")
        << AppFonts::roboto(QFont::Medium) << AppFonts::kRoboto << "Medium";
    QTest::newRow("Roboto bold") << AppFonts::roboto(QFont::Bold) << AppFonts::kRoboto << "Bold";
}

void TestAssets::fontResolves() {
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(QString, style);

    // Stops a failed load here, so that it is not taken for a wrong family name below.
    QVERIFY(m_fontsLoaded);
    // QFontInfo names the face actually used, so a fallback shows here.
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.styleName(), style);
}

// Supplies a main() with the application object that fonts need. The .moc include after it must
// stay, since the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
