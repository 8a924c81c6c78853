#pragma once

#include <QWidget>

class QVariantAnimation;

// The progress indicator: a dark blue arc that turns, centred in whatever room it gets.
// It turns only while it is visible.
class Loading : public QWidget {
    Q_OBJECT
  public:
    explicit Loading(QWidget* parent = nullptr, int diameter = 36);

    bool isSpinning() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    int m_diameter;
    qreal m_turn = 0.0;  // 0..1 of a full turn
    QVariantAnimation* m_spin;
};
