/*
 * Walks the JSON object's keys and hands each value to the reader of the same name, stopping with
 * false at the first unknown key or failed read; members read before that keep their new values.
 */
#include "game/ui/StructFields.h"

#include <string>

namespace game {

bool StructFields::Read(const engine::Json& j, engine::LoadContext& ctx,
                        std::initializer_list<std::pair<const char*, Reader>> members) {
  if (!j.is_object()) return ctx.Error("expected an object"), false;
  for (const auto& [key, value] : j.items()) {
    const Reader* reader = nullptr;
    for (const auto& member : members) {
      if (key == member.first) reader = &member.second;
    }
    if (reader == nullptr) return ctx.Error("unknown member \"" + key + "\""), false;
    if (!(*reader)(value, ctx)) return false;
  }
  return true;
}

}  // namespace game
