#pragma once

namespace rp {

class Engine;

// Draws one frame of the engine's world and interface, called in the frame's draw stage: after the
// frame's hooks, routines and services, before end-of-frame routines, removals and a scene load.
// The window front end draws to the screen; the headless runner draws into memory for pictures.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Draw(Engine& engine) = 0;
};

}  // namespace rp
