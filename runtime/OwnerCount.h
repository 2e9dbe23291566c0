#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <vector>

namespace hx {

// How many entries of a list each object owns, by the object's slot: an
// owner with none is known at once to have none, so that destroying an
// object costs nothing in a list that holds nothing of it. Handles of the
// same slot count together (a check, not a lookup); the owner-less handle
// is not counted.
class OwnerCount {
  public:
    void Add(ObjectId owner) {
        if (!owner.Valid()) return;
        if (owner.index >= counts_.size()) counts_.resize(owner.index + 1u, 0u);
        ++counts_[owner.index];
    }
    void Remove(ObjectId owner) {
        if (owner.Valid()) --counts_[owner.index];
    }
    // False only when nothing of `owner`'s slot is listed.
    bool Any(ObjectId owner) const { return !owner.Valid() || Of(owner) > 0; }
    // False only when at most one entry of `owner`'s slot is listed.
    bool Several(ObjectId owner) const { return !owner.Valid() || Of(owner) > 1; }

  private:
    std::uint32_t Of(ObjectId owner) const {
        return owner.index < counts_.size() ? counts_[owner.index] : 0u;
    }

    std::vector<std::uint32_t> counts_;
};

}  // namespace hx
