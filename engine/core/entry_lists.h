// Lists of owned entries (scheduler timers, running actions) that drop their finished entries in
// batches. The batch is moved out in place and destroyed from a list whose capacity is kept for
// the next batch: tearing down a scene of 100,000 nodes then allocates and frees no buffer of
// the list's size per batch. Entries and each node's list of them live in the small blocks
// (small_blocks.h).
#pragma once

#include <utility>
#include <vector>

#include "engine/base/small_blocks.h"

namespace stage {

template <typename T>
class EntryGraveyard {
  public:
    // Moves the entries of `list` for which `gone(entry)` holds out of it, keeping the others
    // in their order, and destroys them once `list` is whole again: an entry's destruction may
    // add to or compact the same list (a closure holding the last reference to a node).
    template <typename Gone>
    void bury(std::vector<SmallBlockPtr<T>>& list, Gone gone) {
        std::vector<SmallBlockPtr<T>> buried;
        buried.swap(m_spare);  // a compaction within the destruction starts from an empty one
        auto kept = list.begin();
        for (auto& entry : list) {
            if (gone(*entry))
                buried.push_back(std::move(entry));
            else
                *kept++ = std::move(entry);
        }
        list.erase(kept, list.end());
        buried.clear();
        if (buried.capacity() > m_spare.capacity())
            m_spare.swap(buried);
    }

  private:
    std::vector<SmallBlockPtr<T>> m_spare;
};

// One node's entries, in the order they were made.
template <typename T>
using NodeEntryList = std::vector<T*, SmallBlockAllocator<T*>>;

}  // namespace stage
