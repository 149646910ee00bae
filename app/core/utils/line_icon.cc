/*
 * Turns the text of an SVG icon into a LineIcon, a list of shapes made of move, line, curve and
 * close steps, or gives nothing if some part cannot be read. readLineIcon() has readTags() split
 * the text into a flat list, takes painting settings and size from the svg element, and hands each
 * tag in between to readShape(), which draws through an Outline. Circles, rounded corners and arcs
 * all end as cubic curves. The tags and attributes are views into the caller's text and are used
 * only during the call.
 */
#include "app/core/utils/line_icon.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace veltaro {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a plain number (no unit) from the front of `text`, past separating spaces and one comma.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}

  void skipSeparators() {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    // At most one comma is passed, so in "1,,2" the second comma is left and fails as a number.
    if (at_ < text_.size() && text_[at_] == ',') ++at_;
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
  }
  bool atEnd() {
    skipSeparators();
    return at_ >= text_.size();
  }
  // The zero character at the end matches neither a letter nor a flag, so callers need no separate
  // end check.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  // Has no bounds check: call it only after peek() has shown a character.
  char take() { return text_[at_++]; }
  // Reads as far as the number goes, so numbers may touch as path data allows: "1-2" is 1 and -2,
  // "1.5.5" is 1.5 and 0.5.
  bool number(double& out) {
    skipSeparators();
    std::size_t from = at_;
    // std::from_chars does not accept a leading plus, so it is stepped over here.
    if (from < text_.size() && text_[from] == '+') ++from;
    const char* begin = text_.data() + from;
    const char* end = text_.data() + text_.size();
    const auto [stop, error] = std::from_chars(begin, end, out, std::chars_format::general);
    // std::from_chars also reads "inf" and "nan", which would spoil every coordinate computed from
    // them.
    if (error != std::errc() || stop == begin || !std::isfinite(out)) return false;
    at_ = static_cast<std::size_t>(stop - text_.data());
    return true;
  }
  // An arc's flag: one "0" or "1", which may touch the next number.
  bool flag(bool& out) {
    skipSeparators();
    if (peek() != '0' && peek() != '1') return false;
    // Takes a single character, where number() would run on: "0110" after an arc's rotation is
    // flag 0, flag 1 and then the number 10.
    out = take() == '1';
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Builds one shape's outline.
class Outline {
 public:
  explicit Outline(LineIcon::Shape& shape) : shape_(shape) {}

  void moveTo(double x, double y) {
    add(LineIcon::Step::move, {x, y});
    // The start is kept as well, since close() returns to it.
    x_ = startX_ = x;
    y_ = startY_ = y;
  }
  void lineTo(double x, double y) {
    add(LineIcon::Step::line, {x, y});
    x_ = x;
    y_ = y;
  }
  void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
    add(LineIcon::Step::curve, {x1, y1, x2, y2, x, y});
    x_ = x;
    y_ = y;
  }
  void close() {
    // A close step has no points. The current point goes back to the start of the outline, so a
    // relative command after "z" counts from there.
    shape_.steps.push_back(LineIcon::Step::close);
    x_ = startX_;
    y_ = startY_;
  }
  double x() const { return x_; }
  double y() const { return y_; }

  // Part of the ellipse around (cx, cy) with radii rx, ry turned by `phi`, from angle `from`
  // through `sweep` (radians, positive clockwise on screen), as cubic curves of at most a quarter
  // turn each; the current point is its start.
  void ellipseArc(double cx, double cy, double rx, double ry, double phi, double from,
                  double sweep) {
    // One curve for each quarter turn begun. The tiny amount taken off keeps rounding from adding
    // a fifth part to a full circle, whose quotient is 4.
    const int parts = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / parts;
    // The length of the control arms on a unit circle, about 0.5523 for a quarter turn. It carries
    // the sign of the sweep, so arcs in either direction use the same formulas below.
    const double t = 4.0 / 3.0 * std::tan(step / 4);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Maps a point of the unit circle onto the ellipse: scaled by the radii, turned by `phi`, then
    // moved to the centre.
    auto place = [&](double ux, double uy, double& px, double& py) {
      px = cx + rx * ux * cosPhi - ry * uy * sinPhi;
      py = cy + rx * ux * sinPhi + ry * uy * cosPhi;
    };
    for (int i = 0; i < parts; ++i) {
      const double a1 = from + i * step, a2 = a1 + step;
      const double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
      double x1, y1, x2, y2, x, y;
      // The control points lie on the tangents at the two ends, forward from the first and back
      // from the second, so neighbouring parts join smoothly.
      place(c1 - t * s1, s1 + t * c1, x1, y1);
      place(c2 + t * s2, s2 - t * c2, x2, y2);
      place(c2, s2, x, y);
      curveTo(x1, y1, x2, y2, x, y);
    }
  }

  // An SVG arc from the current point to (x, y).
  void arcTo(double rx, double ry, double degrees, bool large, bool sweep, double x, double y) {
    const double x0 = x_, y0 = y_;
    // An arc that ends where it starts draws nothing; its centre could not be determined either,
    // as `den` below would be 0.
    if (x0 == x && y0 == y) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
      // With a radius of 0 the arc is a straight line, and the divisions by the radii are avoided.
      lineTo(x, y);
      return;
    }
    const double phi = degrees * kPi / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Half the way from end to start, then turned into the ellipse's own axes, so that the rest of
    // the sum can treat the ellipse as upright.
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too small to span the two points are enlarged until they just do. From (0, 0) to (10,
    // 0) with radius 1, lambda is 25, the radius becomes 5 and the centre falls midway at (5, 0).
    if (lambda > 1) {
      rx *= std::sqrt(lambda);
      ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Two ellipses pass through both points, and the flags choose between their centres.
    // Just-fitting radii can bring `num` slightly below 0 by rounding, which the max() keeps out
    // of the square root.
    const double coef = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    // Back to the path's axes and around the midpoint. For (0, 0) to (1, 1) with radius 1, large
    // off and sweep on, the centre is (0, 1) and the turn a quarter clockwise.
    const double cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2;
    // The signed angle from the first vector to the second, between -pi and pi.
    auto angle = [](double ux, double uy, double vx, double vy) {
      return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double from = angle(1, 0, ux, uy);
    double turn = angle(ux, uy, vx, vy);
    // The angle found is the short way round. When its direction disagrees with the sweep flag, a
    // full turn is added or taken off to go the other way.
    if (!sweep && turn > 0) turn -= 2 * kPi;
    if (sweep && turn < 0) turn += 2 * kPi;
    ellipseArc(cx, cy, rx, ry, phi, from, turn);
    // The end lands exactly where the path says.
    shape_.points[shape_.points.size() - 2] = x;
    // ellipseArc() adds at least one curve, so the last two numbers are its end point. Without
    // this, rounding errors would add up over relative commands.
    shape_.points[shape_.points.size() - 1] = y;
    x_ = x;
    y_ = y;
  }

 private:
  void add(LineIcon::Step step, std::initializer_list<double> points) {
    // Steps and points are parallel lists: a move or line has 2 numbers, a curve 6, a close none.
    // Whoever walks the steps must advance through the points by those counts.
    shape_.steps.push_back(step);
    shape_.points.insert(shape_.points.end(), points);
  }

  LineIcon::Shape& shape_;
  double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
};

// Path data ("M2 3h4a1 1 0 0 1 1 1z"). False on anything it cannot read.
bool readPath(std::string_view d, Outline& out) {
  NumberReader in(d);
  char command = 0;
  bool started = false;
  // The second control point of the last curve (for S) and the control point of the last
  // quadratic (for T), in absolute units, while the last command made one.
  double cubicX = 0, cubicY = 0, quadX = 0, quadY = 0;
  bool lastCubic = false, lastQuad = false;
  while (!in.atEnd()) {
    const char c = in.peek();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      // Without a letter here the previous command is repeated with new numbers, as in "L1 2 3 4".
      command = in.take();
    } else if (command == 0 || command == 'Z' || command == 'z') {
      // Numbers cannot open a path or follow a close, since neither leaves a command to repeat.
      return false;
    }
    const bool relative = command >= 'a' && command <= 'z';
    const char kind = relative ? static_cast<char>(command - 'a' + 'A') : command;
    // Drawing needs a current point, so the first command has to be a move.
    if (!started && kind != 'M') return false;
    // Taken once before the command draws, so all the pairs of a relative curve count from its
    // start and not from each other.
    const double baseX = relative ? out.x() : 0, baseY = relative ? out.y() : 0;
    bool cubic = false, quad = false;
    double a[7];
    switch (kind) {
      case 'M':
        if (!in.number(a[0]) || !in.number(a[1])) return false;
        out.moveTo(baseX + a[0], baseY + a[1]);
        started = true;
        // Pairs after the first are lines.
        command = relative ? 'l' : 'L';
        break;
      case 'L':
        if (!in.number(a[0]) || !in.number(a[1])) return false;
        out.lineTo(baseX + a[0], baseY + a[1]);
        break;
      case 'H':
        if (!in.number(a[0])) return false;
        out.lineTo(baseX + a[0], out.y());
        break;
      case 'V':
        if (!in.number(a[0])) return false;
        out.lineTo(out.x(), baseY + a[0]);
        break;
      case 'C':
        for (int i = 0; i < 6; ++i) {
          if (!in.number(a[i])) return false;
        }
        cubicX = baseX + a[2];
        cubicY = baseY + a[3];
        out.curveTo(baseX + a[0], baseY + a[1], cubicX, cubicY, baseX + a[4], baseY + a[5]);
        cubic = true;
        break;
      case 'S': {
        for (int i = 0; i < 4; ++i) {
          if (!in.number(a[i])) return false;
        }
        // The first control point mirrors the last curve's second one through the current point:
        // at (10, 10) with (8, 6) before, it is (12, 14). Without a curve just before, it is the
        // current point itself.
        const double x1 = lastCubic ? 2 * out.x() - cubicX : out.x();
        const double y1 = lastCubic ? 2 * out.y() - cubicY : out.y();
        cubicX = baseX + a[0];
        cubicY = baseY + a[1];
        out.curveTo(x1, y1, cubicX, cubicY, baseX + a[2], baseY + a[3]);
        cubic = true;
        break;
      }
      case 'Q':
      case 'T': {
        double qx, qy;
        if (kind == 'Q') {
          for (int i = 0; i < 4; ++i) {
            if (!in.number(a[i])) return false;
          }
          qx = baseX + a[0];
          qy = baseY + a[1];
          // Moves the end point to the front, where the T form reads its own, so the code after
          // the branch serves both.
          a[0] = a[2];
          a[1] = a[3];
        } else {
          if (!in.number(a[0]) || !in.number(a[1])) return false;
          // Mirrors the previous quadratic's control point in the same way. The result is kept
          // below, so a run of T commands goes on mirroring.
          qx = lastQuad ? 2 * out.x() - quadX : out.x();
          qy = lastQuad ? 2 * out.y() - quadY : out.y();
        }
        const double x0 = out.x(), y0 = out.y(), x = baseX + a[0], y = baseY + a[1];
        // A quadratic as an exactly equal cubic: each control point lies two thirds of the way
        // from its end point to the quadratic's single control point.
        out.curveTo(x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x + 2.0 / 3 * (qx - x),
                    y + 2.0 / 3 * (qy - y), x, y);
        quadX = qx;
        quadY = qy;
        quad = true;
        break;
      }
      case 'A': {
        bool large = false, sweep = false;
        // The radii, the rotation and the end point are numbers, but the two flags between them
        // need flag(), as they may be written without separators.
        if (!in.number(a[0]) || !in.number(a[1]) || !in.number(a[2]) || !in.flag(large) ||
            !in.flag(sweep) || !in.number(a[3]) || !in.number(a[4])) {
          return false;
        }
        out.arcTo(a[0], a[1], a[2], large, sweep, baseX + a[3], baseY + a[4]);
        break;
      }
      case 'Z':
        out.close();
        break;
      default:
        return false;
    }
    // Set anew after every command, so one of another kind in between ends the mirroring for S and
    // T.
    lastCubic = cubic;
    lastQuad = quad;
  }
  // Data holding only separators has drawn nothing and counts as unreadable.
  return started;
}

struct Attribute {
  std::string_view name, value;
};

struct Tag {
  std::string_view name;
  std::vector<Attribute> attributes;
  bool closing = false;  // </name>
};

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':' || c == '.';
}

// The tags of the file in order, past comments and the XML declaration. False where there is
// text between tags or a tag is not well formed.
bool readTags(std::string_view text, std::vector<Tag>& tags) {
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < text.size() && isSpace(text[at])) ++at;
  };
  // Moves past the next `end`; if there is none, `at` stays put and the caller gives up.
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = text.find(end, at);
    if (found == std::string_view::npos) return false;
    at = found + end.size();
    return true;
  };
  auto readName = [&] {
    const std::size_t from = at;
    while (at < text.size() && nameChar(text[at])) ++at;
    return text.substr(from, at - from);
  };
  for (;;) {
    skipSpace();
    if (at >= text.size()) return true;
    if (text[at] != '<') return false;
    if (text.substr(at, 4) == "<!--") {
      if (!skipPast("-->")) return false;
      continue;
    }
    if (text.substr(at, 2) == "<?") {
      if (!skipPast("?>")) return false;
      continue;
    }
    ++at;
    Tag tag;
    if (at < text.size() && text[at] == '/') {
      ++at;
      tag.closing = true;
    }
    tag.name = readName();
    if (tag.name.empty()) return false;
    for (;;) {
      skipSpace();
      if (at >= text.size()) return false;
      if (text[at] == '>') {
        ++at;
        tags.push_back(tag);
        // Only the svg element may hold others. The rest are checked for their closing tag right
        // here and enter the list once, so the list stays flat and a path written either way looks
        // the same to readShape().
        if (!tag.closing && tag.name != "svg") {
          // An element written open is closed at once: nothing may lie inside it.
          skipSpace();
          if (text.substr(at, 2) != "</") return false;
          at += 2;
          if (readName() != tag.name) return false;
          skipSpace();
          if (at >= text.size() || text[at] != '>') return false;
          ++at;
        }
        break;
      }
      if (text.substr(at, 2) == "/>") {
        at += 2;
        // An svg closed at once has nothing to draw, and readLineIcon() needs its separate closing
        // tag.
        if (tag.closing || tag.name == "svg") return false;
        tags.push_back(tag);
        break;
      }
      // A closing tag carries no attributes.
      if (tag.closing) return false;
      Attribute attribute;
      attribute.name = readName();
      if (attribute.name.empty()) return false;
      skipSpace();
      if (at >= text.size() || text[at] != '=') return false;
      ++at;
      skipSpace();
      if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return false;
      const char quote = text[at++];
      // The value ends at the same kind of quote that opened it, so the other kind may appear
      // inside. Entities are not decoded.
      const std::size_t end = text.find(quote, at);
      if (end == std::string_view::npos) return false;
      attribute.value = text.substr(at, end - at);
      at = end + 1;
      tag.attributes.push_back(attribute);
    }
  }
}

bool plainNumber(std::string_view text, double& out) {
  NumberReader in(text);
  // The whole text has to be the number: "24px" is refused for the letters left over.
  return in.number(out) && in.atEnd();
}

// "none", "currentColor", "#rgb" or "#rrggbb"; any other paint is not read.
bool readPaint(std::string_view value, LineIcon::Paint& out) {
  using Kind = LineIcon::Paint::Kind;
  if (value == "none") {
    out = {Kind::none, 0};
    return true;
  }
  if (value == "currentColor") {
    out = {Kind::current, 0};
    return true;
  }
  if ((value.size() != 4 && value.size() != 7) || value[0] != '#') return false;
  std::uint32_t rgb = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data() + 1, end, rgb, 16);
  // Parsing stops at the first character that is not a hex digit, so the end has to be reached for
  // the colour to count.
  if (error != std::errc() || stop != end) return false;
  if (value.size() == 4) {
    // "#abc" is "#aabbcc".
    const std::uint32_t r = rgb >> 8, g = (rgb >> 4) & 0xF, b = rgb & 0xF;
    // Multiplying by 0x11 doubles a hex digit: 0xA becomes 0xAA.
    rgb = (r * 0x11) << 16 | (g * 0x11) << 8 | b * 0x11;
  }
  out = {Kind::rgb, rgb};
  return true;
}

// "none" or lengths between spaces or commas; an odd count is repeated to make it even, and
// lengths that are all zero draw a solid line.
bool readDashes(std::string_view value, std::vector<double>& out) {
  out.clear();
  if (value == "none") return true;
  NumberReader in(value);
  double total = 0;
  while (!in.atEnd()) {
    double length;
    if (!in.number(length) || length < 0) return false;
    out.push_back(length);
    total += length;
  }
  if (out.empty()) return false;
  // "5 3 2" becomes 5 3 2 5 3 2, so dashes and gaps alternate evenly through the whole pattern.
  if (out.size() % 2 == 1) out.insert(out.end(), out.begin(), out.end());
  if (total == 0) out.clear();
  return true;
}

template <typename T>
bool readKeyword(std::string_view value,
                 std::initializer_list<std::pair<std::string_view, T>> words, T& out) {
  for (const auto& [word, meaning] : words) {
    if (value == word) {
      out = meaning;
      return true;
    }
  }
  // `out` keeps its earlier value when no word matches.
  return false;
}

// Reads one painting attribute (the settings an element takes from the <svg> and may set for
// itself) into `style`. `known`: whether it is one; false on a value it cannot read.
bool readStyle(const Attribute& a, LineIcon::Shape& style, bool& known) {
  using Cap = LineIcon::Cap;
  using Join = LineIcon::Join;
  known = true;
  if (a.name == "fill") return readPaint(a.value, style.fill);
  if (a.name == "stroke") return readPaint(a.value, style.stroke);
  if (a.name == "stroke-width") {
    return plainNumber(a.value, style.strokeWidth) && style.strokeWidth >= 0;
  }
  if (a.name == "stroke-dasharray") return readDashes(a.value, style.dashes);
  if (a.name == "stroke-linecap") {
    return readKeyword(
        a.value, {{"butt", Cap::butt}, {"round", Cap::round}, {"square", Cap::square}}, style.cap);
  }
  if (a.name == "stroke-linejoin") {
    return readKeyword(a.value,
                       {{"miter", Join::miter}, {"round", Join::round}, {"bevel", Join::bevel}},
                       style.join);
  }
  // Not a painting attribute, which is no failure: the caller decides whether it knows the name.
  known = false;
  return true;
}

// The attributes any element may carry without changing what is drawn.
bool ignored(std::string_view name) {
  return name == "class" || name == "id" || name == "xmlns" || name == "version" ||
         name == "xmlns:xlink";
}

struct Geometry {
  std::vector<std::pair<std::string_view, double>> values;
  const double* find(std::string_view name) const {
    // The first entry of a name wins, and the pointer returned holds only while `values` is not
    // added to.
    for (const auto& [n, v] : values) {
      if (n == name) return &v;
    }
    return nullptr;
  }
  // An absent coordinate or length counts as 0 unless the caller gives another fallback.
  double get(std::string_view name, double fallback = 0) const {
    const double* v = find(name);
    return v != nullptr ? *v : fallback;
  }
};

bool readPoints(std::string_view text, Outline& out, bool closed) {
  NumberReader in(text);
  bool first = true;
  while (!in.atEnd()) {
    double x, y;
    // An odd count of numbers fails here, when the last x has no y.
    if (!in.number(x) || !in.number(y)) return false;
    if (first) {
      out.moveTo(x, y);
    } else {
      out.lineTo(x, y);
    }
    first = false;
  }
  if (first) return false;
  if (closed) out.close();
  return true;
}

// `style`: the <svg>'s painting settings, which the shape starts from.
bool readShape(const Tag& tag, const LineIcon::Shape& style, LineIcon& into) {
  // A copy, so that what one shape sets for itself does not reach the next.
  LineIcon::Shape shape = style;
  Geometry geometry;
  std::string_view data, points;
  for (const auto& a : tag.attributes) {
    if (ignored(a.name)) continue;
    bool known = false;
    if (!readStyle(a, shape, known)) return false;
    if (known) continue;
    if (a.name == "d" && tag.name == "path") {
      data = a.value;
    } else if (a.name == "points" && (tag.name == "polyline" || tag.name == "polygon")) {
      points = a.value;
    } else if (a.name == "x" || a.name == "y" || a.name == "width" || a.name == "height" ||
               a.name == "rx" || a.name == "ry" || a.name == "cx" || a.name == "cy" ||
               a.name == "r" || a.name == "x1" || a.name == "y1" || a.name == "x2" ||
               a.name == "y2") {
      double v;
      if (!plainNumber(a.value, v)) return false;
      geometry.values.emplace_back(a.name, v);
    } else {
      // An attribute neither ignored nor understood, such as a transform, rejects the icon instead
      // of being dropped from the drawing.
      return false;
    }
  }
  // The outline writes into `shape` by reference, so `shape` may be moved away only once the
  // drawing is done.
  Outline out(shape);
  const std::string_view name = tag.name;
  if (name == "path") {
    // Returning true without adding a shape skips the element and keeps the icon; circles and
    // rectangles without size below are treated alike.
    if (data.empty()) return true;  // nothing to draw
    if (!readPath(data, out)) return false;
  } else if (name == "circle" || name == "ellipse") {
    const double cx = geometry.get("cx"), cy = geometry.get("cy");
    const double rx = name == "circle" ? geometry.get("r") : geometry.get("rx");
    const double ry = name == "circle" ? geometry.get("r") : geometry.get("ry");
    if (rx <= 0 || ry <= 0) return true;
    // ellipseArc() starts from the current point, so the pen is first put at angle 0, the
    // rightmost point.
    out.moveTo(cx + rx, cy);
    out.ellipseArc(cx, cy, rx, ry, 0, 0, 2 * kPi);
    out.close();
  } else if (name == "rect") {
    const double x = geometry.get("x"), y = geometry.get("y");
    const double w = geometry.get("width"), h = geometry.get("height");
    if (w <= 0 || h <= 0) return true;
    const double* rxSet = geometry.find("rx");
    const double* rySet = geometry.find("ry");
    // A corner radius given on one side only serves for both. find() is used here because get()
    // could not tell an absent radius from a written 0.
    double rx = rxSet != nullptr ? *rxSet : rySet != nullptr ? *rySet : 0;
    double ry = rySet != nullptr ? *rySet : rx;
    // At half the side the two corners meet, so a radius of 20 on a width of 24 becomes 12.
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    if (rx == 0 || ry == 0) {
      out.moveTo(x, y);
      out.lineTo(x + w, y);
      out.lineTo(x + w, y + h);
      out.lineTo(x, y + h);
      out.close();
    } else {
      // Clockwise from just after the top left corner. Each quarter arc is centred one radius in
      // from its corner, and the lines before them lead to their starting points at -90, 0, 90 and
      // 180 degrees.
      out.moveTo(x + rx, y);
      out.lineTo(x + w - rx, y);
      out.ellipseArc(x + w - rx, y + ry, rx, ry, 0, -kPi / 2, kPi / 2);
      out.lineTo(x + w, y + h - ry);
      out.ellipseArc(x + w - rx, y + h - ry, rx, ry, 0, 0, kPi / 2);
      out.lineTo(x + rx, y + h);
      out.ellipseArc(x + rx, y + h - ry, rx, ry, 0, kPi / 2, kPi / 2);
      out.lineTo(x, y + ry);
      out.ellipseArc(x + rx, y + ry, rx, ry, 0, kPi, kPi / 2);
      out.close();
    }
  } else if (name == "line") {
    out.moveTo(geometry.get("x1"), geometry.get("y1"));
    out.lineTo(geometry.get("x2"), geometry.get("y2"));
  } else if (name == "polyline" || name == "polygon") {
    // The two differ only in that a polygon is closed.
    if (!readPoints(points, out, name == "polygon")) return false;
  } else {
    return false;
  }
  into.shapes.push_back(std::move(shape));
  return true;
}

}  // namespace

std::optional<LineIcon> readLineIcon(std::string_view svg) {
  std::vector<Tag> tags;
  // The list has to open with an svg tag and end with its closing one, hence at least two tags.
  if (!readTags(svg, tags) || tags.size() < 2 || tags.front().name != "svg" ||
      tags.front().closing || !tags.back().closing || tags.back().name != "svg") {
    return std::nullopt;
  }
  LineIcon icon;
  LineIcon::Shape style;
  style.fill = {LineIcon::Paint::Kind::rgb, 0};  // SVG fills black unless told
  bool widthSet = false, heightSet = false;
  bool viewBox = false;
  for (const auto& a : tags.front().attributes) {
    if (ignored(a.name)) continue;
    bool known = false;
    // What the svg element sets here becomes the starting style of all its shapes.
    if (!readStyle(a, style, known)) return std::nullopt;
    if (known) continue;
    if (a.name == "width" || a.name == "height") {
      double v;
      // A size of 0 or less is refused, which also keeps the divisions by width and height usable.
      if (!plainNumber(a.value, v) || v <= 0) return std::nullopt;
      (a.name == "width" ? icon.width : icon.height) = v;
      (a.name == "width" ? widthSet : heightSet) = true;
    } else if (a.name == "viewBox") {
      NumberReader in(a.value);
      if (!in.number(icon.viewX) || !in.number(icon.viewY) || !in.number(icon.viewWidth) ||
          !in.number(icon.viewHeight) || !in.atEnd() || icon.viewWidth <= 0 ||
          icon.viewHeight <= 0) {
        return std::nullopt;
      }
      viewBox = true;
    } else {
      return std::nullopt;
    }
  }
  if (!viewBox) {
    // Without a view box the picture's own size is its coordinate space.
    if (!widthSet || !heightSet) return std::nullopt;
    // Both sizes are known to be set here, and the view's origin is left as it was.
    icon.viewWidth = icon.width;
    icon.viewHeight = icon.height;
  }
  // A size not given is the view box's, scaled as the other side is.
  if (!widthSet)
    icon.width = heightSet ? icon.height * icon.viewWidth / icon.viewHeight : icon.viewWidth;
  // With a width of 48 and a view box 24 by 12, the height is 48 * 12 / 24 = 24. With neither size
  // given, both come straight from the view box.
  if (!heightSet)
    icon.height = widthSet ? icon.width * icon.viewHeight / icon.viewWidth : icon.viewHeight;
  // The first and last tags are the svg element itself. A closing tag found between them belongs
  // to no open element.
  for (std::size_t i = 1; i + 1 < tags.size(); ++i) {
    if (tags[i].closing) return std::nullopt;
    if (!readShape(tags[i], style, icon)) return std::nullopt;
  }
  return icon;
}

}  // namespace veltaro
