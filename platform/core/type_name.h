#pragma once

#include <string>
#include <typeinfo>

namespace rp {

// The class name of a type without the namespace, e.g. "BallController".
std::string ClassName(const std::type_info& type);

template <class T>
std::string ClassName() {
  return ClassName(typeid(T));
}

}  // namespace rp
