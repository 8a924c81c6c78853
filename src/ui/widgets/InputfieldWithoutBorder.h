#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "TextField.h"

// A multi-line entry without a border, always six lines high, mirroring a TextField
// both ways; line breaks are kept. Tab moves on to the next control.
class InputfieldWithoutBorder : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit InputfieldWithoutBorder(TextField* field, const QString& hint = QString(),
                                     QWidget* parent = nullptr);

    TextField* field() const { return m_field; }
    static constexpr int kLines = 6;

  private:
    void showFieldText(const QString& text);

    QPointer<TextField> m_field;
};
