// ComponentRegistry: every component type that content can name, with its fields.
//
// A component type registers once, in its .cpp, with the content name of the type and of each
// field it reads from a template:
//
//   LANEFALL_COMPONENT(Door, r.Field("openAngle", &Door::openAngle)
//                            .Field("hinge", &Door::hinge));
//
// Field types: bool, int, float, double, std::string, enumerations registered with
// LANEFALL_ENUM (read by member name), glm::vec2/3/4 and Color ([r,g,b,a] or "#RRGGBB[AA]"),
// std::vector and std::array of those, Ref<SceneObject> and Ref<SomeComponent>
// ({"ref": "a/b"} relative to the holder, {"ref": "/a/b"} from the template's root), Prefab
// ({"template": path}), and std::shared_ptr<R> of any resource type R with a loader in the
// ResourceStore ({"sprite": path}, {"clip": path}, {"asset": path}). Sprite fields (by value) take
// {"sprite": path}. A wrong value type, an unknown enumeration member or a reference that does
// not resolve is a content error naming the file and the field.
#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/render/UiPainter.h"
#include "engine/resources/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

using Json = nlohmann::json;

// What a field reader needs from the loader of the template being read.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual void Error(const std::string& message) = 0;  // the field name and file are added
  // Resolves `path` once the whole tree exists; `bind` gets the object (never null) and returns
  // false when it lacks what the field needs (then it is an error too).
  virtual void DeferRef(const std::string& path, std::function<bool(SceneObject&)> bind) = 0;
  // Like DeferRef, for a field that needs a component of `type` on the named object: `accepts`
  // tells whether a component is one, so that a template can be checked before it is built.
  virtual void DeferComponentRef(const std::string& path, std::function<bool(SceneObject&)> bind,
                                 std::function<bool(const Component&)> accepts,
                                 std::type_index type) {
    (void)accepts;
    (void)type;
    DeferRef(path, std::move(bind));
  }
  virtual Prefab LoadPrefab(const std::string& path) = 0;
  virtual std::shared_ptr<void> LoadResource(std::type_index type, const std::string& path) = 0;
};

// Enumeration names, registered with LANEFALL_ENUM.
template <class E>
struct EnumNames {
  static inline std::vector<std::pair<std::string, E>> entries;
};

// Reading one field type from JSON. Returns false (after ctx.Error) on a bad value.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.Error("expected true or false"), false;
    out = j.get<bool>();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& j, T& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Error("expected a number"), false;
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return ctx.Error("expected a whole number"), false;
    }
    out = j.get<T>();
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a text"), false;
    out = j.get<std::string>();
    return true;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& j, E& out, LoadContext& ctx) {
    if (j.is_string()) {
      for (const auto& [name, value] : EnumNames<E>::entries) {
        if (name == j.get<std::string>()) {
          out = value;
          return true;
        }
      }
      return ctx.Error("unknown member \"" + j.get<std::string>() + "\""), false;
    }
    if (j.is_number_integer()) {
      out = static_cast<E>(j.get<int>());
      return true;
    }
    return ctx.Error("expected a member name"), false;
  }
};

bool ReadColorText(const std::string& text, glm::vec4& out);  // "#RRGGBB" or "#RRGGBBAA"

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static bool Read(const Json& j, V& out, LoadContext& ctx) {
    if constexpr (N == 4) {
      if (j.is_string()) {
        if (ReadColorText(j.get<std::string>(), out)) return true;
        return ctx.Error("expected a colour like \"#FFCC00\""), false;
      }
    }
    // Colours may leave out alpha: [r, g, b] reads as opaque.
    const bool shortColour = N == 4 && j.is_array() && j.size() == 3;
    if (!j.is_array() || (j.size() != static_cast<size_t>(N) && !shortColour)) {
      return ctx.Error("expected an array of " + std::to_string(N) + " numbers"), false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return ctx.Error("expected numbers"), false;
      out[static_cast<int>(i)] = j[i].get<float>();
    }
    if (shortColour) out[N - 1] = 1.0f;
    return true;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected an array"), false;
    out.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(j[i], out[i], ctx)) return false;
    }
    return true;
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static bool Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() > N) {
      return ctx.Error("expected an array of at most " + std::to_string(N)), false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(j[i], out[i], ctx)) return false;
    }
    return true;
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
      return ctx.Error("expected {\"ref\": path}"), false;
    }
    // `out` lives in a component that outlives the load, so binding it later is safe.
    Ref<T>* target = &out;
    const std::string path = j["ref"].get<std::string>();
    if constexpr (std::is_same_v<T, SceneObject>) {
      ctx.DeferRef(path, [target](SceneObject& object) {
        *target = Ref<SceneObject>(&object);
        return true;
      });
    } else {
      ctx.DeferComponentRef(
          path,
          [target](SceneObject& object) {
            T* component = object.GetComponent<T>();
            *target = Ref<T>(component);
            return component != nullptr;
          },
          [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, typeid(T));
    }
    return true;
  }
};

template <>
struct FieldCodec<Prefab> {
  static bool Read(const Json& j, Prefab& out, LoadContext& ctx) {
    if (j.is_null()) return true;
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string()) {
      return ctx.Error("expected {\"template\": path}"), false;
    }
    out = ctx.LoadPrefab(j["template"].get<std::string>());
    return out.IsValid();
  }
};

// A path of a resource object: {"sprite": p}, {"clip": p} or {"asset": p}.
inline const Json* ResourcePath(const Json& j) {
  if (!j.is_object()) return nullptr;
  for (const char* key : {"sprite", "clip", "asset"}) {
    if (j.contains(key) && j[key].is_string()) return &j[key];
  }
  return nullptr;
}

template <class R>
struct FieldCodec<std::shared_ptr<R>> {
  static bool Read(const Json& j, std::shared_ptr<R>& out, LoadContext& ctx) {
    if (j.is_null()) return true;
    const Json* path = ResourcePath(j);
    if (path == nullptr) return ctx.Error("expected {\"sprite\"|\"clip\"|\"asset\": path}"), false;
    out = std::static_pointer_cast<R>(ctx.LoadResource(typeid(R), path->get<std::string>()));
    if (!out) return ctx.Error("missing resource \"" + path->get<std::string>() + "\""), false;
    return true;
  }
};

template <>
struct FieldCodec<Sprite> {
  static bool Read(const Json& j, Sprite& out, LoadContext& ctx) {
    std::shared_ptr<Sprite> loaded;
    if (!FieldCodec<std::shared_ptr<Sprite>>::Read(j, loaded, ctx)) return false;
    if (loaded) out = *loaded;
    return true;
  }
};

// One registered component type.
struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, LoadContext&)> read;
  // Gives `to` the value this field holds in `from` (of the same type): what reading the same
  // description again would give it. Null for a field whose value cannot be copied.
  std::function<void(const Component& from, Component& to)> copy;
  // For reference fields (and arrays of them): the object the field names, by element index;
  // null for other fields. The automation finds its targets ("Title.start") through this.
  std::function<SceneObject*(const Component&, size_t index)> object;
};

// The object a field value names, when it is a reference or an array of references.
template <class T>
struct FieldObject {
  static SceneObject* Get(const T&, size_t) { return nullptr; }
  static constexpr bool kIsReference = false;
};
template <class T>
struct FieldObject<Ref<T>> {
  static SceneObject* Get(const Ref<T>& ref, size_t index) {
    if (index != 0 || !ref) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return ref.get();
    } else {
      return &ref->object();
    }
  }
  static constexpr bool kIsReference = true;
};
template <class T>
struct FieldObject<std::vector<Ref<T>>> {
  static SceneObject* Get(const std::vector<Ref<T>>& refs, size_t index) {
    return index < refs.size() ? FieldObject<Ref<T>>::Get(refs[index], 0) : nullptr;
  }
  static constexpr bool kIsReference = true;
};
template <class T, size_t N>
struct FieldObject<std::array<Ref<T>, N>> {
  static SceneObject* Get(const std::array<Ref<T>, N>& refs, size_t index) {
    return index < N ? FieldObject<Ref<T>>::Get(refs[index], 0) : nullptr;
  }
  static constexpr bool kIsReference = true;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(const std::string& field) const;

 private:
  mutable size_t nextField_ = 0;  // where the next search starts
};

template <class C>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentType& type) : type_(type) {}
  template <class T>
  ComponentBuilder& Field(const std::string& name, T C::*member) {
    FieldInfo info;
    info.name = name;
    info.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      return FieldCodec<T>::Read(j, static_cast<C&>(c).*member, ctx);
    };
    if constexpr (std::is_copy_assignable_v<T>) {
      info.copy = [member](const Component& from, Component& to) {
        static_cast<C&>(to).*member = static_cast<const C&>(from).*member;
      };
    }
    if constexpr (FieldObject<T>::kIsReference) {
      info.object = [member](const Component& c, size_t index) {
        return FieldObject<T>::Get(static_cast<const C&>(c).*member, index);
      };
    }
    type_.fields.push_back(std::move(info));
    return *this;
  }

 private:
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <class C>
  ComponentBuilder<C> Register(const std::string& name) {
    ComponentType& type = Add(name, typeid(C), [] { return std::make_unique<C>(); });
    return ComponentBuilder<C>(type);
  }
  const ComponentType* Find(const std::string& name) const;
  // The content name of a component's type ("" when it was never registered).
  std::string NameOf(const Component& component) const;
  std::string NameOfType(std::type_index type) const;  // "" when never registered
  std::vector<std::string> Names() const;

 private:
  ComponentType& Add(const std::string& name, std::type_index type,
                     std::function<std::unique_ptr<Component>()> create);
  std::map<std::string, ComponentType> types_;
  std::map<std::type_index, std::string> names_;
};

}  // namespace engine

#define LANEFALL_CONCAT_INNER(a, b) a##b
#define LANEFALL_CONCAT(a, b) LANEFALL_CONCAT_INNER(a, b)

// Registers a component type under its class name; `r` is the builder for its fields.
#define LANEFALL_COMPONENT(Type, ...)                                                   \
  static const bool LANEFALL_CONCAT(registered_, __LINE__) = [] {                       \
    [[maybe_unused]] auto r = ::engine::ComponentRegistry::Get().Register<Type>(#Type); \
    __VA_ARGS__;                                                                        \
    return true;                                                                        \
  }()

// Registers the member names of an enumeration: LANEFALL_ENUM(TOWER, {"LEFT", TOWER::LEFT}, ...)
#define LANEFALL_ENUM(Enum, ...)                                       \
  static const bool LANEFALL_CONCAT(enum_registered_, __LINE__) = [] { \
    ::engine::EnumNames<Enum>::entries = {__VA_ARGS__};                \
    return true;                                                       \
  }()
