#pragma once

#include <QAbstractButton>
#include <functional>

// What every button of the program shares: a pointing-hand cursor, Tab focus, Space,
// Enter and Return press it, and a tap runs its action. The objectName is the label,
// so scripts and tests find a button by what it says.
class TapButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit TapButton(const QString& label, std::function<void()> onTap = {},
                       QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool isHovered() const { return m_hovered; }
    // The outline drawn while the button has keyboard focus.
    static QColor focusRingColour();

  private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};
