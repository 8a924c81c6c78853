/*
 * Keeps a line edit and a TextField in step and shows validation messages beneath the entry.
 * Typing passes through the filters and the length limit into the field, while text set on the
 * field comes back through showFieldText unfiltered. Both paths record the text in m_accepted,
 * which an edit over the limit can fall back on. Focus, taps and keys reach the class through an
 * event filter on the line edit, where a subclass sees them first.
 */
#include "InputFormField.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "AppColors.h"
#include "RoundedPanel.h"
#include "TextStyles.h"

namespace {
constexpr int kCardHeight = InputFormField::kBoxHeight;
constexpr qreal kCardRadius = 8;
}  // namespace

InputFormField::InputFormField(TextField* field, const QString& hint, Options options,
                               QWidget* parent)
    : QWidget(parent),
      m_field(field),
      m_card(new RoundedPanel(AppColors::white, kCardRadius)),
      m_edit(new QLineEdit),
      m_suffix(options.suffix),
      m_error(new QLabel),
      m_filters(std::move(options.inputFormatter)),
      m_maxLength(options.maxLength),
      m_validator(std::move(options.validator)),
      m_editable(options.editable),
      m_messageReserved(options.messageLines > 0) {
    Q_ASSERT(field);
    if (!field->objectName().isEmpty()) {
        setObjectName(field->objectName());
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_card->setFixedHeight(kCardHeight);
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(m_edit, 1);
    if (m_suffix) {
        row->addWidget(m_suffix, 0, Qt::AlignVCenter);
    }

    m_edit->setObjectName(QStringLiteral("entry"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(hint);
    m_edit->setFont(Regular::makeFont(15, QFont::DemiBold));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, AppColors::hintText);
    m_edit->setPalette(palette);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Hidden characters show as "•".
    m_edit->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; lineedit-password-character: 8226; }"));
    m_edit->installEventFilter(this);
    // Focus given to this widget goes to the line edit, so callers can treat the whole as one
    // entry.
    setFocusProxy(m_edit);

    m_error->setObjectName(QStringLiteral("error"));
    QFont errorFont = Regular::makeFont(13, QFont::DemiBold);
    m_error->setFont(errorFont);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::warning.name()));
    m_error->setWordWrap(true);
    if (m_messageReserved) {
        m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_error->setFixedHeight(options.messageLines * QFontMetrics(errorFont).lineSpacing());
    } else {
        m_error->hide();
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_card);
    column->addWidget(m_error);

    setObscureText(options.obscureText);
    setEditable(m_editable);
    m_accepted = field->text();
    m_edit->setText(field->text());
    // QLineEdit emits textEdited for the operator's edits but not for setText, so text written
    // back by onEdited or showFieldText does not start another round of filtering.
    connect(m_edit, &QLineEdit::textEdited, this, &InputFormField::onEdited);
    connect(field, &TextField::textChanged, this, &InputFormField::showFieldText);
    updateOutline();
}

QString InputFormField::text() const {
    return m_edit->text();
}

void InputFormField::setObscureText(bool obscure) {
    m_edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

bool InputFormField::obscureText() const {
    return m_edit->echoMode() == QLineEdit::Password;
}

void InputFormField::setEditable(bool editable) {
    m_editable = editable;
    m_edit->setReadOnly(!editable);
    m_edit->setCursor(editable ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void InputFormField::onEdited(const QString& typed) {
    QString kept = InputFilters::apply(m_filters, typed);
    // The cursor belongs after the kept characters that stood to its left. With digitsOnly, "12a3"
    // and the cursor after the "a" filters "12a" to "12", so the cursor goes to 2.
    int cursor = int(InputFilters::apply(m_filters, typed.left(m_edit->cursorPosition())).size());
    if (m_maxLength > 0 && kept.size() > m_maxLength) {
        // With a limit of 4 and "1234" accepted, typing 5 after the 2 gives "12534" with the
        // cursor at 3. The text returns to "1234" and the cursor to 3 - (5 - 4) = 2. Cutting the
        // end instead would have lost the 4.
        if (m_accepted.size() >= m_maxLength) {
            // Already full: the edit is turned back, as if the key had not been pressed.
            cursor -= int(kept.size() - m_accepted.size());
            kept = m_accepted;
        } else {
            // There was still room, so as much as fits is kept: with a limit of 4, "12" plus a
            // pasted "345" becomes "1234". The cursor, at 5, is then bounded to 4.
            kept.truncate(m_maxLength);
        }
    }
    cursor = qBound(0, cursor, int(kept.size()));
    // Written back only when something changed, because setText moves the cursor to the end and
    // clears the undo history.
    if (kept != typed) {
        m_edit->setText(kept);
        m_edit->setCursorPosition(cursor);
    }
    m_accepted = kept;
    // The QPointer turns null when the field is destroyed first; the entry then goes on without
    // it.
    if (m_field) {
        m_field->setText(kept);
    }
    emit edited(kept);
}

void InputFormField::showFieldText(const QString& text) {
    m_accepted = text;
    // While the operator types, the field's signal comes back here with the text already shown;
    // setting it again would throw the cursor to the end.
    if (m_edit->text() != text) {
        m_edit->setText(text);
    }
}

// Without a validator any text is valid, and a message left from before is cleared.
bool InputFormField::validate() {
    std::optional<QString> message;
    if (m_validator) {
        message = m_validator(m_edit->text());
    }
    setErrorText(message.value_or(QString()));
    return !message.has_value();
}

QString InputFormField::errorText() const {
    // isHidden looks at the label's own state, so a message can be read even while the window is
    // not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void InputFormField::setErrorText(const QString& message) {
    m_error->setText(message);
    // With reserved lines the label stays visible when empty, since a hidden one would give up its
    // space in the layout.
    m_error->setVisible(m_messageReserved || !message.isEmpty());
}

void InputFormField::updateOutline() {
    const bool focused = m_edit->hasFocus();
    m_card->setBorder(focused ? AppColors::lightBlue : AppColors::grey, focused ? 2.0 : 1.0);
}

bool InputFormField::entryEvent(QEvent*) {
    return false;
}

bool InputFormField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (entryEvent(event)) {
            return true;
        }
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                updateOutline();
                break;
            case QEvent::MouseButtonRelease:
                // The release must fall inside the entry, so pressing and then dragging off it
                // does not count as a tap.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                    m_edit->rect().contains(
                        static_cast<QMouseEvent*>(event)->position().toPoint())) {
                    emit tapped();
                }
                break;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // An entry that cannot be typed in acts like a button for these keys. The event is
                // consumed, so Enter does not also reach a surrounding dialog.
                if (!m_editable &&
                    (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
                    emit tapped();
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool validateForm(QWidget* form) {
    bool allValid = true;
    // Finds nested fields too. Visibility is asked relative to the form, so a form that is not on
    // screen itself is still validated; one without fields counts as valid.
    const auto fields = form->findChildren<InputFormField*>();
    for (InputFormField* field : fields) {
        // A hidden field is not part of the form on show.
        if (!field->isVisibleTo(form)) {
            continue;
        }
        // Every field is validated, so every message shows at once.
        allValid = field->validate() && allValid;
    }
    return allValid;
}
