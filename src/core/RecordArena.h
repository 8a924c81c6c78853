#pragma once

#include <memory>
#include <vector>

#include "Records.h"

// Makes soldiers' records in blocks rather than one allocation each. Every record is
// an ordinary UserPtr; the records of one block share its lifetime, and the block
// goes when the last of its records is let go. A load of 100,000 soldiers then costs
// a few dozen allocations instead of 100,000, and freeing it a few dozen frees.
class RecordArena {
  public:
    UserPtr make() {
        if (!m_block || m_block->size() == m_block->capacity()) {
            m_block = std::make_shared<std::vector<UsersModal>>();
            m_block->reserve(m_nextSize);
            // Small loads stay small; big ones soon reach blocks of a few thousand.
            m_nextSize = std::min<size_t>(m_nextSize * 2, kLargestBlock);
        }
        m_block->emplace_back();
        return UserPtr(m_block, &m_block->back());
    }

    UserPtr copy(const UsersModal& record) {
        UserPtr made = make();
        *made = record;
        return made;
    }

  private:
    static constexpr size_t kLargestBlock = 4096;
    std::shared_ptr<std::vector<UsersModal>> m_block;
    size_t m_nextSize = 16;
};
