#pragma once

#include <QWidget>

// The rounded panel with a blue gradient that holds the login form and the
// confirmation messages.
class BluePanel : public QWidget {
    Q_OBJECT
  public:
    explicit BluePanel(QWidget* parent = nullptr, qreal radius = 16);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal m_radius;
};
