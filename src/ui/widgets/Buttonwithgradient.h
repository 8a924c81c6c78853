#pragma once

#include <QString>

#include "TapButton.h"

// The named options of Buttonwithgradient.
struct ButtonwithgradientStyle {
    int height = 45;
    int width = 0;  // 0: as wide as the label needs, and stretchable
    QString topColour = QStringLiteral("#268CCA");
    QString bottomColour = QStringLiteral("#003E69");
    qreal radius = 4;
};

// A button with a vertical gradient (top colour at 40 %, bottom colour at 20 % opacity),
// a grey border, a soft shadow, and its label in white on one line.
class Buttonwithgradient : public TapButton {
    Q_OBJECT
  public:
    using Style = ButtonwithgradientStyle;

    explicit Buttonwithgradient(const QString& label, std::function<void()> onTap = {},
                                Style style = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Style m_style;
};
