#include "platform/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string_view>

namespace rp {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The last part of a mangled name that is only plain names, each after its length: a class in
// namespaces or classes ("N2rp14BallControllerE") or at the top ("14BallController"). Empty for
// anything else (templates, local classes, built-in types), which goes through the demangler.
// Every component type is described at each start, and the demangler is slow.
std::string_view PlainLastName(std::string_view mangled) {
  const bool nested = mangled.size() > 2 && mangled.front() == 'N' && mangled.back() == 'E';
  if (nested) mangled = mangled.substr(1, mangled.size() - 2);
  std::string_view last;
  while (!mangled.empty()) {
    size_t digits = 0, length = 0;
    while (digits < mangled.size() && mangled[digits] >= '0' && mangled[digits] <= '9' && length < mangled.size())
      length = length * 10 + static_cast<size_t>(mangled[digits++] - '0');
    if (digits == 0 || length == 0 || length > mangled.size() - digits) return {};
    last = mangled.substr(digits, length);
    for (const char c : last) {
      if (!IsNameChar(c)) return {};
    }
    mangled.remove_prefix(digits + length);
    if (!nested && !mangled.empty()) return {};
  }
  return last;
}

}  // namespace

std::string ClassName(const std::type_info& type) {
  if (const std::string_view plain = PlainLastName(type.name()); !plain.empty()) return std::string(plain);
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Drop the namespaces: the last "::" outside template arguments ends them.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace rp
