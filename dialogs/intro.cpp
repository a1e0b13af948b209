/*
 * Renders the about box's animated intro into a 32-bit frame buffer: a rotating, zooming textured
 * background, a flat-shaded 3D mesh drawn with a depth buffer, and a scrolling message drawn
 * through a fading overlay with a drop shadow. LoadIntroArt gathers the resources. TIntro::Init
 * parses and normalises the mesh, builds the sine tables, the shade ramp and the glyph table, and
 * seeds the random speed limits. Each RenderFrame then steps the state and redraws every layer in
 * a fixed order. The model goes into the shade and depth buffers and the text into the overlay,
 * and both are blended onto the background only at the end. A single static TIntro serves the free
 * functions that the dialog calls.
 */
#include "intro.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "dib_draw.h"
#include "resource_stream.h"
#include "unpacker.h"

namespace {

// The index of a character here selects its glyph-table entry. Index 0, the space, has a fixed
// 6-column entry; index i ≥ 1 is the i-th inked run of the font strip, counted from the left.
constexpr std::u32string_view kGlyphOrder =
    U" .,:;!?\"%&*/<>$[]()-0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"
    U"йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";

// The scrolling text, turned from UTF-8 into glyph codes once, in the TIntro constructor.
constexpr std::string_view kMessage =
    "УВАЖАЕМЫЕ ПОЛЬЗОВАТЕЛИ !  Мы, авторы данной игровой программы, рады, что Вы решили "
    "сыграть партию-другую в эту игру. Мы надеемся, что наша реализация игры \"Кантари\" "
    "Вам действительно понравилась. Если это так или не так, то сообщите нам своё мнение. "
    "Если будет проявлена заинтересованность с Вашей стороны, то ждите от нас других игр ! ";

// Projection: centre column and row, scale.
constexpr int kCentreColumn = 190;
// Projected x and y are multiplied by kScale and moved to this point, which is also the point the
// background turns about.
constexpr int kCentreRow = 130;
constexpr float kScale = 350.0f;
// Depth buffer value meaning "nothing drawn".
constexpr std::int32_t kFarthest = -2147483647;
// The message band: glyph rows and faded rows of the overlay.
constexpr int kTextRow = 10;
// Overlay rows 8 to 32 fade toward both sides over 16 columns each. The text takes kStripRows rows
// starting at kTextRow.
constexpr int kFadeFirstRow = 8;
constexpr int kFadeLastRow = 32;
constexpr int kFadeColumns = 16;
// Overlay pixels that are composited: buffer rows 3 .. 259.
constexpr int kOverlayFirst = 3 * kIntroWidth;
// The shadow falls two rows lower and two columns to the right.
constexpr int kShadowOffset = 2 * kIntroWidth - 2;

// Colours (blue, green, red) of the model and of the overlay.
constexpr std::uint8_t kModelColour[3] = {208, 238, 250};
// The overlay value a weights the background and 255 − a weights this colour, so the lowest
// nonzero values show almost pure overlay colour.
constexpr std::uint8_t kOverlayColour[3] = {224, 250, 255};

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t Read16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Puts four little-endian bytes together, then copies the bit pattern into a float rather than
// converting the value.
float ReadFloat(const std::uint8_t* p) {
  const std::uint32_t bits = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                             std::uint32_t(p[3]) << 24;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Reads little-endian fields in order, refusing to run past the end.
class MeshReader {
 public:
  explicit MeshReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // The remaining byte count is compared, so the test does not overflow. Take and Skip do not
  // check bounds, and every read in this file comes after a Has call that covers it.
  bool Has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
  std::int16_t Int16() { return std::int16_t(Read16(Take(2))); }
  std::uint16_t UInt16() { return Read16(Take(2)); }
  float Float() { return ReadFloat(Take(4)); }
  void Skip(std::size_t n) { pos_ += n; }

 private:
  const std::uint8_t* Take(std::size_t n) {
    const std::uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// The shade factor 20000 / |n|, n the normal of the face's raw corners; 0 when
// the corners lie on one line.
float ShadeFactor(const IntroVertex& p0, const IntroVertex& p1, const IntroVertex& p2) {
  const float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e1z = p1.z - p0.z;
  const float e2x = p2.x - p1.x, e2y = p2.y - p1.y, e2z = p2.z - p1.z;
  // Components of the edges' cross product, up to sign; only the length is used.
  const float nx = e1z * e2y - e1y * e2z;
  const float ny = e1x * e2z - e1z * e2x;
  const float nz = e1x * e2y - e1y * e2x;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A zero length, or one whose quotient is not finite, gives 0, which ReadGroup rejects as a
  // degenerate face.
  const float k = 20000.0f / length;
  return length > 0 && std::isfinite(k) ? k : 0.0f;
}

// A group holds a vertex count v and a face count f, then v float triples (12 bytes each) and f
// index triples (6 bytes each). The indices are local to the group and are shifted onto the
// vertices already read. Fails when the counts go past the header totals, the bytes run out, a
// coordinate is not finite, an index lies outside the group, or a face is degenerate.
bool ReadGroup(MeshReader& in, IntroMesh& mesh, std::size_t totalVertices, std::size_t totalFaces) {
  if (!in.Has(4)) return false;
  const int v = in.Int16(), f = in.Int16();
  if (v < 0 || f < 0) return false;
  const std::size_t base = mesh.vertices.size();
  // With 30 vertices already read and a header total of 40, a group of 12 vertices is refused,
  // because 42 > 40.
  if (base + v > totalVertices || mesh.faces.size() + f > totalFaces) return false;
  if (!in.Has(std::size_t(v) * 12 + std::size_t(f) * 6)) return false;
  for (int i = 0; i < v; ++i) {
    IntroVertex vertex;
    vertex.x = in.Float();
    vertex.y = in.Float();
    vertex.z = in.Float();
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z)) return false;
    mesh.vertices.push_back(vertex);
  }
  for (int i = 0; i < f; ++i) {
    IntroFace face;
    for (auto& index : face.v) {
      const int local = in.UInt16();
      if (local >= v) return false;
      // The total comes from a signed 16-bit field, so base + local stays below 32767 and fits the
      // 16-bit index.
      index = std::uint16_t(base + local);
    }
    face.k = ShadeFactor(mesh.vertices[face.v[0]], mesh.vertices[face.v[1]], mesh.vertices[face.v[2]]);
    if (face.k == 0) return false;
    mesh.faces.push_back(face);
  }
  return true;
}

// The 22-byte header begins with '3','D', has two more bytes that are skipped, then the signed
// 16-bit group, vertex and face counts, then 12 skipped bytes. The mesh is accepted only when its
// groups add up exactly to the declared totals.
bool ReadMesh(std::span<const std::uint8_t> file, IntroMesh& mesh) {
  MeshReader in(file);
  if (!in.Has(22) || file[0] != '3' || file[1] != 'D') return false;
  in.Skip(4);
  const int groups = in.Int16(), vertices = in.Int16(), faces = in.Int16();
  in.Skip(12);
  if (groups < 0 || vertices < 0 || faces < 0) return false;
  mesh.vertices.reserve(vertices);
  mesh.faces.reserve(faces);
  for (int g = 0; g < groups; ++g)
    if (!ReadGroup(in, mesh, vertices, faces)) return false;
  return mesh.vertices.size() == std::size_t(vertices) && mesh.faces.size() == std::size_t(faces);
}

// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte sets the number of continuation bytes: below 0x80 none, 0xC0 and up 1, 0xE0
    // and up 2, 0xF0 and up 3. A stray 0x80–0xBF byte gets −1 and is invalid.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    bool valid = extra >= 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // For 'Д', the bytes D0 94: extra = 1, D0 & 0x1F = 0x10, then (0x10 << 6) | 0x14 = 0x414.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

// The first column from `from` on (below `limit`) whose kStripRows bytes are
// all background, or, when ink is true, that holds any ink; `limit` when none.
int FindColumn(std::span<const std::uint8_t> strip, int from, int limit, bool ink) {
  for (int col = from; col < limit; ++col) {
    bool hasInk = false;
    // The strip still holds raw values here: 255 is background and anything else is ink.
    for (int row = 0; row < kStripRows && !hasInk; ++row) hasInk = strip[row * kStripWidth + col] != 255;
    if (hasInk == ink) return col;
  }
  return limit;
}

// Channel 0 is the lowest byte, which the colour tables order as blue, green, red.
std::uint8_t Channel(std::uint32_t pixel, int c) { return std::uint8_t(pixel >> (8 * c)); }

}  // namespace

// On failure the mesh is left empty, not holding the groups read before the error.
bool ParseIntroMesh(std::span<const std::uint8_t> file, IntroMesh& mesh) {
  mesh = {};
  if (ReadMesh(file, mesh)) return true;
  mesh = {};
  return false;
}

// Moves the bounding-box centre to the origin, flips every axis (centre minus coordinate), and
// divides by a sixth of the largest extent, so the longest axis spans −3 to 3.
void NormaliseMesh(IntroMesh& mesh) {
  if (mesh.vertices.empty()) return;
  float lo[3], hi[3];
  const IntroVertex& first = mesh.vertices[0];
  lo[0] = hi[0] = first.x;
  lo[1] = hi[1] = first.y;
  lo[2] = hi[2] = first.z;
  for (std::size_t i = 1; i < mesh.vertices.size(); ++i) {
    const float c[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], c[a]);
      hi[a] = std::max(hi[a], c[a]);
    }
  }
  // Extents of 12, 6 and 3 give scale 2: x spans ±3, y ±1.5 and z ±0.75.
  float centre[3], scale = (hi[0] - lo[0]) / 6;
  for (int a = 0; a < 3; ++a) {
    centre[a] = hi[a] - (hi[a] - lo[a]) / 2;
    scale = std::max(scale, (hi[a] - lo[a]) / 6);
  }
  // A single point, or vertices that all coincide, give scale 0; using 1 instead keeps the
  // division finite.
  if (scale == 0) scale = 1;
  for (IntroVertex& v : mesh.vertices) {
    v.x = (centre[0] - v.x) / scale;
    v.y = (centre[1] - v.y) / scale;
    v.z = (centre[2] - v.z) / scale;
  }
}

std::u32string_view GlyphOrder() { return kGlyphOrder; }

std::string_view IntroMessage() { return kMessage; }

// Each entry after the space starts at the next inked column past the previous end and ends at the
// first clear column after it. Ink in columns 3–5 with column 6 clear gives {3, 6, 4}, so every
// glyph carries one blank column of spacing.
GlyphTable BuildGlyphTable(std::span<const std::uint8_t> strip) {
  GlyphTable table{};
  table[0] = {0, 6, 6};
  // A strip that is too short leaves only the space entry filled.
  if (strip.size() < std::size_t(kStripRows) * kStripWidth) return table;
  int a = 0;
  for (std::size_t i = 1; i <= kGlyphOrder.size() && i < table.size(); ++i) {
    const int b = FindColumn(strip, a + 1, kStripWidth, true);
    a = FindColumn(strip, b + 1, kStripWidth, false);
    // Past the last glyph the entry stays empty.
    table[i] = b < kStripWidth ? GlyphEntry{b, a, a - b + 1} : GlyphEntry{kStripWidth, kStripWidth, 0};
  }
  return table;
}

std::vector<std::uint8_t> MessageGlyphCodes(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  for (char32_t c : DecodeUtf8(utf8)) {
    const std::size_t place = kGlyphOrder.find(c);
    // Characters missing from kGlyphOrder, including U+FFFD from bad bytes, get code 1 and are
    // drawn as a space.
    codes.push_back(place == std::u32string_view::npos ? 1 : std::uint8_t(place + 1));
  }
  return codes;
}

// Init copies each resource into a buffer of fixed size and pads it, so a short resource does not
// overrun the renderer's buffers.
IntroArt LoadIntroArt() {
  IntroArt art;
  art.texture.resize(kTextureSide * kTextureSide);
  UnpackRgbTo32("INTRO_BACKFON", art.texture.data(), kTextureSide, kTextureSide);
  art.strip = UnpackResourceAlloc("INTRO_FONTIM");
  art.overlay = UnpackResourceAlloc("INTRO_FRONTIM");
  art.ramp = ReadResource("INTRO_GRAD");
  art.mesh = ReadResource("INTRO_3DMESH");
  return art;
}

TIntro::TIntro()
    : product_(256 * 256),
      texture_(kTextureSide * kTextureSide),
      strip_(kStripRows * kStripWidth),
      overlay_(kIntroPixels),
      frame_(kIntroPixels),
      depth_(kIntroPixels),
      shade_(kIntroPixels) {
  // An 8-bit multiply table for blending: product_[x·256 + y] = x·y/256, so x = 200 and y = 128
  // give 100.
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) product_[x * 256 + y] = std::uint8_t(x * y / 256);
  codes_ = MessageGlyphCodes(kMessage);
}

void TIntro::Init(const IntroArt& art, std::uint32_t seed) {
  for (int i = 0; i < kAngleSteps; ++i) {
    // Steps of π/1024, so 512 steps make a quarter turn; StepBackground adds 512 to get the
    // perpendicular axis.
    const double angle = i * std::numbers::pi / 1024;
    sinF_[i] = float(std::sin(angle));
    cosF_[i] = float(std::cos(angle));
    // The integer tables take the sine of the angle first rounded to float, scaled to 16.16 fixed
    // point, where 1.0 is 65536.
    const double rounded = float(angle);
    sinI_[i] = std::int32_t(std::nearbyint(std::sin(rounded) * 65536));
    cosI_[i] = std::int32_t(std::nearbyint(std::cos(rounded) * 65536));
  }
  // A bad mesh leaves the model empty, and the background and the text still run.
  if (!ParseIntroMesh(art.mesh, mesh_)) mesh_ = {};
  NormaliseMesh(mesh_);

  ramp_.fill(0);
  // The ramp is scaled to 90 % and capped at 255, so 200 becomes 180; entries past the end of the
  // resource stay 0.
  for (std::size_t i = 0; i < ramp_.size() && i < art.ramp.size(); ++i)
    ramp_[i] = std::uint8_t(std::min(255.0, std::nearbyint(art.ramp[i] * 0.9)));

  // Missing bytes of a short picture count as background.
  strip_.assign(kStripRows * kStripWidth, 255);
  std::copy_n(art.strip.begin(), std::min(art.strip.size(), strip_.size()), strip_.begin());
  overlay_.assign(kIntroPixels, 255);
  std::copy_n(art.overlay.begin(), std::min(art.overlay.size(), overlay_.size()), overlay_.begin());
  texture_.assign(kTextureSide * kTextureSide, 0);
  std::copy_n(art.texture.begin(), std::min(art.texture.size(), texture_.size()), texture_.begin());

  // Must run before the +1 below, because FindColumn treats a raw 255 as background.
  glyphs_ = BuildGlyphTable(strip_);
  // Background 255 becomes 0, transparent; every other value one more.
  for (auto& b : strip_) b = std::uint8_t(b + 1);
  for (auto& b : overlay_) b = std::uint8_t(b + 1);

  random_.seed(seed);
  state_ = IntroState{};
  // The first limit on the spin speed, drawn from 10 to 14 inclusive.
  state_.speedLimit = std::uniform_int_distribution<int>(10, 14)(random_);
  // The scroll position wraps after the message width plus 440 pixels, at 2 pixels per frame.
  state_.scrollPeriod = MessageWidth() + 440;
}

int TIntro::MessageWidth() const {
  int width = 0;
  // Uses the same code-to-entry mapping as DrawText, with code 0 treated as 1.
  for (std::uint8_t c : codes_) width += glyphs_[std::max(1, int(c)) - 1].width;
  return width;
}

// Order matters. The background steps come from the state before UpdateState. Shade and depth are
// cleared before the model fills them. The text is laid into the overlay before its edges fade.
// The model is blended before the overlay, so the text and its shadow lie on top.
void TIntro::RenderFrame() {
  std::uint32_t rowU, rowV;
  int ux, uy, vx, vy;
  StepBackground(rowU, rowV, ux, uy, vx, vy);
  UpdateState();
  std::fill(shade_.begin(), shade_.end(), 0);
  std::fill(depth_.begin(), depth_.end(), kFarthest);
  DrawBackground(rowU, rowV, ux, uy, vx, vy);
  DrawModel();
  DrawText();
  FadeEdges();
  CompositeModel();
  CompositeOverlay();
}

// Texel steps along a row (ux, uy) and down the rows (vx, vy), and the start
// of the first row, from the state before this frame's update.
void TIntro::StepBackground(std::uint32_t& rowU, std::uint32_t& rowV, int& ux, int& uy, int& vx,
                            int& vy) const {
  // a2 is a quarter turn further on, so (vx, vy) is perpendicular to (ux, uy). At angle 0 and zoom
  // 256, ux = 256 and vy = 256, which is one texel per pixel in 8.8 units.
  const int a = state_.angle, a2 = (state_.angle + 512) % kAngleSteps, z = state_.zoom;
  ux = (cosI_[a] * z) >> 16;
  uy = (sinI_[a] * z) >> 16;
  vx = (cosI_[a2] * z) >> 16;
  vy = (sinI_[a2] * z) >> 16;
  // Stepping back kCentreColumn columns and kCentreRow rows from (u0, v0) makes the picture turn
  // and zoom about that screen point. Unsigned wraparound does no harm, because only bits 8–15
  // ever index the texture.
  rowU = state_.u0 - std::uint32_t(kCentreColumn * ux) - std::uint32_t(kCentreRow * vx);
  rowV = state_.v0 - std::uint32_t(kCentreColumn * uy) - std::uint32_t(kCentreRow * vy);
}

void TIntro::UpdateState() {
  IntroState& s = state_;
  s.angle += s.angularSpeed;
  if (s.angle >= kAngleSteps) s.angle -= kAngleSteps;
  if (s.angle < 0) s.angle += kAngleSteps;
  // The acceleration is added only when the new angle is even.
  if (s.angle % 2 == 0) s.angularSpeed += s.angularAccel;
  // Passing ±speedLimit reverses the acceleration and draws a new limit, so the spin swings back
  // and forth.
  if (s.angularSpeed > s.speedLimit || s.angularSpeed < -s.speedLimit) {
    s.angularAccel = -s.angularAccel;
    s.speedLimit = std::uniform_int_distribution<int>(10, 14)(random_);
  }
  s.zoom += s.zoomStep;
  // Zoom bounces between about 140 and 300, reversing its step once it leaves that range.
  if (s.zoom < 140 || s.zoom > 300) s.zoomStep = -s.zoomStep;
  // The texture origin drifts by 512, two texels, on both axes each frame, wrapping at 16 bits.
  s.u0 = (s.u0 + 512) & 0xFFFF;
  s.v0 = (s.v0 + 512) & 0xFFFF;
  s.az += 3;
  if (s.az > kAngleSteps - 1) s.az -= kAngleSteps;
  s.scrollPos += 2;
  // After passing scrollPeriod the message starts again at the right edge.
  if (s.scrollPos > s.scrollPeriod) s.scrollPos = 0;
}

// An affine texture walk: each pixel adds (ux, uy) to (u, v) and each row adds (vx, vy). Bits 8–15
// of u pick the texture row and those of v the column, so the texture tiles endlessly.
void TIntro::DrawBackground(std::uint32_t rowU, std::uint32_t rowV, int ux, int uy, int vx, int vy) {
  std::uint32_t* out = frame_.data();
  for (int r = 0; r < kIntroHeight; ++r) {
    std::uint32_t u = rowU, v = rowV;
    for (int x = 0; x < kIntroWidth; ++x) {
      u += std::uint32_t(ux);
      v += std::uint32_t(uy);
      *out++ = texture_[((u >> 8) & 255) * kTextureSide + ((v >> 8) & 255)];
    }
    rowU += std::uint32_t(vx);
    rowV += std::uint32_t(vy);
  }
}

// Rotates each vertex by ay, az and ax in turn, moves it 7 units back and divides by depth.
// Normalised vertices lie within 3√3 ≈ 5.2 of the origin, so depth stays between about −12.2 and
// −1.8 and is never 0.
void TIntro::ProjectVertices() {
  const float c1 = cosF_[state_.ax], s1 = sinF_[state_.ax];
  const float c2 = cosF_[state_.ay], s2 = sinF_[state_.ay];
  const float c3 = cosF_[state_.az], s3 = sinF_[state_.az];
  for (IntroVertex& v : mesh_.vertices) {
    const float t1 = c2 * v.x - s2 * v.z;
    const float t3 = s2 * v.x + c2 * v.z;
    const float t2 = c3 * v.y - s3 * t1;
    v.depth = c1 * t3 - s1 * t2 - 7;
    v.px = (c3 * t1 + s3 * v.y) / v.depth;
    v.py = (s1 * t3 + c1 * t2) / v.depth;
  }
}

void TIntro::DrawModel() {
  ProjectVertices();
  for (const IntroFace& face : mesh_.faces) {
    const IntroVertex* p[3] = {&mesh_.vertices[face.v[0]], &mesh_.vertices[face.v[1]],
                               &mesh_.vertices[face.v[2]]};
    // Twice the signed screen area of the face; a non-positive value means the face is turned away
    // or seen edge-on, and it is skipped.
    const float cross = (p[1]->py - p[0]->py) * (p[2]->px - p[1]->px) - (p[1]->px - p[0]->px) * (p[2]->py - p[1]->py);
    if (!(cross > 0)) continue;
    // The cap keeps the integer conversion in range. Only the low 8 bits index the ramp, so a
    // shade of 300 reads entry 44.
    const float shade = std::min(face.k * cross, 1e9f);
    const std::uint8_t colour = ramp_[std::int64_t(std::nearbyint(shade)) & 255];
    int X[3], Y[3], D[3];
    for (int i = 0; i < 3; ++i) {
      X[i] = int(std::nearbyint(p[i]->px * kScale + kCentreColumn));
      Y[i] = int(std::nearbyint(p[i]->py * kScale + kCentreRow));
      // 16.16 depth; a larger value, nearer 0, is nearer the viewer, which the depth test in
      // DrawSpan relies on.
      D[i] = int(std::nearbyint(p[i]->depth * 65536));
    }
    FillTriangle(X, Y, D, colour);
  }
}

// One edge walker: where it goes, its rows left, x in 16.16 and depth.
struct TIntro::Walker {
  int to = 0, h = 0;
  std::int64_t x = 0, xStep = 0, depth = 0, depthStep = 0;

  // Sets up the edge from corner p to corner q, with x and depth stepped per row by truncating
  // division. From (10, 0) to (20, 5) this gives xStep 131072, 2 px per row. A flat edge with h =
  // 0 is replaced before use.
  void Place(int p, int q, const int X[3], const int Y[3], const int D[3]) {
    to = q;
    h = Y[q] - Y[p];
    xStep = std::int64_t(X[q] - X[p]) * 65536;
    depthStep = std::int64_t(D[q]) - D[p];
    if (h != 0) {
      xStep /= h;
      depthStep /= h;
    }
    x = std::int64_t(X[p]) * 65536;
    depth = D[p];
  }
  void Advance() {
    x += xStep;
    depth += depthStep;
    --h;
  }
};

// Both walkers start at the topmost corner, one toward the previous corner and one toward the
// next, and go down a row at a time; a walker that runs out of rows moves on to its next edge.
void TIntro::FillTriangle(const int X[3], const int Y[3], const int D[3], std::uint8_t colour) {
  int t = 0;
  for (int i = 1; i < 3; ++i)
    if (Y[i] < Y[t]) t = i;
  const auto down = [](int v) { return (v + 2) % 3; };
  const auto up = [](int v) { return (v + 1) % 3; };
  Walker w1, w2;
  // At most two edge changes are allowed. A third one is needed only when both walkers reach the
  // bottom corner, and there the fill stops.
  int budget = 4;
  w1.Place(t, down(t), X, Y, D);
  w2.Place(t, up(t), X, Y, D);
  budget -= 2;
  for (int y = Y[t];; ++y) {
    if (w1.h <= 0) {
      w1.Place(w1.to, down(w1.to), X, Y, D);
      if (--budget < 0) return;
    }
    if (w2.h <= 0) {
      w2.Place(w2.to, up(w2.to), X, Y, D);
      if (--budget < 0) return;
    }
    DrawSpan(y, w1, w2, colour);
    w1.Advance();
    w2.Advance();
  }
}

// Columns from walker 2 up to, not including, walker 1, on buffer row 260 - y;
// pixels outside the frame are left alone.
void TIntro::DrawSpan(int y, const Walker& w1, const Walker& w2, std::uint8_t colour) {
  const int left = int(w2.x >> 16);
  const int w = std::int16_t((w1.x >> 16) - left);
  const int row = kIntroHeight - y;
  if (w <= 0 || row < 0 || row >= kIntroHeight) return;
  // Depth is interpolated in whole steps across the span. When the left end is clipped, the depth
  // is advanced by the skipped columns, so clipping does not shift it.
  const std::int64_t step = (w1.depth - w2.depth) / w;
  std::int64_t depth = w2.depth;
  const int first = std::max(left, 0), end = std::min(left + w, kIntroWidth);
  depth += step * (first - left);
  for (int col = first; col < end; ++col, depth += step) {
    const int i = row * kIntroWidth + col;
    // The larger, nearer depth wins and takes this face's colour.
    if (depth_[i] < depth) {
      depth_[i] = std::int32_t(depth);
      shade_[i] = colour;
    }
  }
}

// Lays the message into the overlay starting scrollPos pixels in from the right edge. The first
// glyph that starts past the right edge ends the loop.
void TIntro::DrawText() {
  int x0 = kIntroWidth - state_.scrollPos;
  for (std::uint8_t code : codes_) {
    if (x0 >= kIntroWidth) break;
    const GlyphEntry& e = glyphs_[std::max(1, int(code)) - 1];
    int s = e.first, n = e.width, start = x0;
    x0 += e.width;
    // A glyph starting at −3 with width 8 keeps 5 columns, read 3 columns further into the strip,
    // placed at column 0.
    if (start < 0) {
      n += start;
      s -= start;
      start = 0;
    }
    // Also cut at the right edge of the frame and at the end of the strip.
    n = std::min({n, kIntroWidth - start, kStripWidth - s});
    if (n <= 0 || s < 0) continue;
    for (int k = 0; k < kStripRows; ++k)
      std::copy_n(&strip_[k * kStripWidth + s], n, &overlay_[(kTextRow + k) * kIntroWidth + start]);
  }
}

void TIntro::FadeEdges() {
  // Adds f to each visible overlay value and clears it to transparent when the sum would reach
  // 256. Higher values show more background, so the text pales toward the sides. On the left,
  // column 0 adds 255 and clears everything, down to 30 at column 15; on the right, the amounts
  // run from 0 to 225 at the last column.
  const auto fade = [](std::uint8_t& d, int f) { d = (d == 0 || d + f >= 256) ? 0 : std::uint8_t(d + f); };
  for (int row = kFadeFirstRow; row <= kFadeLastRow; ++row) {
    std::uint8_t* line = &overlay_[row * kIntroWidth];
    for (int k = 0; k < kFadeColumns; ++k) {
      fade(line[k], 255 - 15 * k);
      fade(line[kIntroWidth - kFadeColumns + k], 15 * k);
    }
  }
}

namespace {

// Four zero bytes read as one word let the composites skip four pixels at once.
bool FourClear(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word == 0;
}

}  // namespace

// Per channel, the background times (255 − s)/256 plus the model colour times s/256. With s = 128,
// a background of 100 and a colour of 250: 49 + 125 = 174. The sum never passes 255.
void TIntro::CompositeModel() {
  for (int i = 0; i < kIntroPixels; i += 4) {
    if (FourClear(&shade_[i])) continue;
    for (int j = i; j < i + 4; ++j) {
      const int s = shade_[j];
      if (s == 0) continue;
      std::uint32_t out = 0;
      for (int c = 0; c < 3; ++c)
        out |= std::uint32_t(product_[Channel(frame_[j], c) * 256 + 255 - s] + product_[kModelColour[c] * 256 + s])
               << (8 * c);
      frame_[j] = out;
    }
  }
}

void TIntro::CompositeOverlay() {
  // Goes backward, so the shadow written to a lower index darkens that pixel before its own
  // overlay blend, and never darkens overlay colour already drawn. Starting at row 3 keeps the
  // shadow index at least one row plus two pixels inside the buffer.
  for (int i = kIntroPixels - 4; i >= kOverlayFirst; i -= 4) {
    if (FourClear(&overlay_[i])) continue;
    for (int j = i + 3; j >= i; --j) {
      const int a = overlay_[j];
      if (a == 0) continue;
      std::uint32_t& shadow = frame_[j - kShadowOffset];
      // The shadow takes (255 − a)/4 off each channel, clamped at 0: 63 when a = 1, almost nothing
      // for faint pixels.
      std::uint32_t dark = 0;
      for (int c = 0; c < 3; ++c)
        dark |= std::uint32_t(std::max(0, Channel(shadow, c) - (255 - a) / 4)) << (8 * c);
      shadow = dark;
      std::uint32_t out = 0;
      for (int c = 0; c < 3; ++c)
        out |= std::uint32_t(product_[Channel(frame_[j], c) * 256 + a] + product_[kOverlayColour[c] * 256 + 255 - a])
               << (8 * c);
      frame_[j] = out;
    }
  }
}

// One renderer for the whole process, built on first use.
TIntro& IntroRenderer() {
  static TIntro intro;
  return intro;
}

// Seeds from the system's random device, so each init draws different speed limits.
void InitIntro() { IntroRenderer().Init(LoadIntroArt(), std::random_device{}()); }

void RenderIntroFrame() { IntroRenderer().RenderFrame(); }

// Draws the frame one pixel in from the corner, inside the line that the about box paints around
// it.
void ShowIntroFrame(QPainter& painter) {
  DrawDibDraw(painter, 1, 1, IntroRenderer().Frame().data(), kIntroWidth, kIntroHeight, 0, 0, kIntroWidth,
              kIntroHeight);
}

void CloseIntro() {}
