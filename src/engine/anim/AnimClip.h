// AnimClip: a short animation stored as JSON in assets/<path>.anim, loaded through the
// resource store ({"clip": "Anim/UI/Open"} in a template). The extension is not .json so that
// clips are never taken for object templates.
//
//   { "name": "Open",              optional: the state name, default the file's name
//     "length": 0.35,              optional: seconds, default the last key's time
//     "loop": false,               optional: start over at the end, default false
//     "tracks": [
//       { "path": "",              the animated object: "" the animator's own, or a child path
//         "property": "scale",     "position", "rotation" (Euler degrees), "scale", "alpha",
//                                  or "color"
//         "ease": "OutQuad",       optional: the shape between two keys, default Linear
//         "keys": [[0, [0.8, 0.8, 1]], [0.2, [1.05, 1.05, 1]], [0.35, [1, 1, 1]]] } ],
//     "events": [ { "time": 0.35, "function": "AnimationDone" } ] }
//
// Keys are [seconds, value]: three numbers for position, rotation and scale, one for alpha,
// a colour for color. Positions are local; on a UI object they are its anchored position (x, y)
// and z. Alpha goes to a Group on the object if it has one, else to its Image and Text colours.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;

class AnimClip {
 public:
  enum class Property { Position, Rotation, Scale, Alpha, Color };
  struct Key {
    float time = 0.0f;
    glm::vec4 value{0.0f};
  };
  struct Track {
    std::string path;
    Property property = Property::Scale;
    Ease ease = Ease::Linear;
    std::vector<Key> keys;  // by time
    // The same key times and ease as the track before it (a walk's position and rotation):
    // at any time both are between the same keys, at the same eased fraction.
    bool keysAsBefore = false;
    // Which of the clip's targets the track animates: tracks with the same path share one.
    size_t target = 0;
  };
  struct Event {
    float time = 0.0f;
    std::string function;
  };

  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Event> events;  // by time
  size_t targetCount = 0;     // the different paths among the tracks

  // Reads a clip; null with `error` set when the JSON is not a clip.
  static std::shared_ptr<AnimClip> FromJson(const nlohmann::json& j, const std::string& name,
                                            std::string& error);
  // The object a track animates, bound by the track's path on first use.
  struct Target {
    Ref<SceneObject> object;
    bool laidOut = false;  // a UI object: positions go to its anchored position
    // Where the object was when bound: only to load its pose ahead of a sample (the object may
    // be gone by then; `object` says whether it is).
    const SceneObject* seen = nullptr;
  };
  // Sets every track's value at `time` on `root` and the objects below it. `targets` holds
  // the clip's targets (targetCount of them): a track looks its object up by name only while
  // its target has none (first sample, or after its object was removed). A position track
  // followed by a rotation track of the same object sets both with one write.
  void Sample(float time, SceneObject& root, std::span<Target> targets) const;

  static glm::vec4 ValueAt(const Track& track, float time);

 private:
  // Where a time falls among a track's keys: before `next` (0: at or before the first key, the
  // key count: at or after the last), `eased` of the way from the key before it.
  struct Segment {
    size_t next = 0;
    float eased = 0.0f;
  };
  static Segment SegmentAt(const Track& track, float time);
  static glm::vec4 ValueIn(const Track& track, const Segment& segment);
};

}  // namespace engine
