#include "intro_mesh.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace extragen {
namespace {

constexpr double kPi = std::numbers::pi;
// Model tilt the intro applies before turning (its second model angle).
constexpr int kTiltSteps = 100;
// Longest side of the model in file units; with the intro's normalisation
// this keeps the nearest face's shade below the end of the ramp.
constexpr double kFileSize = 14.6;

struct Vec3 {
  double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// One group of the mesh file: faces wound counter-clockwise seen from outside.
struct Group {
  std::vector<Vec3> vertices;
  std::vector<std::array<int, 3>> faces;

  int Add(Vec3 v) {
    vertices.push_back(v);
    return int(vertices.size()) - 1;
  }
  void Tri(int a, int b, int c) { faces.push_back({a, b, c}); }
  void Quad(int a, int b, int c, int d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

// Frame of a disc: centre, face normal and two in-plane axes with u x w = n.
struct DiscFrame {
  Vec3 centre, n, u, w;
  Vec3 At(double radius, double angle, double offset) const {
    return centre + n * offset + (u * std::cos(angle) + w * std::sin(angle)) * radius;
  }
  Vec3 Flat(double pu, double pw, double offset) const { return centre + n * offset + u * pu + w * pw; }
};

// A thick disc with bevelled rims: two faces, two bevels and the edge.
void AddDisc(Group& g, const DiscFrame& f, double radius, double thickness, double bevel, int segments) {
  const double h = thickness / 2;
  const double rings[4][2] = {{radius - bevel, h}, {radius, h - bevel}, {radius, -h + bevel}, {radius - bevel, -h}};
  std::vector<std::vector<int>> ring(4);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < segments; ++i)
      ring[r].push_back(g.Add(f.At(rings[r][0], 2 * kPi * i / segments, rings[r][1])));
  const int front = g.Add(f.centre + f.n * h), back = g.Add(f.centre - f.n * h);
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    g.Tri(front, ring[0][i], ring[0][j]);
    g.Tri(back, ring[3][j], ring[3][i]);
    for (int r = 0; r < 3; ++r) g.Quad(ring[r][i], ring[r + 1][i], ring[r + 1][j], ring[r][j]);
  }
}

// A raised bar on a disc face from (u0, w0) to (u1, w1), `half` wide, `height` high.
void AddBar(Group& g, const DiscFrame& f, double u0, double w0, double u1, double w1, double half,
            double base, double height) {
  const double len = std::hypot(u1 - u0, w1 - w0);
  const double pu = -(w1 - w0) / len * half, pw = (u1 - u0) / len * half;
  // Corners counter-clockwise in the face plane.
  const double corners[4][2] = {{u0 - pu, w0 - pw}, {u1 - pu, w1 - pw}, {u1 + pu, w1 + pw}, {u0 + pu, w0 + pw}};
  int top[4], bottom[4];
  for (int k = 0; k < 4; ++k) {
    top[k] = g.Add(f.Flat(corners[k][0], corners[k][1], base + height));
    bottom[k] = g.Add(f.Flat(corners[k][0], corners[k][1], base - 0.01));
  }
  g.Quad(top[0], top[1], top[2], top[3]);
  g.Quad(bottom[3], bottom[2], bottom[1], bottom[0]);
  for (int k = 0; k < 4; ++k) g.Quad(top[k], bottom[k], bottom[(k + 1) % 4], top[(k + 1) % 4]);
}

// The letter K in relief on a disc face; `size` is the letter's height.
void AddLetterK(Group& g, const DiscFrame& f, double size, double base, double height) {
  const double s = size / 2;
  AddBar(g, f, -0.42 * s, -s, -0.42 * s, s, 0.17 * s, base, height);
  AddBar(g, f, -0.30 * s, -0.02 * s, 0.50 * s, 0.90 * s, 0.15 * s, base, height);
  AddBar(g, f, -0.05 * s, 0.22 * s, 0.52 * s, -0.90 * s, 0.16 * s, base, height);
}

// A carousel of discs standing on their rims, faces outward, each carrying a K.
std::vector<Group> Carousel() {
  const int count = 8;
  const double ringRadius = 2.55, discRadius = 0.82, thickness = 0.34, bevel = 0.08;
  std::vector<Group> groups;
  for (int k = 0; k < count; ++k) {
    const double a = 2 * kPi * k / count - kPi / 2;
    DiscFrame f;
    f.n = {std::cos(a), std::sin(a), 0};
    f.w = {0, 0, 1};
    f.u = Cross(f.w, f.n);
    f.centre = f.n * ringRadius;
    Group g;
    AddDisc(g, f, discRadius, thickness, bevel, 36);
    groups.push_back(std::move(g));
    Group letter;
    AddLetterK(letter, f, 0.95, thickness / 2, 0.09);
    groups.push_back(std::move(letter));
  }
  // A flat hub joining them, lying in the middle of the ring.
  DiscFrame hub{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  Group g;
  AddDisc(g, hub, 1.15, 0.28, 0.07, 40);
  groups.push_back(std::move(g));
  return groups;
}

// Tilts the model against the intro's own tilt, so it turns about its own axis,
// and scales it to the file size.
void PlaceInFile(std::vector<Group>& groups) {
  const double t = kTiltSteps * kPi / 1024;
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (Group& g : groups)
    for (Vec3& v : g.vertices) {
      v = {v.x * std::cos(t) + v.z * std::sin(t), v.y, -v.x * std::sin(t) + v.z * std::cos(t)};
      const double c[3] = {v.x, v.y, v.z};
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], c[i]), hi[i] = std::max(hi[i], c[i]);
    }
  const double longest = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  for (Group& g : groups)
    for (Vec3& v : g.vertices) v = v * (kFileSize / longest);
}

void PutU16(QByteArray& out, uint16_t v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void PutFloat(QByteArray& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  char b[4];
  qToLittleEndian(bits, b);
  out.append(b, 4);
}

}  // namespace

QByteArray MakeIntroMesh() {
  std::vector<Group> groups = Carousel();
  PlaceInFile(groups);
  int vertices = 0, faces = 0;
  for (const Group& g : groups) vertices += int(g.vertices.size()), faces += int(g.faces.size());
  QByteArray out("3D");
  PutU16(out, 1);
  PutU16(out, uint16_t(groups.size()));
  PutU16(out, uint16_t(vertices));
  PutU16(out, uint16_t(faces));
  for (int i = 0; i < 3; ++i) PutFloat(out, 0.3f);
  for (const Group& g : groups) {
    PutU16(out, uint16_t(g.vertices.size()));
    PutU16(out, uint16_t(g.faces.size()));
    for (const Vec3& v : g.vertices) PutFloat(out, float(v.x)), PutFloat(out, float(v.y)), PutFloat(out, float(v.z));
    for (const auto& f : g.faces)
      for (int i : f) PutU16(out, uint16_t(i));
  }
  return out;
}

// ---------------------------------------------------------------- measuring

namespace {

class Reader {
 public:
  explicit Reader(const QByteArray& data) : data_(data) {}
  bool Has(int bytes) const { return pos_ + bytes <= data_.size(); }
  int16_t I16() { return int16_t(U16()); }
  uint16_t U16() {
    const uint16_t v = qFromLittleEndian<uint16_t>(data_.constData() + pos_);
    pos_ += 2;
    return v;
  }
  float F32() {
    const uint32_t bits = qFromLittleEndian<uint32_t>(data_.constData() + pos_);
    pos_ += 4;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  const QByteArray& data_;
  qsizetype pos_ = 0;
};

struct LoadedMesh {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<int, 3>> faces;
  std::vector<float> shadeFactor;
  std::vector<int> groupOf;
};

bool LoadMesh(const QByteArray& data, LoadedMesh& mesh, MeshReport& report, QString& error) {
  Reader in(data);
  if (!in.Has(22) || data.left(2) != "3D") return error = "mesh header missing", false;
  in.U16();  // magic
  in.U16();  // version, unused
  const int groups = in.I16(), vertices = in.I16(), faces = in.I16();
  for (int i = 0; i < 3; ++i) in.F32();
  if (groups <= 0 || vertices <= 0 || faces <= 0) return error = "mesh counts not positive", false;
  for (int g = 0; g < groups; ++g) {
    if (!in.Has(4)) return error = "mesh group header cut short", false;
    const int v = in.I16(), f = in.I16();
    if (v <= 0 || f < 0 || !in.Has(12 * v + 6 * f)) return error = "mesh group cut short", false;
    const int base = int(mesh.vertices.size());
    for (int i = 0; i < v; ++i) mesh.vertices.push_back({in.F32(), in.F32(), in.F32()});
    for (int i = 0; i < f; ++i) {
      std::array<int, 3> face;
      for (int& idx : face) {
        idx = in.U16();
        if (idx >= v) return error = "mesh face index outside its group", false;
        idx += base;
      }
      const auto& p0 = mesh.vertices[face[0]];
      const auto& p1 = mesh.vertices[face[1]];
      const auto& p2 = mesh.vertices[face[2]];
      const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const float e2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
      const float n[3] = {e1[2] * e2[1] - e1[1] * e2[2], e1[0] * e2[2] - e1[2] * e2[0], e1[0] * e2[1] - e1[1] * e2[0]};
      const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (!(len > 1e-6f)) return error = "degenerate face in the mesh", false;
      mesh.faces.push_back(face);
      mesh.shadeFactor.push_back(20000.0f / len);
      mesh.groupOf.push_back(g);
    }
  }
  if (!in.AtEnd()) return error = "bytes after the last mesh group", false;
  if (int(mesh.vertices.size()) != vertices || int(mesh.faces.size()) != faces)
    return error = "mesh totals differ from the groups", false;
  report.groups = groups;
  report.vertices = vertices;
  report.faces = faces;
  return true;
}

// The intro's normalisation: centre of the bounding box, longest side 6, mirrored.
void Normalise(LoadedMesh& mesh) {
  std::array<float, 3> lo = mesh.vertices[0], hi = mesh.vertices[0];
  for (const auto& v : mesh.vertices)
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
  float scale = (hi[0] - lo[0]) / 6;
  for (int i = 1; i < 3; ++i) scale = std::max(scale, (hi[i] - lo[i]) / 6);
  if (scale == 0) scale = 1;
  for (auto& v : mesh.vertices)
    for (int i = 0; i < 3; ++i) v[i] = ((hi[i] - (hi[i] - lo[i]) / 2) - v[i]) / scale;
}

}  // namespace

bool MeasureIntroMesh(const QByteArray& data, MeshReport& report, QString& error) {
  LoadedMesh mesh;
  if (!LoadMesh(data, mesh, report, error)) return false;
  Normalise(mesh);
  auto sinOf = [](int step) { return float(std::sin(step * kPi / 1024)); };
  auto cosOf = [](int step) { return float(std::cos(step * kPi / 1024)); };
  const float c1 = cosOf(1536), s1 = sinOf(1536), c2 = cosOf(kTiltSteps), s2 = sinOf(kTiltSteps);
  report.minColumn = report.minLine = 1 << 30;
  report.maxColumn = report.maxLine = -(1 << 30);
  long front = 0, drawn = 0;
  const size_t nv = mesh.vertices.size();
  std::vector<float> px(nv), py(nv), depth(nv);
  std::vector<double> groupDepth;
  for (int az = 0; az < 2048; ++az) {
    const float c3 = cosOf(az), s3 = sinOf(az);
    for (size_t i = 0; i < nv; ++i) {
      const auto& v = mesh.vertices[i];
      const float t1 = c2 * v[0] - s2 * v[2], t3 = s2 * v[0] + c2 * v[2];
      const float t2 = c3 * v[1] - s3 * t1;
      depth[i] = c1 * t3 - s1 * t2 - 7;
      px[i] = (c3 * t1 + s3 * v[1]) / depth[i];
      py[i] = (s1 * t3 + c1 * t2) / depth[i];
      const int col = int(std::nearbyint(px[i] * 350 + 190)), line = int(std::nearbyint(py[i] * 350 + 130));
      report.minColumn = std::min(report.minColumn, col), report.maxColumn = std::max(report.maxColumn, col);
      report.minLine = std::min(report.minLine, line), report.maxLine = std::max(report.maxLine, line);
    }
    groupDepth.assign(report.groups, 0.0);
    std::vector<int> groupFaces(report.groups, 0);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const auto& fc = mesh.faces[f];
      groupDepth[mesh.groupOf[f]] += depth[fc[0]] + depth[fc[1]] + depth[fc[2]];
      groupFaces[mesh.groupOf[f]] += 3;
    }
    for (int g = 0; g < report.groups; ++g) groupDepth[g] /= std::max(1, groupFaces[g]);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const auto& fc = mesh.faces[f];
      const float cross = (py[fc[1]] - py[fc[0]]) * (px[fc[2]] - px[fc[1]]) -
                          (px[fc[1]] - px[fc[0]]) * (py[fc[2]] - py[fc[1]]);
      if (cross <= 0) continue;
      ++drawn;
      const int shade = int(std::nearbyint(mesh.shadeFactor[f] * cross));
      report.maxShade = std::max(report.maxShade, shade);
      if ((depth[fc[0]] + depth[fc[1]] + depth[fc[2]]) / 3 >= groupDepth[mesh.groupOf[f]]) ++front;
    }
  }
  report.frontFraction = drawn ? double(front) / double(drawn) : 0;
  return true;
}

}  // namespace extragen
