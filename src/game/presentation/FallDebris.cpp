/*
 * Builds the burst of blocks for a falling building and hands their motion to a Rubble component.
 * Break finds the FallDebris in the building's model, and Scatter does the work: it settles the
 * colours, creates a holder beside the building, then draws size, place and velocity for each
 * piece. The draws come from one PieceRandom, so adding, removing or reordering a draw changes the
 * pattern a given seed produces. broken_ limits each component to one burst.
 */
#include "game/presentation/FallDebris.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/presentation/HitFeedback.h"
#include "game/presentation/Rubble.h"

namespace game {

LANEFALL_COMPONENT(FallDebris, r.Field("pieces", &FallDebris::pieces)
                                   .Field("pieceSize", &FallDebris::pieceSize)
                                   .Field("speed", &FallDebris::speed)
                                   .Field("lift", &FallDebris::lift)
                                   .Field("height", &FallDebris::height)
                                   .Field("spread", &FallDebris::spread)
                                   .Field("spin", &FallDebris::spin)
                                   .Field("colors", &FallDebris::colors)
                                   .Field("lifetime", &FallDebris::lifetime)
                                   .Field("mesh", &FallDebris::mesh)
                                   .Field("seed", &FallDebris::seed));

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPieceStretch = 0.35f;  // a piece's sides differ by up to this share

// The pieces' own sequence (xorshift), so the game's random numbers never move.
class PieceRandom {
 public:
  // Xorshift never leaves a state of zero, so a zero seed is swapped for a fixed non-zero one.
  explicit PieceRandom(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  float Next() {  // 0..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The upper 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(glm::vec2 range) { return range.x + (range.y - range.x) * Next(); }
  float Signed() { return Next() * 2.0f - 1.0f; }

 private:
  uint32_t state_;
};

uint32_t breaks = 0;  // falls so far: each fall without a seed of its own scatters differently

}  // namespace

engine::SceneObject* FallDebris::Break(const engine::SceneObject& building) {
  FallDebris* debris = building.GetComponentInChildren<FallDebris>();
  if (debris == nullptr) return nullptr;
  return debris->Scatter(building);
}

// The first source that applies wins: the content list, then HitFeedback's recorded colours, then
// each renderer's current colour. The result is empty when no renderer is found, and Scatter then
// leaves the pieces' colour alone.
std::vector<engine::Color> FallDebris::PieceColours() const {
  if (!colors.empty()) return colors;
  // The model's resting colours, not a hit's flash.
  if (auto* feedback = GetComponentInChildren<HitFeedback>()) return feedback->RestColours();
  std::vector<engine::Color> own;
  for (const engine::MeshRenderer* r : object().GetComponentsInChildren<engine::MeshRenderer>()) {
    own.push_back(r->color);
  }
  return own;
}

engine::SceneObject* FallDebris::Scatter(const engine::SceneObject& building) {
  // A piece count of zero or less returns before broken_ is set, so IsBroken stays false.
  if (broken_ || pieces <= 0) return nullptr;
  broken_ = true;
  const std::vector<engine::Color> colours = PieceColours();
  engine::SceneObject* holder = engine::CreateObject("Rubble", building.parent());
  holder->transform().SetPosition(building.transform().position());
  auto* rubble = holder->AddComponent<Rubble>();
  rubble->lifetime = lifetime;
  // Only the chosen branch is evaluated, so breaks advances for unseeded falls alone, and a seeded
  // building scatters the same way each time.
  PieceRandom random(seed != 0 ? seed : 0x2545F491u + 7919u * ++breaks);
  for (int i = 0; i < pieces; ++i) {
    const float edge = random.Range(pieceSize);
    // Each side varies on its own: an edge of 0.1 gives sides from 0.065 to 0.135.
    const glm::vec3 size = edge * glm::vec3(1.0f + kPieceStretch * random.Signed(),
                                            1.0f + kPieceStretch * random.Signed(),
                                            1.0f + kPieceStretch * random.Signed());
    // Evenly round the building, each piece a little off its share of the circle.
    const float angle =
        kTwoPi * (static_cast<float>(i) + 0.8f * random.Next()) / static_cast<float>(pieces);
    // With 8 pieces, piece 2 points somewhere from 90 to 126 degrees; the 0.8 keeps a gap before
    // the next piece's share.
    const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
    engine::SceneObject* piece = engine::CreateObject("Piece", holder);
    piece->transform().SetLocalPosition(out * spread * random.Next() +
                                        glm::vec3(0.0f, random.Range(height), 0.0f));
    piece->transform().SetLocalRotation(glm::angleAxis(kTwoPi * random.Next(), out));
    auto* shape = piece->AddComponent<engine::MeshRenderer>();
    shape->mesh = mesh;
    shape->size = size;
    // Colours repeat in turn: with three of them, piece 4 takes index 1.
    if (!colours.empty()) shape->color = colours[static_cast<size_t>(i) % colours.size()];
    const float launch = random.Range(speed);
    Rubble::Piece moving;
    moving.object = engine::Ref<engine::SceneObject>(piece);
    // A launch of 1 with lift 0.7 gives 0.3 outward and 0.7 up; the parts add up to launch, not
    // the vector's length.
    moving.velocity = out * launch * (1.0f - lift) + glm::vec3(0.0f, launch * lift, 0.0f);
    // The small z offset gives an all-zero draw a direction, as normalising a zero vector would
    // yield NaN.
    moving.spinAxis = glm::normalize(glm::vec3(random.Signed(), random.Signed(), random.Signed()) +
                                     glm::vec3(0.0f, 0.0f, 0.01f));
    moving.spinSpeed = spin * (0.4f + 0.6f * random.Next());
    moving.halfHeight = size.y * 0.5f;
    moving.size = size;
    rubble->Add(moving);
  }
  return holder;
}

}  // namespace game
