#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "InputFilters.h"
#include "TextField.h"

class QLabel;
class QLineEdit;
class RoundedPanel;

// Nothing when the text is valid, else the message to show.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

// The named options of InputFormField.
struct InputFormFieldOptions {
    bool editable = true;
    QList<InputFilter> inputFormatter{};  // run in order on every edit
    int maxLength = 0;                    // 0: no limit; counted after the filters
    bool obscureText = false;             // characters show as dots
    QWidget* suffix = nullptr;            // at the end of the entry (an eye symbol); owned
    FieldValidator validator{};
    // Lines kept free beneath the entry for its message, so that nothing around it moves
    // when one appears; 0: the message takes room only while it shows.
    int messageLines = 0;
};

// A one-line entry on a white card with a rounded outline, showing its hint while empty.
// It mirrors a TextField both ways: typing sets the field, and the program's setText or
// clear on the field changes the entry. When its form is validated (validateForm) the
// validator's message, if any, shows beneath it in red.
class InputFormField : public QWidget {
    Q_OBJECT
  public:
    // The height of the white box, so a drop-down beside it can match.
    static constexpr int kBoxHeight = 46;

    using Validator = FieldValidator;

    using Options = InputFormFieldOptions;

    InputFormField(TextField* field, const QString& hint, Options options = {},
                   QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    TextField* field() const { return m_field; }
    QString text() const;
    QWidget* suffix() const { return m_suffix; }

    void setObscureText(bool obscure);
    bool obscureText() const;
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    // Runs the validator and shows its message beneath the entry, or clears it.
    bool validate();
    QString errorText() const;
    void setErrorText(const QString& message);  // "" hides the message

  signals:
    // A tap on the entry, or Space/Enter on an entry that cannot be typed in (the
    // date of induction opens its picker on this).
    void tapped();
    // The operator changed the text (after the filters).
    void edited(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Lets a subclass see the entry's events first; true when it consumed the event.
    virtual bool entryEvent(QEvent* event);

  private:
    void onEdited(const QString& typed);
    void showFieldText(const QString& text);
    void updateOutline();

    QPointer<TextField> m_field;
    RoundedPanel* m_card;
    QLineEdit* m_edit;
    QWidget* m_suffix;
    QLabel* m_error;
    QList<InputFilter> m_filters;
    int m_maxLength;
    Validator m_validator;
    bool m_editable;
    bool m_messageReserved;
    QString m_accepted;  // the text as last accepted, to turn back an edit over the limit
};

// Validates every InputFormField under `form` that is not hidden (search fields
// included), shows every message at once, and returns true when all are valid.
bool validateForm(QWidget* form);
