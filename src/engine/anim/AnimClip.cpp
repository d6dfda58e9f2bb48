/*
 * Turns clip JSON into AnimClip objects and writes their values onto scene objects. LoadClip,
 * registered with the resource store at start-up, reads the text and hands the parsed JSON to
 * FromJson, which rejects the whole clip at the first malformed track or event. FromJson also
 * works out what Sample relies on: keys sorted by time with at least one per track, a target index
 * per distinct path, and a mark on tracks keyed like the one before. Sample then finds the segment
 * for a time, binds targets lazily into slots owned by the caller, and applies each blended value.
 */
#include "engine/anim/AnimClip.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Group.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr const char* kClipExtension = ".anim";

// Matches the exact, case-sensitive name; on false `out` keeps its old value.
bool ReadProperty(const std::string& name, AnimClip::Property& out) {
  static const std::pair<const char*, AnimClip::Property> names[] = {
      {"position", AnimClip::Property::Position},
      {"rotation", AnimClip::Property::Rotation},
      {"scale", AnimClip::Property::Scale},
      {"alpha", AnimClip::Property::Alpha},
      {"color", AnimClip::Property::Color}};
  for (const auto& [n, p] : names) {
    if (name == n) {
      out = p;
      return true;
    }
  }
  return false;
}

bool ReadEase(const std::string& name, Ease& out) {
  for (const auto& [n, e] : EnumNames<Ease>::entries) {
    if (n == name) {
      out = e;
      return true;
    }
  }
  return false;
}

// Every property ends up in a vec4. Alpha fills all four components, and Sample reads x.
bool ReadValue(const nlohmann::json& j, AnimClip::Property property, glm::vec4& out) {
  if (property == AnimClip::Property::Alpha) {
    if (!j.is_number()) return false;
    out = glm::vec4(j.get<float>());
    return true;
  }
  if (property == AnimClip::Property::Color && j.is_string()) {
    return ReadColorText(j.get<std::string>(), out);
  }
  // A color may also have three numbers: [1, 0, 0] becomes (1, 0, 0, 1), because `out` starts as
  // all ones and the loop leaves w alone.
  const size_t want = property == AnimClip::Property::Color ? 4 : 3;
  if (!j.is_array() || (j.size() != want && !(want == 4 && j.size() == 3))) return false;
  out = glm::vec4(1.0f);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[static_cast<int>(i)] = j[i].get<float>();
  }
  return true;
}

// The property is read before the keys, since it decides which value shapes ReadValue accepts. The
// returns use the comma operator: they set `error`, then yield false.
bool ReadTrack(const nlohmann::json& j, AnimClip::Track& track, std::string& error) {
  if (!j.is_object() || !j.contains("property") || !j["property"].is_string() ||
      !ReadProperty(j["property"].get<std::string>(), track.property)) {
    return error = "a track needs a \"property\": position, rotation, scale, alpha or color", false;
  }
  if (j.contains("path")) {
    if (!j["path"].is_string()) return error = "a track's \"path\" is a text", false;
    track.path = j["path"].get<std::string>();
  }
  if (j.contains("ease") &&
      (!j["ease"].is_string() || !ReadEase(j["ease"].get<std::string>(), track.ease))) {
    return error = "unknown \"ease\"", false;
  }
  // An empty key list is refused because FromJson and SegmentAt call front() or back() on the keys
  // unchecked.
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    return error = "a track needs \"keys\": [[time, value], ...]", false;
  }
  for (const auto& k : j["keys"]) {
    AnimClip::Key key;
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() ||
        !ReadValue(k[1], track.property, key.value)) {
      return error = "a key is [time, value] with a value that fits the property", false;
    }
    key.time = k[0].get<float>();
    track.keys.push_back(key);
  }
  // Stable, so keys with equal times stay in file order. SegmentAt depends on that to make a value
  // jump at one instant.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  return true;
}

// The same ease and key times, to the bit.
bool KeyedAlike(const AnimClip::Track& a, const AnimClip::Track& b) {
  return a.ease == b.ease && a.keys.size() == b.keys.size() &&
         std::equal(a.keys.begin(), a.keys.end(), b.keys.begin(),
                    [](const AnimClip::Key& x, const AnimClip::Key& y) {
                      return std::memcmp(&x.time, &y.time, sizeof(float)) == 0;
                    });
}

// The target a track of this path shares with the tracks before it, or a new one.
size_t TargetOfPath(AnimClip& clip, const std::string& path) {
  for (const AnimClip::Track& before : clip.tracks) {
    if (before.path == path) return before.target;
  }
  return clip.targetCount++;
}

std::shared_ptr<AnimClip> LoadClip(const std::string& path) {
  const auto text = ResourceStore::Get().ReadText(path, kClipExtension);
  if (!text) {
    Log::Warning("missing animation clip \"" + path + "\"");
    return nullptr;
  }
  // With exceptions switched off, malformed text parses to a discarded value, which is not an
  // object, so FromJson reports it as an ordinary error.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  std::string error;
  // The fallback name is the last part of the path: "Anim/UI/Open" gives "Open".
  const size_t slash = path.rfind('/');
  auto clip =
      AnimClip::FromJson(j, slash == std::string::npos ? path : path.substr(slash + 1), error);
  if (!clip) Log::Error("animation clip \"" + path + "\": " + error);
  return clip;
}

// Initialising this constant runs the registration during static initialisation; the value itself
// carries nothing.
const bool loaderRegistered = [] {
  ResourceStore::Get().RegisterLoader<AnimClip>(LoadClip);
  return true;
}();

}  // namespace

std::shared_ptr<AnimClip> AnimClip::FromJson(const nlohmann::json& j, const std::string& name,
                                             std::string& error) {
  if (!j.is_object()) return error = "not a JSON object", nullptr;
  auto clip = std::make_shared<AnimClip>();
  // A name of the wrong type falls back to the given one, whereas a wrong type in the other fields
  // rejects the clip.
  clip->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : name;
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return error = "\"loop\" is true or false", nullptr;
    clip->loop = j["loop"].get<bool>();
  }
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) return error = "\"tracks\" is an array", nullptr;
    for (const auto& t : j["tracks"]) {
      Track track;
      if (!ReadTrack(t, track, error)) return nullptr;
      clip->length = std::max(clip->length, track.keys.back().time);
      // Both derived fields must be set before the push: afterwards tracks.back() would be this
      // track, and the move would have emptied its keys and path.
      track.keysAsBefore = !clip->tracks.empty() && KeyedAlike(clip->tracks.back(), track);
      track.target = TargetOfPath(*clip, track.path);
      clip->tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return error = "\"events\" is an array", nullptr;
    for (const auto& e : j["events"]) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
          !e.contains("function") || !e["function"].is_string()) {
        return error = "an event is {\"time\": seconds, \"function\": name}", nullptr;
      }
      clip->events.push_back({e["time"].get<float>(), e["function"].get<std::string>()});
      // An event later than the last key stretches the clip so that playback reaches it: keys up
      // to 0.35 and an event at 0.5 give a length of 0.5.
      clip->length = std::max(clip->length, clip->events.back().time);
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
  }
  // Read last because a given length replaces the derived one, even with a shorter value; keys and
  // events beyond it are then not reached in playback.
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<float>() < 0.0f) {
      return error = "\"length\" is a number of seconds", nullptr;
    }
    clip->length = j["length"].get<float>();
  }
  return clip;
}

// Needs sorted, non-empty keys. With keys at 0, 0.2 and 0.35, time 0.1 finds the key at 0.2, so
// next is 1 and t is 0.5 before easing.
AnimClip::Segment AnimClip::SegmentAt(const Track& track, float time) {
  const auto& keys = track.keys;
  // The two early returns hold the end poses without easing, and they guarantee that the search
  // below finds a key with another key before it.
  if (time <= keys.front().time) return {0, 0.0f};
  if (time >= keys.back().time) return {keys.size(), 0.0f};
  // The first key strictly later than `time`. For keys at 0, 0.2, 0.2 and 0.4, time 0.2 starts
  // from the second key at 0.2, so the later duplicate wins.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float t = span > 0.0f ? (time - prev->time) / span : 1.0f;
  return {static_cast<size_t>(next - keys.begin()), EvaluateEase(track.ease, t)};
}

// Blending 0.8 towards 1.05 at an eased fraction of 0.5 gives 0.925. The segment must come from
// this track or from one keyed alike.
glm::vec4 AnimClip::ValueIn(const Track& track, const Segment& segment) {
  const auto& keys = track.keys;
  if (segment.next == 0) return keys.front().value;
  if (segment.next >= keys.size()) return keys.back().value;
  return glm::mix(keys[segment.next - 1].value, keys[segment.next].value, segment.eased);
}

glm::vec4 AnimClip::ValueAt(const Track& track, float time) {
  return ValueIn(track, SegmentAt(track, time));
}

namespace {

void ApplyAlpha(SceneObject& target, float alpha) {
  if (auto* group = target.GetComponent<ui::Group>()) {
    group->alpha = alpha;
    return;
  }
  for (ui::Graphic* g : target.GetComponents<ui::Graphic>()) g->SetAlpha(alpha);
}

// An anchored position has only x and y, so z is written separately. The local position is read
// after the anchored write, and its x and y are put back as read. If the RectTransform has gone
// since binding, the plain local position is used.
void ApplyPosition(SceneObject& target, bool laidOut, glm::vec3 p) {
  if (auto* rect = laidOut ? target.GetComponent<ui::RectTransform>() : nullptr) {
    rect->SetAnchoredPosition(glm::vec2(p));
    glm::vec3 local = target.transform().localPosition();
    local.z = p.z;
    target.transform().SetLocalPosition(local);
    return;
  }
  target.transform().SetLocalPosition(p);
}

}  // namespace

void AnimClip::Sample(float time, SceneObject& root, std::span<Target> targets) const {
  Segment segment;
  for (size_t i = 0; i < tracks.size(); ++i) {
    // The segment is found before any check that can skip the track, so a following track marked
    // keysAsBefore still inherits the right one.
    const Track& track = tracks[i];
    // Tracks keyed alike share the search among the keys and the ease (its cosine, say).
    if (i == 0 || !track.keysAsBefore) segment = SegmentAt(track, time);
    if (track.target >= targets.size()) continue;
    Target& bound = targets[track.target];
    // Null both before the first binding and once the object is gone; either way the path is
    // looked up again.
    SceneObject* target = bound.object.get();
    if (target == nullptr) {
      target = track.path.empty() ? &root : root.Find(track.path);
      // A path that finds nothing skips just this track and stays unbound, so the lookup repeats
      // at each sample until the object exists.
      if (target == nullptr) continue;
      bound.object = target;
      bound.seen = target;
      bound.laidOut = target->GetComponent<ui::RectTransform>() != nullptr;
    }
    const glm::vec4 v = ValueIn(track, segment);
    switch (track.property) {
      case Property::Position:
        // UI objects are left out because their position goes through the RectTransform, not
        // straight to the transform.
        if (i + 1 < tracks.size() && !bound.laidOut) {
          const Track& next = tracks[i + 1];
          if (next.property == Property::Rotation && next.target == track.target) {
            // A walk's bob and sway: the next track turns the same object, in the same write.
            if (!next.keysAsBefore) segment = SegmentAt(next, time);
            const glm::quat turn = Transform::EulerToQuat(glm::vec3(ValueIn(next, segment)));
            target->transform().SetLocalPositionAndRotation(glm::vec3(v), turn);
            // Skips the rotation track just applied. `segment` now belongs to that track, which is
            // what the track after it compares itself with.
            ++i;
            break;
          }
        }
        ApplyPosition(*target, bound.laidOut, glm::vec3(v));
        break;
      case Property::Rotation:
        target->transform().SetLocalEulerAngles(glm::vec3(v));
        break;
      case Property::Scale:
        target->transform().SetLocalScale(glm::vec3(v));
        break;
      case Property::Alpha:
        ApplyAlpha(*target, v.x);
        break;
      case Property::Color:
        for (ui::Graphic* g : target->GetComponents<ui::Graphic>()) g->SetColor(v);
        break;
    }
  }
}

}  // namespace engine
