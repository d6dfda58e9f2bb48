#include "engine/render/ShaderSources.h"

#include <string>

namespace engine::shaders {

// What both mesh vertex programs take: the shape's vertex and, per instance, the model matrix
// and the colour.
const char* const kMeshVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
)";

const char* const kMeshVertexMain = R"(
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vLocal;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * aNormal;
  vColor = iColor;
  vLocal = aPosition.xz * 2.0;
  gl_Position = uViewProjection * world;
}
)";
const std::string meshVertex = std::string("#version 300 es") + kMeshVertexInputs + kMeshVertexMain;
const char* const kMeshVertex = meshVertex.c_str();

// The lit shading, shared by the per-pixel and the per-vertex programs: sun, sky-and-ground
// ambient, a soft rim and a touch of shine, with its powers as products or through pow() when
// EXACT_POWERS is defined (the renderer's plain settings); then distance fog.
const char* const kShadingBody = R"(
uniform float uLit;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
// From the four cosines that light a point: its normal with the way toward the sun, with up,
// with the way toward the eye, and with the halfway between those two.
vec3 ShadeLit(vec3 color, float sun, float upward, float facing, float towardHalf) {
  vec3 ambient = mix(uAmbientGround, uAmbientSky, upward * 0.5 + 0.5);
#ifdef EXACT_POWERS
  float rim = pow(1.0 - max(facing, 0.0), 3.0);
  float shine = pow(max(towardHalf, 0.0), 24.0) * 0.12;
#else
  float edge = 1.0 - max(facing, 0.0);
  float rim = edge * edge * edge;
  float s2 = max(towardHalf, 0.0);
  s2 *= s2;
  float s8 = s2 * s2;
  s8 *= s8;
  float shine = s8 * s8 * s8 * 0.12;  // the 24th power
#endif
  return color * (ambient + uLightColor * max(sun, 0.0)) + uAmbientSky * rim * 0.18 +
         uLightColor * shine;
}
vec3 Shade(vec3 color, vec3 normal, vec3 world) {
  if (uLit < 0.5) return color;
  vec3 n = normalize(normal);
  vec3 toEye = normalize(uCameraPosition - world);
  vec3 halfway = normalize(toEye - uLightDirection);
  return ShadeLit(color, dot(n, -uLightDirection), n.y, dot(n, toEye), dot(n, halfway));
}
float FogAt(vec3 world) {
  return clamp((distance(world, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0,
               1.0);
}
vec3 Fogged(vec3 color, vec3 world) {
  return mix(color, uFogColor, FogAt(world));
}
)";

// What the per-pixel programs receive from the mesh vertex program.
const char* const kMeshVaryings = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vLocal;
out vec4 outColor;
)";

const char* const kMeshFragmentMain = R"(
void main() {
  outColor = vec4(Fogged(Shade(vColor.rgb, vNormal, vWorld), vWorld), vColor.a);
}
)";

// Shaded at the corners and blended across: for shapes a few pixels high, where a software
// rasteriser would otherwise spend most of a frame on the same light over and over.
const char* const kMeshVertexLitMain = R"(
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 shaded = Shade(iColor.rgb, mat3(model) * aNormal, world.xyz);
  vColor = vec4(Fogged(shaded, world.xyz), iColor.a);
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshVertexLitFragmentSource = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() {
  outColor = vColor;
}
)";

// The cut-outs. A ball's or a capsule's square faces the camera and comes with its axes as
// the instance's first three columns (across, along, out toward the camera). Its corners are
// turned into radii from its middle: a capsule's square is two radii wide and longer by its
// straight part as seen, vStraight radii each way (none for a ball). A pixel shows the front of
// the first ball of radius one that its ray meets: for a ball the ball itself, for a capsule
// the one around the point of its axis that the ray meets first (on the straight part, where
// the axis leans toward the camera by vLean, that ball lies further along than the pixel: its
// front there is the cylinder's); outside them it is dropped. The ways toward the sun, up,
// toward the eye and halfway are put in the square's axes once per shape, from its middle, as
// they hardly change across a few pixels; so are its colour and its fog. The straight part
// rides in the second column's last value and the lean in the third's: the square is placed
// from the columns' first three values and its middle, so that those two are free. What a
// shape hands its pixels is packed four values to a slot: a software rasteriser stores each
// slot with every triangle it sorts into the screen's tiles.
const char* const kCutOutVertexMain = R"(
out vec2 vLocal;
flat out vec4 vSunStraight;  // the way toward the sun, and the straight part
flat out vec4 vUpLean;       // up, and the lean
flat out vec4 vEyeFog;       // the way toward the eye, and the fog
flat out vec4 vHalfAlpha;    // halfway between the last two ways, and the colour's alpha
flat out vec3 vColor;
void main() {
  mat3 square = mat3(iModel0.xyz, iModel1.xyz, iModel2.xyz);
  mat3 axes = mat3(normalize(iModel0.xyz), normalize(iModel1.xyz), normalize(iModel2.xyz));
  vec3 toEye = normalize(uCameraPosition - iModel3.xyz);
  float straight = iModel1.w;
  // a row vector times the axes: its coordinates in them
  vSunStraight = vec4(-uLightDirection * axes, straight);
  vUpLean = vec4(vec3(0.0, 1.0, 0.0) * axes, iModel2.w);
  vEyeFog = vec4(toEye * axes, FogAt(iModel3.xyz));
  vHalfAlpha = vec4(normalize(toEye - uLightDirection) * axes, iColor.a);
  vColor = iColor.rgb;
  vLocal = aPosition.xy * vec2(2.0, 2.0 * (1.0 + straight));
  gl_Position = uViewProjection * vec4(square * aPosition + iModel3.xyz, 1.0);
}
)";

const char* const kCutOutFragmentMain = R"(
in vec2 vLocal;
flat in vec4 vSunStraight;
flat in vec4 vUpLean;
flat in vec4 vEyeFog;
flat in vec4 vHalfAlpha;
flat in vec3 vColor;
out vec4 outColor;
void main() {
  vec2 p = vLocal;
  float straight = vSunStraight.w;
  float across = sqrt(max(1.0 - p.x * p.x, 0.0));
  p.y -= clamp(p.y + vUpLean.w * across, -straight, straight);
  float r2 = dot(p, p);
  if (r2 > 1.0) discard;
  vec3 n = vec3(p, sqrt(1.0 - r2));
  vec3 shaded = ShadeLit(vColor, dot(n, vSunStraight.xyz), dot(n, vUpLean.xyz),
                         dot(n, vEyeFog.xyz), dot(n, vHalfAlpha.xyz));
  outColor = vec4(mix(shaded, uFogColor, vEyeFog.w), vHalfAlpha.a);
}
)";

// The light's uniforms are declared at the pixel shader's precision, as both stages use them.
const std::string cutOutVertex = std::string("#version 300 es\nprecision mediump float;\n") +
                                 kShadingBody + "precision highp float;\n" + kMeshVertexInputs +
                                 kCutOutVertexMain;
const std::string cutOutFragment =
    std::string("#version 300 es\nprecision mediump float;\n") + kShadingBody + kCutOutFragmentMain;
const char* const kCutOutVertex = cutOutVertex.c_str();
const char* const kCutOutFragment = cutOutFragment.c_str();

const std::string meshFragment = std::string("#version 300 es\nprecision mediump float;\n") +
                                 kShadingBody + kMeshVaryings + kMeshFragmentMain;
const std::string meshFragmentPowers =
    std::string("#version 300 es\n#define EXACT_POWERS\nprecision mediump float;\n") +
    kShadingBody + kMeshVaryings + kMeshFragmentMain;
const std::string meshVertexLit =
    std::string("#version 300 es") + kMeshVertexInputs + kShadingBody + kMeshVertexLitMain;
const char* const kMeshFragment = meshFragment.c_str();
const char* const kMeshFragmentPowers = meshFragmentPowers.c_str();
const char* const kMeshVertexLit = meshVertexLit.c_str();
const char* const kMeshVertexLitFragment = kMeshVertexLitFragmentSource;

const char* const kBlobFragmentMain = R"(
void main() {
  float r = length(vLocal);
  float a = (1.0 - smoothstep(0.25, 1.0, r)) * vColor.a;
  outColor = vec4(vColor.rgb, a);
}
)";
const std::string blobFragment =
    std::string("#version 300 es\nprecision mediump float;") + kMeshVaryings + kBlobFragmentMain;
const char* const kBlobFragment = blobFragment.c_str();

// The points of the near and far planes under each corner are linear across the screen: the
// vertices unproject them, each pixel only divides.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec4 vNear;
out vec4 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNear = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec4 vNear;
in vec4 vFar;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 outColor;
void main() {
  vec3 direction = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  float up = max(direction.y, 0.0);
  outColor = vec4(mix(uSkyHorizon, uSkyTop, pow(up, 0.55)), 1.0);
}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Colours come in straight and leave premultiplied (blending is one, one-minus-source-alpha).
// Each kind of UI quad has a program of its own, so that a pixel pays only for its kind's
// shading (a software rasteriser runs every side of a branch).

// Sprites: a premultiplied texture, tinted.
const char* const kUiSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  outColor = texture(uTexture, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// Rounded rectangles: vUv is the pixel offset from the centre, vParams.xyz the half size and
// the corner radius.
const char* const kUiRectFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
out vec4 outColor;
void main() {
  vec2 q = abs(vUv) - vParams.xy + vec2(vParams.z);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
  float aa = max(fwidth(d), 0.0001);
  float a = clamp(0.5 - d / aa, 0.0, 1.0) * vColor.a;
  outColor = vec4(vColor.rgb * a, a);
}
)";

// Distance-field text: vParams.x the outline in field units, vParams.y a dilation for shadows.
const char* const kUiTextFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
uniform sampler2D uFont;
out vec4 outColor;
void main() {
  float field = texture(uFont, vUv).r + vParams.y;
  float w = max(fwidth(field) * 0.6, 0.004);
  float fill = smoothstep(0.5 - w, 0.5 + w, field);
  float edge = 0.5 - vParams.x;
  float outer = vParams.x > 0.0 ? smoothstep(edge - w, edge + w, field) : fill;
  vec3 rgb = mix(vOutline.rgb, vColor.rgb, fill);
  float a = outer * mix(vOutline.a, vColor.a, fill);
  outColor = vec4(rgb * a, a);
}
)";

}  // namespace engine::shaders
