#pragma once

#include <QtGlobal>

// Passes over a whole formation's records. The records lie hundreds of bytes apart, so
// a pass that reads a few fields of each would wait on memory at every soldier; asking
// for the fields of the record a few steps ahead lets them arrive while this one is
// worked on.
namespace ReadAhead {

inline constexpr qsizetype kDistance = 8;

// Asks for the cache lines of `fields` without waiting for them.
template <typename... Fields>
inline void touch(const Fields&... fields) {
    (__builtin_prefetch(&fields), ...);
}

// visit(i) for every index of `records` in order, after ask(record) for the record
// kDistance ahead (which calls touch on the fields the visit will read).
template <typename List, typename Ask, typename Visit>
inline void forEach(const List& records, Ask&& ask, Visit&& visit) {
    const qsizetype n = records.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i + kDistance < n) {
            ask(*records[i + kDistance]);
        }
        visit(i);
    }
}

}  // namespace ReadAhead
