// StructFields: reads a JSON object into the members of a plain struct that a screen keeps in
// a list (a switch of the settings or pause screen), with the field codecs of the registry.
//
//   return StructFields::Read(j, ctx, {{"toggle", StructFields::Member(out.toggle)},
//                                      {"name", StructFields::Member(out.name)}});
//
// Members left out of the JSON keep their defaults; an unknown member is a content error.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include "engine/resources/ComponentRegistry.h"

namespace game {

class StructFields {
 public:
  StructFields() = delete;

  using Reader = std::function<bool(const engine::Json&, engine::LoadContext&)>;

  // `member` must outlive the load (it lives in the component being read).
  template <class T>
  static Reader Member(T& member) {
    return [&member](const engine::Json& j, engine::LoadContext& ctx) {
      return engine::FieldCodec<T>::Read(j, member, ctx);
    };
  }

  static bool Read(const engine::Json& j, engine::LoadContext& ctx,
                   std::initializer_list<std::pair<const char*, Reader>> members);
};

}  // namespace game
