#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace rp {

// A line of text rendered once in white, tinted when drawn. `ascent` is the distance from the
// top to the baseline, so runs of different sizes can share one. The rendered pixels are kept
// beside the texture, so a picture in memory can take them without going through SDL.
struct TextTexture {
  SDL_Texture* texture = nullptr;
  SDL_Surface* surface = nullptr;
  int width = 0;
  int height = 0;
  int ascent = 0;
};

// Fonts and the textures of text already rendered. Textures are kept by (text, pixel size, style);
// colour is applied when drawing, so a label that only changes colour renders nothing new.
// At most `capacity` textures are kept; the one unused for longest goes first.
// A cache belongs to one renderer and must be destroyed before it.
class TextCache {
 public:
  static constexpr size_t kDefaultCapacity = 256;

  // A missing bold face falls back to the regular one drawn bold.
  TextCache(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont,
            size_t capacity = kDefaultCapacity);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Why text cannot be drawn (the font could not be opened); empty when it can.
  const std::string& problem() const { return problem_; }

  // The texture of `text` at `pixelSize`; null for empty text, a missing font or a failed render.
  // The pointer stays valid until the next call.
  const TextTexture* Get(SDL_Renderer* renderer, std::string_view text, int pixelSize, bool bold, bool italic);

  size_t size() const { return entries_.size(); }
  // How many textures were rendered since the cache was made.
  uint64_t renders() const { return renders_; }
  // How many textures were let go to make room: until this changes, a texture's pixels stay as they are.
  uint64_t evictions() const { return evictions_; }

 private:
  struct Key {
    std::string text;
    int pixelSize;
    uint8_t style;
  };
  struct KeyView {
    std::string_view text;
    int pixelSize;
    uint8_t style;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.pixelSize, k.style}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.text, k.pixelSize, k.style}; }
    static KeyView View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = View(a), y = View(b);
      return x.text == y.text && x.pixelSize == y.pixelSize && x.style == y.style;
    }
  };
  struct Entry {
    TextTexture texture;
    uint64_t lastUse = 0;
  };

  TextTexture Render(SDL_Renderer* renderer, const KeyView& key);
  void EvictOldest();
  void Clear();

  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  bool ttfStarted_ = false;
  std::string problem_;
  size_t capacity_;
  SDL_Renderer* renderer_ = nullptr;
  std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
  uint64_t clock_ = 0;
  uint64_t renders_ = 0;
  uint64_t evictions_ = 0;
};

}  // namespace rp
