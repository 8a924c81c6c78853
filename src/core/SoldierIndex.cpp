/*
 * Maps army numbers to ids with a hash table that uses linear probing. A slot holds an entry
 * number plus one, and the entry leads to the key's bytes and its id. Entries are never removed,
 * so a probe can stop at the first empty slot.
 */
#include "SoldierIndex.h"

#include <QHashFunctions>

QByteArray SoldierIndex::keyOf(const QString& armyNo) {
    return armyNo.toLower().toUtf8();
}

QByteArrayView SoldierIndex::keyAt(quint32 entry) const {
    return QByteArrayView(m_bytes).sliced(m_starts[entry], m_starts[entry + 1] - m_starts[entry]);
}

// The slot count stays a power of two, at least twice `soldiers`: 100 gives 256. The 10 bytes a
// key are only an estimate. Enlarging the table changes the slots, so every entry is placed anew.
void SoldierIndex::reserve(qsizetype soldiers) {
    m_ids.reserve(size_t(soldiers));
    m_starts.reserve(size_t(soldiers) + 1);
    m_bytes.reserve(soldiers * 10);
    size_t capacity = 16;
    while (capacity < size_t(soldiers) * 2) {
        capacity *= 2;
    }
    if (capacity > m_slots.size()) {
        m_slots.assign(capacity, 0);
        for (quint32 entry = 0; entry < quint32(m_ids.size()); ++entry) {
            m_slots[slotOf(keyAt(entry))] = entry + 1;
        }
    }
}

size_t SoldierIndex::slotOf(QByteArrayView key) const {
    // Works as a remainder only because the slot count is a power of two. The caller must make
    // sure that the table has slots.
    const size_t mask = m_slots.size() - 1;
    size_t slot = qHash(key) & mask;
    while (m_slots[slot] != 0 && keyAt(m_slots[slot] - 1) != key) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void SoldierIndex::grow() {
    reserve(qsizetype(m_slots.empty() ? 8 : m_slots.size()));
}

void SoldierIndex::addFirst(const QString& armyNo, qint64 id) {
    // At most half the slots in use, so that a look-up ends quickly.
    if ((m_ids.size() + 1) * 2 > m_slots.size()) {
        // This must come before slotOf(), since growing moves the slots. With 16 slots the ninth
        // key leads to 32.
        grow();
    }
    const QByteArray key = keyOf(armyNo);
    const size_t slot = slotOf(key);
    if (m_slots[slot] != 0) {
        return;
    }
    // The leading 0 lets keyAt() take the end of key i from entry i + 1.
    if (m_starts.empty()) {
        m_starts.push_back(0);
    }
    m_bytes.append(key);
    m_starts.push_back(quint32(m_bytes.size()));
    m_ids.push_back(id);
    m_slots[slot] = quint32(m_ids.size());
}

std::optional<qint64> SoldierIndex::find(const QString& armyNo) const {
    if (m_slots.empty()) {
        return std::nullopt;
    }
    const size_t slot = slotOf(keyOf(armyNo));
    if (m_slots[slot] == 0) {
        return std::nullopt;
    }
    return m_ids[m_slots[slot] - 1];
}
