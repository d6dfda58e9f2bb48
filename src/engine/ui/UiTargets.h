// UiTargets: how the automation finds and reads widgets.
//
//   SceneObject* play = ui::FindTarget("Title.start");         // screen "Title", field "start"
//   SceneObject* sound = ui::FindTarget("Options.switches[0]");
//   glm::vec2 at = ui::ScreenCenter(*play);                     // where to tap
//
// A target "Screen.field" or "Screen.field[i]" names the active child "Screen" of the main
// canvas, then the first component on it whose registered type has a reference field "field",
// then the object that field (or its element i) names. A screen that is a canvas of its own
// (the rewarded-video panel) is found among the active root objects. A target without a dot is a
// path of names from the main canvas ("Title/Start").
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace engine::ui {

SceneObject* FindTarget(const std::string& target);  // null when it names nothing
// The centre of the object's rectangle in screen pixels (top left origin, y down), laid out
// fresh; the transform's position for an object without a rectangle.
glm::vec2 ScreenCenter(SceneObject& object);
// The size of the object's rectangle in screen pixels; zero for an object without one.
glm::vec2 ScreenSize(SceneObject& object);
// The active screens: active children of the main canvas, in drawing order.
std::vector<SceneObject*> ActiveScreens();
// The text a label object holds, tags included ("" when it has no Text).
std::string TextOf(const SceneObject& object);

}  // namespace engine::ui
