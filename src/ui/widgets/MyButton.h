#pragma once

#include "TapButton.h"

// The named options of MyButton.
struct MyButtonStyle {
    int height = 45;
    int width = 0;  // 0: as wide as the label needs, and stretchable
    qreal radius = 12;
    // The red of a button that deletes: the same shape, height and label as its
    // neighbours, only the colour differs.
    bool danger = false;
};

// A dark blue button (red when it deletes) with a grey border and its label in white.
class MyButton : public TapButton {
    Q_OBJECT
  public:
    using Style = MyButtonStyle;

    explicit MyButton(const QString& label, std::function<void()> onTap = {}, Style style = {},
                      QWidget* parent = nullptr);

    const Style& buttonStyle() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Style m_style;
};
