#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Semibold;

// The named options of Datalistwidget.
struct DatalistwidgetOptions {
    Qt::Alignment alignment = Qt::AlignCenter;  // where the content sits
    QWidget* child = nullptr;                   // shown when `iswedget` is set
    bool isstart = false;                       // text from the start, else centred
    bool iswedget = false;
    std::optional<QString> label{};
    int lines = 2;
    int textsize = 14;
    QString txtcolor = QStringLiteral("#FFFFFF");
    QString hint{};  // hover hint
    std::function<void()> onTap{};
};

// A table cell: dark blue, 45 high, rounded by its row's position (see CellShape).
// It shows `child` when `iswedget` is set, else `label` ("N/A" when absent) in
// Semibold. With `onTap` it reacts to a tap (and to Space or Enter when focused).
class Datalistwidget : public QWidget {
    Q_OBJECT
  public:
    using Options = DatalistwidgetOptions;

    explicit Datalistwidget(int position, Options options = {}, QWidget* parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int position);
    // The text on show, "" when the cell shows a child.
    QString text() const;
    void setLabel(const std::optional<QString>& label);
    void setTextColour(const QString& colour);
    // The text element; none when the cell shows a child.
    Semibold* label() const { return m_label; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int m_position;
    std::function<void()> m_onTap;
    Semibold* m_label = nullptr;
    bool m_pressed = false;
};
