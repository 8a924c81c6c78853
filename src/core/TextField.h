#pragma once

#include <QObject>
#include <QString>

// An editable text shared between the state object and the entry that shows it.
// The entry mirrors it both ways: typing sets it, and an operation that sets or
// empties it changes what the entry shows.
class TextField : public QObject {
    Q_OBJECT
  public:
    explicit TextField(QObject* parent = nullptr) : QObject(parent) {}

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    void setText(const QString& text) {
        if (text == m_text) {
            return;
        }
        m_text = text;
        emit textChanged(m_text);
    }
    void clear() { setText(QString()); }

  signals:
    void textChanged(const QString& text);

  private:
    QString m_text;
};
