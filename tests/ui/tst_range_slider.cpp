// The two-thumb range control, driven with the pointer and the keyboard.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "widgets/RangeSlider.h"

namespace {

using Thumb = RangeSlider::Thumb;

// A shown, active window holding one control 520 wide.
struct Window {
    QWidget window;
    // Owned by the window through its layout, so it is not deleted here.
    RangeSlider* slider;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        slider = new RangeSlider;
        layout->addWidget(slider);
        // Takes up the spare height, so the control stays at the top.
        layout->addStretch(1);
        window.resize(520, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        // QVERIFY leaves only this constructor when it fails. The failure is recorded, but the
        // test that made the window runs on.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Gives a point on the track in the control's own coordinates. It is rounded to a whole pixel,
    // so a drag to 75 may end slightly off 75, and the drag tests allow for that.
    QPoint at(double value) const {
        return QPoint(int(std::lround(slider->xFor(value))), int(slider->trackY()));
    }
    QPoint thumb(Thumb which) const { return slider->thumbCentre(which).toPoint(); }
};

// Reads the lower and upper value from the latest report. There must be at least one, as last()
// may not be called on an empty list.
std::pair<double, double> reported(const QSignalSpy& spy) {
    const QList<QVariant> last = spy.last();
    return {last.at(0).toDouble(), last.at(1).toDouble()};
}

}  // namespace

// Pointer and key events go straight to the control. A QSignalSpy on valuesChanged separates what
// the user changed, which is reported, from values set by the program, which are not.
class TestRangeSlider : public QObject {
    Q_OBJECT

  private slots:
    void tickInterval_data();
    void tickInterval();
    void tapOnTheTrack_data();
    void tapOnTheTrack();
    void dragShowsTheValueAndStopsAtTheOtherThumb();
    void thumbsTogetherArePartedBySide();
    void keyboard();
    void programValuesAreShownNotReported();
};

// Intervals are ten wide and a value on a tick belongs to the one that starts there: 30 gives 30
// to 40. The end is the exception, as nothing starts at 100, so 100 and anything beyond give 90 to
// 100.
void TestRangeSlider::tickInterval_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("start") << 0.0 << 0.0 << 10.0;
    QTest::newRow("inside") << 23.0 << 20.0 << 30.0;
    QTest::newRow("on a minor tick") << 30.0 << 30.0 << 40.0;
    QTest::newRow("on a labelled tick") << 40.0 << 40.0 << 50.0;
    QTest::newRow("just below the end") << 99.9 << 90.0 << 100.0;
    QTest::newRow("end") << 100.0 << 90.0 << 100.0;
    QTest::newRow("beyond") << 140.0 << 90.0 << 100.0;
}

void TestRangeSlider::tickInterval() {
    QFETCH(double, value);
    QFETCH(double, from);
    QFETCH(double, to);
    const auto [start, end] = RangeSlider::tickInterval(value);
    QCOMPARE(start, from);
    QCOMPARE(end, to);
}

// A tap moves both thumbs to the ends of the interval it falls in, so 45 gives 40 and 50.
void TestRangeSlider::tapOnTheTrack_data() {
    QTest::addColumn<double>("tapped");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("between the thumbs") << 45.0 << 40.0 << 50.0;
    QTest::newRow("first interval") << 6.0 << 0.0 << 10.0;
    QTest::newRow("last interval") << 95.0 << 90.0 << 100.0;
}

void TestRangeSlider::tapOnTheTrack() {
    QFETCH(double, tapped);
    QFETCH(double, from);
    QFETCH(double, to);
    Window w;
    w.slider->setValues(0, 100);
    if (tapped < 10) {
        // With thumbs at 0 and 100, a tap at 6 could land on the lower thumb and grab it instead
        // of choosing an interval.
        w.slider->setValues(50, 100);  // keep the thumbs away from the tap
    } else if (tapped > 90) {
        w.slider->setValues(0, 50);
    }
    QSignalSpy changes(w.slider, &RangeSlider::valuesChanged);
    QTest::mouseClick(w.slider, Qt::LeftButton, {}, w.at(tapped));
    // Both thumbs move, yet there is one report carrying both values.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(reported(changes), std::make_pair(from, to));
    QCOMPARE(w.slider->lower(), from);
    QCOMPARE(w.slider->upper(), to);

    // Below the track, on the tick labels, a tap does the same.
    w.slider->setValues(0, 100);
    QTest::mouseClick(w.slider, Qt::LeftButton, {}, w.at(tapped) + QPoint(0, 30));
    QCOMPARE(reported(changes), std::make_pair(from, to));
}

void TestRangeSlider::dragShowsTheValueAndStopsAtTheOtherThumb() {
    Window w;
    w.slider->setValues(20, 60);
    QSignalSpy changes(w.slider, &RangeSlider::valuesChanged);
    // Taken before the press, while the upper thumb is still at 60.
    const QPoint start = w.thumb(Thumb::Upper);
    QTest::mousePress(w.slider, Qt::LeftButton, {}, start);
    QVERIFY(w.slider->isDragging());
    QCOMPARE(w.slider->focusedThumb(), Thumb::Upper);
    QCOMPARE(changes.size(), 0);  // grabbing moves nothing

    QTest::mouseMove(w.slider, w.at(75));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(w.slider->lower(), 20.0);
    // A drag follows the pointer and does not jump to a tick; the tolerance covers the rounding to
    // whole pixels.
    QVERIFY(qAbs(w.slider->upper() - 75.0) < 0.5);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString::number(w.slider->upper(), 'f', 2));

    // Dragged past the lower thumb it stops there.
    QTest::mouseMove(w.slider, w.at(5));
    // The dragged thumb is held at 20, and the other one is not pushed along to 5.
    QCOMPARE(w.slider->upper(), 20.0);
    QCOMPARE(w.slider->lower(), 20.0);
    QTest::mouseRelease(w.slider, Qt::LeftButton, {}, w.at(5));
    QVERIFY(!w.slider->isDragging());
    QVERIFY(!QToolTip::isVisible());
    QCOMPARE(reported(changes), std::make_pair(20.0, 20.0));
}

// When both thumbs stand at 50, the side of the centre that is pressed picks the thumb: three
// pixels to the left takes the lower, three to the right the upper. Otherwise one of them could
// not be pulled away in its free direction.
void TestRangeSlider::thumbsTogetherArePartedBySide() {
    Window w;
    w.slider->setValues(50, 50);
    QSignalSpy changes(w.slider, &RangeSlider::valuesChanged);
    const QPoint centre = w.thumb(Thumb::Lower);

    QTest::mousePress(w.slider, Qt::LeftButton, {}, centre + QPoint(-3, 0));
    QTest::mouseMove(w.slider, w.at(30));
    QTest::mouseRelease(w.slider, Qt::LeftButton, {}, w.at(30));
    QVERIFY(qAbs(w.slider->lower() - 30.0) < 1.0);
    QCOMPARE(w.slider->upper(), 50.0);

    // Puts the thumbs back together, so the centre measured earlier is valid again.
    w.slider->setValues(50, 50);
    QTest::mousePress(w.slider, Qt::LeftButton, {}, centre + QPoint(3, 0));
    QTest::mouseMove(w.slider, w.at(70));
    QTest::mouseRelease(w.slider, Qt::LeftButton, {}, w.at(70));
    QCOMPARE(w.slider->lower(), 50.0);
    QVERIFY(qAbs(w.slider->upper() - 70.0) < 1.0);
}

void TestRangeSlider::keyboard() {
    Window w;
    w.slider->setValues(10, 20);
    QSignalSpy changes(w.slider, &RangeSlider::valuesChanged);
    // Focus arriving by Tab starts at the lower thumb.
    w.slider->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.slider->focusedThumb(), Thumb::Lower);

    QTest::keyClick(w.slider, Qt::Key_Right);
    QCOMPARE(w.slider->lower(), 11.0);
    QTest::keyClick(w.slider, Qt::Key_Left, Qt::ShiftModifier);
    // Shift makes the step 0.1 instead of 1. A tolerance is used because 0.1 has no exact binary
    // form.
    QVERIFY(qAbs(w.slider->lower() - 10.9) < 1e-9);
    QTest::keyClick(w.slider, Qt::Key_PageUp);  // stops at the upper thumb
    QCOMPARE(w.slider->lower(), 20.0);
    QTest::keyClick(w.slider, Qt::Key_Home);
    QCOMPARE(w.slider->lower(), 0.0);

    // Tab goes to the upper thumb before it leaves the control.
    QTest::keyClick(w.slider, Qt::Key_Tab);
    QVERIFY(w.slider->hasFocus());
    QCOMPARE(w.slider->focusedThumb(), Thumb::Upper);
    QTest::keyClick(w.slider, Qt::Key_Down);
    QCOMPARE(w.slider->upper(), 19.0);
    QTest::keyClick(w.slider, Qt::Key_End);
    QCOMPARE(w.slider->upper(), 100.0);
    QTest::keyClick(w.slider, Qt::Key_Up);  // nothing beyond the end
    QCOMPARE(w.slider->upper(), 100.0);
    QCOMPARE(reported(changes), std::make_pair(0.0, 100.0));
    // Right, Shift+Left, PageUp, Home, Down and End each changed a value. Tab only moved the
    // focus, and Up at 100 changed nothing, so neither was reported.
    QCOMPARE(changes.size(), 6);

    QTest::keyClick(w.slider, Qt::Key_Backtab);
    QCOMPARE(w.slider->focusedThumb(), Thumb::Lower);
}

// Values set by the program are kept as given, such as 13.5 between ticks, once they are brought
// within 0 to 100.
void TestRangeSlider::programValuesAreShownNotReported() {
    Window w;
    QSignalSpy changes(w.slider, &RangeSlider::valuesChanged);
    w.slider->setValues(13.5, 100);
    QCOMPARE(w.slider->lower(), 13.5);
    QCOMPARE(w.slider->upper(), 100.0);
    // Values beyond the range are shown at its ends.
    w.slider->setValues(-5, 250);
    QCOMPARE(w.slider->lower(), 0.0);
    QCOMPARE(w.slider->upper(), 100.0);
    // A lower value above the upper one is cut down to it; the two are not swapped, so 70 and 40
    // give 40 and 40.
    w.slider->setValues(70, 40);
    QCOMPARE(w.slider->lower(), 40.0);
    QCOMPARE(w.slider->upper(), 40.0);
    QCOMPARE(changes.size(), 0);
}

QTEST_MAIN(TestRangeSlider)
#include "tst_range_slider.moc"
