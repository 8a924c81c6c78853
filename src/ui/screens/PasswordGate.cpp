/*
 * Asks for a password in a pop-up card and runs a stored action only after the right one is
 * entered. The validator given to the entry does the checking, and next() triggers it through
 * validate(). Once it passes, the pop-up closes and the action runs, in that order. Neither CLOSE
 * nor a wrong password runs the action.
 */
#include "PasswordGate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgets/AppColors.h"
#include "widgets/IconButton.h"
#include "widgets/InputFormField.h"
#include "widgets/MyButton.h"
#include "widgets/PopupOverlay.h"
#include "widgets/TextStyles.h"

PasswordGate::PasswordGate(const QString& title, Passwords::Secret secret,
                           std::function<void()> onPassed, QWidget* parent)
    : QWidget(parent), m_onPassed(std::move(onPassed)) {
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    column->addWidget(new Semibold(title, {.size = 22}, this));
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #B1B1B1;"));
    column->addWidget(divider);
    column->addWidget(new Regular(QStringLiteral("ENTER PASSWORD TO GO FURTHER"),
                                  {.size = 15, .centred = true}, this));

    m_eye =
        new IconButton(QStringLiteral("eye-off"), [this] { toggleObscure(); },
                       {.size = 20, .tint = AppColors::darkBlue, .fallback = QStringLiteral("o")});
    // The entry edits m_password, a member of this card, so the typed text goes when the card is
    // deleted.
    m_entry =
        new InputFormField(&m_password, QStringLiteral("PASSWORD"),
                           {.obscureText = true,
                            .suffix = m_eye,
                            .validator = [secret](const QString& text) -> std::optional<QString> {
                                // Tested first, so that an empty entry gets its own message and is
                                // not put through the password check.
                                if (text.isEmpty()) {
                                    return QStringLiteral("PLEASE ENTER PASSWORD");
                                }
                                if (!Passwords::verify(secret, text)) {
                                    return QStringLiteral("PLEASE ENTER VALID PASSWORD");
                                }
                                // No message means that the text is accepted, which is what lets
                                // next() go on.
                                return std::nullopt;
                            },
                            .messageLines = 1},
                           this);
    m_entry->setObjectName(QStringLiteral("PASSWORD"));
    column->addWidget(m_entry);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(new MyButton(
        QStringLiteral("CLOSE"),
        [this] {
            // The pop-up is looked up at the moment of the click. If the card is shown outside a
            // pop-up, the result is null and the button does nothing.
            if (auto* popup = topmostPopup(this)) {
                popup->close();
            }
        },
        {.width = 150}, this));
    buttons->addWidget(new MyButton(
        QStringLiteral("NEXT"), [this] { next(); }, {.width = 150}, this));
    column->addLayout(buttons);
}

// Only the display changes; the typed text stays as it is.
void PasswordGate::toggleObscure() {
    m_obscurePassword = !m_obscurePassword;
    m_entry->setObscureText(m_obscurePassword);
    m_eye->setIconName(m_obscurePassword ? QStringLiteral("eye-off") : QStringLiteral("eye"));
}

void PasswordGate::next() {
    // On failure the card stays open for another try.
    if (!m_entry->validate()) {
        return;
    }
    // Closing the pop-up deletes this card: keep what runs next.
    const std::function<void()> onPassed = m_onPassed;
    // Without a pop-up around the card there is nothing to close, and the action still runs.
    if (auto* popup = topmostPopup(this)) {
        popup->close();
    }
    // Calling an empty std::function would throw, so a gate made without an action just closes.
    if (onPassed) {
        onPassed();
    }
}
