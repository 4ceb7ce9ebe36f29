#pragma once
// A hash map from non-zero 64-bit keys to small values, stored in one array (open addressing,
// linear probing): lookups touch one or two cache lines where a node-based map chases a pointer
// per entry. Its walk order follows the hashing, so callers that need an order sort what they take.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class V>
class FlatMap64 {
public:
    // The value under `key` (non-zero), made with V{} when it is not there yet.
    V& operator[](uint64_t key) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(key);
        while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask_;
        if (slots_[i].key == 0) {
            slots_[i].key = key;
            slots_[i].value = V{};
            ++count_;
        }
        return slots_[i].value;
    }
    const V* Find(uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == 0) return nullptr;
        }
    }
    V* Find(uint64_t key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    size_t count(uint64_t key) const { return Find(key) ? 1 : 0; }
    void Erase(uint64_t key) {
        if (slots_.empty()) return;
        size_t i = Home(key);
        while (slots_[i].key != key) {
            if (slots_[i].key == 0) return;
            i = (i + 1) & mask_;
        }
        EraseAt(i);
    }
    // In place, without a copy of the table: a removal moves later members of its run back, and the
    // place it emptied is looked at again. Members move only towards places not yet looked at (or
    // back across the array's end to places already kept), so each member is tested at least once.
    template <class Pred>
    void EraseIf(Pred pred) {
        for (size_t i = 0; i < slots_.size();)
            if (slots_[i].key != 0 && pred(slots_[i].key, slots_[i].value)) EraseAt(i);
            else ++i;
    }
    template <class Fn>
    void ForEach(Fn fn) const {
        for (const Slot& s : slots_)
            if (s.key != 0) fn(s.key, s.value);
    }
    size_t size() const { return count_; }

private:
    struct Slot {
        uint64_t key = 0;
        V value{};
    };
    void EraseAt(size_t i) {
        // Move later members of the run back so no lookup stops short at the hole.
        for (size_t j = (i + 1) & mask_; slots_[j].key != 0; j = (j + 1) & mask_) {
            const size_t home = Home(slots_[j].key);
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i].key = 0;
        --count_;
    }
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_; }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t capacity = old.empty() ? 64 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key != 0) (*this)[s.key] = s.value;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace engine
