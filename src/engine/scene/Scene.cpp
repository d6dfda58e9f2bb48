#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Prefetch.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

Scene& Scene::Current() {
  // Never destroyed: the objects of a run end with the process, not with static destruction,
  // where the services their callbacks reach may already be gone.
  static Scene* scene = new Scene();
  return *scene;
}

SceneObject* Scene::CreateObject(const std::string& name, SceneObject* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(name));
  SceneObject* object = owned.get();
  object->handle_ = HandlePool::Acquire(object);
  object->instanceId_ = nextInstanceId_++;
  object->parent_ = parent;
  if (parent) {
    object->building_ = parent->building_;
    parent->children_.push_back(object);
  } else {
    roots_.push_back(object);
  }
  object->storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  return object;
}

void Scene::OnReparented(SceneObject& object) {
  if (keepsReparented_) reparented_.push_back(object.handle());
}

const std::vector<Handle>& Scene::TakeReparented() {
  keepsReparented_ = true;
  reparentedTaken_.clear();
  reparentedTaken_.swap(reparented_);
  return reparentedTaken_;
}

void Scene::OnComponentAdded(Component& component) {
  component.handle_ = HandlePool::Acquire(&component);
  component.instanceId_ = nextInstanceId_++;
  component.dispatchIndex_ = components_.size();
  components_.push_back(&component);
  component.fixedCallIndex_ = fixedCalls_.size();
  fixedCalls_.push_back(&component);
  component.frameCallIndex_ = frameCalls_.size();
  frameCalls_.push_back(&component);
  if (!component.object_->building_ && component.object_->ActiveInHierarchy()) {
    Activate(component);
  }
}

void Scene::Activate(Component& c) {
  if (c.destroyPending_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (c.enabled_ && !c.enabledCalled_ && c.object_->ActiveInHierarchy()) {
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.started_) pendingFirstFrame_.push_back(&c);
  }
}

void Scene::Deactivate(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
  c.StopAllRoutines();
}

void Scene::OnEnabledChanged(Component& c) {
  if (c.object_->building_ || !c.object_->ActiveInHierarchy()) return;
  if (c.enabled_) {
    Activate(c);
  } else {
    Deactivate(c);
  }
}

namespace {

void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (SceneObject* child : object.children()) CollectSubtree(*child, out);
}

// A list for a walk over a tree that runs dozens of times a frame (an effect switched on or
// off, a unit built): taken from a pool and given back with its room, so that the walk
// allocates nothing once the lists have grown. A callback inside the walk that starts another
// walk takes another list.
template <class T>
class BorrowedList {
 public:
  BorrowedList() {
    std::vector<std::vector<T>>& pool = Pool();
    if (pool.empty()) return;
    list_ = std::move(pool.back());
    pool.pop_back();
  }
  ~BorrowedList() {
    list_.clear();
    Pool().push_back(std::move(list_));
  }
  BorrowedList(const BorrowedList&) = delete;
  BorrowedList& operator=(const BorrowedList&) = delete;
  std::vector<T>& operator*() { return list_; }

 private:
  static std::vector<std::vector<T>>& Pool() {
    // Never destroyed, like the scene whose walks use it.
    static auto* pool = new std::vector<std::vector<T>>();
    return *pool;
  }
  std::vector<T> list_;
};

// The components an object holds before its callbacks run (a callback may add more).
void TakeComponents(const std::vector<std::unique_ptr<Component>>& owned,
                    std::vector<Component*>& out) {
  out.clear();
  for (const auto& c : owned) out.push_back(c.get());
}

}  // namespace

void Scene::OnActiveChanged(SceneObject& object, bool nowActive) {
  if (object.building_) return;
  BorrowedList<SceneObject*> subtree;
  CollectSubtree(object, *subtree);
  BorrowedList<Component*> comps;
  for (SceneObject* o : *subtree) {
    // Only objects whose own flags let the change through are affected.
    if (o->ActiveInHierarchy() != nowActive) continue;
    TakeComponents(o->components_, *comps);
    for (Component* c : *comps) {
      if (nowActive) {
        Activate(*c);
      } else {
        Deactivate(*c);
      }
    }
  }
}

void Scene::BeginBuild(SceneObject* root) {
  root->building_ = true;
}

void Scene::EndBuild(SceneObject* root) {
  BorrowedList<SceneObject*> subtree;
  CollectSubtree(*root, *subtree);
  for (SceneObject* o : *subtree) o->building_ = false;
  // Creation callbacks run parent first, in sibling order, once every field and reference of
  // the whole tree has been set. Each object's components are those it held before its first
  // callback (a callback may add more, which start on their own).
  BorrowedList<Component*> comps;
  for (SceneObject* o : *subtree) {
    if (o->destroyPending_ || !o->ActiveInHierarchy()) continue;
    TakeComponents(o->components_, *comps);
    for (Component* c : *comps) Activate(*c);
  }
}

void Scene::MarkDestroyed(SceneObject& object) {
  object.destroyPending_ = true;
  for (auto& c : object.components_) c->destroyPending_ = true;
  for (SceneObject* child : object.children_) MarkDestroyed(*child);
}

void Scene::Destroy(SceneObject* object) {
  if (object == nullptr || object->destroyPending_) return;
  MarkDestroyed(*object);
  destroyQueue_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (component == nullptr || component->destroyPending_) return;
  component->destroyPending_ = true;
  componentDestroyQueue_.push_back(component);
}

void Scene::DestroyAfter(SceneObject* object, float seconds) {
  if (object == nullptr) return;
  timedDestroys_.push_back({object->handle(), Time::time() + seconds});
}

namespace {
void PrefetchAhead(const std::vector<Component*>& calls, size_t index) {
  if (index < calls.size() && calls[index]) PrefetchObject(calls[index]);
}
}  // namespace

void Scene::RunFixedStep() {
  // Components added by a callback wait for the next step.
  const size_t count = fixedCalls_.size();
  for (size_t i = 0; i < count && i < fixedCalls_.size(); ++i) {
    if (i + kPrefetchAhead < count) PrefetchAhead(fixedCalls_, i + kPrefetchAhead);
    Component* c = fixedCalls_[i];
    if (!c || !c->enabledCalled_ || c->object_->building_) continue;
    c->OnFixedStep();
    if (c->fixedStepUnused_) {
      fixedCalls_[i] = nullptr;
      ++emptySlots_;
    }
  }
}

void Scene::RunFirstFrames() {
  std::vector<Component*> due;
  due.swap(pendingFirstFrame_);
  for (Component* c : due) {
    if (c->started_) continue;
    if (!c->enabledCalled_) {
      pendingFirstFrame_.push_back(c);  // disabled again before its first frame: wait
      continue;
    }
    c->started_ = true;
    c->OnFirstFrame();
  }
  // The list goes back with its room: in a battle more than a hundred components start each
  // frame, and growing it again from nothing every frame costs large allocations.
  due.assign(pendingFirstFrame_.begin(), pendingFirstFrame_.end());
  pendingFirstFrame_.swap(due);
}

void Scene::RunFrame() {
  const size_t count = frameCalls_.size();
  for (size_t i = 0; i < count && i < frameCalls_.size(); ++i) {
    if (i + kPrefetchAhead < count) PrefetchAhead(frameCalls_, i + kPrefetchAhead);
    Component* c = frameCalls_[i];
    if (!c || !c->enabledCalled_ || !c->started_) continue;
    c->OnFrame();
    if (c->frameUnused_) {
      frameCalls_[i] = nullptr;
      ++emptySlots_;
    }
  }
}

void Scene::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->enabledCalled_) fn(*c);
  }
}

void Scene::AddRemovalListener(RemovalListener listener) {
  removalListeners_.push_back(std::move(listener));
}

void Scene::RemoveComponent(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->created_) c->OnDestroy();
  c->StopAllRoutines();
  if (c->dispatchIndex_ < components_.size() && components_[c->dispatchIndex_] == c) {
    components_[c->dispatchIndex_] = nullptr;
  }
  if (c->fixedCallIndex_ < fixedCalls_.size() && fixedCalls_[c->fixedCallIndex_] == c) {
    fixedCalls_[c->fixedCallIndex_] = nullptr;
  }
  if (c->frameCallIndex_ < frameCalls_.size() && frameCalls_[c->frameCallIndex_] == c) {
    frameCalls_[c->frameCallIndex_] = nullptr;
  }
  if (!c->started_) std::erase(pendingFirstFrame_, c);
  emptySlots_ += 3;
}

void Scene::RemoveObject(SceneObject* object) {
  Dismantle(*object);
  std::erase(object->parent_ ? object->parent_->children_ : roots_, object);
  graveyard_.clear();
}

void Scene::Dismantle(SceneObject& object) {
  // Children first, back to front, so that each leaves a consistent parent behind.
  while (!object.children_.empty()) {
    SceneObject* child = object.children_.back();
    if (!child->dismantled_) Dismantle(*child);
    object.children_.pop_back();
  }
  for (const RemovalListener& listener : removalListeners_) listener(object);
  for (auto& c : object.components_) {
    RemoveComponent(c.get());
    HandlePool::Release(c->handle_);  // Refs read null from here on, as after the free
  }
  HandlePool::Release(object.handle_);
  object.dismantled_ = true;
  const size_t index = object.storageIndex_;
  graveyard_.push_back(std::move(objects_[index]));
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->storageIndex_ = index;
  }
  objects_.pop_back();
}

void Scene::RemoveQueuedObjects(const std::vector<SceneObject*>& objects) {
  // One pass over each sibling list at the end, not one per object: a stage root holds
  // thousands of units and dozens go every frame. The objects stay allocated until then.
  std::vector<SceneObject*> parents;
  bool roots = false;
  for (SceneObject* o : objects) {
    // An object may already have gone with a parent that was destroyed in the same frame.
    if (HandlePool::Resolve(o->handle_) != o) continue;
    Dismantle(*o);
    if (o->parent_) {
      parents.push_back(o->parent_);
    } else {
      roots = true;
    }
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  const auto dismantled = [](const SceneObject* o) { return o->dismantled_; };
  for (SceneObject* parent : parents) std::erase_if(parent->children_, dismantled);
  if (roots) std::erase_if(roots_, dismantled);
  graveyard_.clear();
}

void Scene::EndOfFrame() {
  for (size_t i = 0; i < timedDestroys_.size();) {
    if (Time::time() + 1e-9 >= timedDestroys_[i].atTime) {
      Destroy(static_cast<SceneObject*>(HandlePool::Resolve(timedDestroys_[i].object)));
      timedDestroys_[i] = timedDestroys_.back();
      timedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroy callbacks may destroy more: keep going until the queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      if (HandlePool::Resolve(c->handle_) != c) continue;
      SceneObject* owner = c->object_;
      if (owner->destroyPending_) continue;  // goes with its object
      RemoveComponent(c);
      auto& list = owner->components_;
      std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
    }
    std::vector<SceneObject*> objects;
    objects.swap(destroyQueue_);
    RemoveQueuedObjects(objects);
    if (destroyQueue_.empty()) {  // the queue keeps its room for the next frame's removals
      objects.clear();
      destroyQueue_.swap(objects);
    }
  }
  CompactComponents();
}

void Scene::CompactComponents() {
  // The lists skip empty slots, so they are closed up only once a quarter of them is empty:
  // closing up rewrites the position kept in every component, thousands of them in a busy scene.
  const size_t slots = components_.size() + fixedCalls_.size() + frameCalls_.size();
  if (emptySlots_ == 0 || (slots >= kCompactFloor && emptySlots_ * 4 < slots)) return;
  CompactCalls(components_, &Component::dispatchIndex_);
  CompactCalls(fixedCalls_, &Component::fixedCallIndex_);
  CompactCalls(frameCalls_, &Component::frameCallIndex_);
  emptySlots_ = 0;
}

void Scene::CompactCalls(std::vector<Component*>& calls, size_t Component::*index) {
  std::erase(calls, nullptr);
  for (size_t i = 0; i < calls.size(); ++i) calls[i]->*index = i;
}

void Scene::Clear() {
  std::vector<SceneObject*> roots = roots_;
  for (SceneObject* root : roots) MarkDestroyed(*root);
  for (SceneObject* root : roots) RemoveObject(root);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  timedDestroys_.clear();
  pendingFirstFrame_.clear();
  components_.clear();
  fixedCalls_.clear();
  frameCalls_.clear();
  emptySlots_ = 0;
}

SceneObject* Scene::FindObject(const std::string& path) const {
  const size_t slash = path.find('/', path[0] == '/' ? 1 : 0);
  const size_t begin = path.empty() || path[0] != '/' ? 0 : 1;
  const std::string rootName =
      path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
  for (SceneObject* root : roots_) {
    if (root->name() != rootName) continue;
    if (slash == std::string::npos) return root;
    if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
