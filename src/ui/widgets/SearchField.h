#pragma once

#include <QPointer>
#include <QStringList>

#include "InputFormField.h"

#include "ChoiceList.h"

// An entry with suggestions. While the operator types it offers every suggestion whose
// text contains the typed text, both compared in lower case, and every suggestion while
// the entry is empty (also when the entry gains focus by a tap or Tab, but not when the
// program gives it the keyboard, as a screen does when it opens). Tapping a
// suggestion (or Enter on the highlighted one) puts its text into the entry and its
// TextField, with the cursor at the end, and closes the list. Fast with 100,000
// suggestions: matching is one pass over lower-cased copies, and rows are not widgets.
class SearchField : public InputFormField {
    Q_OBJECT
  public:
    SearchField(TextField* field, const QString& hint, const QStringList& suggestions = {},
                Options options = {}, QWidget* parent = nullptr);
    ~SearchField() override;

    void setSuggestions(const QStringList& suggestions);
    QStringList suggestions() const { return m_suggestions; }

    // The suggestions offered for `typed`, in their order.
    QStringList matches(const QString& typed) const;

    // Opens the list for the current text (closes it when nothing matches).
    void showSuggestions();
    void hideSuggestions();
    bool isListOpen() const;
    ChoiceList* list() const { return m_list; }
    // The list opens under the entry and ends above `floor` (see ChoiceList::setFloor).
    void setListFloor(QWidget* floor);

    // Puts `suggestion` into the entry as a tap on it does.
    void pick(const QString& suggestion);

  signals:
    void picked(const QString& suggestion);

  protected:
    bool entryEvent(QEvent* event) override;

  private:
    QStringList m_suggestions;
    QStringList m_lowered;  // m_suggestions in lower case, matched against
    QPointer<ChoiceList> m_list;
};
