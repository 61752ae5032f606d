// Points and rectangles in pixels, the vertical coordinate first. A rectangle excludes its bottom and right.
#pragma once

#include "platform/core/big_endian.h"

struct Point {
  int v = 0;
  int h = 0;

  constexpr bool operator==(const Point&) const = default;
};

struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  // Edges that meet or cross count as empty, so an `Inset` by more than half the size gives an
  // empty rectangle.
  constexpr bool empty() const { return width() <= 0 || height() <= 0; }
  constexpr Point topLeft() const { return {top, left}; }

  // Takes the horizontal distance first, unlike the order of the fields: {10, 20, 30, 40} moved by
  // dh 5, dv 1 is {11, 25, 31, 45}.
  constexpr Rect Offset(int dh, int dv) const { return {top + dv, left + dh, bottom + dv, right + dh}; }
  // Negative distances grow the rectangle.
  constexpr Rect Inset(int dh, int dv) const { return {top + dv, left + dh, bottom - dv, right - dh}; }
  constexpr bool Contains(Point p) const { return p.v >= top && p.v < bottom && p.h >= left && p.h < right; }
  // Sharing an edge is not enough: a bottom of 10 against a top of 10 fails the strict comparison.
  constexpr bool Intersects(const Rect& other) const {
    return !empty() && !other.empty() && top < other.bottom && other.top < bottom && left < other.right &&
           other.left < right;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// The same as they are stored.
struct BePoint {
  constexpr BePoint() = default;
  constexpr BePoint(Point p) : v(p.v), h(p.h) {}
  constexpr operator Point() const { return {v, h}; }

  BeI16 v, h;
};

// The order of the members is the stored layout. Each coordinate has 16 bits, so values from
// -32768 to 32767 survive the conversion.
struct BeRect {
  constexpr BeRect() = default;
  constexpr BeRect(const Rect& r) : top(r.top), left(r.left), bottom(r.bottom), right(r.right) {}
  constexpr operator Rect() const { return {top, left, bottom, right}; }

  BeI16 top, left, bottom, right;
};
