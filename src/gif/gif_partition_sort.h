// The in-place partition sort the colour table operations share. The order it gives
// for equal keys is part of the result (tables are written in this order), so it is
// spelt out rather than left to std::sort.
#pragma once

#include <utility>
#include <vector>

namespace cw {

// Sorts positions left..right; before(a, b) is true when a sorts before b.
template <class T, class Before>
void PartitionSort(std::vector<T>& items, int left, int right, Before before) {
  if (left >= right) return;
  int i;
  do {
    i = left;
    int j = right;
    const T pivot = items[static_cast<size_t>((left + right) / 2)];
    do {
      while (before(items[i], pivot)) ++i;
      while (before(pivot, items[j])) --j;
      if (i <= j) {
        if (i != j) std::swap(items[i], items[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) PartitionSort(items, left, j, before);
    left = i;
  } while (i < right);
}

}  // namespace cw
