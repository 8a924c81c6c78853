#pragma once

#include <QPointF>
#include <QWidget>
#include <utility>

// A horizontal two-thumb range control from 0 to 100 with labelled ticks every 20 and a
// minor tick between them. Values move continuously. A thumb is dragged on its own (the
// nearer one is grabbed; when both sit together the side of the press decides) and
// stops at the other; its value shows in a tooltip while it moves. A press on the track
// away from the thumbs puts both at the ends of the tick interval pressed. Keyboard: Tab
// moves from the lower to the upper thumb, arrows move the focused one by 1 (0.1 with
// Shift), Page Up/Down by 10, Home/End to its limits. Only the operator's changes are
// reported; values set by the program are shown as they are, kept within 0 to 100.
class RangeSlider : public QWidget {
    Q_OBJECT
  public:
    enum class Thumb { Lower, Upper };

    explicit RangeSlider(QWidget* parent = nullptr);

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    // Shows the two values without reporting them.
    void setValues(double lower, double upper);

    Thumb focusedThumb() const { return m_focused; }
    void setFocusedThumb(Thumb thumb);
    // True while a thumb is held by the pointer.
    bool isDragging() const { return m_dragging; }

    // Where things are drawn, for the pointer and for tests.
    qreal xFor(double value) const;
    double valueAt(qreal x) const;
    QPointF thumbCentre(Thumb thumb) const;
    qreal trackY() const;

    // The tick interval holding `value`: from the tick at or below it to the next one
    // (the last interval for the maximum).
    static std::pair<double, double> tickInterval(double value);

    static constexpr double kMinimum = 0.0;
    static constexpr double kMaximum = 100.0;
    static constexpr double kLabelledTick = 20.0;
    static constexpr double kTick = 10.0;  // labelled and minor ticks together
    static constexpr int kThumbRadius = 10;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The operator changed the range (lower first, then upper).
    void valuesChanged(double lower, double upper);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Moves one thumb as the operator asked, kept between its limits, and reports it.
    void moveThumb(Thumb thumb, double value);
    void showValueTip(Thumb thumb);
    qreal trackLeft() const;
    qreal trackRight() const;

    double m_lower = kMinimum;
    double m_upper = kMaximum;
    Thumb m_focused = Thumb::Lower;
    bool m_dragging = false;
    qreal m_grabOffset = 0.0;  // from the press to the held thumb's centre
};
