// The about box's intro: a frame of 380 x 260 pixels composed in software
// from a turning, zooming texture, a translucent turning model, a foreground
// picture with a drop shadow and a scrolling message.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

class QPainter;

// Size of the frame and of its companion buffers (rows bottom-up).
constexpr int kIntroWidth = 380;
constexpr int kIntroHeight = 260;
constexpr int kIntroPixels = kIntroWidth * kIntroHeight;
// The font strip: 20 rows of 2820 columns, rows bottom-up.
constexpr int kStripWidth = 2820;
constexpr int kStripRows = 20;
// Side of the square background texture.
constexpr int kTextureSide = 256;
// Angle steps of a full turn.
constexpr int kAngleSteps = 2048;

// A model vertex: its coordinates as normalised at load and its projection
// in the current frame.
struct IntroVertex {
  float x = 0, y = 0, z = 0;
  float px = 0, py = 0, depth = 0;
};

// A model face: three indexes into the whole vertex array and its shade factor.
struct IntroFace {
  std::uint16_t v[3] = {0, 0, 0};
  float k = 0;
};

struct IntroMesh {
  std::vector<IntroVertex> vertices;
  std::vector<IntroFace> faces;
};

// Parses a mesh file: header, groups of vertices and faces, one shade factor
// per face from its raw coordinates. False (and an empty mesh) when the magic,
// a count, a vertex index or the length is wrong, a coordinate is not finite
// or a face's corners lie on one line.
bool ParseIntroMesh(std::span<const std::uint8_t> file, IntroMesh& mesh);

// Moves the model's centre to the origin, mirrored, its longest side spanning
// -3 .. 3.
void NormaliseMesh(IntroMesh& mesh);

// One entry of the glyph table: first strip column, the first background
// column after the glyph, and the width (which counts that background column).
struct GlyphEntry {
  std::int32_t first = 0, end = 0, width = 0;
};
using GlyphTable = std::array<GlyphEntry, 256>;

// The characters of the font strip in strip order, after a leading space.
std::u32string_view GlyphOrder();

// The glyph table found in a font strip of kStripRows x kStripWidth bytes
// (255 background) before its bytes are shifted.
GlyphTable BuildGlyphTable(std::span<const std::uint8_t> strip);

// One glyph code per character of a UTF-8 text: its 1-based place in the
// glyph order, or 1 (the space) for a character the font lacks.
std::vector<std::uint8_t> MessageGlyphCodes(std::string_view utf8);

// The scrolling message, in UTF-8.
std::string_view IntroMessage();

// The pictures the intro is built from, as stored in the resources.
struct IntroArt {
  std::vector<std::uint32_t> texture;  // kTextureSide² pixels
  std::vector<std::uint8_t> strip;     // kStripRows × kStripWidth bytes
  std::vector<std::uint8_t> overlay;   // kIntroPixels bytes
  std::vector<std::uint8_t> ramp;      // 256 bytes
  std::vector<std::uint8_t> mesh;      // the mesh file
};

// Reads the intro's five resources.
IntroArt LoadIntroArt();

// The animation state, advanced once per frame.
struct IntroState {
  int angle = 0;         // background angle A, 0 .. 2047
  int angularSpeed = 1;
  int angularAccel = 1;
  int speedLimit = 10;
  int zoom = 255;        // Z: Z / 256 texels per pixel
  int zoomStep = -1;
  std::uint32_t u0 = 0, v0 = 0;  // texture origin, 8.8 fixed point (low 16 bits used)
  int ax = 1536, ay = 100, az = 0;
  int scrollPos = 0;
  int scrollPeriod = 440;
};

// The intro renderer: tables, pictures, model, buffers and state.
class TIntro {
 public:
  TIntro();

  // Builds everything from the art; seed drives the background's speed limits.
  // A malformed mesh leaves the model out.
  void Init(const IntroArt& art, std::uint32_t seed);
  // Advances the animation by one step and composes the next frame.
  void RenderFrame();

  const std::vector<std::uint32_t>& Frame() const { return frame_; }
  const std::vector<std::uint8_t>& Overlay() const { return overlay_; }
  const std::vector<std::uint8_t>& Shade() const { return shade_; }
  const IntroMesh& Mesh() const { return mesh_; }
  const GlyphTable& Glyphs() const { return glyphs_; }
  const std::vector<std::uint8_t>& Codes() const { return codes_; }
  const IntroState& State() const { return state_; }
  // The message's drawn width: the widths of its glyphs summed.
  int MessageWidth() const;

 private:
  struct Walker;
  void StepBackground(std::uint32_t& rowU, std::uint32_t& rowV, int& ux, int& uy, int& vx, int& vy) const;
  void UpdateState();
  void DrawBackground(std::uint32_t rowU, std::uint32_t rowV, int ux, int uy, int vx, int vy);
  void DrawModel();
  void ProjectVertices();
  void FillTriangle(const int X[3], const int Y[3], const int D[3], std::uint8_t colour);
  void DrawSpan(int y, const Walker& w1, const Walker& w2, std::uint8_t colour);
  void DrawText();
  void FadeEdges();
  void CompositeModel();
  void CompositeOverlay();

  // sine and cosine of i × π / 1024, as floats and as 16.16 fixed point
  std::array<float, kAngleSteps> sinF_{}, cosF_{};
  std::array<std::int32_t, kAngleSteps> sinI_{}, cosI_{};
  // product table: (x × y) div 256
  std::vector<std::uint8_t> product_;
  std::array<std::uint8_t, 256> ramp_{};
  GlyphTable glyphs_{};
  std::vector<std::uint8_t> codes_;
  IntroMesh mesh_;
  std::vector<std::uint32_t> texture_;
  std::vector<std::uint8_t> strip_;
  std::vector<std::uint8_t> overlay_;
  std::vector<std::uint32_t> frame_;
  std::vector<std::int32_t> depth_;
  std::vector<std::uint8_t> shade_;
  IntroState state_;
  std::minstd_rand random_;
};

// The process-wide intro of the about box.
TIntro& IntroRenderer();
// Loads the intro from the resources and resets its animation.
void InitIntro();
// Advances the process-wide intro by one frame.
void RenderIntroFrame();
// Draws the whole frame at (1, 1) of the painter, at its own size.
void ShowIntroFrame(QPainter& painter);
// Nothing to release: the frame is drawn straight from its buffer.
void CloseIntro();
