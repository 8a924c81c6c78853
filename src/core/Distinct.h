#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

// A list that keeps each text once, at its first occurrence, in the order added.
// Comparison is exact (case and blanks count; the empty text is a value like any
// other). The set beside the list keeps every add constant-time, so building a
// choice list from 100,000 soldiers stays linear.
class DistinctList {
  public:
    // Appends `value` unless it is already there; true when it was appended.
    bool add(const QString& value) {
        if (m_seen.contains(value)) {
            return false;
        }
        m_seen.insert(value);
        m_values.append(value);
        return true;
    }

    bool contains(const QString& value) const { return m_seen.contains(value); }
    bool isEmpty() const { return m_values.isEmpty(); }
    const QStringList& values() const { return m_values; }
    QStringList take() {
        m_seen.clear();
        return std::exchange(m_values, {});
    }

  private:
    QStringList m_values;
    QSet<QString> m_seen;
};

// Each text of `values` once, in the order of first occurrence.
inline QStringList eachOnce(const QStringList& values) {
    DistinctList distinct;
    for (const QString& value : values) {
        distinct.add(value);
    }
    return distinct.take();
}

// Each `field(item)` of `items` once, in the order of first occurrence.
template <typename Items, typename Field>
QStringList eachOnce(const Items& items, Field field) {
    DistinctList distinct;
    for (const auto& item : items) {
        distinct.add(field(item));
    }
    return distinct.take();
}
