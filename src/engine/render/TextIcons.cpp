/*
 * Draws the inline icons from code, as shapes in a unit frame where y grows downwards, instead of
 * reading images. A function per icon calls the painter, and later calls land on top, so the order
 * inside a function matters. The kIcons table pairs each function with its lookup name, and its
 * position there is the icon's index, which must agree with the constants in TextIcons. PaintIcon
 * goes from index to function, Find from name to index and Name back again, while Get asks UiAtlas
 * for the sprite.
 */
#include "engine/render/TextIcons.h"

#include <array>
#include <cmath>
#include <functional>

#include "engine/render/IconPainter.h"
#include "engine/render/UiAtlas.h"

namespace engine {
namespace {

using P = IconPainter;
using V = glm::vec2;

// The game's palette.
const Color kGold = Rgb(0xFFC42E);
const Color kRed = Rgb(0xFF4B5C);
const Color kBlue = Rgb(0x3AA0FF);
const Color kGreen = Rgb(0x4CD460);
const Color kPurple = Rgb(0xA46BFF);
const Color kOrange = Rgb(0xFF9330);
const Color kSteel = Rgb(0xD5DEEA);
const Color kWhite = Rgb(0xFFFFFF);
const Color kInk = Rgb(0x27365A);
const Color kBrown = Rgb(0xB86B3A);

using Painter = void (*)(P&);

void Heart(P& p) {
  p.Badge(P::Heart({0.5f, 0.5f}, 0.62f), kRed);
}

void Gem(P& p) {
  const P::Shape gem =
      P::Polygon({{0.28f, 0.22f}, {0.72f, 0.22f}, {0.9f, 0.42f}, {0.5f, 0.88f}, {0.1f, 0.42f}});
  p.Badge(gem, kBlue);
  p.Fill(P::Polygon({{0.1f, 0.42f}, {0.9f, 0.42f}, {0.5f, 0.88f}}), Color(0, 0.1f, 0.4f, 0.18f));
  p.Fill(P::Polygon({{0.34f, 0.42f}, {0.66f, 0.42f}, {0.5f, 0.84f}}), Color(1, 1, 1, 0.25f));
  p.Fill(P::Polygon({{0.3f, 0.24f}, {0.5f, 0.24f}, {0.38f, 0.4f}}), Color(1, 1, 1, 0.5f));
}

void Energy(P& p) {
  p.Badge(P::Polygon({{0.58f, 0.08f},
                      {0.22f, 0.56f},
                      {0.47f, 0.56f},
                      {0.38f, 0.92f},
                      {0.8f, 0.4f},
                      {0.54f, 0.4f}}),
          Rgb(0xFFD426));
}

void LevelStar(P& p) {
  // The centre sits at 0.53 because a star with one point up reaches 0.42 above its centre but
  // only 0.42 × cos 36° = 0.34 below it; the shift evens out the margins.
  p.Badge(P::Grow(P::Star({0.5f, 0.53f}, 0.42f, 0.2f, 5), 0.02f), kGold);
}

void Sword(P& p) {
  const P::Shape blade =
      P::Polygon({{0.78f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.22f}, {0.42f, 0.7f}, {0.3f, 0.58f}});
  p.Badge(blade, kSteel);
  // The guard lies along the blade's lower edge: both follow y = x + 0.28, so it covers the place
  // where the blade ends.
  p.Badge(P::Segment({0.24f, 0.52f}, {0.48f, 0.76f}, 0.05f), kGold);
  p.Badge(P::Segment({0.38f, 0.64f}, {0.16f, 0.86f}, 0.055f), kBrown);
  p.Badge(P::Circle({0.14f, 0.88f}, 0.06f), kGold);
}

void Shield(P& p) {
  const P::Shape shield = P::Union(P::Box({0.5f, 0.36f}, {0.34f, 0.22f}, 0.08f),
                                   P::Polygon({{0.16f, 0.42f}, {0.84f, 0.42f}, {0.5f, 0.92f}}));
  p.Badge(P::Grow(shield, 0.01f), kBlue);
  p.Detail(P::Grow(P::Polygon({{0.5f, 0.2f},
                               {0.7f, 0.3f},
                               {0.66f, 0.56f},
                               {0.5f, 0.74f},
                               {0.34f, 0.56f},
                               {0.3f, 0.3f}}),
                   0.0f),
           Color(1, 1, 1, 0.85f), kInk, 0.0f);
}

void Crown(P& p) {
  p.Badge(P::Polygon({{0.12f, 0.3f},
                      {0.32f, 0.5f},
                      {0.5f, 0.2f},
                      {0.68f, 0.5f},
                      {0.88f, 0.3f},
                      {0.8f, 0.8f},
                      {0.2f, 0.8f}}),
          kGold);
  // Each ball is centred 0.03 above its tip: 0.17 for the middle tip at 0.2, 0.27 for the outer
  // ones at 0.3. The == test is exact because x comes from the same literal.
  for (float x : {0.12f, 0.5f, 0.88f})
    p.Badge(P::Circle({x, x == 0.5f ? 0.17f : 0.27f}, 0.06f), kGold);
  p.Detail(P::Circle({0.5f, 0.62f}, 0.07f), kRed, P::Darker(kRed, 0.4f), 0.02f);
  p.Detail(P::Circle({0.3f, 0.66f}, 0.045f), kBlue, P::Darker(kBlue, 0.4f), 0.015f);
  p.Detail(P::Circle({0.7f, 0.66f}, 0.045f), kGreen, P::Darker(kGreen, 0.4f), 0.015f);
}

void Trophy(P& p) {
  // Box takes half sizes, so the subtracted one covers y from -0.14 to 0.26, the circle's centre
  // line: the lower half remains as a bowl with a flat rim. The rings at the sides become handles,
  // and the last two boxes are stem and foot.
  const P::Shape cup = P::Union(
      {P::Subtract(P::Circle({0.5f, 0.26f}, 0.3f), P::Box({0.5f, 0.06f}, {0.4f, 0.2f})),
       P::Ring({0.2f, 0.36f}, 0.1f, 0.035f), P::Ring({0.8f, 0.36f}, 0.1f, 0.035f),
       P::Box({0.5f, 0.66f}, {0.06f, 0.1f}), P::Box({0.5f, 0.82f}, {0.22f, 0.07f}, 0.03f)});
  p.Badge(cup, kGold);
  p.Fill(P::Star({0.5f, 0.39f}, 0.12f, 0.055f, 5), Color(1, 1, 1, 0.6f));
}

void Lock(P& p) {
  // The arc's ends lie at 0.5 ± 0.19, that is x 0.31 and 0.69, where two segments carry them down
  // to y 0.5. The body begins at 0.66 - 0.22 = 0.44 and is painted afterwards, hiding the seam.
  p.Badge(P::Arc({0.5f, 0.4f}, 0.19f, 0.06f, 180.0f, 360.0f), kSteel);
  p.Badge(P::Segment({0.31f, 0.4f}, {0.31f, 0.5f}, 0.06f), kSteel);
  p.Badge(P::Segment({0.69f, 0.4f}, {0.69f, 0.5f}, 0.06f), kSteel);
  p.Badge(P::Box({0.5f, 0.66f}, {0.3f, 0.22f}, 0.07f), kGold);
  p.Detail(
      P::Union(P::Circle({0.5f, 0.62f}, 0.055f), P::Segment({0.5f, 0.62f}, {0.5f, 0.74f}, 0.03f)),
      P::Darker(kGold, 0.55f), kInk);
}

void Gear(P& p) {
  std::vector<P::Shape> parts{P::Circle({0.5f, 0.5f}, 0.3f)};
  // Copies the top tooth around the icon's centre at 0, 45 and so on up to 315 degrees. A tooth
  // spans y 0.06 to 0.26 and the disc starts at 0.2, so they overlap by 0.06 and merge.
  for (int i = 0; i < 8; ++i) {
    parts.push_back(
        P::Rotate(P::Box({0.5f, 0.16f}, {0.08f, 0.1f}, 0.025f), {0.5f, 0.5f}, i * 45.0f));
  }
  p.Badge(P::Subtract(P::Union(parts), P::Circle({0.5f, 0.5f}, 0.12f)), Rgb(0x9AA8BE));
}

P::Shape SpeakerShape() {
  return P::Union(P::Box({0.24f, 0.5f}, {0.1f, 0.13f}, 0.03f),
                  P::Polygon({{0.22f, 0.5f}, {0.52f, 0.18f}, {0.52f, 0.82f}}));
}

void SpeakerOn(P& p) {
  p.Badge(SpeakerShape(), kWhite);
  p.Badge(P::Arc({0.5f, 0.5f}, 0.16f, 0.04f, -50.0f, 50.0f), kWhite);
  p.Badge(P::Arc({0.5f, 0.5f}, 0.3f, 0.04f, -50.0f, 50.0f), kWhite);
}

void SpeakerOff(P& p) {
  p.Badge(SpeakerShape(), kWhite);
  p.Badge(P::Union(P::Segment({0.64f, 0.38f}, {0.86f, 0.62f}, 0.05f),
                   P::Segment({0.64f, 0.62f}, {0.86f, 0.38f}, 0.05f)),
          kRed);
}

void Music(P& p) {
  // The slanted beam matches the stems: the left one starts at x 0.37 with its top at 0.46 - 0.28
  // = 0.18, the right one ends at x 0.86 with its top at 0.1, and these are the beam's upper
  // corners. Moving a stem means moving those corners too.
  p.Badge(
      P::Union({P::Ellipse({0.3f, 0.74f}, {0.13f, 0.1f}), P::Ellipse({0.72f, 0.66f}, {0.13f, 0.1f}),
                P::Box({0.405f, 0.46f}, {0.035f, 0.28f}), P::Box({0.825f, 0.38f}, {0.035f, 0.28f}),
                P::Polygon({{0.37f, 0.18f}, {0.86f, 0.1f}, {0.86f, 0.24f}, {0.37f, 0.32f}})}),
      kPurple);
}

void Vibrate(P& p) {
  p.Badge(P::Box({0.5f, 0.5f}, {0.17f, 0.32f}, 0.06f), kInk);
  p.Fill(P::Box({0.5f, 0.47f}, {0.12f, 0.22f}, 0.02f), Rgb(0x6FD3FF));
  // The sign mirrors the bars about x 0.5: the long pair lands at 0.22 and 0.78, the short pair at
  // 0.1 and 0.9.
  for (float side : {-1.0f, 1.0f}) {
    p.Badge(P::Segment({0.5f + side * 0.28f, 0.34f}, {0.5f + side * 0.28f, 0.66f}, 0.035f),
            kOrange);
    p.Badge(P::Segment({0.5f + side * 0.4f, 0.4f}, {0.5f + side * 0.4f, 0.6f}, 0.035f), kOrange);
  }
}

void Pause(P& p) {
  p.Badge(P::Union(P::Box({0.34f, 0.5f}, {0.1f, 0.32f}, 0.05f),
                   P::Box({0.66f, 0.5f}, {0.1f, 0.32f}, 0.05f)),
          kWhite);
}

void Play(P& p) {
  p.Badge(P::Grow(P::Polygon({{0.3f, 0.2f}, {0.8f, 0.5f}, {0.3f, 0.8f}}), 0.04f), kGreen);
}

void Home(P& p) {
  p.Badge(P::Grow(P::Polygon({{0.5f, 0.14f}, {0.9f, 0.5f}, {0.1f, 0.5f}}), 0.02f), kRed);
  p.Badge(P::Box({0.5f, 0.66f}, {0.27f, 0.2f}, 0.03f), kWhite);
  p.Fill(P::Box({0.5f, 0.74f}, {0.07f, 0.12f}, 0.03f), Rgb(0xC77A44));
}

void Check(P& p) {
  p.Badge(P::Union(P::Segment({0.18f, 0.52f}, {0.4f, 0.74f}, 0.085f),
                   P::Segment({0.4f, 0.74f}, {0.82f, 0.28f}, 0.085f)),
          kGreen);
}

void Cross(P& p) {
  p.Badge(P::Union(P::Segment({0.22f, 0.22f}, {0.78f, 0.78f}, 0.09f),
                   P::Segment({0.22f, 0.78f}, {0.78f, 0.22f}, 0.09f)),
          kRed);
}

// The arrow icons share this shape, turned about the centre (0.5, 0.5) where needed: the half turn
// in ArrowDown takes the tip from y 0.12 to 0.88. Changing it here changes every direction alike.
P::Shape ArrowShape() {
  return P::Union(P::Grow(P::Polygon({{0.5f, 0.12f}, {0.86f, 0.5f}, {0.14f, 0.5f}}), 0.03f),
                  P::Box({0.5f, 0.64f}, {0.15f, 0.24f}, 0.04f));
}

void ArrowUp(P& p) {
  p.Badge(ArrowShape(), kGreen);
}
void ArrowDown(P& p) {
  p.Badge(P::Rotate(ArrowShape(), {0.5f, 0.5f}, 180.0f), kRed);
}
void ArrowLeft(P& p) {
  p.Badge(P::Rotate(ArrowShape(), {0.5f, 0.5f}, -90.0f), kBlue);
}
void ArrowRight(P& p) {
  p.Badge(P::Rotate(ArrowShape(), {0.5f, 0.5f}, 90.0f), kBlue);
}

void Plus(P& p) {
  p.Badge(P::Union(P::Box({0.5f, 0.5f}, {0.36f, 0.12f}, 0.06f),
                   P::Box({0.5f, 0.5f}, {0.12f, 0.36f}, 0.06f)),
          kGreen);
}

void Minus(P& p) {
  p.Badge(P::Box({0.5f, 0.5f}, {0.36f, 0.12f}, 0.06f), kRed);
}

void Clock(P& p) {
  p.Badge(P::Circle({0.5f, 0.52f}, 0.38f), kWhite);
  p.Fill(P::Ring({0.5f, 0.52f}, 0.3f, 0.015f), Color(kInk.r, kInk.g, kInk.b, 0.25f));
  p.Fill(P::Union(P::Segment({0.5f, 0.52f}, {0.5f, 0.3f}, 0.04f),
                  P::Segment({0.5f, 0.52f}, {0.66f, 0.6f}, 0.04f)),
         kInk);
  p.Fill(P::Circle({0.5f, 0.52f}, 0.055f), kRed);
}

void Skull(P& p) {
  p.Badge(P::Union(P::Circle({0.5f, 0.44f}, 0.32f), P::Box({0.5f, 0.72f}, {0.18f, 0.14f}, 0.05f)),
          kWhite);
  p.Fill(P::Circle({0.37f, 0.46f}, 0.09f), kInk);
  p.Fill(P::Circle({0.63f, 0.46f}, 0.09f), kInk);
  p.Fill(P::Polygon({{0.5f, 0.58f}, {0.56f, 0.68f}, {0.44f, 0.68f}}), kInk);
  for (float x : {0.42f, 0.5f, 0.58f}) p.Fill(P::Segment({x, 0.76f}, {x, 0.84f}, 0.018f), kInk);
}

void Flag(P& p) {
  p.Badge(P::Segment({0.24f, 0.12f}, {0.24f, 0.9f}, 0.045f), Rgb(0x8C6A4F));
  p.Badge(P::Polygon({{0.27f, 0.14f}, {0.86f, 0.3f}, {0.27f, 0.5f}}), kRed);
}

void Tower(P& p) {
  // The merlons span y 0.12 to 0.28 and the ledge begins at 0.22, so they join; the outer left one
  // starts at 0.22 - 0.06 = 0.16, flush with the ledge's 0.5 - 0.34.
  const P::Shape tower = P::Union(
      {P::Box({0.5f, 0.62f}, {0.26f, 0.28f}, 0.03f), P::Box({0.5f, 0.3f}, {0.34f, 0.08f}, 0.02f),
       P::Box({0.22f, 0.2f}, {0.06f, 0.08f}, 0.015f), P::Box({0.5f, 0.2f}, {0.06f, 0.08f}, 0.015f),
       P::Box({0.78f, 0.2f}, {0.06f, 0.08f}, 0.015f)});
  p.Badge(tower, Rgb(0xB9C4D8));
  p.Fill(P::Union(P::Box({0.5f, 0.76f}, {0.09f, 0.13f}, 0.0f), P::Circle({0.5f, 0.64f}, 0.09f)),
         kInk);
}

void Helmet(P& p) {
  // The clip box ends at 0.4 + 0.36 = 0.76, cutting off the circle's lower part; the rounded base
  // from 0.68 to 0.88 overlaps the cut and hides it.
  const P::Shape helmet =
      P::Union(P::Intersect(P::Circle({0.5f, 0.56f}, 0.36f), P::Box({0.5f, 0.4f}, {0.4f, 0.36f})),
               P::Box({0.5f, 0.78f}, {0.3f, 0.1f}, 0.04f));
  p.Badge(helmet, kSteel);
  p.Fill(P::Box({0.5f, 0.6f}, {0.22f, 0.05f}, 0.02f), kInk);
  p.Fill(P::Box({0.5f, 0.7f}, {0.04f, 0.1f}, 0.02f), kInk);
  p.Badge(P::Polygon({{0.42f, 0.2f}, {0.5f, 0.04f}, {0.58f, 0.2f}}), kRed, 0.025f);
}

void Person(P& p) {
  // The shoulders are the part of a low circle between its top, 0.94 - 0.38 = 0.56, and the clip
  // box's lower edge, 0.7 + 0.2 = 0.9; unclipped, the circle would run out of the frame to 1.32.
  p.Badge(
      P::Union(P::Circle({0.5f, 0.3f}, 0.17f),
               P::Intersect(P::Circle({0.5f, 0.94f}, 0.38f), P::Box({0.5f, 0.7f}, {0.4f, 0.2f}))),
      kBlue);
}

void Fire(P& p) {
  const P::Shape flame = P::Union(
      P::Circle({0.5f, 0.62f}, 0.27f),
      P::Polygon({{0.25f, 0.56f}, {0.48f, 0.08f}, {0.62f, 0.36f}, {0.72f, 0.26f}, {0.76f, 0.56f}}));
  p.Badge(flame, kOrange);
  p.Fill(P::Union(P::Circle({0.5f, 0.7f}, 0.14f),
                  P::Polygon({{0.37f, 0.68f}, {0.5f, 0.38f}, {0.63f, 0.68f}})),
         Rgb(0xFFE066));
}

void Bomb(P& p) {
  p.Badge(P::Circle({0.46f, 0.58f}, 0.3f), Rgb(0x4A5670));
  p.Badge(P::Rotate(P::Box({0.68f, 0.3f}, {0.08f, 0.06f}, 0.02f), {0.68f, 0.3f}, 45.0f),
          Rgb(0x7B869C));
  p.Badge(P::Star({0.8f, 0.18f}, 0.1f, 0.05f, 6), Rgb(0xFFD93D), 0.02f);
}

void Gift(P& p) {
  p.Badge(P::Box({0.5f, 0.64f}, {0.3f, 0.24f}, 0.03f), kRed);
  p.Badge(P::Box({0.5f, 0.38f}, {0.36f, 0.09f}, 0.03f), kRed);
  p.Fill(P::Box({0.5f, 0.58f}, {0.06f, 0.3f}), kGold);
  p.Badge(P::Union(P::Ellipse({0.37f, 0.22f}, {0.12f, 0.07f}),
                   P::Ellipse({0.63f, 0.22f}, {0.12f, 0.07f})),
          kGold, 0.025f);
}

void Video(P& p) {
  p.Badge(P::Union(P::Box({0.42f, 0.5f}, {0.3f, 0.22f}, 0.06f),
                   P::Polygon({{0.7f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}})),
          kPurple);
  p.Fill(P::Polygon({{0.34f, 0.38f}, {0.54f, 0.5f}, {0.34f, 0.62f}}), kWhite);
}

void Hourglass(P& p) {
  p.Badge(P::Polygon({{0.26f, 0.18f},
                      {0.74f, 0.18f},
                      {0.54f, 0.5f},
                      {0.74f, 0.82f},
                      {0.26f, 0.82f},
                      {0.46f, 0.5f}}),
          Rgb(0xBFEAFF));
  p.Fill(P::Polygon({{0.34f, 0.8f}, {0.66f, 0.8f}, {0.5f, 0.62f}}), kGold);
  p.Fill(P::Polygon({{0.36f, 0.26f}, {0.64f, 0.26f}, {0.5f, 0.44f}}), kGold);
  p.Badge(P::Box({0.5f, 0.14f}, {0.3f, 0.05f}, 0.02f), kBrown, 0.025f);
  p.Badge(P::Box({0.5f, 0.86f}, {0.3f, 0.05f}, 0.02f), kBrown, 0.025f);
}

void Info(P& p) {
  p.Badge(P::Circle({0.5f, 0.5f}, 0.38f), kBlue);
  p.Fill(P::Union(P::Circle({0.5f, 0.31f}, 0.06f), P::Box({0.5f, 0.6f}, {0.055f, 0.17f}, 0.03f)),
         kWhite);
}

void Menu(P& p) {
  p.Badge(P::Union({P::Box({0.5f, 0.28f}, {0.34f, 0.07f}, 0.06f),
                    P::Box({0.5f, 0.5f}, {0.34f, 0.07f}, 0.06f),
                    P::Box({0.5f, 0.72f}, {0.34f, 0.07f}, 0.06f)}),
          kWhite);
}

void Alert(P& p) {
  p.Badge(P::Circle({0.5f, 0.5f}, 0.38f), kOrange);
  p.Fill(P::Union(P::Circle({0.5f, 0.7f}, 0.06f), P::Segment({0.5f, 0.27f}, {0.5f, 0.52f}, 0.06f)),
         kWhite);
}

void Retry(P& p) {
  // The arc covers 260 degrees and leaves a gap of 100. Its -60 degree end lies at about (0.64,
  // 0.29), from 0.5 + 0.27 × 0.5 and 0.52 - 0.27 × 0.87, inside the triangle that serves as
  // arrowhead; a new radius or angle means moving the triangle.
  p.Badge(P::Union(P::Arc({0.5f, 0.52f}, 0.27f, 0.07f, -60.0f, 200.0f),
                   P::Polygon({{0.56f, 0.1f}, {0.82f, 0.24f}, {0.56f, 0.42f}})),
          kGreen);
}

void Target(P& p) {
  p.Badge(P::Circle({0.5f, 0.5f}, 0.38f), kRed);
  p.Fill(P::Ring({0.5f, 0.5f}, 0.24f, 0.06f), kWhite);
  p.Fill(P::Circle({0.5f, 0.5f}, 0.09f), kWhite);
}

void KeyIcon(P& p) {
  p.Badge(P::Union({P::Ring({0.32f, 0.4f}, 0.14f, 0.065f),
                    P::Segment({0.42f, 0.5f}, {0.8f, 0.86f}, 0.06f),
                    P::Segment({0.66f, 0.72f}, {0.76f, 0.62f}, 0.05f),
                    P::Segment({0.76f, 0.82f}, {0.86f, 0.72f}, 0.05f)}),
          kGold);
}

void Medal(P& p) {
  p.Badge(P::Polygon({{0.28f, 0.08f}, {0.44f, 0.08f}, {0.58f, 0.46f}, {0.44f, 0.5f}}), kBlue,
          0.025f);
  p.Badge(P::Polygon({{0.72f, 0.08f}, {0.56f, 0.08f}, {0.42f, 0.46f}, {0.56f, 0.5f}}), kRed,
          0.025f);
  // The disc's top, 0.64 - 0.24 = 0.4, lies above the ribbon ends at 0.46 to 0.5, so it must be
  // painted after them to hide those ends.
  p.Badge(P::Circle({0.5f, 0.64f}, 0.24f), kGold);
  p.Fill(P::Star({0.5f, 0.65f}, 0.14f, 0.065f, 5), Color(1, 1, 1, 0.65f));
}

void Pin(P& p) {
  p.Badge(P::Union(P::Circle({0.5f, 0.4f}, 0.26f),
                   P::Polygon({{0.28f, 0.52f}, {0.72f, 0.52f}, {0.5f, 0.9f}})),
          kRed);
  p.Fill(P::Circle({0.5f, 0.4f}, 0.1f), kWhite);
}

void Upgrade(P& p) {
  const P::Shape chevron = P::Union(P::Segment({0.2f, 0.56f}, {0.5f, 0.3f}, 0.08f),
                                    P::Segment({0.5f, 0.3f}, {0.8f, 0.56f}, 0.08f));
  p.Badge(P::Union(P::Move(chevron, {0.0f, -0.1f}), P::Move(chevron, {0.0f, 0.18f})), kGreen);
}

// Sizes are fractions of the radius, so a large and a small coin keep the same proportions: radius
// 0.38 puts the ring at 0.27 and the star's points at 0.16, radius 0.24 gives 0.17 and 0.10.
void CoinFace(P& p, V center, float radius) {
  p.Badge(P::Circle(center, radius), kGold);
  p.Fill(P::Ring(center, radius * 0.72f, radius * 0.06f), P::Darker(kGold, 0.22f));
  p.Fill(P::Star(center + V(0, radius * 0.03f), radius * 0.42f, radius * 0.2f, 5),
         P::Lighter(kGold, 0.55f));
}

void Coin(P& p) {
  CoinFace(p, {0.5f, 0.5f}, 0.38f);
}

void Coins(P& p) {
  // Stacks from the bottom up at y 0.8, 0.68 and 0.56; the step of 0.12 is twice the half height
  // of 0.06, so neighbouring coins just touch.
  for (int i = 0; i < 3; ++i) {
    p.Badge(P::Box({0.38f, 0.8f - i * 0.12f}, {0.26f, 0.06f}, 0.05f), kGold, 0.025f);
  }
  CoinFace(p, {0.66f, 0.52f}, 0.24f);
}

void StarEmpty(P& p) {
  // The geometry repeats LevelStar in grey, so a filled star can replace an empty one without
  // shifting; change both together.
  p.Badge(P::Grow(P::Star({0.5f, 0.53f}, 0.42f, 0.2f, 5), 0.02f), Rgb(0xB8C2D4));
}

// Position is index: inserting or moving an entry shifts the icons behind constants such as kCoin
// = 45. One entry too many fails to compile, but one too few leaves the last slot with an empty
// name and a null function, which PaintIcon would call.
constexpr std::array<std::pair<std::string_view, Painter>, TextIcons::kCount> kIcons{{
    {"Heart", Heart},
    {"Gem", Gem},
    {"Energy", Energy},
    {"Star", LevelStar},
    {"Sword", Sword},
    {"Shield", Shield},
    {"Crown", Crown},
    {"Trophy", Trophy},
    {"Lock", Lock},
    {"Gear", Gear},
    {"SpeakerOn", SpeakerOn},
    {"SpeakerOff", SpeakerOff},
    {"Music", Music},
    {"Vibrate", Vibrate},
    {"Pause", Pause},
    {"Play", Play},
    {"Home", Home},
    {"Check", Check},
    {"Cross", Cross},
    {"ArrowUp", ArrowUp},
    {"ArrowDown", ArrowDown},
    {"ArrowLeft", ArrowLeft},
    {"ArrowRight", ArrowRight},
    {"Plus", Plus},
    {"Minus", Minus},
    {"Clock", Clock},
    {"Skull", Skull},
    {"Flag", Flag},
    {"Tower", Tower},
    {"Helmet", Helmet},
    {"Person", Person},
    {"Fire", Fire},
    {"Bomb", Bomb},
    {"Gift", Gift},
    {"Video", Video},
    {"Hourglass", Hourglass},
    {"Info", Info},
    {"Menu", Menu},
    {"Alert", Alert},
    {"Retry", Retry},
    {"Target", Target},
    {"Key", KeyIcon},
    {"Medal", Medal},
    {"Pin", Pin},
    {"Upgrade", Upgrade},
    {"Coin", Coin},
    {"Coins", Coins},
    {"StarEmpty", StarEmpty},
}};

}  // namespace

void TextIcons::PaintIcon(int index, IconPainter& painter) {
  // An index out of range paints nothing, so the -1 from Find may be passed in directly.
  if (index >= 0 && index < kCount) kIcons[static_cast<size_t>(index)].second(painter);
}

Sprite TextIcons::Get(int index) {
  return UiAtlas::Icon(index);
}

std::string_view TextIcons::Name(int index) {
  if (index < 0 || index >= kCount) return {};
  return kIcons[static_cast<size_t>(index)].first;
}

int TextIcons::Find(std::string_view name) {
  // Scans in table order for an exact, case-sensitive match: "Coin" gives 45, "coin" gives -1.
  for (int i = 0; i < kCount; ++i) {
    if (kIcons[static_cast<size_t>(i)].first == name) return i;
  }
  return -1;
}

}  // namespace engine
