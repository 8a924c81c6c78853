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

    // True while focused by the keyboard, or by the program after a key: a button
    // tapped, or given the focus back after a tap (a screen shown again), shows no
    // outline.
    bool showsFocusRing() const { return hasFocus() && m_focusByKeyboard; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool isHovered() const { return m_hovered; }
    // The outline drawn while the button has keyboard focus.
    static QColor focusRingColour();

  private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_focusByKeyboard = false;
};
