// UiEvent: a list of listeners that a widget calls when something happens to it
// (a button's click, a toggle's new value).
//
//   int id = button->onClick.AddListener([this] { Play(); });
//   button->onClick.RemoveListener(id);
//
// Listeners run in the order they were added. A listener may add or remove listeners; those
// changes apply from the next call on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Entry> due = listeners_;  // a listener may change the list
    for (const Entry& e : due) e.listener(args...);
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine::ui
