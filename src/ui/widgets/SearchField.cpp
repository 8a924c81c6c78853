#include "SearchField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "ChoiceList.h"

SearchField::SearchField(TextField* field, const QString& hint, const QStringList& suggestions,
                         Options options, QWidget* parent)
    : InputFormField(field, hint, std::move(options), parent) {
    // The list lines up under the white card, not under a message beneath it.
    m_list = new ChoiceList(lineEdit()->parentWidget());
    connect(m_list, &ChoiceList::picked, this, &SearchField::pick);
    connect(this, &InputFormField::edited, this, [this] {
        if (lineEdit()->hasFocus()) {
            showSuggestions();
        }
    });
    setSuggestions(suggestions);
}

SearchField::~SearchField() {
    // The open list lives in the window, not in this field.
    delete m_list.data();
}

void SearchField::setSuggestions(const QStringList& suggestions) {
    m_suggestions = suggestions;
    m_lowered.clear();
    m_lowered.reserve(suggestions.size());
    for (const QString& suggestion : suggestions) {
        m_lowered.append(suggestion.toLower());
    }
    if (isListOpen()) {
        showSuggestions();
    }
}

QStringList SearchField::matches(const QString& typed) const {
    if (typed.isEmpty()) {
        return m_suggestions;
    }
    const QString needle = typed.toLower();
    QStringList found;
    for (qsizetype i = 0; i < m_lowered.size(); ++i) {
        if (m_lowered[i].contains(needle)) {
            found.append(m_suggestions[i]);
        }
    }
    return found;
}

void SearchField::showSuggestions() {
    if (!m_list) {
        return;
    }
    const QStringList offered = matches(text());
    if (offered.isEmpty() || !isEditable()) {
        m_list->dismiss();
        return;
    }
    m_list->setItems(offered);
    m_list->setCurrentIndex(QModelIndex());
    m_list->scrollToTop();
    m_list->open();
}

void SearchField::hideSuggestions() {
    if (m_list) {
        m_list->dismiss();
    }
}

void SearchField::setListFloor(QWidget* floor) {
    if (m_list) {
        m_list->setFloor(floor);
    }
}

bool SearchField::isListOpen() const {
    return m_list && m_list->isOpen();
}

void SearchField::pick(const QString& suggestion) {
    hideSuggestions();
    if (field()) {
        field()->setText(suggestion);
    }
    if (lineEdit()->text() != suggestion) {
        lineEdit()->setText(suggestion);
    }
    lineEdit()->setCursorPosition(int(suggestion.size()));
    emit picked(suggestion);
}

bool SearchField::entryEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (isListOpen() && key->key() != Qt::Key_Home && key->key() != Qt::Key_End &&
                m_list->handleKey(key)) {
                return true;
            }
            if (!isListOpen() && key->key() == Qt::Key_Down) {
                showSuggestions();
                return true;
            }
            return false;
        }
        case QEvent::FocusIn: {
            // Only the operator's own move to the entry opens the list. Focus given back
            // when a pop-up closes or the window is activated does not, or closing the list
            // would open it again; nor does focus the program gives when a screen opens,
            // where the list would cover the screen before anything is typed.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
                QTimer::singleShot(0, this, [this] {
                    if (lineEdit()->hasFocus()) {
                        showSuggestions();
                    }
                });
            }
            return false;
        }
        case QEvent::FocusOut:
            hideSuggestions();
            return false;
        case QEvent::MouseButtonRelease:
            if (lineEdit()->hasFocus() && !isListOpen()) {
                showSuggestions();
            }
            return false;
        default:
            return false;
    }
}
