#pragma once

#include <QColor>
#include <QPixmap>

#include "TapButton.h"

// The named options of IconButton.
struct IconButtonStyle {
    int size = 24;       // the icon's size
    int padding = 6;     // room around it that also reacts to a tap
    QColor tint{};       // invalid: the icon's own colours
    QString fallback{};  // drawn when the icon file is missing
    QString hint{};      // hover hint
};

// A small button that shows one of the program's icons (":/assets/icons/<name>.svg"),
// optionally recoloured. Its objectName is the icon's name ("edit", "delete", "close").
// A missing icon draws `fallback` (a short text such as "✕"), or nothing.
class IconButton : public TapButton {
    Q_OBJECT
  public:
    using Style = IconButtonStyle;

    explicit IconButton(const QString& iconName, std::function<void()> onTap = {}, Style style = {},
                        QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return m_iconName; }
    void setTint(const QColor& tint);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap iconPixmap();

    QString m_iconName;
    Style m_style;
    QPixmap m_cached;  // the drawn icon; cleared when name or tint change
    bool m_cacheValid = false;
};
