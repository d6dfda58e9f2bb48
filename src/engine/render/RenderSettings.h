// RenderSettings: how the renderer spends the GPU's time on a frame.
//
// The defaults suit every device: multisampling where the GPU does it cheaply (not on a
// software rasteriser, where it multiplies the fragment work), resolved straight into the
// window; round shapes that cover few pixels drawn with fewer triangles and lit at their
// corners rather than at every pixel; the lit shading's powers as products; opaque shapes from near
// to far so that hidden pixels are rejected before they are shaded; a scene that stays exactly as
// it was (a menu over a still stage) drawn once and its picture copied into the frames that follow;
// and where nothing multisamples, the part of a scene that has stood still for a while (a battle's
// stage) drawn once and kept, colour and depth, with only what moves drawn over it each frame.
// Plain() is every sample, full detail, exact powers and the scene drawn every frame into a target
// of its own, resolved into a second one and copied to the window: the benchmarks' baseline.
#pragma once

namespace engine {

struct RenderSettings {
  enum class Samples { WhereCheap, Always };
  Samples samples = Samples::WhereCheap;
  bool resolveIntoWindow = true;  // false: the scene's own target, a second one, then a copy
  bool detailBySize = true;       // lower-detail meshes for shapes small on the screen
  bool smallLitPerVertex = true;  // and those shaded per vertex (with detailBySize only)
  bool cheapPowers = true;        // the lit shading's powers as products
  bool nearToFar = true;          // opaque shapes sorted from near to far within a batch
  bool keepStillScene = true;     // a scene unchanged since the last frame is not drawn again
  bool keepStillPart = true;      // without samples: its still shapes are kept as a picture

  static RenderSettings Plain() {
    return {Samples::Always, false, false, false, false, false, false, false};
  }
  bool operator==(const RenderSettings&) const = default;
};

}  // namespace engine
