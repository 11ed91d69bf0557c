// Base of everything the GIF file is made of, and the owning list that holds frames
// and extensions.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gif/gif_types.h"

namespace cw {

class TGIFImage;

class TGIFItem {
 public:
  explicit TGIFItem(TGIFImage* image) : FImage(image) {}
  TGIFItem(const TGIFItem&) = delete;
  TGIFItem& operator=(const TGIFItem&) = delete;
  virtual ~TGIFItem() = default;

  virtual TGIFImage* Image() const { return FImage; }
  virtual TGIFVersion Version() const { return gv87a; }
  // Forwards to the owning image's OnWarning.
  virtual void Warning(TGIFSeverity severity, const std::string& message);
  virtual void SaveToStream(std::ostream& stream) = 0;
  // Writes the item alone to a file, through a temporary name in the same folder.
  virtual void SaveToFile(const std::string& fileName);

 protected:
  TGIFImage* FImage;
};

// Ordered list that owns its items: Delete and Clear destroy them, Remove hands one back.
template <class T>
class TGIFList {
 public:
  TGIFList() = default;
  TGIFList(const TGIFList&) = delete;
  TGIFList& operator=(const TGIFList&) = delete;
  ~TGIFList() { Clear(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  T* operator[](int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

  int Add(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return Count() - 1;
  }
  void Insert(int index, std::unique_ptr<T> item) { FItems.insert(FItems.begin() + index, std::move(item)); }
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == item) return static_cast<int>(i);
    return -1;
  }
  // Takes the item out of the list first, so its destructor sees the list without it.
  // An index outside the list deletes nothing.
  void Delete(int index) { Remove(index).reset(); }
  // Hands the item back; none for an index outside the list.
  std::unique_ptr<T> Remove(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    auto it = FItems.begin() + index;
    std::unique_ptr<T> item = std::move(*it);
    FItems.erase(it);
    return item;
  }
  std::unique_ptr<T> Remove(const T* item) {
    const int index = IndexOf(item);
    return index < 0 ? nullptr : Remove(index);
  }
  // Empties the list before destroying the items, first to last.
  void Clear() {
    std::vector<std::unique_ptr<T>> items;
    items.swap(FItems);
    for (auto& item : items) item.reset();
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::unique_ptr<T>> FItems;
};

}  // namespace cw
