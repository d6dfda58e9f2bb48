// RenderRegistry: the enabled cameras, mesh renderers, shape batches and world texts, so that
// drawing a frame walks flat lists instead of the scene tree.
//
// Components add themselves in OnEnable and leave in OnDisable (and when destroyed). A type
// with many items (mesh renderers: a busy scene enables and disables thousands a second) keeps its
// place in the list, `registrySlot_`, so that leaving costs the same however long the list is.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class ShapeBatch;
class WorldText;
class DirectionalLight;

class RenderRegistry {
 public:
  static RenderRegistry& Get();

  template <class T>
  void Add(T* item) {
    auto& list = List<T>();
    if constexpr (kHasSlot<T>) item->registrySlot_ = list.size();
    list.push_back(item);
  }
  template <class T>
  void Remove(T* item) {
    auto& list = List<T>();
    if constexpr (kHasSlot<T>) {
      const size_t i = item->registrySlot_;
      if (i < list.size() && list[i] == item) {
        list[i] = list.back();
        list[i]->registrySlot_ = i;
        list.pop_back();
      }
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == item) {
        list[i] = list.back();
        list.pop_back();
        return;
      }
    }
  }
  template <class T>
  std::vector<T*>& List();

  void Clear();

 private:
  template <class T>
  static constexpr bool kHasSlot = requires(T* item) {
    item->registrySlot_;
  };

  RenderRegistry();
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<ShapeBatch*> batches_;
  std::vector<WorldText*> texts_;
  std::vector<DirectionalLight*> lights_;
};

template <>
inline std::vector<Camera*>& RenderRegistry::List<Camera>() {
  return cameras_;
}
template <>
inline std::vector<MeshRenderer*>& RenderRegistry::List<MeshRenderer>() {
  return meshes_;
}
template <>
inline std::vector<ShapeBatch*>& RenderRegistry::List<ShapeBatch>() {
  return batches_;
}
template <>
inline std::vector<WorldText*>& RenderRegistry::List<WorldText>() {
  return texts_;
}
template <>
inline std::vector<DirectionalLight*>& RenderRegistry::List<DirectionalLight>() {
  return lights_;
}

}  // namespace engine
