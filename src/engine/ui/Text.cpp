/*
 * Draws a string as placed runs of text and icons. Layout parses the tags into runs and has
 * TextLayout place them in the rectangle's size; Paint maps each run's origin through BlockToWorld
 * into paint space and sends it to the painter. The layout is built anew at each paint, so changed
 * fields show without a notice.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

LANEFALL_ENUM(TextAlign, {"TopLeft", TextAlign::TopLeft}, {"Top", TextAlign::Top},
              {"TopRight", TextAlign::TopRight}, {"Left", TextAlign::Left},
              {"Center", TextAlign::Center}, {"Right", TextAlign::Right},
              {"BottomLeft", TextAlign::BottomLeft}, {"Bottom", TextAlign::Bottom},
              {"BottomRight", TextAlign::BottomRight});

LANEFALL_COMPONENT(Text, AddGraphicFields(r)
                             .Field("text", &Text::text)
                             .Field("fontSize", &Text::fontSize)
                             .Field("alignment", &Text::alignment)
                             .Field("wrap", &Text::wrap)
                             .Field("richText", &Text::richText)
                             .Field("outline", &Text::outline)
                             .Field("outlineColor", &Text::outlineColor));

namespace {

// The returned function holds the painter by reference and must not outlive it. A 64 by 32 sprite
// at size 36 is 72 wide; an unknown index or a sprite without height counts as square.
TextLayout::SpriteWidth IconWidths(const UiPainter& painter) {
  return [&painter](int index, float size) {
    if (index < 0 || index >= painter.TextSpriteCount()) return size;
    const Sprite sprite = painter.TextSprite(index);
    if (sprite.size.y <= 0.0f) return size;
    return size * sprite.size.x / sprite.size.y;
  };
}

}  // namespace

TextBlock Text::Layout(const UiPainter& painter) const {
  const auto* rect = GetComponent<RectTransform>();
  // Without a rectangle the box is zero, so wrapping puts each word on its own line.
  const glm::vec2 box = rect ? rect->size() : glm::vec2(0.0f);
  const auto runs = RichText::Parse(text, fontSize, richText);
  return TextLayout::Build(runs, painter.DefaultFont(), IconWidths(painter), box, alignment, wrap);
}

glm::vec3 Text::BlockToWorld(glm::vec2 p) const {
  const auto* rect = GetComponent<RectTransform>();
  const glm::vec2 lo = rect ? rect->LocalMin() : glm::vec2(0.0f);
  const glm::vec2 hi = rect ? lo + rect->size() : glm::vec2(0.0f);
  // Block y runs down from the top edge while local y runs up, hence the subtraction from hi.y.
  return transform().TransformPoint({lo.x + p.x, hi.y - p.y, 0});
}

void Text::Paint(const PaintContext& ctx) {
  if (text.empty()) return;
  const Color c = ctx.Apply(color);
  if (c.a <= 0.0f) return;
  auto toPaint = [&](glm::vec2 p) { return ctx.ToPaint(BlockToWorld(p)); };
  // Layout is in canvas units, so run sizes, icon widths and the outline need this factor; origins
  // get theirs from ToPaint.
  const float scale = PaintScale(ctx);
  const TextBlock block = Layout(*ctx.painter);
  const Color outlineC = ctx.Apply(outlineColor);
  for (const PlacedRun& run : block.runs) {
    const glm::vec2 at = toPaint(run.origin);
    if (run.kind == TextRun::Kind::Text) {
      ctx.painter->DrawTextRun(run.text, at, run.size * scale, c, outline * scale, outlineC);
    } else if (run.sprite >= 0 && run.sprite < ctx.painter->TextSpriteCount()) {
      // Icons are tinted from white, so they take the context's tint and alpha but not the label's
      // colour. An index outside the painter's list keeps its space in the line and draws nothing.
      const Rect box{at.x, at.y, run.width * scale, run.size * scale};
      ctx.painter->DrawSprite(ctx.painter->TextSprite(run.sprite), box, ctx.Apply(Color(1.0f)),
                              false);
    }
  }
}

}  // namespace engine::ui
