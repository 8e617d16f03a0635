/*
 * Turns pieces of text into white textures with SDL_ttf and keeps them for later requests. A
 * request looks its key up by view; on a miss it makes room, stores the key and renders into the
 * new entry. Hits and misses alike stamp the entry with the next clock value, which eviction
 * compares. A change of renderer or the destructor empties the cache, since textures belong to the
 * renderer that made them.
 */
#include "app/render/text/text_cache.h"

#include <algorithm>
#include <functional>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

namespace rp {
namespace {

constexpr uint8_t kBold = 1;
constexpr uint8_t kItalic = 2;
constexpr int kLargestPixelSize = 1024;
constexpr int kOpeningSize = 32;  // any size will do: each render sets its own

std::string FontProblem(const std::filesystem::path& file) {
  return "cannot open the font " + file.string() + ": " + TTF_GetError();
}

void Release(const TextTexture& made) {
  if (made.texture) SDL_DestroyTexture(made.texture);
  if (made.surface) SDL_FreeSurface(made.surface);
}

}  // namespace

size_t TextCache::KeyHash::operator()(const KeyView& k) const {
  const size_t h = std::hash<std::string_view>()(k.text);
  // Stored keys hash through this overload as well, so a lookup by view finds the entry without
  // building a string.
  return h ^ (static_cast<size_t>(k.pixelSize) * 0x9e3779b97f4a7c15ull + k.style);
}

TextCache::TextCache(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont, size_t capacity)
    : capacity_(std::max<size_t>(capacity, 1)) {
  if (TTF_Init() != 0) {
    problem_ = std::string("cannot start the font library: ") + TTF_GetError();
    return;
  }
  ttfStarted_ = true;
  regular_ = TTF_OpenFont(regularFont.string().c_str(), kOpeningSize);
  if (!regular_) {
    problem_ = FontProblem(regularFont);
    return;
  }
  // A bold face that fails to open is not recorded as a problem, because Render then thickens the
  // regular one.
  bold_ = TTF_OpenFont(boldFont.string().c_str(), kOpeningSize);
}

TextCache::~TextCache() {
  // Textures go first, then the fonts, and the library last, as fonts must be closed before
  // TTF_Quit.
  Clear();
  if (bold_) TTF_CloseFont(bold_);
  if (regular_) TTF_CloseFont(regular_);
  if (ttfStarted_) TTF_Quit();
}

const TextTexture* TextCache::Get(SDL_Renderer* renderer, std::string_view text, int pixelSize, bool bold,
                                  bool italic) {
  if (!regular_ || text.empty() || pixelSize < 1) return nullptr;
  if (renderer != renderer_) {
    Clear();
    renderer_ = renderer;
  }
  // A request for 5000 pixels is cut to 1024 here, so both sizes share one entry.
  const KeyView view{text, std::min(pixelSize, kLargestPixelSize),
                     static_cast<uint8_t>((bold ? kBold : 0) | (italic ? kItalic : 0))};
  auto found = entries_.find(view);
  if (found == entries_.end()) {
    if (entries_.size() >= capacity_) EvictOldest();
    found = entries_.emplace(Key{std::string(text), view.pixelSize, view.style}, Entry{}).first;
    // Render gets the stored key's text and not the caller's view: a run from the middle of a
    // label has no terminator, and SDL_ttf would read on past its end.
    found->second.texture = Render(renderer, {found->first.text, view.pixelSize, view.style});
  }
  found->second.lastUse = ++clock_;
  return found->second.texture.texture ? &found->second.texture : nullptr;
}

// A failed render is kept too (as a null texture), so a bad string is not retried every frame.
TextTexture TextCache::Render(SDL_Renderer* renderer, const KeyView& key) {
  ++renders_;
  TTF_Font* font = (key.style & kBold) && bold_ ? bold_ : regular_;
  int style = (key.style & kItalic) ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
  if ((key.style & kBold) && font == regular_) style |= TTF_STYLE_BOLD;
  if (TTF_SetFontSize(font, key.pixelSize) != 0) return {};
  TTF_SetFontStyle(font, style);
  // The key's text is a std::string, so its data ends in a terminator.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, key.text.data(), SDL_Color{255, 255, 255, 255});
  if (!surface) return {};
  TextTexture made{SDL_CreateTextureFromSurface(renderer, surface), surface, surface->w, surface->h,
                   TTF_FontAscent(font)};
  if (!made.texture) {
    SDL_FreeSurface(surface);
    return {};
  }
  SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
  return made;
}

void TextCache::EvictOldest() {
  const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return a.second.lastUse < b.second.lastUse;
  });
  if (oldest == entries_.end()) return;
  Release(oldest->second.texture);
  entries_.erase(oldest);
  ++evictions_;
}

void TextCache::Clear() {
  for (auto& [key, entry] : entries_) Release(entry.texture);
  entries_.clear();
  // Goes up by one however many textures went: it tells that pixels were freed, not how many.
  ++evictions_;
}

}  // namespace rp
