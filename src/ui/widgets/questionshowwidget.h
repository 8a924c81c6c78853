#pragma once

#include "RoundedPanel.h"

class ElidedText;

// A label and value box: a small light-blue caption over a value in bold white, on a
// translucent dark blue panel with a thin border. The value's objectName is the label.
class questionshowwidget : public RoundedPanel {
    Q_OBJECT
  public:
    explicit questionshowwidget(const QString& label, const QString& value = {},
                                QWidget* parent = nullptr);

    QString value() const;
    void setValue(const QString& value);

  private:
    ElidedText* m_value;
};
