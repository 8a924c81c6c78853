#pragma once

#include <QWidget>

class Semibold;

// A table header cell: dark blue, 45 high, light blue border, rounded corners, the
// text in Semibold.
class DataWidget : public QWidget {
    Q_OBJECT
  public:
    explicit DataWidget(const QString& text, Qt::Alignment alignment = Qt::AlignCenter,
                        QWidget* parent = nullptr);

    QString text() const;
    // The text element, for a table whose headings need a smaller size or more lines.
    Semibold* label() const { return m_label; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Semibold* m_label;
};
