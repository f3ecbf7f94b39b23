/*
 * Hands out and takes back equal-sized slots of one block allocated up front. free_ holds the
 * addresses of free slots up to top_, while live_ flags the slots handed out, and the two must
 * change together. take pops an address and sets its flag; give clears the flag and pushes the
 * address back. Both find the flag through indexOf. Destructors run from here only in teardown and
 * reset, through destroy_.
 */
#include "game/world/objects/CobjectPool.h"

#include "engine/log.h"

#include <new>

// A negative capacity counts as 0. A size of 52 with alignment 16 gives slots of (52 + 15) / 16 *
// 16 = 64 bytes.
CobjectPool::CobjectPool(const char* name, size_t slotSize, size_t slotAlign, int32_t capacity, destroyFn destroy)
    : name_(name), slotSize_(slotSize), slotAlign_(slotAlign), capacity_(capacity > 0 ? capacity : 0),
      destroy_(destroy) {
    // Slots are whole multiples of the alignment, so every slot is aligned.
    slotSize_ = (slotSize_ + slotAlign_ - 1) / slotAlign_ * slotAlign_;
    storage_ = static_cast<unsigned char*>(
        ::operator new(slotSize_ * static_cast<size_t>(capacity_), std::align_val_t(slotAlign_)));
    free_.resize(static_cast<size_t>(capacity_));
    live_.assign(static_cast<size_t>(capacity_), 0);
    fill();
}

CobjectPool::~CobjectPool() {
    for (int32_t i = 0; i < capacity_; ++i)
        if (live_[static_cast<size_t>(i)]) {
            live_[static_cast<size_t>(i)] = 0;
            destroy_(storage_ + slotSize_ * static_cast<size_t>(i));
        }
    ::operator delete(storage_, std::align_val_t(slotAlign_));
    storage_ = nullptr;
}

void CobjectPool::fill() {
    top_ = -1;
    for (int32_t i = 0; i < capacity_; ++i)
        free_[static_cast<size_t>(++top_)] = storage_ + slotSize_ * static_cast<size_t>(i);
}

void* CobjectPool::take(size_t size) noexcept {
    if (size > slotSize_) {
        logPrint("ERROR::WORLD::an object of %zu bytes does not fit the %s pool's slots\n", size, name_);
        return nullptr;
    }
    if (top_ < 0)
        return nullptr;
    void* p = free_[static_cast<size_t>(top_--)];
    live_[static_cast<size_t>(indexOf(p))] = 1;
    return p;
}

void CobjectPool::give(void* object) noexcept {
    const int32_t i = indexOf(object);
    // Refusing a second give keeps an address from being stacked twice, which also keeps top_
    // below capacity_.
    if (i < 0 || !live_[static_cast<size_t>(i)]) {
        logPrint("ERROR::WORLD::%s pool: refused to take back an object that is not in use\n", name_);
        return;
    }
    live_[static_cast<size_t>(i)] = 0;
    free_[static_cast<size_t>(++top_)] = object;
}

int32_t CobjectPool::indexOf(const void* p) const {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    if (!c || c < storage_ || c >= storage_ + slotSize_ * static_cast<size_t>(capacity_))
        return -1;
    const size_t offset = static_cast<size_t>(c - storage_);
    // Only a slot's first byte counts: with 64-byte slots, offset 128 is slot 2, but 130 gives -1.
    if (offset % slotSize_ != 0)
        return -1;
    return static_cast<int32_t>(offset / slotSize_);
}

bool CobjectPool::owns(const void* p) const { return indexOf(p) >= 0; }

bool CobjectPool::isLive(const void* p) const {
    const int32_t i = indexOf(p);
    return i >= 0 && live_[static_cast<size_t>(i)] != 0;
}

const void* CobjectPool::slot(int32_t index) const {
    if (index < 0 || index >= capacity_)
        return nullptr;
    return storage_ + slotSize_ * static_cast<size_t>(index);
}

void CobjectPool::reset() {
    for (int32_t i = 0; i < capacity_; ++i)
        if (live_[static_cast<size_t>(i)]) {
            live_[static_cast<size_t>(i)] = 0;
            destroy_(storage_ + slotSize_ * static_cast<size_t>(i));
        }
    // fill leaves live_ alone, so the flags have to be cleared before this.
    fill();
}
