// IconPainter: paints anti-aliased vector shapes into an image, for the game's generated icons
// and UI sprites.
//
// A shape is a signed distance function: negative inside, in the units of the painter's frame
// (the shorter side of the target rectangle is 1, y down; a square spans 0..1 both ways). The
// painter keeps pixels premultiplied by alpha, as the renderer draws them. `Badge` gives every icon
// the same look: a soft drop shadow, a darker outline, a top-lit gradient body and a glossy
// highlight.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Image.h"

namespace engine {

class IconPainter {
 public:
  using Shape = std::function<float(glm::vec2)>;

  // Paints into `image` inside the pixel rectangle (x, y, width × height).
  IconPainter(Image& image, int x, int y, int width, int height);

  // Flat or vertically graded fill; `softness` widens the edge (frame units) for shadows.
  void Fill(const Shape& shape, Color color, float softness = 0.0f);
  void FillGradient(const Shape& shape, Color top, Color bottom, float y0, float y1);
  // The house style: shadow, outline, graded body and gloss.
  void Badge(const Shape& shape, Color base, float outline = 0.035f);
  // Painted detail on top of a badge: an outlined flat fill.
  void Detail(const Shape& shape, Color color, Color outlineColor, float outline = 0.0f);

  // Shapes.
  static Shape Circle(glm::vec2 center, float radius);
  static Shape Ellipse(glm::vec2 center, glm::vec2 radii);
  static Shape Box(glm::vec2 center, glm::vec2 halfSize, float cornerRadius = 0.0f);
  static Shape Segment(glm::vec2 a, glm::vec2 b, float radius);  // a capsule
  static Shape Polygon(std::vector<glm::vec2> points);
  static Shape Star(glm::vec2 center, float outer, float inner, int points, float degrees = 0);
  static Shape Ring(glm::vec2 center, float radius, float halfWidth);
  // Part of a ring from one angle to another (degrees, 0 = +x, clockwise on screen).
  static Shape Arc(glm::vec2 center, float radius, float halfWidth, float fromDeg, float toDeg);
  static Shape Heart(glm::vec2 center, float size);

  // Combinations.
  static Shape Union(Shape a, Shape b);
  static Shape Union(std::vector<Shape> shapes);
  static Shape Subtract(Shape a, Shape b);  // a without b
  static Shape Intersect(Shape a, Shape b);
  static Shape Grow(Shape a, float amount);  // negative shrinks
  static Shape Move(Shape a, glm::vec2 offset);
  static Shape Rotate(Shape a, glm::vec2 center, float degrees);

  static Color Lighter(Color c, float amount);  // towards white
  static Color Darker(Color c, float amount);   // towards black

 private:
  // Calls coverage(p, pixelsPerUnit) for the pixels within `reach` of `bound`.
  template <class CoverageFn>
  void Paint(const Shape& bound, float reach, CoverageFn coverage);
  void Blend(uint8_t* pixel, Color color, float coverage);

  Image& image_;
  int x_, y_, width_, height_;
};

}  // namespace engine
