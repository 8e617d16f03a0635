/*
 * Works out where a level's obstacles will be over the next frames by replaying their movers'
 * settings on copies of their transforms. The constructor reads the scene once; Predict then picks
 * the obstacles that may come near and fills a forecast for each, and Hits answers from the last
 * Predict. Kinds needs only what the constructor read. Raw pointers to colliders and transforms
 * are kept, so the object must be dropped when its scene goes, as Autoplayer::Watch does after a
 * scene load.
 */
#include "app/autoplay/hazard_forecast.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene_io/component_registry.h"

namespace rp {
namespace {

// The movers are read by their described fields, so the bot needs nothing of theirs but the names.
float FieldOf(const Component& component, const TypeInfo& type, const char* name) {
  // A missing field, or one that is neither a bool nor a number, reads as 0, which Read takes as
  // no movement.
  const FieldInfo* field = type.FindField(name);
  if (!field) return 0.0f;
  const Json value = field->dump(&component);
  if (value.is_boolean()) return value.get<bool>() ? 1.0f : 0.0f;
  return value.is_number() ? value.get<float>() : 0.0f;
}

glm::mat4 LocalMatrix(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

Shape Moved(const Shape& shape, const glm::mat4& delta) {
  // Dividing out each column's length leaves a pure rotation, which quat_cast needs. Radius and
  // half extents are copied as they are, so only place and turn change.
  const glm::quat turn = glm::quat_cast(glm::mat3(
      glm::normalize(glm::vec3(delta[0])), glm::normalize(glm::vec3(delta[1])), glm::normalize(glm::vec3(delta[2]))));
  if (const Sphere* sphere = std::get_if<Sphere>(&shape)) {
    return Sphere{glm::vec3(delta * glm::vec4(sphere->center, 1.0f)), sphere->radius};
  }
  const Box& box = std::get<Box>(shape);
  return Box{glm::vec3(delta * glm::vec4(box.center, 1.0f)), box.halfExtents, turn * box.rotation};
}

void Grow(Aabb& bounds, const Aabb& more) {
  bounds.min = glm::min(bounds.min, more.min);
  bounds.max = glm::max(bounds.max, more.max);
}

}  // namespace

HazardForecast::HazardForecast(const Engine& engine, const ComponentRegistry& registry) {
  for (const auto& object : engine.objects()) {
    if (object->tag() != "Obstacle") continue;
    for (const auto& component : object->components()) {
      if (const auto* collider = dynamic_cast<const Collider*>(component.get())) {
        // Each collider becomes an obstacle of its own, so an object with two colliders counts
        // twice in Kinds.
        obstacles_.push_back(Read(*collider, registry));
      }
    }
  }
}

HazardForecast::Obstacle HazardForecast::Read(const Collider& collider, const ComponentRegistry& registry) {
  Obstacle obstacle{&collider, {}, {}, false};
  std::vector<Transform*> upwards;
  for (Transform* t = &collider.object().transform(); t; t = t->parent()) {
    upwards.push_back(t);
    for (const auto& component : t->object().components()) {
      const TypeInfo* type = registry.Find(*component);
      if (!type) continue;
      // Tested before the enabled check, so a disabled component still marks the obstacle as
      // glass; one on a parent does not.
      if (type->name == "PlatformPlayerHit" && t == &collider.object().transform()) obstacle.glass = true;
      if (!component->enabled()) continue;
      Mover mover{t};
      if (type->name == "PlatformMovement") {
        if (FieldOf(*component, *type, "DoesMove") != 0.0f) {
          mover.move = {FieldOf(*component, *type, "MoveX"), FieldOf(*component, *type, "MoveY"),
                        FieldOf(*component, *type, "MoveZ")};
        }
        if (FieldOf(*component, *type, "DoesRotate") != 0.0f) {
          mover.turn = {FieldOf(*component, *type, "RotateX"), FieldOf(*component, *type, "RotateY"),
                        FieldOf(*component, *type, "RotateZ")};
        }
      } else if (type->name == "SimpleRotator") {
        mover.worldTurn = FieldOf(*component, *type, "speed");
      } else {
        continue;
      }
      // A mover that changes nothing is dropped, so an empty `movers` means the obstacle stands
      // still and Extrapolate can stop early.
      if (mover.move != glm::vec3(0.0f) || mover.turn != glm::vec3(0.0f) || mover.worldTurn != 0.0f) {
        obstacle.movers.push_back(mover);
        // Rewritten at each mover found on the way up, so the chain ends up starting at the
        // topmost one. For a collider object C with parent P and grandparent G, a mover on P alone
        // gives P, C; another on G makes it G, P, C.
        obstacle.chain.assign(upwards.rbegin(), upwards.rend());
      }
    }
  }
  return obstacle;
}

void HazardForecast::Predict(glm::vec3 centre, float reach, int frames, float step) {
  // Resets only the count: the entries keep their vectors' memory for this call, and Hits looks no
  // further than `used_`.
  used_ = 0;
  for (const Obstacle& obstacle : obstacles_) {
    if (!obstacle.collider->IsActiveAndEnabled()) continue;
    const Aabb now = BoundsOf(obstacle.collider->WorldShape());
    float travel = 0.0f;
    // Adds the movers' paths as if they all went the same way: 3 units a second over 120 frames of
    // 1/60 second gives 6.
    for (const Mover& mover : obstacle.movers) travel += glm::length(mover.move) * step * static_cast<float>(frames);
    // A turning obstacle sweeps round its mover, which may be far from the obstacle itself.
    if (!obstacle.movers.empty()) {
      travel += glm::distance(obstacle.chain.front()->position(), 0.5f * (now.min + now.max));
    }
    // The nearest point of the obstacle's box, which is `centre` itself when that lies inside,
    // giving distance 0.
    const glm::vec3 nearest = glm::clamp(centre, now.min, now.max);
    if (glm::distance(nearest, centre) > reach + travel) continue;
    if (used_ == forecasts_.size()) forecasts_.emplace_back();
    Extrapolate(obstacle, frames, step, forecasts_[used_++]);
  }
}

void HazardForecast::Extrapolate(const Obstacle& obstacle, int frames, float step, Forecast& out) const {
  const Shape shape = obstacle.collider->WorldShape();
  // Index 0 is the obstacle as it is now, so the loop below starts at frame 1 and leaves `frames`
  // shapes in all.
  out.shapes.assign(1, shape);
  out.bounds = BoundsOf(shape);
  if (obstacle.movers.empty()) return;
  struct Local {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  std::vector<Local> locals;
  // The steps are played on these copies, so the scene's own transforms stay untouched.
  for (const Transform* t : obstacle.chain) locals.push_back({t->localPosition(), t->localRotation(), t->localScale()});
  const Transform* top = obstacle.chain.front()->parent();
  const glm::mat4 base = top ? top->LocalToWorld() : glm::mat4(1.0f);
  auto world = [&] {
    glm::mat4 m = base;
    for (const Local& l : locals) m = m * LocalMatrix(l.position, l.rotation, l.scale);
    return m;
  };
  // Takes a world point back into the collider object's local space as it is now. world() *
  // undoNow is then the movement from now to a later frame; before the first step it is the
  // identity.
  const glm::mat4 undoNow = glm::inverse(world());
  for (int frame = 1; frame < frames; ++frame) {
    for (const Mover& mover : obstacle.movers) {
      const size_t i =
          std::find(obstacle.chain.begin(), obstacle.chain.end(), mover.transform) - obstacle.chain.begin();
      Local& l = locals[i];
      // Moves along the axes as turned so far, before this frame's own turn is added.
      l.position += l.rotation * (mover.move * step);
      // Multiplying on the right turns about the object's own axes; 90 degrees a second at 1/60
      // second is 1.5 degrees a frame.
      l.rotation = l.rotation * glm::quat(glm::radians(mover.turn * step));
      if (mover.worldTurn != 0.0f) {
        const glm::quat parent =
            mover.transform->parent() ? mover.transform->parent()->rotation() : glm::quat(1, 0, 0, 0);
        const glm::quat spin = glm::angleAxis(glm::radians(mover.worldTurn * step), glm::vec3(0, 1, 0));
        // Brings the world turn into the parent's space, so that parent * new rotation equals spin
        // * parent * old rotation.
        l.rotation = glm::inverse(parent) * spin * parent * l.rotation;
      }
    }
    // Starts from the present shape each time, not the previous forecast one, because the delta
    // already holds the whole movement since now.
    out.shapes.push_back(Moved(shape, world() * undoNow));
    Grow(out.bounds, BoundsOf(out.shapes.back()));
  }
}

bool HazardForecast::Hits(const Sphere& ball, int frame) const {
  const Aabb around{ball.center - glm::vec3(ball.radius), ball.center + glm::vec3(ball.radius)};
  for (size_t i = 0; i < used_; ++i) {
    const Forecast& f = forecasts_[i];
    // The bounds cover every forecast frame, so a ball outside them needs no exact test.
    if (!Overlaps(around, f.bounds)) continue;
    // A still obstacle has one shape, so frame 40 reads index 0; a frame past the end of the
    // forecast reads the last shape.
    const size_t at = std::min(static_cast<size_t>(frame), f.shapes.size() - 1);
    if (Overlaps(Shape(ball), f.shapes[at])) return true;
  }
  return false;
}

ObstacleKinds HazardForecast::Kinds() const {
  ObstacleKinds kinds;
  for (const Obstacle& obstacle : obstacles_) {
    ++kinds.total;
    bool slides = false, turns = false;
    for (const Mover& mover : obstacle.movers) {
      slides = slides || mover.move != glm::vec3(0.0f);
      turns = turns || mover.turn != glm::vec3(0.0f) || mover.worldTurn != 0.0f;
    }
    // Kinds can overlap: a glass obstacle that slides and turns adds one to sliding, turning and
    // glass but none to still, so the parts may sum to more than `total`.
    kinds.sliding += slides;
    kinds.turning += turns;
    kinds.glass += obstacle.glass;
    kinds.still += !slides && !turns && !obstacle.glass;
  }
  return kinds;
}

}  // namespace rp
