/*
 * Keeps a plain-text editor and a TextField showing the same string. An edit here is written to
 * the field, and the field's change signal comes back through showFieldText, which ends the round
 * trip once both agree. The field's text is copied in before the signals are connected, so the
 * first fill is not written back.
 */
#include "InputfieldWithoutBorder.h"

#include <QFontMetrics>
#include <QTextCursor>

#include "AppColors.h"
#include "TextStyles.h"

InputfieldWithoutBorder::InputfieldWithoutBorder(TextField* field, const QString& hint,
                                                 QWidget* parent)
    : QPlainTextEdit(parent), m_field(field) {
    Q_ASSERT(field);
    if (!field->objectName().isEmpty()) {
        setObjectName(field->objectName());
    }
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setPlaceholderText(hint);
    setFont(Regular::makeFont(15, QFont::DemiBold));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, AppColors::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, AppColors::hintText);
    setPalette(palette);
    setBackgroundVisible(false);
    document()->setDocumentMargin(10);

    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const int margins = 2 * int(document()->documentMargin()) + contentsMargins().top() +
                        contentsMargins().bottom();
    // With a line spacing of 20 and no contents margins this gives 6 * 20 + 2 * 10 = 140 pixels.
    setFixedHeight(kLines * lineHeight + margins);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    setPlainText(field->text());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Null once the field has been destroyed; typing then stays in this editor.
        if (m_field) {
            m_field->setText(toPlainText());
        }
    });
    connect(field, &TextField::textChanged, this, &InputfieldWithoutBorder::showFieldText);
}

void InputfieldWithoutBorder::showFieldText(const QString& text) {
    // Stops the echo of the user's own typing: setPlainText would reset the cursor and the undo
    // history.
    if (toPlainText() == text) {
        return;
    }
    setPlainText(text);
    moveCursor(QTextCursor::End);
}
