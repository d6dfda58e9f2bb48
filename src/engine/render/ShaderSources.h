// ShaderSources: the GLSL ES 3.00 programs of the renderer.
//
//   mesh     lit or flat shapes, one instance per object (model matrix and colour per instance);
//            sun, sky-and-ground ambient, a soft rim and distance fog, shaded per pixel, or
//            per vertex for shapes small on the screen
//   cut-out  a lit ball's and a lit capsule's speck: a square trimmed to the shape's outline
//            and lit at every pixel as its front
//   blob     the soft round shadows under objects
//   sky      the background gradient
//   ui       screen and world UI: sprites, rounded rectangles and distance-field text, one
//            fragment program for each
#pragma once

namespace engine::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kMeshFragmentPowers;  // the same through pow()
extern const char* const kMeshVertexLit;       // the same light, shaded at the corners
extern const char* const kMeshVertexLitFragment;
extern const char* const kCutOutVertex;
extern const char* const kCutOutFragment;
extern const char* const kBlobFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiSpriteFragment;
extern const char* const kUiRectFragment;
extern const char* const kUiTextFragment;

}  // namespace engine::shaders
