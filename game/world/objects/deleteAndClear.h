#pragma once
// Deletes what an owning pointer holds and leaves the pointer empty, so that
// a second release finds nothing to delete.

template <class T>
void deleteAndClear(T*& p) {
    delete p;
    p = nullptr;
}
