#pragma once

#include <QColor>
#include <QWidget>

// A plain box with rounded corners, used as the card or panel under other elements.
// The corners stay transparent, so whatever lies beneath shows around them.
class RoundedPanel : public QWidget {
    Q_OBJECT
  public:
    explicit RoundedPanel(const QColor& fill, qreal radius, QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    void setBorder(const QColor& colour, qreal width = 1.0);
    // Which corners are rounded; a strip along a card's top rounds only its top ones.
    void setRoundedEdges(bool top, bool bottom);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_fill;
    qreal m_radius;
    QColor m_border;
    qreal m_borderWidth = 0.0;
    bool m_roundTop = true;
    bool m_roundBottom = true;
};
