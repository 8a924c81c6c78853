#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The first stored soldier of each army number, the number compared in lower case:
// what the personnel import looks every row up in. Built for a formation's whole
// roll in little memory (about 30 bytes a soldier against some 90 in a QHash of
// QString): the numbers' UTF-8 bytes lie back to back in one block, and an open
// table of 32-bit slots points at them.
class SoldierIndex {
  public:
    void reserve(qsizetype soldiers);
    // Records `id` for `armyNo` unless the number (in lower case) has one already.
    void addFirst(const QString& armyNo, qint64 id);
    // The id recorded for `armyNo` (in lower case), if any.
    std::optional<qint64> find(const QString& armyNo) const;
    qsizetype size() const { return qsizetype(m_ids.size()); }

  private:
    static QByteArray keyOf(const QString& armyNo);
    QByteArrayView keyAt(quint32 entry) const;
    // The slot holding `key`, or the empty slot where it would go.
    size_t slotOf(QByteArrayView key) const;
    void grow();

    QByteArray m_bytes;             // every key, back to back
    std::vector<quint32> m_starts;  // where key i begins; one more entry marks the end
    std::vector<qint64> m_ids;      // the soldier of key i
    std::vector<quint32> m_slots;   // 0: empty; otherwise 1 + the key's entry
};
