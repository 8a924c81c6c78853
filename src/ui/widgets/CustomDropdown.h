#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "ChoiceList.h"

// A drop-down list, 35 high. It shows `value`, or "Select " + label when the value is
// empty. Opening it lists the options in their order; choosing one calls the action
// with the chosen text and changes nothing else: the caller stores the choice and
// redraws through setValue, so the box never shows a choice that was not stored.
// `light` gives a translucent light-blue gradient box, else a dark blue one.
// Keyboard: Space, Enter, Alt+Down or F4 open it; arrows move; Enter chooses; Escape
// closes. Its objectName is the label.
class CustomDropdown : public QWidget {
    Q_OBJECT
  public:
    using Action = std::function<void(const QString&)>;

    CustomDropdown(const QString& value, const QStringList& options, Action action,
                   const QString& label, bool light = false, QWidget* parent = nullptr);
    ~CustomDropdown() override;

    QString value() const { return m_value; }
    void setValue(const QString& value);
    QStringList options() const { return m_options; }
    void setOptions(const QStringList& options);
    void setAction(Action action) { m_action = std::move(action); }
    QString label() const { return m_label; }

    // What the box shows: the value, or "Select " + label.
    QString shownText() const;

    void showList();
    void hideList();
    bool isListOpen() const;
    ChoiceList* list() const { return m_list; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kHeight = 35;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void choose(const QString& text);

    QString m_value;
    QStringList m_options;
    Action m_action;
    QString m_label;
    bool m_light;
    bool m_hovered = false;
    QPointer<ChoiceList> m_list;
};
