#include "bench/allocation_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

// glibc's own allocator under its second names, so the counting versions below can hand on to it.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<std::size_t> allocations{0};

// One distinct call stack and the blocks charged to it.
struct Site {
  static constexpr int kDepth = 24;
  void* frames[kDepth];
  int depth;
  std::size_t blocks;
};

// The distinct call stacks seen, each with its blocks.
struct Sites {
  static constexpr int kCapacity = 256;
  Site table[kCapacity];
  int used = 0;
  std::size_t lost = 0;  // blocks whose stack found the table full

  void Charge(void* const* frames, int depth, std::size_t blocks) {
    for (int i = 0; i < used; ++i) {
      Site& site = table[i];
      if (site.depth == depth && std::memcmp(site.frames, frames, sizeof(void*) * depth) == 0) {
        site.blocks += blocks;
        return;
      }
    }
    if (used == kCapacity) {
      lost += blocks;
      return;
    }
    Site& site = table[used++];
    std::memcpy(site.frames, frames, sizeof(void*) * depth);
    site.depth = depth;
    site.blocks = blocks;
  }
  void Clear() {
    used = 0;
    lost = 0;
  }
};

Sites frameSites, keptSites;
std::atomic<bool> watching{false};
pthread_t watchedThread{};
thread_local bool inWatch = false;  // the stack walk must not charge its own blocks

void Watch() {
  if (inWatch || !watching.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), watchedThread)) return;
  inWatch = true;
  void* frames[Site::kDepth];
  frameSites.Charge(frames, backtrace(frames, Site::kDepth), 1);
  inWatch = false;
}

void Count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Watch();
}

void* New(std::size_t size) {
  Count();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

// "function at file:line" for a code address, by asking addr2line about its place in its binary;
// each address is asked about once.
const std::string& NameOf(std::uintptr_t at) {
  static std::map<std::uintptr_t, std::string> known;
  auto [entry, added] = known.try_emplace(at, "?");
  Dl_info info{};
  if (!added || !dladdr(reinterpret_cast<void*>(at), &info) || !info.dli_fname) return entry->second;
  char command[1024];
  std::snprintf(command, sizeof command, "addr2line -C -f -p -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                static_cast<std::size_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
  entry->second = info.dli_fname;
  if (std::FILE* pipe = popen(command, "r")) {
    char line[2048];
    if (std::fgets(line, sizeof line, pipe)) entry->second.assign(line, std::strcspn(line, "\n"));
    pclose(pipe);
  }
  return entry->second;
}

// The names of a site's frames; a return address is taken one byte back, inside the call.
std::vector<std::string> Names(const Site& site) {
  std::vector<std::string> names;
  for (int i = 0; i < site.depth; ++i)
    names.push_back(NameOf(reinterpret_cast<std::uintptr_t>(site.frames[i]) - (i > 0)));
  return names;
}

// The counter's own frames and the allocator's say nothing about the site.
bool IsAllocatorFrame(const std::string& name) {
  for (const char* own : {"(anonymous namespace)::Watch", "(anonymous namespace)::Count", "(anonymous namespace)::New",
                          "malloc", "calloc", "realloc", "memalign", "operator new"}) {
    if (name.rfind(own, 0) == 0) return true;
  }
  return false;
}

// A function's name without its parameters, which for templates run to whole lines.
std::string Short(const std::string& name) {
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (name[i] == '(' && depth == 0 && name.compare(i, 21, "(anonymous namespace)") != 0) return name.substr(0, i);
  }
  return name.substr(0, name.find(' '));
}

// The function that asked for the block and the outermost calls that led to it, from where the
// frame handed control to the game, callee first: what the play was doing and what allocated.
std::string Where(const Site& site) {
  std::vector<std::string> names;
  for (const std::string& name : Names(site)) {
    if (names.empty() && IsAllocatorFrame(name)) continue;
    if (name.rfind("rp::bench::", 0) == 0 || name.find("BM_") != std::string::npos) break;
    names.push_back(Short(name));
  }
  if (names.empty()) return "?";
  size_t outer = names.size();
  while (outer > 1 && names[outer - 1].rfind("rp::FrameLoop::", 0) == 0) --outer;
  const size_t first = outer > 5 ? outer - 4 : 1;
  std::string where = names.front() + (first > 1 ? " < ..." : "");
  for (size_t i = first; i < names.size(); ++i) where += " < " + names[i];
  return where;
}

}  // namespace

// Defined in the executable, these take the place of the C library's for every shared library
// too (SDL included), so allocations made behind SDL's calls are counted as well as our own.
extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t size) { return New(size); }
void* operator new[](std::size_t size) { return New(size); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }

namespace rp::bench {

std::size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void WatchFrameAllocations() {
  // The first stack walk loads the unwinder, which allocates: it happens here, uncharged.
  void* frames[1];
  inWatch = true;
  backtrace(frames, 1);
  inWatch = false;
  frameSites.Clear();
  watchedThread = pthread_self();
  watching.store(true, std::memory_order_relaxed);
}

void EndWatchingFrame(bool keep) {
  watching.store(false, std::memory_order_relaxed);
  if (!keep) return;
  for (int i = 0; i < frameSites.used; ++i) {
    const Site& site = frameSites.table[i];
    keptSites.Charge(site.frames, site.depth, site.blocks);
  }
  keptSites.lost += frameSites.lost;
}

void PrintAllocationSites(int most) {
  std::map<std::string, std::size_t> blocks;
  for (int i = 0; i < keptSites.used; ++i) blocks[Where(keptSites.table[i])] += keptSites.table[i].blocks;
  std::vector<std::pair<std::string, std::size_t>> sorted(blocks.begin(), blocks.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (size_t i = 0; i < sorted.size() && i < static_cast<size_t>(most); ++i) {
    std::printf("  %6zu  %s\n", sorted[i].second, sorted[i].first.c_str());
  }
  if (keptSites.lost > 0) std::printf("  %6zu  from stacks the table had no room for\n", keptSites.lost);
  keptSites.Clear();
}

}  // namespace rp::bench
