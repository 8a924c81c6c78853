#pragma once

#include "TapButton.h"

// A dark blue box with corner radius 12 and a grey border, its child centred; a tap
// runs the action (the app bar's back and logout controls are built from it). The
// child only decorates: taps on it belong to the box.
class RoundedConatiner : public TapButton {
    Q_OBJECT
  public:
    RoundedConatiner(QWidget* child, int height, std::function<void()> onTap = {},
                     QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* m_child;
};
