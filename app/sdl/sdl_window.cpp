/*
 * Opens the game's window with a renderer and owns both until destruction. Open picks the size,
 * makes the window and then its renderer, and only builds the object when both exist; the
 * constructor then asks the renderer whether it really has vsync.
 */
#include "app/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

glm::ivec2 InitialSize(const WindowSettings& settings) {
  // Both sides must be positive for the settings to count; otherwise the default is used, unfitted
  // if the display's bounds cannot be read.
  if (settings.size.x > 0 && settings.size.y > 0) return settings.size;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return kDefaultWindowSize;
  return FitWindowToDisplay(kDefaultWindowSize, {usable.w, usable.h});
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) return r;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

glm::ivec2 FitWindowToDisplay(glm::ivec2 wanted, glm::ivec2 usable) {
  if (usable.x <= 0 || usable.y <= 0 || (wanted.x <= usable.x && wanted.y <= usable.y)) return wanted;
  // The tighter side decides: 450 x 800 in a usable 1366 x 700 gives scale 0.875 and a window of
  // 394 x 700. Clamping after the rounding keeps each side between 1 and the usable length.
  const double scale = std::min(static_cast<double>(usable.x) / wanted.x, static_cast<double>(usable.y) / wanted.y);
  auto side = [scale](int wantedSide, int usableSide) {
    return std::clamp(static_cast<int>(std::lround(wantedSide * scale)), 1, usableSide);
  };
  return {side(wanted.x, usable.x), side(wanted.y, usable.y)};
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string& error) {
  const glm::ivec2 size = InitialSize(settings);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow("Rollpath", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = MakeRenderer(window);
  if (!renderer) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    // No SdlWindow owns the window yet, so it is destroyed by hand, after the error text has been
    // read.
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

// The renderer draws into the window, so it goes first.
SdlWindow::~SdlWindow() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

glm::vec2 SdlWindow::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

}  // namespace rp
