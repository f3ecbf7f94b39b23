#pragma once
// A fixed pool of objects of one class, with a stack of the free slots. The
// classes that appear in great numbers (bullets, straight shots, items) take
// their storage from a pool through class-level allocation functions bound
// to it, so a new-expression takes a slot and runs the constructor there and
// deleting the object runs its destructors and gives the slot back. Pools
// never grow and never touch the heap after they are built.
//
// The pool holds raw storage: an object is constructed when it is taken and
// destroyed when it is given back, and at exit only the objects still live
// are destroyed. The stack is last-in first-out: the first take of a fresh
// pool is its last slot, and the object just given back is the next one
// taken. Taking from an empty pool gives none (the allocation functions are
// noexcept, so no constructor runs and the creator adds nothing); giving back
// a slot that is not live is refused with a log line.
#include <cstddef>
#include <cstdint>
#include <vector>

class CobjectPool {
public:
    using destroyFn = void (*)(void* object);

    CobjectPool(const char* name, size_t slotSize, size_t slotAlign, int32_t capacity, destroyFn destroy);
    ~CobjectPool();
    CobjectPool(const CobjectPool&) = delete;
    CobjectPool& operator=(const CobjectPool&) = delete;

    // A free slot for an object of size bytes, or none (pool empty, or the
    // object larger than a slot).
    void* take(size_t size) noexcept;
    // Gives a slot back; the object's destructor has run. A pointer that is
    // not a live slot of this pool is refused with a log line.
    void give(void* object) noexcept;

    bool owns(const void* p) const;
    // The slot p is in, or -1 for a pointer into no slot of this pool.
    int32_t indexOf(const void* p) const;
    // Taken and not yet given back.
    bool isLive(const void* p) const;
    int32_t capacity() const { return capacity_; }
    int32_t freeCount() const { return top_ + 1; }
    int32_t liveCount() const { return capacity_ - freeCount(); }
    const void* slot(int32_t index) const;
    size_t slotSize() const { return slotSize_; }

    // Test seam: destroys the live objects and puts the free stack back in
    // its fresh order.
    void reset();

private:
    void fill();

    const char* name_;
    size_t slotSize_;
    size_t slotAlign_;
    int32_t capacity_;
    destroyFn destroy_;
    unsigned char* storage_ = nullptr;
    std::vector<void*> free_;
    std::vector<uint8_t> live_;
    int32_t top_ = -1;
};

// The destroy function of a pool of T.
template <class T>
CobjectPool::destroyFn poolDestroyer() {
    return [](void* p) { static_cast<T*>(p)->~T(); };
}
