/*
 * Paints shapes given as distance functions, pixel by pixel, into one rectangle of an image. The
 * shape makers return closures, and the combinations wrap other closures, so an icon is a tree of
 * functions evaluated at a point. Fill, FillGradient and Badge hand Paint a function giving a
 * colour and a coverage; Paint skips far tiles, calls it at pixel centres and passes the result to
 * Blend. Shapes work in frame units, so distances are multiplied by `scale` before Coverage, which
 * works in pixels.
 */
#include "engine/render/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

float Length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// A linear ramp centred on the edge: half a pixel inside gives 1, the edge itself 0.5, half a
// pixel outside 0. A softness of 4 pixels gives 0.25 one pixel outside. The floor of 1 keeps hard
// edges anti-aliased.
float Coverage(float distancePixels, float softnessPixels) {
  const float w = std::max(softnessPixels, 1.0f);
  return std::clamp(0.5f - distancePixels / w, 0.0f, 1.0f);
}

glm::vec2 RotatePoint(glm::vec2 p, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

IconPainter::IconPainter(Image& image, int x, int y, int width, int height)
    : image_(image), x_(x), y_(y), width_(width), height_(height) {}

template <class CoverageFn>
void IconPainter::Paint(const Shape& bound, float reach, CoverageFn coverage) {
  const float scale = static_cast<float>(std::min(width_, height_));
  // Tiles whose centre lies farther outside `bound` than the tile's reach paint nothing. The
  // shapes' distances never overestimate, so no covered pixel is skipped.
  constexpr int kTile = 8;
  // Half a tile's diagonal, rounded up a little: 8 * 0.7072 / 64 is about 0.088 for a 64-pixel
  // frame.
  const float tileRadius = kTile * 0.7072f / scale;
  for (int ty = 0; ty < height_; ty += kTile) {
    for (int tx = 0; tx < width_; tx += kTile) {
      const glm::vec2 centre((tx + kTile * 0.5f) / scale, (ty + kTile * 0.5f) / scale);
      if (bound(centre) > tileRadius + reach + 1.5f / scale) continue;
      for (int py = ty; py < std::min(ty + kTile, height_); ++py) {
        for (int px = tx; px < std::min(tx + kTile, width_); ++px) {
          const glm::vec2 p((px + 0.5f) / scale, (py + 0.5f) / scale);
          const auto [color, cover] = coverage(p, scale);
          if (cover > 0.0f) Blend(image_.At(x_ + px, y_ + py), color, cover);
        }
      }
    }
  }
}

void IconPainter::Blend(uint8_t* pixel, Color color, float coverage) {
  // `color` comes with straight alpha and is multiplied here, while the stored pixel already is
  // premultiplied and is only scaled by what shows through. White at half coverage over a clear
  // pixel stores 128 in all four channels.
  const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
  for (int c = 0; c < 3; ++c) {
    const float dst = pixel[c] / 255.0f;
    pixel[c] = static_cast<uint8_t>(std::lround((color[c] * a + dst * (1 - a)) * 255.0f));
  }
  const float dstA = pixel[3] / 255.0f;
  pixel[3] = static_cast<uint8_t>(std::lround((a + dstA * (1 - a)) * 255.0f));
}

void IconPainter::Fill(const Shape& shape, Color color, float softness) {
  // Half of the soft ramp lies outside the shape, so Paint needs the softness as its reach.
  Paint(shape, softness, [&](glm::vec2 p, float scale) {
    return std::pair{color, Coverage(shape(p) * scale, softness * scale)};
  });
}

void IconPainter::FillGradient(const Shape& shape, Color top, Color bottom, float y0, float y1) {
  Paint(shape, 0.0f, [&](glm::vec2 p, float scale) {
    // The floor avoids a division by zero when y0 equals y1.
    const float t = std::clamp((p.y - y0) / std::max(y1 - y0, 1e-4f), 0.0f, 1.0f);
    return std::pair{glm::mix(top, bottom, t), Coverage(shape(p) * scale, 0.0f)};
  });
}

void IconPainter::Badge(const Shape& shape, Color base, float outline) {
  // The shape's vertical extent, for the gradient and the gloss.
  float top = 1.0f, bottom = 0.0f;
  // Samples a 65 by 65 grid over the unit square. A shape that no sample hits leaves top at 1 and
  // bottom at 0, and the 0.05 floor below keeps the height positive.
  for (int iy = 0; iy <= 64; ++iy) {
    for (int ix = 0; ix <= 64; ++ix) {
      const glm::vec2 p(ix / 64.0f, iy / 64.0f);
      if (shape(p) < 0.0f) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
      }
    }
  }
  const float height = std::max(bottom - top, 0.05f);
  const Color edge = Darker(base, 0.5f);
  const Color shadow(0.05f, 0.08f, 0.2f, 0.35f);
  const glm::vec2 shadowOffset(0.0f, 0.035f);
  const glm::vec2 glossLift(0.0f, -height * 0.42f);
  // Paint culls by the bare shape, so the reach must cover the outline, the shadow's shift and its
  // blur: 0.035 + 0.035 + 0.04 = 0.11 with the default outline. Less would cut the shadow off at
  // tile borders.
  const float reach = outline + glm::length(shadowOffset) + 0.04f;
  Paint(shape, reach, [&](glm::vec2 p, float scale) {
    // Composite the layers for this pixel: shadow, outline, body, gloss.
    Color out(0.0f);
    // `out` gathers premultiplied colour, so the layers must be added from back to front.
    const auto over = [&out](Color c, float cover) {
      const float a = c.a * cover;
      out = Color(glm::vec3(c) * a + glm::vec3(out) * (1 - a), a + out.a * (1 - a));
    };
    const float d = shape(p);
    over(shadow, Coverage((shape(p - shadowOffset) - outline) * scale, 0.04f * scale));
    over(edge, Coverage((d - outline) * scale, 0.0f));
    const float t = std::clamp((p.y - top) / height, 0.0f, 1.0f);
    // The base colour is reached at 55% of the height; above it the body lightens by up to 35%,
    // below it darkens by up to 12%.
    const Color body = t < 0.55f ? glm::mix(Lighter(base, 0.35f), base, t / 0.55f)
                                 : glm::mix(base, Darker(base, 0.12f), (t - 0.55f) / 0.45f);
    over(body, Coverage(d * scale, 0.0f));
    // The larger distance intersects the shape with a copy of itself lifted by 42% of its height,
    // both shrunk by 0.03, which leaves the highlight on the upper part.
    const float gloss = std::max(d + 0.03f, shape(p - glossLift) + 0.03f);
    over(Color(1, 1, 1, 0.28f), Coverage(gloss * scale, 0.0f));
    if (out.a <= 0.0f) return std::pair{Color(0.0f), 0.0f};
    // Blend multiplies by alpha again, so the colour is divided back here. Coverage is 1 because
    // the alpha already holds it.
    return std::pair{Color(glm::vec3(out) / out.a, out.a), 1.0f};
  });
}

void IconPainter::Detail(const Shape& shape, Color color, Color outlineColor, float outline) {
  // The grown shape goes first; the fill then covers all but its rim.
  if (outline > 0.0f) Fill(Grow(shape, outline), outlineColor);
  Fill(shape, color);
}

IconPainter::Shape IconPainter::Circle(glm::vec2 center, float radius) {
  const float cx = center.x, cy = center.y;
  return [=](glm::vec2 p) { return Length(p.x - cx, p.y - cy) - radius; };
}

IconPainter::Shape IconPainter::Ellipse(glm::vec2 center, glm::vec2 radii) {
  // A scaled circle: close enough to a true distance for the mild ellipses of the icons.
  const float k = std::min(radii.x, radii.y);
  return [=](glm::vec2 p) { return (glm::length((p - center) / radii) - 1.0f) * k; };
}

IconPainter::Shape IconPainter::Box(glm::vec2 center, glm::vec2 halfSize, float cornerRadius) {
  const float cx = center.x, cy = center.y;
  // The core shrinks by the corner radius, which the distance gives back, so the outer size stays
  // `halfSize`. With a half width of 0.4 and a radius of 0.1, a point 0.5 to the right of the
  // centre is 0.5 - 0.3 - 0.1 = 0.1 outside. The radius must not exceed the smaller half size.
  const float hx = halfSize.x - cornerRadius, hy = halfSize.y - cornerRadius;
  return [=](glm::vec2 p) {
    const float qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           cornerRadius;
  };
}

IconPainter::Shape IconPainter::Segment(glm::vec2 a, glm::vec2 b, float radius) {
  const float ax = a.x, ay = a.y, bax = b.x - a.x, bay = b.y - a.y;
  // The floor lets equal end points give a plain circle.
  const float baba = std::max(bax * bax + bay * bay, 1e-8f);
  return [=](glm::vec2 p) {
    const float pax = p.x - ax, pay = p.y - ay;
    const float h = std::clamp((pax * bax + pay * bay) / baba, 0.0f, 1.0f);
    return Length(pax - bax * h, pay - bay * h) - radius;
  };
}

// Finds the nearest edge by squared distance and takes one root at the end. It needs at least one
// point, and neighbouring points, the last and first included, must differ because an edge's
// squared length is a divisor.
IconPainter::Shape IconPainter::Polygon(std::vector<glm::vec2> points) {
  std::vector<float> v;  // x, y pairs: plain floats keep this loop fast in debug builds
  for (const glm::vec2& p : points) v.insert(v.end(), {p.x, p.y});
  return [v = std::move(v)](glm::vec2 p) {
    const size_t n = v.size() / 2;
    float d = (p.x - v[0]) * (p.x - v[0]) + (p.y - v[1]) * (p.y - v[1]);
    float sign = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      const float vix = v[2 * i], viy = v[2 * i + 1], vjx = v[2 * j], vjy = v[2 * j + 1];
      const float ex = vjx - vix, ey = vjy - viy, wx = p.x - vix, wy = p.y - viy;
      const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      const float bx = wx - ex * t, by = wy - ey * t;
      d = std::min(d, bx * bx + by * by);
      const bool c1 = p.y >= viy, c2 = p.y<vjy, c3 = ex * wy> ey * wx;
      // Each edge crossed by a horizontal line from the point flips the sign, so either winding
      // works. The >= and < pair counts a corner shared by two edges once.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
  };
}

IconPainter::Shape IconPainter::Star(glm::vec2 center, float outer, float inner, int points,
                                     float degrees) {
  std::vector<glm::vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // The -90 points the first tip up, as y runs down. Five points make 10 corners, 36 degrees
    // apart, alternating between the radii.
    const float angle = (degrees - 90.0f) * std::numbers::pi_v<float> / 180.0f +
                        i * std::numbers::pi_v<float> / points;
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back(center + r * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return Polygon(std::move(v));
}

IconPainter::Shape IconPainter::Ring(glm::vec2 center, float radius, float halfWidth) {
  return [=](glm::vec2 p) { return std::abs(glm::length(p - center) - radius) - halfWidth; };
}

IconPainter::Shape IconPainter::Arc(glm::vec2 center, float radius, float halfWidth, float fromDeg,
                                    float toDeg) {
  const float toRad = std::numbers::pi_v<float> / 180.0f;
  const glm::vec2 a =
      center + radius * glm::vec2(std::cos(fromDeg * toRad), std::sin(fromDeg * toRad));
  const glm::vec2 b = center + radius * glm::vec2(std::cos(toDeg * toRad), std::sin(toDeg * toRad));
  return [=](glm::vec2 p) {
    // The angle is brought into the turn that starts at fromDeg, so toDeg must not be below
    // fromDeg. An arc from 300 to 420 sees a point at 30 degrees as 390, inside.
    float angle = std::atan2(p.y - center.y, p.x - center.x) / toRad;
    while (angle < fromDeg) angle += 360.0f;
    while (angle > fromDeg + 360.0f) angle -= 360.0f;
    if (angle <= toDeg) return std::abs(glm::length(p - center) - radius) - halfWidth;
    // Past the ends, the distance to the nearer end point gives round caps.
    return std::min(glm::length(p - a), glm::length(p - b)) - halfWidth;
  };
}

IconPainter::Shape IconPainter::Heart(glm::vec2 center, float size) {
  // Everything scales with r: the lobes reach 1.95 r to each side and the tip 2.05 r down, so
  // 0.585 and 0.615 for a size of 1.
  const float r = size * 0.3f;
  const Shape lobes = Union(Circle(center + glm::vec2(-r * 0.95f, -r * 0.55f), r),
                            Circle(center + glm::vec2(r * 0.95f, -r * 0.55f), r));
  const Shape point =
      Polygon({center + glm::vec2(-r * 1.85f, -r * 0.2f), center + glm::vec2(r * 1.85f, -r * 0.2f),
               center + glm::vec2(0.0f, r * 2.05f)});
  return Union(lobes, point);
}

IconPainter::Shape IconPainter::Union(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}

IconPainter::Shape IconPainter::Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](glm::vec2 p) {
    // An empty list stays at this large distance and so paints nothing.
    float d = 1e9f;
    for (const Shape& s : shapes) d = std::min(d, s(p));
    return d;
  };
}

IconPainter::Shape IconPainter::Subtract(Shape a, Shape b) {
  // Negating b swaps its inside and outside; the larger distance then keeps what is in a but not
  // in b.
  return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

IconPainter::Shape IconPainter::Intersect(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}

IconPainter::Shape IconPainter::Grow(Shape a, float amount) {
  return [=](glm::vec2 p) { return a(p) - amount; };
}

IconPainter::Shape IconPainter::Move(Shape a, glm::vec2 offset) {
  return [=](glm::vec2 p) { return a(p - offset); };
}

IconPainter::Shape IconPainter::Rotate(Shape a, glm::vec2 center, float degrees) {
  // The sampled point is turned back instead of the shape, hence the minus; positive degrees turn
  // the shape clockwise on screen.
  const float radians = -degrees * std::numbers::pi_v<float> / 180.0f;
  return [=](glm::vec2 p) { return a(center + RotatePoint(p - center, radians)); };
}

Color IconPainter::Lighter(Color c, float amount) {
  return Color(glm::mix(glm::vec3(c), glm::vec3(1.0f), amount), c.a);
}

Color IconPainter::Darker(Color c, float amount) {
  return Color(glm::vec3(c) * (1.0f - amount), c.a);
}

}  // namespace engine
