// ServiceEvent: the handlers that a local service calls for one kind of event.
//
// Handlers run in the order they were added. Raising copies the list first, so a handler may add
// or remove handlers (itself included) while the event is being raised; the change counts from
// the next raise on. The services raise their events from the main thread only, at the start of
// a frame (see ServiceQueue), never inside the call that caused them.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Handler handler) {
    const int id = nextId_++;
    handlers_.push_back({id, std::move(handler)});
    return id;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }

  void Raise(const Args&... args) const {
    const std::vector<Entry> due = handlers_;
    for (const Entry& entry : due) {
      if (IsStillAdded(entry.id)) entry.handler(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  // A handler removed by an earlier handler of the same raise is not called.
  bool IsStillAdded(int id) const {
    for (const Entry& e : handlers_) {
      if (e.id == id) return true;
    }
    return false;
  }

  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace engine
