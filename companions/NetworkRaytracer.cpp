/*
 * Turns a control file into travel times and ray paths. Run parses the control lines, loads a
 * velocity raster as slowness, snaps the source and receivers to nodes, and walks the predecessors
 * back from each reached receiver to write the results. In between, ShortestNetworkPaths runs
 * Dijkstra's algorithm over the edges that StarOffsets generates, with FrontHeap handing out the
 * unsettled node of least time. Node indices run depth fastest, then x, then y; the raster
 * reading, relative sample indices and final decoding all depend on that order. Malformed input
 * ends in a CompanionRefusal before a result file is touched.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numeric>
#include <string>

#include "NetworkRaytracer.h"
#include "ExchangeText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "pallit";
constexpr double kInf = std::numeric_limits<double>::infinity();

// One edge direction of the star, held relative to its start node so that it serves every node of
// the grid it was built for. The indices depend on that grid's NX and NZ.
struct Offset {
  int di, dk, dj;
  double length;  // in node distances
  std::vector<std::pair<int64_t, double>> samples;  // relative node index, weight
};

// The samples of a segment: at its m + 1 points of integer major coordinate,
// interpolated linearly between the nodes around the other coordinates, and
// weighted by the trapezoid rule, so the sum is the mean slowness.
std::vector<Offset> StarOffsets(const NetworkGrid& g, int star) {
  std::vector<Offset> out;
  // A single plane has no neighbours in y, so dj stays 0.
  const int ys = g.NY > 1 ? star : 0;
  for (int dj = -ys; dj <= ys; ++dj)
    for (int di = -star; di <= star; ++di)
      for (int dk = -star; dk <= star; ++dk) {
        // Only coprime steps are kept: (2, 2, 0) is dropped because two steps of (1, 1, 0) cover
        // the same line. The test also drops (0, 0, 0), whose gcd is 0.
        if (std::gcd(std::gcd(std::abs(di), std::abs(dk)), std::abs(dj)) != 1) continue;
        Offset o{di, dk, dj, std::sqrt(double(di * di + dk * dk + dj * dj)), {}};
        const int m = std::max({std::abs(di), std::abs(dk), std::abs(dj)});
        // For di = 2, dk = 1, dj = 0, m is 2. The ends weigh 0.25 each; the midpoint (1, 0.5, 0)
        // weighs 0.5, split into 0.25 for each of the nodes at dk 0 and 1. The weights add up to
        // 1.
        for (int s = 0; s <= m; ++s) {
          const double trapezoid = (s == 0 || s == m ? 0.5 : 1.0) / m;
          const double p[3] = {double(s * di) / m, double(s * dk) / m, double(s * dj) / m};
          double base[3], frac[3];
          for (int a = 0; a < 3; ++a) {
            base[a] = std::floor(p[a]);
            frac[a] = p[a] - base[a];
          }
          // Each bit of corner picks the lower or upper node on one axis, and the weight is the
          // product of the three axis fractions.
          for (int corner = 0; corner < 8; ++corner) {
            double w = trapezoid;
            int at[3];
            for (int a = 0; a < 3; ++a) {
              const bool up = corner & (1 << a);
              w *= up ? frac[a] : 1 - frac[a];
              at[a] = int(base[a]) + (up ? 1 : 0);
            }
            // Zero-weight corners have to go: they can lie one node beyond the segment, outside
            // the grid, and 0 times an infinite slowness would turn the mean into NaN.
            if (w == 0) continue;
            const int64_t rel = (int64_t(at[2]) * g.NX + at[0]) * g.NZ + at[1];
            o.samples.push_back({rel, w});
          }
        }
        out.push_back(std::move(o));
      }
  return out;
}

// ------------------------------------------------------------ exchange files

std::vector<std::string> QuotedNames(const std::string& line) {
  // Text outside the quotes is ignored, and two adjacent quotes give an empty name that still
  // counts.
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = line.find('\'', at)) != std::string::npos) {
    const size_t end = line.find('\'', at + 1);
    if (end == std::string::npos) throw CompanionRefusal("PALLIT.DAT: unclosed quote in \"" + line + "\"");
    names.push_back(line.substr(at + 1, end - at - 1));
    // Continue behind the closing quote, which would otherwise be taken as the opening of another
    // name.
    at = end + 1;
  }
  return names;
}

// A line of fields of `width` characters ended by " /".
std::vector<double> FixedFields(std::string line, size_t width, const std::string& what) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() < 2 || line.substr(line.size() - 2) != " /")
    throw CompanionRefusal(what + ": line \"" + line + "\" does not end with \" /\"");
  // The rest is cut by position, so fields may touch without a blank: 48 characters at width 12
  // give four values. A line with no fields gives an empty result, which the callers' count checks
  // refuse.
  line.resize(line.size() - 2);
  if (line.size() % width != 0) throw CompanionRefusal(what + ": line \"" + line + "\" is not whole fields");
  std::vector<double> values;
  for (size_t at = 0; at < line.size(); at += width) {
    double v = 0;
    if (!ParseExchangeReal(line.substr(at, width), v))
      throw CompanionRefusal(what + ": \"" + line.substr(at, width) + "\" is not a number");
    values.push_back(v);
  }
  return values;
}

// The value of `fields` must be at least 3, because three values are stored; a fourth is parsed
// and counted but dropped.
std::vector<std::array<double, 3>> ReadPoints(const std::string& stored, size_t fields, const char* what) {
  const std::vector<std::string> lines = ReadExchangeLines(ExchangePath(stored), what);
  std::vector<std::array<double, 3>> points;
  for (const std::string& line : lines) {
    std::string t = line;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    // Blank lines and lone slashes carry no point, so a file of nothing else gives an empty list.
    if (t.empty() || t == "/") continue;
    const std::vector<double> v = FixedFields(line, 12, what);
    if (v.size() != fields) throw CompanionRefusal(std::string(what) + ": line \"" + line + "\" holds " + std::to_string(v.size()) + " values");
    points.push_back({v[0], v[1], v[2]});  // depth, x, y
  }
  return points;
}

void Field(std::string& out, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

int Run(const fs::path& folder) {
  const std::vector<std::string> control = ReadExchangeLines(folder / "PALLIT.DAT", "control file");
  if (control.size() < 7) throw CompanionRefusal("PALLIT.DAT holds " + std::to_string(control.size()) + " lines, 7 needed");

  // Line 1: node counts depth, x (, y) and "/".
  std::vector<int64_t> counts;
  {
    std::string line = control[0];
    size_t at = 0;
    while (true) {
      while (at < line.size() && line[at] == ' ') ++at;
      // Counts end at the first field that starts with a slash. "100 50 /" gives 100 rows and 50
      // columns in one plane.
      if (at >= line.size() || line[at] == '/') break;
      size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      int64_t v = 0;
      if (!ParseExchangeInteger(line.substr(at, end - at), v))
        throw CompanionRefusal("PALLIT.DAT line 1: \"" + line.substr(at, end - at) + "\" is not an integer");
      counts.push_back(v);
      at = end;
    }
  }
  if (counts.size() != 2 && counts.size() != 3) throw CompanionRefusal("PALLIT.DAT line 1 needs two or three node counts");
  const bool threeD = counts.size() == 3;
  for (int64_t c : counts)
    if (c < 1 || c > 32000) throw CompanionRefusal("impossible node count " + std::to_string(c));
  NetworkGrid g;
  g.NZ = int(counts[0]);
  g.NX = int(counts[1]);
  g.NY = threeD ? int(counts[2]) : 1;
  // The cap also keeps later int32 values in range: with at least two planes, a plane holds at
  // most 2.5e7 nodes, so a star of 50 reaches relative indices near 1.25e9.
  if (double(g.NX) * g.NZ * g.NY > 5e7) throw CompanionRefusal("network of " + std::to_string(int64_t(g.NX) * g.NZ * g.NY) + " nodes is too large");

  // Line 2: bounds, half a cell outside the outer nodes.
  const std::vector<double> bounds = FixedFields(control[1], 12, "PALLIT.DAT line 2");
  if (bounds.size() != (threeD ? 6u : 4u)) throw CompanionRefusal("PALLIT.DAT line 2 needs " + std::to_string(threeD ? 6 : 4) + " bounds");
  const double z0 = bounds[0], x0 = bounds[2], y0 = threeD ? bounds[4] : 0.0;
  // The axis of most nodes gives the spacing: the bounds carry two decimals only.
  double d = (bounds[3] - bounds[2]) / g.NX;
  if (g.NZ > g.NX) d = (bounds[1] - bounds[0]) / g.NZ;
  // Written as !(d > 0) so that NaN is refused as well.
  if (!(d > 0) || !std::isfinite(d)) throw CompanionRefusal("PALLIT.DAT line 2: bounds give no positive spacing");
  g.Spacing = d;

  int64_t star = 0;
  if (!ParseExchangeInteger(control[2], star) || star < 1 || star > 50)
    throw CompanionRefusal("PALLIT.DAT line 3: star size \"" + control[2] + "\" must be 1 to 50");
  const std::vector<std::string> io = QuotedNames(control[4]);
  const std::vector<std::string> rasters = QuotedNames(control[6]);
  if (io.size() < 3) throw CompanionRefusal("PALLIT.DAT line 5 needs the sources, receivers and ray listing names");
  if (rasters.size() < 4) throw CompanionRefusal("PALLIT.DAT line 7 needs the velocity, index and travel-time names");

  // Velocities: times are 1000 L / v.
  RasterTextFile raster(ExchangePath(rasters[1]));
  g.Slowness.assign(size_t(g.NX) * g.NZ * g.NY, kInf);
  std::vector<float> column(static_cast<size_t>(g.NZ));
  int64_t blocked = 0;
  for (int j = 0; j < g.NY; ++j)
    for (int i = 0; i < g.NX; ++i) {
      // Each block is one column of NZ depths, taken x by x and then plane by plane.
      raster.ReadBlock(column.data(), g.NZ);
      for (int k = 0; k < g.NZ; ++k) {
        // NaN fails v > 0, so it is blocked together with zero, negative and infinite values.
        const double v = column[size_t(k)];
        if (v > 0 && std::isfinite(v))
          g.Slowness[g.Index(i, k, j)] = 1000.0 / v;
        else
          ++blocked;
      }
    }
  if (blocked > 0)
    AppendCompanionLog(folder, kProgram, std::to_string(blocked) + " cells without a finite velocity are never crossed");

  // Maps a point given as depth, x, y to the index of the nearest node. Nodes sit at cell centres,
  // hence the 0.5: with x0 = 0 and d = 2, x = 5 gives 2.5 - 0.5 = column 2. A point outside the
  // raster gives -1, or the nearest edge node with `moved` set when `clamp` is true.
  auto node = [&](const std::array<double, 3>& p, bool clamp, bool& moved) {
    int64_t at[3] = {std::llrint((p[1] - x0) / d - 0.5), std::llrint((p[0] - z0) / d - 0.5),
                     threeD ? std::llrint((p[2] - y0) / d - 0.5) : 0};
    const int64_t size[3] = {g.NX, g.NZ, g.NY};
    moved = false;
    for (int a = 0; a < 3; ++a) {
      if (at[a] >= 0 && at[a] < size[a]) continue;
      if (!clamp) return int64_t(-1);
      at[a] = std::clamp<int64_t>(at[a], 0, size[a] - 1);
      moved = true;
    }
    return int64_t(g.Index(int(at[0]), int(at[1]), int(at[2])));
  };

  const auto sources = ReadPoints(io[0], 4, "sources file");
  if (sources.empty()) throw CompanionRefusal("the sources file holds no source");
  bool moved = false;
  // Only the first source is used. It is not clamped, since moving it would shift every travel
  // time.
  const int64_t source = node(sources[0], false, moved);
  if (source < 0) throw CompanionRefusal("source outside the raster");
  // Every edge samples its start node, so from a blocked source no node could be reached.
  if (!std::isfinite(g.Slowness[size_t(source)])) throw CompanionRefusal("source in a cell without a finite velocity");
  const auto receivers = ReadPoints(io[1], 3, "receivers file");

  const NetworkPaths paths = ShortestNetworkPaths(g, int(star), size_t(source));

  // Ray listing: receiver first, back to the source, times decreasing.
  std::string listing = "/\r\n", times;
  int64_t unreached = 0, clamped = 0;
  for (const auto& r : receivers) {
    const int64_t at = node(r, true, moved);
    if (moved) ++clamped;
    // An unreached receiver adds a lone slash to the listing and nothing to `times`, so the time
    // table can hold fewer lines than there are receivers.
    if (!std::isfinite(paths.Time[size_t(at)])) {
      ++unreached;
      listing += "/\r\n";
      continue;
    }
    // The walk ends after the source, whose predecessor is -1, so the source's own line with time
    // 0 is included.
    for (int64_t n = at; n >= 0; n = paths.Predecessor[size_t(n)]) {
      // Inverse of NetworkGrid::Index. With NZ = 10 and NX = 5, n = 73 gives k = 3, i = 7 % 5 = 2
      // and j = 73 / 50 = 1.
      const int64_t k = n % g.NZ, i = (n / g.NZ) % g.NX, j = n / (int64_t(g.NZ) * g.NX);
      std::string line;
      Field(line, "%14.6f", z0 + (double(k) + 0.5) * d);
      Field(line, "%14.6f", x0 + (double(i) + 0.5) * d);
      Field(line, "%12.6f", threeD ? y0 + (double(j) + 0.5) * d : 0.0);
      Field(line, "%14.6f", paths.Time[size_t(n)]);
      line += " /\r\n";
      // The first node of the walk is the receiver's, so its line carries the total travel time,
      // at the node's position rather than the one read.
      if (n == at) times += line;
      listing += line;
    }
    listing += "/\r\n";
  }
  listing += "/\r\n/\r\n";
  if (unreached > 0) AppendCompanionLog(folder, kProgram, std::to_string(unreached) + " receivers cannot be reached");
  if (clamped > 0) AppendCompanionLog(folder, kProgram, std::to_string(clamped) + " receivers outside the raster moved to its edge");

  // The text goes to a .part file beside the target; the inner block closes the stream before the
  // rename.
  auto publish = [](const std::string& stored, const std::string& text) {
    const fs::path file = ExchangePath(stored), part = fs::path(file.string() + ".part");
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) throw CompanionRefusal("cannot write " + file.string());
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) throw CompanionRefusal("cannot replace " + file.string());
  };
  publish(io[2], listing);
  if (!rasters[3].empty()) publish(rasters[3], times);
  return 0;
}

}  // namespace

namespace {

// Nodes keyed by their current time, each at most once, so the heap holds the
// wave front only and a better time moves a node up instead of adding it again.
// Each entry carries its node's key, so the sifts compare without looking it up.
class FrontHeap {
 public:
  // Room for every node up front: growing the front copied it over and over.
  FrontHeap(size_t nodes, const double* key) : position_(nodes, -1), key_(key) { heap_.reserve(nodes); }
  bool Empty() const { return heap_.empty(); }
  // Inserts a node or moves it up after its time fell. The caller must write the new time to the
  // key array first. Entries only rise here, so a raised key would break the heap order.
  void Update(int64_t node) {
    const double key = key_[node];
    int64_t at = position_[size_t(node)];  // -1: not in the front
    if (at < 0) {
      at = int64_t(heap_.size());
      // This entry only makes room; the final Place writes it to its proper slot.
      heap_.push_back({key, node});
    }
    // Larger parents drop into the hole and the node is written once. With keys 5, 7, 9 in slots 0
    // to 2 and the last lowered to 3, the 5 moves to slot 2 and the 3 lands in slot 0.
    while (at > 0) {
      const int64_t parent = (at - 1) / 2;
      if (!(key < heap_[size_t(parent)].key)) break;
      Place(heap_[size_t(parent)], at);
      at = parent;
    }
    Place({key, node}, at);
  }
  // Removes the node of least time; the front must not be empty. The last entry is taken out and
  // sunk from the root, with the smaller child rising at each level.
  int64_t Pop() {
    const int64_t top = heap_[0].node;
    const Entry last = heap_.back();
    heap_.pop_back();
    position_[size_t(top)] = -1;
    // The popped entry was the last one, so there is no slot left to refill.
    if (heap_.empty()) return top;
    int64_t at = 0;
    const int64_t size = int64_t(heap_.size());
    while (true) {
      int64_t child = 2 * at + 1;
      if (child >= size) break;
      if (child + 1 < size && heap_[size_t(child + 1)].key < heap_[size_t(child)].key) ++child;
      if (!(heap_[size_t(child)].key < last.key)) break;
      Place(heap_[size_t(child)], at);
      at = child;
    }
    Place(last, at);
    return top;
  }

 private:
  struct Entry {
    double key;
    int64_t node;
  };
  // Entries move through here so that position_ follows heap_; a move without it would make Update
  // start from the wrong slot.
  void Place(Entry e, int64_t at) {
    heap_[size_t(at)] = e;
    position_[size_t(e.node)] = int32_t(at);
  }
  std::vector<Entry> heap_;
  std::vector<int32_t> position_;
  // Borrowed: the array must outlive the heap and must not be reallocated meanwhile.
  const double* key_;
};

}  // namespace

// Dijkstra's order holds because slowness is positive, so no edge can lower the time of a node
// already popped. `source` must be a valid node index.
NetworkPaths ShortestNetworkPaths(const NetworkGrid& g, int starSize, size_t source) {
  const std::vector<Offset> offsets = StarOffsets(g, starSize);
  const size_t n = g.Slowness.size();
  NetworkPaths p;
  p.Time.assign(n, kInf);
  p.Predecessor.assign(n, -1);
  // The samples of all offsets side by side, so the inner loop runs over flat arrays.
  std::vector<int64_t> step(offsets.size()), first(offsets.size() + 1, 0);
  std::vector<int32_t> rel;
  std::vector<float> weight;
  std::vector<double> scale(offsets.size());
  // The samples of edge e occupy rel and weight from first[e] up to, but not including, first[e +
  // 1].
  for (size_t e = 0; e < offsets.size(); ++e) {
    step[e] = (int64_t(offsets[e].dj) * g.NX + offsets[e].di) * g.NZ + offsets[e].dk;
    scale[e] = offsets[e].length * g.Spacing;
    for (const auto& [r, w] : offsets[e].samples) {
      rel.push_back(int32_t(r));
      weight.push_back(float(w));
    }
    first[e + 1] = int64_t(rel.size());
  }
  // Edges are costed in single precision (a few 1e-7 of an edge); times add up in double.
  std::vector<float> single(g.Slowness.begin(), g.Slowness.end());
  const float* s = single.data();
  // The least slowness within the star around each node bounds every edge
  // from it from below; an edge that cannot beat its end's time is not costed.
  std::vector<double> least(g.Slowness);
  {
    const int ys = g.NY > 1 ? starSize : 0;
    std::vector<double> line;
    auto pass = [&](int count, int64_t stride, int reach, int outerA, int64_t strideA, int outerB, int64_t strideB) {
      line.resize(size_t(count));
      for (int a = 0; a < outerA; ++a)
        for (int b = 0; b < outerB; ++b) {
          double* row = least.data() + a * strideA + b * strideB;
          // The line is copied because the row is overwritten while its old values are still
          // needed. With reach 1, the values 4, 1, 5, 6 become 1, 1, 1, 5; windows are cut off at
          // the grid's sides.
          for (int c = 0; c < count; ++c) line[size_t(c)] = row[c * stride];
          for (int c = 0; c < count; ++c) {
            double m = kInf;
            for (int d = std::max(0, c - reach); d <= std::min(count - 1, c + reach); ++d) m = std::min(m, line[size_t(d)]);
            row[c * stride] = m;
          }
        }
    };
    const int64_t sk = 1, si = g.NZ, sj = int64_t(g.NZ) * g.NX;
    // Each pass works on the result of the one before, which yields the minimum over the whole box
    // at a cost that grows with the sum of the window widths, not their product.
    pass(g.NZ, sk, starSize, g.NY, sj, g.NX, si);
    pass(g.NX, si, starSize, g.NY, sj, g.NZ, sk);
    if (ys > 0) pass(g.NY, sj, ys, g.NX, si, g.NZ, sk);
  }
  // A settled node's time is final: the edges back to it are never costed.
  std::vector<uint8_t> settled(n, 0);
  FrontHeap front(n, p.Time.data());
  // The time has to be set before Update, which reads it as the heap key.
  p.Time[source] = 0;
  front.Update(int64_t(source));
  // Nodes at least a star's reach from every side need no bounds test per offset.
  const int reachXZ = starSize, reachY = g.NY > 1 ? starSize : 0;
  const size_t edges = offsets.size();
  double* time = p.Time.data();
  while (!front.Empty()) {
    const int64_t at = front.Pop();
    settled[size_t(at)] = 1;
    const double t = time[size_t(at)];
    const double bound = least[size_t(at)];
    const int k = int(at % g.NZ), i = int((at / g.NZ) % g.NX), j = int(at / (int64_t(g.NZ) * g.NX));
    const float* base = s + at;
    const bool interior = i >= reachXZ && i < g.NX - reachXZ && k >= reachXZ && k < g.NZ - reachXZ &&
                          j >= reachY && j < g.NY - reachY;
    // `to` must lie in the grid, which the interior test or the bounds check below ensures. The
    // samples lie in the box spanned by both ends, so they are then inside too.
    auto relax = [&](size_t e) {
      const int64_t to = at + step[e];
      if (settled[size_t(to)] || t + scale[e] * bound >= time[size_t(to)]) return;
      float mean = 0;
      for (int64_t q = first[e]; q < first[e + 1]; ++q) mean += weight[size_t(q)] * base[rel[size_t(q)]];
      const double next = t + scale[e] * mean;
      // A blocked sample makes the mean infinite and this test fail, so such an edge is never
      // taken. On a tie the earlier predecessor stays.
      if (next < time[size_t(to)]) {
        time[size_t(to)] = next;
        p.Predecessor[size_t(to)] = at;
        front.Update(to);
      }
    };
    if (interior) {
      for (size_t e = 0; e < edges; ++e) relax(e);
      continue;
    }
    for (size_t e = 0; e < edges; ++e) {
      const Offset& o = offsets[e];
      const int ii = i + o.di, kk = k + o.dk, jj = j + o.dj;
      if (ii < 0 || ii >= g.NX || kk < 0 || kk >= g.NZ || jj < 0 || jj >= g.NY) continue;
      relax(e);
    }
  }
  return p;
}

// Returns 0 on success; a CompanionRefusal thrown by Run passes through to the caller.
int RunNetworkRaytracer(const fs::path& folder) { return Run(folder); }
