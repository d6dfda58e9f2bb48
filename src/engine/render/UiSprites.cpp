/*
 * Holds the table that describes each generated UI sprite: its path, pixel size, nine-slice border
 * and a function that paints it by layering shapes, later fills over earlier ones. Shapes use
 * frame units in which the shorter side of the sprite is 1, so the 64 × 32 bar is 2 units wide and
 * the needle about 6.8 high. Borders are in pixels, so a change of size or corner radius needs the
 * border checked too.
 */
#include "engine/render/UiSprites.h"

#include "engine/render/IconPainter.h"

namespace engine {
namespace {

using P = IconPainter;

const Color kWhite(1.0f);

// The needle in a 32 × 218 sprite (frame units: x 0..1, y 0..6.8 downwards): a tapering blade
// with a rounded point on a round foot whose centre is 8 % above the bottom, the point it turns
// about.
P::Shape Needle() {
  // The circles round off the blade's flat ends. The foot's centre is at 6.27 of 218 / 32 = 6.81,
  // or 92 % of the height; moving it moves the point the needle must turn about.
  return P::Union({P::Polygon({{0.38f, 0.4f}, {0.62f, 0.4f}, {0.88f, 6.2f}, {0.12f, 6.2f}}),
                   P::Circle({0.5f, 0.42f}, 0.13f), P::Circle({0.5f, 6.27f}, 0.44f)});
}

}  // namespace

const std::vector<UiSprites::Recipe>& UiSprites::Recipes() {
  // Built once, on the first call, so the returned reference stays valid between calls.
  static const std::vector<Recipe> recipes = {
      {"Sprites/UI/Button",
       96,
       104,
       {36, 36, 36, 44},
       [](P& p) {
         // The lip (a darker copy of the face, lower) gives the pressable look.
         p.Fill(P::Box({0.5f, 0.6f}, {0.49f, 0.475f}, 0.3f), Color(0.7f, 0.7f, 0.75f, 1));
         // The face ends at y 0.93 and the lip at 1.075, which leaves about 14 pixels of lip
         // showing. The bottom border of 44 takes in both the lip and the face's lower corners, so
         // neither is stretched.
         p.Fill(P::Box({0.5f, 0.47f}, {0.49f, 0.46f}, 0.3f), kWhite);
       }},
      {"Sprites/UI/Panel",
       96,
       96,
       {36, 36, 36, 36},
       [](P& p) {
         p.Fill(P::Box({0.5f, 0.5f}, {0.49f, 0.49f}, 0.33f), Color(0.86f, 0.88f, 0.93f, 1));
         p.Fill(P::Box({0.5f, 0.48f}, {0.45f, 0.45f}, 0.3f), kWhite);
       }},
      {"Sprites/UI/Bar",
       64,
       32,
       {16, 15, 16, 15},
       [](P& p) {
         // The radius equals the half height, which makes the ends half circles. They reach 0.96 *
         // 32 = 31 pixels down but under 16 across, inside the side borders.
         p.Fill(P::Box({1.0f, 0.5f}, {0.98f, 0.47f}, 0.47f), kWhite);
       }},
      {"Sprites/UI/Circle",
       128,
       128,
       {0, 0, 0, 0},
       [](P& p) {
         p.Fill(P::Circle({0.5f, 0.5f}, 0.49f), kWhite);
       }},
      {"Sprites/UI/Ring",
       128,
       128,
       {0, 0, 0, 0},
       [](P& p) {
         p.Fill(P::Ring({0.5f, 0.5f}, 0.44f, 0.05f), kWhite);
       }},
      {"Sprites/UI/Glow",
       128,
       128,
       {0, 0, 0, 0},
       [](P& p) {
         // Radii grow from 0.06 to 0.48: the centre lies under all eight faint discs and the rim
         // under one, so the glow fades outwards.
         for (int i = 0; i < 8; ++i) {
           p.Fill(P::Circle({0.5f, 0.5f}, 0.06f * (i + 1)), Color(1, 1, 1, 0.11f), 0.08f);
         }
       }},
      {"Sprites/UI/Shadow",
       96,
       96,
       {40, 40, 40, 40},
       [](P& p) {
         p.Fill(P::Box({0.5f, 0.5f}, {0.3f, 0.3f}, 0.2f), Color(0, 0, 0, 0.5f), 0.3f);
       }},
      {"Sprites/UI/Rays",
       256,
       256,
       {0, 0, 0, 0},
       [](P& p) {
         std::vector<P::Shape> rays;
         for (int i = 0; i < 12; ++i) {
           // Twelve wedges 30 degrees apart fill the circle, each about 14 degrees wide, with a
           // gap between neighbours.
           rays.push_back(P::Rotate(P::Polygon({{0.5f, 0.5f}, {0.44f, 0.0f}, {0.56f, 0.0f}}),
                                    {0.5f, 0.5f}, i * 30.0f));
         }
         const P::Shape all = P::Intersect(P::Union(rays), P::Circle({0.5f, 0.5f}, 0.49f));
         p.Fill(all, Color(1, 1, 1, 0.55f), 0.01f);
         p.Fill(P::Intersect(all, P::Circle({0.5f, 0.5f}, 0.3f)), Color(1, 1, 1, 0.3f), 0.2f);
       }},
      {"Sprites/UI/Needle", 32, 218, {0, 0, 0, 0}, [](P& p) { p.Fill(Needle(), kWhite); }},
      {"Sprites/UI/NeedleTip",
       32,
       218,
       {0, 0, 0, 0},
       [](P& p) {
         // The box keeps only y below 1.9, the top 61 pixels or so. Size and shape match the full
         // needle, so the same rectangle and turn line the two up.
         p.Fill(P::Intersect(Needle(), P::Box({0.5f, 0.0f}, {1.0f, 1.9f})), kWhite);
       }},
      {"Sprites/UI/White",
       4,
       4,
       {0, 0, 0, 0},
       [](P& p) {
         // The box reaches past the frame on each side, so no edge falls inside the sprite.
         p.Fill(P::Box({0.5f, 0.5f}, {1, 1}), kWhite);
       }},
  };
  return recipes;
}

}  // namespace engine
