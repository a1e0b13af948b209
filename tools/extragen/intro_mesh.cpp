/*
 * Builds the about box's turning model as a binary mesh, and also reads such a mesh back the way
 * the intro does in order to check it. MakeIntroMesh builds a coin carousel from triangle groups,
 * tilts and scales it through PlaceInFile, then writes a little-endian header followed by each
 * group's vertices and group-local face indices. LoadMesh parses that layout, Normalise centres,
 * scales and mirrors it, and ProjectVertices applies the intro's fixed rotations, its turn and its
 * perspective. ProjectIntroMesh uses these for one angle and returns the visible faces far-first.
 * MeasureIntroMesh sweeps all 2048 angles to gather screen bounds, the largest shade and depth
 * statistics.
 */
#include "intro_mesh.h"

#include "file_writers.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace extragen {
namespace {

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

  // Returns the new vertex's index within this group, which is what face entries store.
  int Add(Vec3 v) {
    vertices.push_back(v);
    return int(vertices.size()) - 1;
  }
  void Tri(int a, int b, int c) { faces.push_back({a, b, c}); }
  // Splits the quad along its a-c diagonal; both triangles keep the a, b, c, d winding.
  void Quad(int a, int b, int c, int d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

// Frame of a disc: centre, face normal and two in-plane axes with u x w = n.
struct DiscFrame {
  Vec3 centre, n, u, w;
  // Point at `radius` from the centre in the disc plane, at an angle measured from u towards w,
  // lifted by `offset` along n.
  Vec3 At(double radius, double angle, double offset) const {
    return centre + n * offset + (u * std::cos(angle) + w * std::sin(angle)) * radius;
  }
  Vec3 Flat(double pu, double pw, double offset) const { return centre + n * offset + u * pu + w * pw; }
};

// A thick coin: on each face a recessed field inside a raised rim, and a
// bevelled edge. The profile runs from the front centre over the edge to the
// back centre; each point is (radius, offset along the normal).
void AddCoin(Group& g, const DiscFrame& f, double radius, double thickness, double recess, int segments) {
  // b is the bevel drop. For the carousel coin (radius 0.72, thickness 0.3, recess 0.05), h = 0.15
  // and b = 0.09, giving front points (0.446, 0.10), (0.533, 0.15), (0.619, 0.15) and (0.72,
  // 0.06).
  const double h = thickness / 2, b = thickness * 0.3;
  const double front[][2] = {{0.62 * radius, h - recess}, {0.74 * radius, h}, {0.86 * radius, h}, {radius, h - b}};
  std::vector<std::array<double, 2>> profile;
  for (const auto& p : front) profile.push_back({p[0], p[1]});
  // The back half is the same four points in reverse with negated offsets, so the 8-point profile
  // runs out over the edge and back in.
  for (int i = 3; i >= 0; --i) profile.push_back({front[i][0], -front[i][1]});
  std::vector<std::vector<int>> ring(profile.size());
  for (size_t r = 0; r < profile.size(); ++r)
    for (int i = 0; i < segments; ++i)
      ring[r].push_back(g.Add(f.At(profile[r][0], 2 * std::numbers::pi * i / segments, profile[r][1])));
  // The centre vertices sit at the field height h - recess, level with the first ring, so each
  // face's field is flat.
  const int centreFront = g.Add(f.centre + f.n * (h - recess)), centreBack = g.Add(f.centre - f.n * (h - recess));
  const size_t last = profile.size() - 1;
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    g.Tri(centreFront, ring[0][i], ring[0][j]);
    // Swapping i and j keeps the back cap counter-clockwise as seen from behind.
    g.Tri(centreBack, ring[last][j], ring[last][i]);
    // Each pair of adjacent profile rings is joined by one quad per segment, which makes 16
    // triangles per segment with the two caps.
    for (size_t r = 0; r < last; ++r) g.Quad(ring[r][i], ring[r + 1][i], ring[r + 1][j], ring[r][j]);
  }
}

// A flat disc with bevelled rims: two faces, two bevels and the edge.
void AddDisc(Group& g, const DiscFrame& f, double radius, double thickness, double bevel, int segments) {
  const double h = thickness / 2;
  // The rings are the front face edge, the front bevel foot, the back bevel foot and the back face
  // edge. For the hub (1.2, 0.26, 0.07) they are (1.13, 0.13), (1.2, 0.06), (1.2, -0.06) and
  // (1.13, -0.13).
  const double rings[4][2] = {{radius - bevel, h}, {radius, h - bevel}, {radius, -h + bevel}, {radius - bevel, -h}};
  std::vector<std::vector<int>> ring(4);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < segments; ++i)
      ring[r].push_back(g.Add(f.At(rings[r][0], 2 * std::numbers::pi * i / segments, rings[r][1])));
  const int front = g.Add(f.centre + f.n * h), back = g.Add(f.centre - f.n * h);
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    g.Tri(front, ring[0][i], ring[0][j]);
    g.Tri(back, ring[3][j], ring[3][i]);
    for (int r = 0; r < 3; ++r) g.Quad(ring[r][i], ring[r + 1][i], ring[r + 1][j], ring[r][j]);
  }
}

// A raised bar on a disc face from (u0, w0) to (u1, w1), `half` wide and
// `height` high, its top narrowed by `inset` so that the sides slope.
void AddBar(Group& g, const DiscFrame& f, double u0, double w0, double u1, double w1, double half,
            double base, double height, double inset) {
  const double len = std::hypot(u1 - u0, w1 - w0);
  const double du = (u1 - u0) / len, dw = (w1 - w0) / len;
  auto corners = [&](double grow, double along, double (&c)[4][2]) {
    // (pu, pw) is the bar's direction turned a quarter turn and scaled by grow, which is the
    // offset across the bar. (su, sw) pulls both ends inward by `along`.
    const double pu = -dw * grow, pw = du * grow;
    const double su = du * along, sw = dw * along;
    const double pts[4][2] = {{u0 + su - pu, w0 + sw - pw}, {u1 - su - pu, w1 - sw - pw},
                              {u1 - su + pu, w1 - sw + pw}, {u0 + su + pu, w0 + sw + pw}};
    std::memcpy(c, pts, sizeof(pts));
  };
  double topC[4][2], bottomC[4][2];
  // The top is narrower by inset on each side and shorter by inset at each end, so all four sides
  // slope.
  corners(half - inset, inset, topC);
  corners(half, 0, bottomC);
  int top[4], bottom[4];
  for (int k = 0; k < 4; ++k) {
    top[k] = g.Add(f.Flat(topC[k][0], topC[k][1], base + height));
    // The foot sits 0.01 below the face, buried in it rather than level with it.
    bottom[k] = g.Add(f.Flat(bottomC[k][0], bottomC[k][1], base - 0.01));
  }
  g.Quad(top[0], top[1], top[2], top[3]);
  // The bottom corners are reversed so the underside is wound opposite to the top.
  g.Quad(bottom[3], bottom[2], bottom[1], bottom[0]);
  for (int k = 0; k < 4; ++k) g.Quad(top[k], bottom[k], bottom[(k + 1) % 4], top[(k + 1) % 4]);
}

// The letter K in relief on a disc face; `size` is the letter's height.
void AddLetterK(Group& g, const DiscFrame& f, double size, double base, double height) {
  const double s = size / 2, inset = height * 0.45;
  // Coordinates are in half-heights s: with the carousel's size 0.62, s = 0.31 and the stem runs w
  // from -0.31 to 0.31 at u = -0.13. The stem comes first, then the upper and lower arms, which
  // start near the stem's middle.
  AddBar(g, f, -0.42 * s, -s, -0.42 * s, s, 0.17 * s, base, height, inset);
  AddBar(g, f, -0.30 * s, -0.02 * s, 0.50 * s, 0.90 * s, 0.15 * s, base, height, inset);
  AddBar(g, f, -0.05 * s, 0.22 * s, 0.52 * s, -0.90 * s, 0.16 * s, base, height, inset);
}

// A carousel of coins standing on their rims, faces outward, each carrying
// a K, round a flat hub.
std::vector<Group> Carousel() {
  const int count = 8;
  const double ringRadius = 2.6, coinRadius = 0.72, thickness = 0.3, recess = 0.05;
  std::vector<Group> groups;
  for (int k = 0; k < count; ++k) {
    // The angle starts at -pi/2, so the first coin's normal points along -y.
    const double a = 2 * std::numbers::pi * k / count - std::numbers::pi / 2;
    DiscFrame f;
    f.n = {std::cos(a), std::sin(a), 0};
    f.w = {0, 0, 1};
    // With w up and n outward, u = w x n is tangential and u x w = n holds, as At expects.
    f.u = Cross(f.w, f.n);
    f.centre = f.n * ringRadius;
    Group g;
    AddCoin(g, f, coinRadius, thickness, recess, 40);
    // Each coin and its letter are separate groups: 8 coins give 16 groups, and the hub makes 17.
    groups.push_back(std::move(g));
    Group letter;
    // The letter's base, thickness / 2 - recess = 0.10, is the coin's field height. Its top at
    // 0.22 rises above the rim at 0.15.
    AddLetterK(letter, f, 0.62, thickness / 2 - recess, 0.12);
    groups.push_back(std::move(letter));
  }
  DiscFrame hub{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  Group g;
  AddDisc(g, hub, 1.2, 0.26, 0.07, 48);
  groups.push_back(std::move(g));
  return groups;
}

// Tilts the model against the intro's own tilt, so it turns about its own axis,
// and scales it to the file size.
void PlaceInFile(std::vector<Group>& groups) {
  // 100 steps of the intro's 2048-step turn is about 17.6 degrees, applied as a rotation about y.
  const double t = kTiltSteps * std::numbers::pi / 1024;
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (Group& g : groups)
    for (Vec3& v : g.vertices) {
      v = {v.x * std::cos(t) + v.z * std::sin(t), v.y, -v.x * std::sin(t) + v.z * std::cos(t)};
      const double c[3] = {v.x, v.y, v.z};
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], c[i]), hi[i] = std::max(hi[i], c[i]);
    }
  // The model is scaled so its longest bounding-box side becomes kFileSize; the rotation comes
  // first because it changes the box.
  const double longest = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  for (Group& g : groups)
    for (Vec3& v : g.vertices) v = v * (kFileSize / longest);
}

void PutFloat(QByteArray& out, float v) {
  uint32_t bits;
  // Copies the float's bit pattern and stores it little-endian, the form Reader::F32 reads.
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
  // The carousel totals 2962 vertices and 5792 faces, which fit the 16-bit header fields.
  for (const Group& g : groups) vertices += int(g.vertices.size()), faces += int(g.faces.size());
  // The header holds "3D", version 1, the group, vertex and face counts and three floats: 22
  // bytes, the size LoadMesh checks first.
  QByteArray out("3D");
  PutU16(out, 1);
  PutU16(out, uint16_t(groups.size()));
  PutU16(out, uint16_t(vertices));
  PutU16(out, uint16_t(faces));
  // LoadMesh reads these three floats and discards them.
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

// Cursor over a borrowed QByteArray, which must outlive the Reader. Reads are little-endian and
// rely on the caller checking Has beforehand.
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

// The mesh as loaded: all groups' vertices in one array, faces holding indices into it, and for
// each face its shade factor and group number, all indexed alike.
struct LoadedMesh {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<int, 3>> faces;
  std::vector<float> shadeFactor;
  std::vector<int> groupOf;
};

bool LoadMesh(const QByteArray& data, LoadedMesh& mesh, MeshReport& report, QString& error) {
  Reader in(data);
  // Magic, version and three counts take 2 bytes each, and the three floats 4 each, which makes
  // 22.
  if (!in.Has(22) || data.left(2) != "3D") return error = "mesh header missing", false;
  in.U16();  // magic
  in.U16();  // version, unused
  // Counts are read signed, so 32768 or more comes out negative and fails the check below.
  const int groups = in.I16(), vertices = in.I16(), faces = in.I16();
  for (int i = 0; i < 3; ++i) in.F32();
  if (groups <= 0 || vertices <= 0 || faces <= 0) return error = "mesh counts not positive", false;
  for (int g = 0; g < groups; ++g) {
    if (!in.Has(4)) return error = "mesh group header cut short", false;
    const int v = in.I16(), f = in.I16();
    // Each vertex takes 12 bytes and each face 6, so a group of 10 vertices and 4 faces needs 144
    // bytes.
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
      // n is a cross product of two edges of the face, so its length is twice the face's area in
      // file units.
      const float n[3] = {e1[2] * e2[1] - e1[1] * e2[2], e1[0] * e2[2] - e1[2] * e2[0], e1[0] * e2[1] - e1[1] * e2[0]};
      const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // Written as a negated comparison so that a NaN length is rejected too.
      if (!(len > 1e-6f)) return error = "degenerate face in the mesh", false;
      mesh.faces.push_back(face);
      // The shade is later this factor times the face's projected cross product, so it grows with
      // how much of the face's own area shows on screen.
      mesh.shadeFactor.push_back(20000.0f / len);
      mesh.groupOf.push_back(g);
    }
  }
  // The data must end exactly after the last group, and the group sums must match the header
  // totals.
  if (!in.AtEnd()) return error = "bytes after the last mesh group", false;
  if (int(mesh.vertices.size()) != vertices || int(mesh.faces.size()) != faces)
    return error = "mesh totals differ from the groups", false;
  // The report is filled only on success.
  report.groups = groups;
  report.vertices = vertices;
  report.faces = faces;
  return true;
}

// The intro's normalisation: centre of the bounding box, longest side 6, mirrored.
void Normalise(LoadedMesh& mesh) {
  // Starts from the first vertex, which LoadMesh has already required to exist.
  std::array<float, 3> lo = mesh.vertices[0], hi = mesh.vertices[0];
  for (const auto& v : mesh.vertices)
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
  // This makes the longest side 6: a mesh 14.6 long gives scale 14.6 / 6 ≈ 2.43.
  float scale = (hi[0] - lo[0]) / 6;
  for (int i = 1; i < 3; ++i) scale = std::max(scale, (hi[i] - lo[i]) / 6);
  // A mesh collapsed to one point keeps scale 1 rather than dividing by zero.
  if (scale == 0) scale = 1;
  for (auto& v : mesh.vertices)
    for (int i = 0; i < 3; ++i) v[i] = ((hi[i] - (hi[i] - lo[i]) / 2) - v[i]) / scale;
}

// Angles count in steps of pi / 1024, so 2048 steps make a full turn.
float SinOf(int step) { return float(std::sin(step * std::numbers::pi / 1024)); }
float CosOf(int step) { return float(std::cos(step * std::numbers::pi / 1024)); }

// The model's vertices on the screen at turn angle az, as the intro projects
// them: x and y before the 350 scale, and each vertex's depth.
struct ProjectedVertices {
  std::vector<float> px, py, depth;
};

void ProjectVertices(const LoadedMesh& mesh, int az, ProjectedVertices& out) {
  // 1536 steps is three quarters of a turn, so c1 ≈ 0 and s1 ≈ -1. Depth then reduces to t2 - 7,
  // and py to -t3 / depth.
  const float c1 = CosOf(1536), s1 = SinOf(1536), c2 = CosOf(kTiltSteps), s2 = SinOf(kTiltSteps);
  const float c3 = CosOf(az), s3 = SinOf(az);
  const size_t nv = mesh.vertices.size();
  out.px.resize(nv);
  out.py.resize(nv);
  out.depth.resize(nv);
  for (size_t i = 0; i < nv; ++i) {
    const auto& v = mesh.vertices[i];
    // The tilt by kTiltSteps in the x-z plane is the inverse of PlaceInFile's rotation.
    const float t1 = c2 * v[0] - s2 * v[2], t3 = s2 * v[0] + c2 * v[2];
    const float t2 = c3 * v[1] - s3 * t1;
    // After Normalise every coordinate lies within ±3, so |t2| ≤ √27 ≈ 5.2. Depth therefore stays
    // between about -12.2 and -1.8 and is never zero.
    out.depth[i] = c1 * t3 - s1 * t2 - 7;
    out.px[i] = (c3 * t1 + s3 * v[1]) / out.depth[i];
    out.py[i] = (s1 * t3 + c1 * t2) / out.depth[i];
  }
}

}  // namespace

bool ProjectIntroMesh(const QByteArray& data, int az, std::vector<DrawnFace>& faces, QString& error) {
  LoadedMesh mesh;
  MeshReport report;
  if (!LoadMesh(data, mesh, report, error)) return false;
  Normalise(mesh);
  ProjectedVertices projected;
  ProjectVertices(mesh, az, projected);
  const auto& px = projected.px;
  const auto& py = projected.py;
  const auto& depth = projected.depth;
  faces.clear();
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const auto& fc = mesh.faces[f];
    // This is the z part of the cross product of two screen edges. Only positive values are kept,
    // which drops faces turned away and faces of zero screen area.
    const float cross = (py[fc[1]] - py[fc[0]]) * (px[fc[2]] - px[fc[1]]) -
                        (px[fc[1]] - px[fc[0]]) * (py[fc[2]] - py[fc[1]]);
    if (cross <= 0) continue;
    DrawnFace d;
    for (int k = 0; k < 3; ++k) {
      // Projected x and y are scaled by 350 about the screen point (190, 130) and rounded to
      // nearest.
      d.column[k] = int(std::nearbyint(px[fc[k]] * 350 + 190));
      d.line[k] = int(std::nearbyint(py[fc[k]] * 350 + 130));
    }
    d.depth = (depth[fc[0]] + depth[fc[1]] + depth[fc[2]]) / 3;
    d.shade = int(std::nearbyint(mesh.shadeFactor[f] * cross));
    faces.push_back(d);
  }
  // Ascending depth puts the most negative depth, the farthest from the eye, first, so painting in
  // order lets near faces cover far ones.
  std::sort(faces.begin(), faces.end(), [](const DrawnFace& a, const DrawnFace& b) { return a.depth < b.depth; });
  return true;
}

bool MeasureIntroMesh(const QByteArray& data, MeshReport& report, QString& error) {
  LoadedMesh mesh;
  if (!LoadMesh(data, mesh, report, error)) return false;
  Normalise(mesh);
  // Bounds start at ±2^30 so that the first vertex sets them.
  report.minColumn = report.minLine = 1 << 30;
  report.maxColumn = report.maxLine = -(1 << 30);
  long front = 0, drawn = 0;
  ProjectedVertices projected;
  const auto& px = projected.px;
  const auto& py = projected.py;
  const auto& depth = projected.depth;
  std::vector<double> groupDepth;
  for (int az = 0; az < 2048; ++az) {
    ProjectVertices(mesh, az, projected);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const int col = int(std::nearbyint(px[i] * 350 + 190)), line = int(std::nearbyint(py[i] * 350 + 130));
      report.minColumn = std::min(report.minColumn, col), report.maxColumn = std::max(report.maxColumn, col);
      report.minLine = std::min(report.minLine, line), report.maxLine = std::max(report.maxLine, line);
    }
    // A group's depth is the mean over every corner of all its faces.
    groupDepth.assign(report.groups, 0.0);
    std::vector<int> groupFaces(report.groups, 0);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const auto& fc = mesh.faces[f];
      groupDepth[mesh.groupOf[f]] += depth[fc[0]] + depth[fc[1]] + depth[fc[2]];
      groupFaces[mesh.groupOf[f]] += 3;
    }
    // max(1, …) covers groups with no faces, which LoadMesh allows.
    for (int g = 0; g < report.groups; ++g) groupDepth[g] /= std::max(1, groupFaces[g]);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const auto& fc = mesh.faces[f];
      const float cross = (py[fc[1]] - py[fc[0]]) * (px[fc[2]] - px[fc[1]]) -
                          (px[fc[1]] - px[fc[0]]) * (py[fc[2]] - py[fc[1]]);
      if (cross <= 0) continue;
      ++drawn;
      const int shade = int(std::nearbyint(mesh.shadeFactor[f] * cross));
      report.maxShade = std::max(report.maxShade, shade);
      // A visible face counts as front when its mean depth is not below its group's. frontFraction
      // is that count over all visible faces across the whole turn.
      if ((depth[fc[0]] + depth[fc[1]] + depth[fc[2]]) / 3 >= groupDepth[mesh.groupOf[f]]) ++front;
    }
  }
  // The fraction is zero when no face was ever visible, avoiding 0 / 0.
  report.frontFraction = drawn ? double(front) / double(drawn) : 0;
  return true;
}

}  // namespace extragen
