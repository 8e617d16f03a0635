#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rp {

// `p * q` for one `p` and many `q`, with the four components worked in one go: `p` is laid out
// ahead, per term and with its signs, so each product is four multiplications and three additions
// of whole lanes. Every component is still summed term by term in glm's order, and subtracting a
// term is adding its negation, so the result is glm's to the bit. Only which NaN a NaN result
// carries may differ, as it already does between builds that order an addition's operands otherwise.
class QuatProduct {
 public:
  explicit QuatProduct(glm::quat p)
      : w_{p.w, p.w, p.w, p.w}, first_{p.x, p.y, p.z, -p.x}, second_{p.y, p.z, p.x, -p.y}, third_{-p.z, -p.x, -p.y,
                                                                                                  -p.z} {}

  glm::quat operator()(glm::quat q) const { return ToQuat(Times(ToVector(q))); }

  // glm::normalize(p * q), in the same steps as glm takes them.
  glm::quat Normalized(glm::quat q) const {
    const Vector r = Times(ToVector(q));
    const Vector squares = r * r;
    const float length = std::sqrt((squares[3] + squares[0]) + (squares[1] + squares[2]));
    if (length <= 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / length;
    return ToQuat(r * Vector{inverse, inverse, inverse, inverse});
  }

 private:
  // Lanes hold x, y, z, w, the order glm keeps a quaternion in.
  using Vector = float __attribute__((vector_size(16)));
  static_assert(sizeof(glm::quat) == sizeof(Vector) && offsetof(glm::quat, x) == 0 && offsetof(glm::quat, w) == 12);

  static Vector ToVector(glm::quat q) {
    Vector v;
    std::memcpy(&v, &q, sizeof v);
    return v;
  }
  static glm::quat ToQuat(Vector v) {
    glm::quat q;
    std::memcpy(&q, &v, sizeof q);
    return q;
  }
  Vector Times(Vector q) const {
    return w_ * q + first_ * __builtin_shufflevector(q, q, 3, 3, 3, 0) +
           second_ * __builtin_shufflevector(q, q, 2, 0, 1, 1) + third_ * __builtin_shufflevector(q, q, 1, 2, 0, 2);
  }

  Vector w_, first_, second_, third_;
};

}  // namespace rp
