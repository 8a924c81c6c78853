#pragma once

// The window sizes every screen must suit, from the program's smallest window up, as the
// data of a test: a column "size" and one row per size.
#include <QSize>
#include <QTest>

inline void windowSizes() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("smallest window") << QSize(1024, 640);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}
