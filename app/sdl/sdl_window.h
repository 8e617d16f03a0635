#pragma once

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace rp {

inline constexpr glm::ivec2 kDefaultWindowSize{450, 800};

// `wanted` shrunk, keeping its shape, until it fits `usable` (the display less its panels);
// unchanged when it fits or the display is unknown (zero).
glm::ivec2 FitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 usable);

struct WindowSettings {
  glm::ivec2 size{0, 0};  // zero: the default portrait size, fitted to the display
  bool fullscreen = false;
};

// The game's resizable window with its renderer: the accelerated one with vsync where there is
// one, the software one otherwise. SDL's video subsystem must be started.
class SdlWindow {
 public:
  // Null (with `error`) when no window or renderer can be made.
  static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool vsync() const { return vsync_; }
  // In window coordinates, which pointer and touch events use.
  glm::vec2 size() const;
  std::string rendererName() const;

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool vsync_ = false;
};

}  // namespace rp
