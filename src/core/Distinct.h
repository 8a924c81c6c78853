#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "Text.h"

// A list that keeps each text once, at its first occurrence, in the order added.
// Comparison is exact (case and blanks count; the empty text is a value like any
// other). An open-addressing table of positions beside the list keeps every add
// constant-time, so building a choice list from 100,000 soldiers stays linear
// and cheap.
class DistinctList {
  public:
    // Appends `value` unless it is already there; true when it was appended.
    bool add(const QString& value) {
        // Loaded records share one QString for a repeated text, so most values are
        // the very text met a moment ago; that needs no hashing.
        Recent& recent =
            m_recent[(reinterpret_cast<quintptr>(value.constData()) >> 4) % m_recent.size()];
        if (recent.set && recent.text.constData() == value.constData() &&
            recent.text.size() == value.size()) {
            return false;
        }
        recent = {value, true};

        if (2 * (m_values.size() + 1) > static_cast<qsizetype>(m_slots.size())) {
            grow();
        }
        const size_t hash = hashOf(value);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.index < 0) {
                slot = {hash, m_values.size()};
                m_values.append(value);
                return true;
            }
            if (slot.hash == hash && m_values[slot.index] == value) {
                return false;
            }
        }
    }

    // A record's field: the same text met a moment ago (a repeated value is shared,
    // a short one is its own identity) is known without decoding it.
    bool add(const Text& value) {
        const std::uint64_t identity = value.identity();
        RecentText& recent =
            m_recentTexts[((identity >> 4) ^ (identity >> 12)) % m_recentTexts.size()];
        if (recent.set && recent.text.identity() == identity) {
            return false;
        }
        recent = {value, true};
        return add(value.toString());
    }

    bool contains(const QString& value) const {
        if (m_slots.empty()) {
            return false;
        }
        const size_t hash = hashOf(value);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.index < 0) {
                return false;
            }
            if (slot.hash == hash && m_values[slot.index] == value) {
                return true;
            }
        }
    }

    bool isEmpty() const { return m_values.isEmpty(); }
    const QStringList& values() const { return m_values; }
    QStringList take() {
        m_slots.clear();
        m_recent = {};
        m_recentTexts = {};
        return std::exchange(m_values, {});
    }

  private:
    struct Slot {
        size_t hash = 0;
        qsizetype index = -1;  // position in m_values; -1 for a free slot
    };

    static size_t hashOf(const QString& value) {
        return std::hash<std::u16string_view>{}(std::u16string_view(
            reinterpret_cast<const char16_t*>(value.utf16()), static_cast<size_t>(value.size())));
    }

    void grow() {
        std::vector<Slot> table(m_slots.empty() ? 16 : 2 * m_slots.size());
        const size_t mask = table.size() - 1;
        for (const Slot& slot : m_slots) {
            if (slot.index < 0) {
                continue;
            }
            size_t i = slot.hash & mask;
            while (table[i].index >= 0) {
                i = (i + 1) & mask;
            }
            table[i] = slot;
        }
        m_slots = std::move(table);
    }

    std::vector<Slot> m_slots;  // size a power of two, at most half full
    QStringList m_values;
    // Texts already in the list, by the address of their characters. Holding a
    // copy keeps that address from being reused by another text.
    struct Recent {
        QString text;
        bool set = false;
    };
    std::array<Recent, 64> m_recent;
    struct RecentText {
        Text text;
        bool set = false;
    };
    std::array<RecentText, 64> m_recentTexts;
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
