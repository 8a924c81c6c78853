// The pictures behind the screens are made off the interface thread: a screen paints
// its plain colour until its picture is ready, then the picture; a picture that cannot
// be read (or a screen without a size) leaves the plain colour and is not tried again
// and again; the pictures kept stay within their bytes, the least recently used first.
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "UiHarness.h"
#include "app/BackgroundPictures.h"
#include "widgets/AppColors.h"
#include "widgets/Assets.h"

namespace {

// The screen's own painting, without its controls.
QImage paintedBackground(QWidget* screen) {
    QImage image(screen->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    screen->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool allMade() {
    return QTest::qWaitFor([] { return BackgroundPictures::instance().pending() == 0; }, 30000);
}

}  // namespace

class TestBackgroundPictures : public QObject {
    Q_OBJECT

  private slots:
    void screenPaintsItsPictureOnceMade();
    void nothingToShow_data();
    void nothingToShow();
    void keptWithinTheirBytes_data();
    void keptWithinTheirBytes();
};

void TestBackgroundPictures::screenPaintsItsPictureOnceMade() {
    UiHarness h;
    QVERIFY(allMade());
    QSignalSpy ready(&BackgroundPictures::instance(), &BackgroundPictures::ready);
    // The login screen stretches its picture to the window: its corners are the
    // picture's corners.
    h.routes().gotologin();
    Screen* screen = h.current();
    QVERIFY(screen);

    // Nothing handed over yet (that happens in the event loop): the plain colour.
    const QImage before = paintedBackground(screen);
    QCOMPARE(before.pixelColor(0, 0), AppColors::darkBlue);
    QCOMPARE(before.pixelColor(before.width() - 1, before.height() - 1), AppColors::darkBlue);

    // Then the picture, at whatever size the screen has taken meanwhile.
    QImage after;
    QVERIFY(QTest::qWaitFor(
        [&] {
            after = paintedBackground(screen);
            return after.pixelColor(0, 0) != AppColors::darkBlue;
        },
        30000));
    QVERIFY(ready.count() >= 1);
    const QImage source(Assets::imagePath(QStringLiteral("loginbgg.png")));
    QVERIFY(!source.isNull());
    const QPoint corner(after.width() - 1, after.height() - 1);
    QVERIFY2(near(after.pixelColor(0, 0), source.pixelColor(0, 0), 8),
             qPrintable(after.pixelColor(0, 0).name()));
    QVERIFY2(near(after.pixelColor(corner),
                  source.pixelColor(source.width() - 1, source.height() - 1), 8),
             qPrintable(after.pixelColor(corner).name()));
}

void TestBackgroundPictures::nothingToShow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("tried");  // whether a worker tries to make it, once

    QTest::newRow("a picture that is not there") << "no-such-picture.png" << QSize(64, 48) << true;
    QTest::newRow("a screen not laid out yet") << "databg.png" << QSize(0, 0) << false;
    QTest::newRow("no height") << "databg.png" << QSize(64, 0) << false;
}

void TestBackgroundPictures::nothingToShow() {
    QFETCH(QString, name);
    QFETCH(QSize, pixels);
    QFETCH(bool, tried);
    BackgroundPictures& pictures = BackgroundPictures::instance();
    QVERIFY(allMade());
    QVERIFY(pictures.fitted(name, BackgroundPictures::Fit::Cover, pixels).isNull());
    QCOMPARE(pictures.pending(), tried ? 1 : 0);
    QVERIFY(allMade());
    // Asked again, it is not made again.
    QVERIFY(pictures.fitted(name, BackgroundPictures::Fit::Cover, pixels).isNull());
    QCOMPARE(pictures.pending(), 0);
}

void TestBackgroundPictures::keptWithinTheirBytes_data() {
    QTest::addColumn<int>("count");  // pictures of 4 MiB each (a mebipixel)
    QTest::addColumn<QSize>("shape");
    QTest::addColumn<bool>("firstKept");

    // 48 MiB are kept: twelve such pictures. Each row has a shape of its own, so that
    // it makes pictures of its own; what rows before it left is older and goes first.
    QTest::newRow("one below the limit") << 11 << QSize(1024, 1024) << true;
    QTest::newRow("at the limit") << 12 << QSize(2048, 512) << true;
    QTest::newRow("one over the limit") << 13 << QSize(512, 2048) << false;
}

void TestBackgroundPictures::keptWithinTheirBytes() {
    QFETCH(int, count);
    QFETCH(QSize, shape);
    QFETCH(bool, firstKept);
    QCOMPARE(BackgroundPictures::kKeptBytes, 48ll * 1024 * 1024);

    BackgroundPictures& pictures = BackgroundPictures::instance();
    QList<std::pair<QString, BackgroundPictures::Fit>> keys;
    for (const char* name : {"loginbgg.png", "dashboardbg.png", "databg.png", "tablebg.png",
                             "criteriabg.png", "startexambg.png", "questionbg.png"}) {
        keys.append({QString::fromLatin1(name), BackgroundPictures::Fit::Stretch});
        keys.append({QString::fromLatin1(name), BackgroundPictures::Fit::Cover});
    }
    QVERIFY(count <= keys.size());
    QVERIFY(allMade());
    for (int i = 0; i < count; ++i) {
        QVERIFY(pictures.fitted(keys[i].first, keys[i].second, shape).isNull());
    }
    QVERIFY(allMade());
    // The last one is kept whatever the row; the first as the row says.
    QCOMPARE(pictures.fitted(keys[count - 1].first, keys[count - 1].second, shape).size(), shape);
    const QPixmap first = pictures.fitted(keys[0].first, keys[0].second, shape);
    QCOMPARE(!first.isNull(), firstKept);
    QVERIFY(allMade());
}

QTEST_MAIN(TestBackgroundPictures)
#include "tst_background_pictures.moc"
