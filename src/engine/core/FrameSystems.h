// FrameSystems: the frame, as one ordered list of named systems. This list is the only place
// that says what runs before what; the engine builds it when it starts, and a module fills the
// slot of its own system (Engine::Attach) when it is first used. A slot holds one system, so no
// two share a place, and the order never depends on which module was touched first. A system
// whose module was never used does nothing.
//
// Each entry says what the system reads and what it writes. Phases run in the order below; the
// fixed-step systems run once per fixed step, as many steps as the accumulated scaled time
// allows (none at a time scale of 0), between the clocks' advance and the component frames.
#pragma once

#include <cstddef>

namespace engine {

enum class Phase { Events, FixedStep, Frame, Animate, Layout, Render, EndOfFrame };

enum class FrameSystem {
  // --- Events: the platform's events become this frame's input --------------------------------
  PlatformEvents,   // reads SDL's queue (or the headless feed); writes Input's raw events,
                    //   the window size, visibility and the quit request
  AdMediation,      // reads the clock; writes the local ad layer's loads and callbacks into
                    //   the service queue (before the queue runs, so they arrive this frame)
  InputFrame,       // reads the raw events; writes Input's pointers, keys, wheel and text
  ServiceDelivery,  // reads the service queue; runs the services' callbacks (game code)
  UiPointerRoute,   // reads Input's pointers; writes the UI event system (presses, clicks)

  // --- Fixed step, once per step --------------------------------------------------------------
  FixedStepRoutines,    // resumes routines waiting for a fixed step (component state)
  FixedStepComponents,  // OnFixedStep of active components (component state)
  AsyncLoads,           // reads finished background loads; writes their results (callbacks)
  Contacts,             // reads trigger volumes' transforms; finds contact begins, delivers
                        //   OnContact in a stable order (component state, Destroy marks)

  // --- Frame: the game's own code -----------------------------------------------------------
  FirstFrames,      // OnFirstFrame of components enabled since the last frame
  ComponentFrames,  // OnFrame of every active component
  FrameRoutines,    // resumes routines waiting on seconds, real seconds, frames or routines

  // --- Animate: what moves by itself -----------------------------------------------------------
  Navigation,  // reads agents' destinations; writes agents' transforms (crowd movement)
  Tweens,      // reads the clocks; writes tweened values (transforms, colours, fills)
  Animators,   // reads the clocks and clips; writes poses, fires end-of-clip events
               //   (after the tweens: code tweens see this frame's poses next frame)
  Particles,   // reads the clocks and emitters' transforms; writes particles

  // --- Layout and render ------------------------------------------------------------------------
  UiClear,     // empties the UI draw list of the last frame
  UiLayout,    // reads canvases and rect transforms; writes rects and the UI draw list
  FpsOverlay,  // reads frame times; appends the counter to the UI draw list (over all)
  Render,      // reads the scene, cameras and the UI draw list; draws to the window

  // --- End of frame ------------------------------------------------------------------------------
  RemoveDestroyed,  // removes objects destroyed during the frame, with their children,
                    //   components, routines and tweens; releases their handles

  Count
};

struct FrameSlot {
  FrameSystem system;
  Phase phase;
  const char* name;  // for messages: "tweens", "contacts"...
};

// The frame's systems, in the order they run. FrameSystemsTest checks it lists each system once.
inline constexpr FrameSlot kFrameOrder[] = {
    {FrameSystem::PlatformEvents, Phase::Events, "platform events"},
    {FrameSystem::AdMediation, Phase::Events, "ad mediation"},
    {FrameSystem::InputFrame, Phase::Events, "input"},
    {FrameSystem::ServiceDelivery, Phase::Events, "service delivery"},
    {FrameSystem::UiPointerRoute, Phase::Events, "UI pointer routing"},
    {FrameSystem::FixedStepRoutines, Phase::FixedStep, "fixed-step routines"},
    {FrameSystem::FixedStepComponents, Phase::FixedStep, "fixed-step components"},
    {FrameSystem::AsyncLoads, Phase::FixedStep, "asynchronous loads"},
    {FrameSystem::Contacts, Phase::FixedStep, "contacts"},
    {FrameSystem::FirstFrames, Phase::Frame, "first frames"},
    {FrameSystem::ComponentFrames, Phase::Frame, "component frames"},
    {FrameSystem::FrameRoutines, Phase::Frame, "routines"},
    {FrameSystem::Navigation, Phase::Animate, "navigation"},
    {FrameSystem::Tweens, Phase::Animate, "tweens"},
    {FrameSystem::Animators, Phase::Animate, "animators"},
    {FrameSystem::Particles, Phase::Animate, "particles"},
    {FrameSystem::UiClear, Phase::Layout, "UI clear"},
    {FrameSystem::UiLayout, Phase::Layout, "UI layout"},
    {FrameSystem::FpsOverlay, Phase::Layout, "frame-rate overlay"},
    {FrameSystem::Render, Phase::Render, "render"},
    {FrameSystem::RemoveDestroyed, Phase::EndOfFrame, "removal of destroyed objects"},
};

inline constexpr size_t kFrameSystemCount = static_cast<size_t>(FrameSystem::Count);

}  // namespace engine
