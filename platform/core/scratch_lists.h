#pragma once

#include <utility>
#include <vector>

namespace rp {

// Lists lent out for the length of a call and given back with their capacity, so that a call
// which runs hooks, and may so be entered again from within, asks for no memory once warmed up.
template <class T>
class ScratchLists {
 public:
  class Lease {
   public:
    explicit Lease(ScratchLists& lists) : lists_(lists), list_(lists.Take()) {}
    ~Lease() { lists_.Give(std::move(list_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

   private:
    ScratchLists& lists_;
    std::vector<T> list_;
  };

 private:
  std::vector<T> Take() {
    if (free_.empty()) return {};
    std::vector<T> list = std::move(free_.back());
    free_.pop_back();
    return list;
  }
  void Give(std::vector<T> list) {
    list.clear();
    free_.push_back(std::move(list));
  }

  std::vector<std::vector<T>> free_;
};

}  // namespace rp
