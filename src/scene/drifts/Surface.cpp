/*
 * Models one drift as a row of columns, each with a snow height and a cap: the room left under
 * whatever covers that column, with anything under hiddenCap treated as hidden. Snow arrives
 * through add, deposit and addMound, and leaves through lowerTo, brushOff, cutDown, rollUp and
 * scrapeUnder, each of which returns the mass it removed. setGeometry() and computeCap() keep the
 * columns in step with the window's place and its occluders; setGeometry() must run first, since
 * it creates the columns. settle() slides snow between neighbours and collects spill at the ends,
 * and rebuild() turns the smoothed heights into the fill and edge paths under node. The dirty,
 * idle and lastBuild fields tell the owner when settling and redrawing are due.
 */
#include "scene/drifts/Surface.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace flurrin {
namespace {

// Column index for a local x, clamped to a range that cannot overflow an int.
int columnFloor(double v) {
    return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9));
}
int columnCeil(double v) {
    return static_cast<int>(std::clamp(std::ceil(v), -1e9, 1e9));
}

} // namespace

// Any kind other than window or dock, ground included, gets 30.
float Surface::maxHeightFor(Kind kind) {
    switch (kind) {
    case Kind::window:
        return 24;
    case Kind::dock:
        return 22;
    case Kind::ground:
        break;
    }
    return 30;
}

// The fill draws the snow body and the line draws its upper edge; both hang under node at z
// position 5.
Surface::Surface(DriftKey key_)
    : key(key_)
    , kind(key_.kind)
    , maxH(maxHeightFor(key_.kind))
    , node(Node::make())
    , fill(ShapeNode::make())
    , line(ShapeNode::make()) {
    fill->setFillColor(QColor::fromRgbF(0.975f, 0.985f, 1.0f, 1.0f));
    fill->setStrokeColor(Qt::transparent);
    fill->setLineWidth(0);
    fill->setAntialiased(true);
    line->setStrokeColor(QColor::fromRgbF(0.55f, 0.65f, 0.8f, 0.85f));
    line->setFillColor(Qt::transparent);
    line->setLineWidth(0.9);
    line->setLineCap(Qt::FlatCap);
    line->setLineJoin(Qt::BevelJoin);
    line->setAntialiased(true);
    node->addChild(fill);
    node->addChild(line);
    node->setZPosition(5);
}

// Local column indices are truncated toward zero and clamped to 0..n-1, so a lo just left of x0
// still starts at column 0. A range wholly outside the drift, or a NaN bound, returns the default
// range.
Surface::ColumnRange Surface::columnsUnder(double lo, double hi) const {
    const double first = std::max(0.0, std::trunc((lo - x0) / CW));
    const double last = std::min(static_cast<double>(n - 1), std::trunc((hi - x0) / CW));
    if (!(last >= first)) return {};
    return {static_cast<int>(first), static_cast<int>(last)};
}

float Surface::visible(int i) const {
    // Snow above the cap is behind the occluder and is not visible.
    return std::min(h_[static_cast<std::size_t>(i)], cap_[static_cast<std::size_t>(i)]);
}

float Surface::mass() const {
    return std::accumulate(h_.begin(), h_.end(), 0.0f);
}

void Surface::setHeights(std::vector<float> heights) {
    // A vector of a different size is ignored and leaves the drift untouched.
    if (heights.size() != h_.size()) return;
    h_ = std::move(heights);
    touched();
}

void Surface::setHeight(int col, float height) {
    h_[static_cast<std::size_t>(col)] = height;
    touched();
}

// Returns the height removed; a column already at or below height returns 0 and stays unchanged.
float Surface::lowerTo(int col, float height) {
    float& h = h_[static_cast<std::size_t>(col)];
    if (!(h > height)) return 0;
    const float taken = h - height;
    h = height;
    touched();
    return taken;
}

// Lowers each column under the circle to the circle's lower edge. For example, with y 100, centre
// y 105, radius 5 and a column 3 pt off centre, half is 4, so that column drops to 1 pt.
float Surface::brushOff(QPointF centre, double radius) {
    float taken = 0;
    const auto [first, last] = columnsUnder(centre.x() - radius, centre.x() + radius);
    for (int i = first; i <= last; ++i) {
        if (cap(i) < hiddenCap) continue;
        const double xc = (i + 0.5) * CW + x0 - centre.x();
        if (std::abs(xc) >= radius) continue;
        // The circle's half height over this column.
        const double half = std::sqrt(radius * radius - xc * xc);
        // Skips a column when the circle lies wholly below the base, or when the visible snow top
        // lies below the circle.
        if (centre.y() + half <= y || y + visible(i) <= centre.y() - half) continue;
        taken += lowerTo(i, static_cast<float>(std::max(0.0, centre.y() - half - y)));
    }
    return taken;
}

// Lowers every uncovered column between lo and hi to the blade height and returns what was
// removed.
float Surface::cutDown(double lo, double hi, float blade) {
    float taken = 0;
    const auto [first, last] = columnsUnder(lo, hi);
    for (int i = first; i <= last; ++i)
        if (cap(i) >= hiddenCap) taken += lowerTo(i, blade);
    return taken;
}

// Takes up to limit from each column within 0.6 r, counting snow hidden above the cap as well, but
// only where the cap exceeds hiddenCap and the height exceeds 0.05.
float Surface::rollUp(QPointF centre, double r, float limit) {
    float taken = 0;
    const auto [first, last] = columnsUnder(centre.x() - 0.6 * r, centre.x() + 0.6 * r);
    for (int i = first; i <= last; ++i) {
        float& h = h_[static_cast<std::size_t>(i)];
        if (!(cap(i) > hiddenCap && h > 0.05f)) continue;
        const float take = std::min(limit, h);
        h -= take;
        taken += take;
    }
    if (taken > 0) touched();
    return taken;
}

// Lowers the columns within 0.7 r to 1 pt beneath the ball's underside above each of them, and
// returns the snow removed.
float Surface::scrapeUnder(QPointF centre, double r) {
    float taken = 0;
    const auto [first, last] = columnsUnder(centre.x() - 0.7 * r, centre.x() + 0.7 * r);
    for (int i = first; i <= last; ++i) {
        if (cap(i) < hiddenCap) continue;
        const double l = (i + 0.5) * CW + x0 - centre.x();
        // The ball's underside above this column.
        const double under = centre.y() - std::sqrt(std::max(0.0, r * r - l * l));
        if (!(visible(i) + y + 1 > under)) continue;
        taken += lowerTo(i, static_cast<float>(std::max(0.0, under - 1 - y)));
    }
    return taken;
}

Surface::GeometryChange Surface::setGeometry(double newX0, double newY, double newWidth) {
    const double cols = std::floor(newWidth / CW);
    // A line narrower than two columns (or no width at all) still gets one column.
    const int newN = (std::isfinite(cols) && cols >= 2) ? static_cast<int>(std::min(cols, 1e6)) : 1;

    // The first call creates the columns, empty and capped at maxH, and reports no change.
    if (n == 0) {
        x0 = newX0;
        y = newY;
        n = newN;
        h_.assign(static_cast<std::size_t>(n), 0);
        cap_.assign(static_cast<std::size_t>(n), maxH);
        node->setPosition(x0, y);
        dirty = true;
        return {};
    }

    GeometryChange change;
    // With an unchanged count, the heights ride along with the window and only the shift is
    // reported.
    if (newN == n) {
        change.shift.dx = newX0 - x0;
    } else {
        // Re-map the columns so that snow stays where it is on the screen.
        const long shift = std::lround((newX0 - x0) / 2);
        std::vector<float> moved(static_cast<std::size_t>(newN), 0);
        for (int i = 0; i < n; ++i) {
            const long j = i - shift;
            const float v = h_[static_cast<std::size_t>(i)];
            if (j >= 0 && j < newN) {
                moved[static_cast<std::size_t>(j)] = v;
            } else if (v > 0.3f) {
                change.lost.push_back({(i + 0.5) * 2 + x0, v});
            }
        }
        h_ = std::move(moved);
        n = newN;
        // Caps reset to maxH until the next computeCap().
        cap_.assign(static_cast<std::size_t>(n), maxH);
        dirty = true;
    }
    const double oldY = y;
    if (newX0 != x0 || newY != y) {
        x0 = newX0;
        y = newY;
        node->setPosition(x0, y);
    }
    // dy is reported even when it is zero.
    change.shift.dy = newY - oldY;
    // Resetting idle lets settle() run again.
    idle = 0;
    return change;
}

Surface::CapChange Surface::computeCap(const std::vector<QRectF>& occluders, double roof, bool pushHidden) {
    // The roof caps every column: a roof of 10 under a maxH of 24 gives 10, and a negative roof
    // gives 0.
    const float base = std::min(static_cast<float>(std::max(roof, 0.0)), maxH);
    std::vector<float> caps(static_cast<std::size_t>(n), base);

    for (const QRectF& r : occluders) {
        const double rMinX = r.x(), rMaxX = r.x() + r.width();
        const double rMinY = r.y(), rMaxY = r.y() + r.height();
        if (rMaxX <= x0 || rMinX >= x0 + n * 2) continue;
        const int lo = std::max(0, columnFloor((rMinX - x0) / 2));
        const int hi = std::min(n - 1, columnCeil((rMaxX - x0) / 2) - 1);
        if (hi < lo) continue;
        // An occluder that crosses the line's height, within 0.5, hides its columns completely.
        // One starting above the line leaves only the gap up to its lower edge, and one wholly
        // below the line is ignored.
        if (rMinY <= y + 0.5 && rMaxY >= y - 0.5) {
            std::fill(caps.begin() + lo, caps.begin() + hi + 1, 0.0f);
        } else if (rMinY > y) {
            const float gap = static_cast<float>(rMinY - y);
            for (int i = lo; i <= hi; ++i)
                caps[static_cast<std::size_t>(i)] = std::min(caps[i], gap);
        }
    }

    CapChange out;
    // Pushing needs caps from a previous pass of the same size.
    if (pushHidden && cap_.size() == static_cast<std::size_t>(n) && n > 0) {
        std::vector<int> newlyHidden;
        for (int i = 0; i < n; ++i) {
            if (cap_[static_cast<std::size_t>(i)] >= hiddenCap &&
                caps[static_cast<std::size_t>(i)] < hiddenCap)
                newlyHidden.push_back(i);
        }
        // A large window sliding over the line hides too much to push: the snow waits behind it.
        if (!newlyHidden.empty() && newlyHidden.size() <= 40) {
            const auto open = [&](int i) { return caps[static_cast<std::size_t>(i)] >= 1; };
            const auto room = [&](int i) {
                return std::min(maxH, caps[static_cast<std::size_t>(i)]) - h_[static_cast<std::size_t>(i)];
            };
            // Each newly hidden column searches up to 79 columns away for the nearest open column,
            // one with a cap of at least 1, checking the left side first at equal distance.
            for (const int k : newlyHidden) {
                int target = -1;
                for (int m = 1; m <= 79 && target < 0; ++m) {
                    if (k - m >= 0 && open(k - m))
                        target = k - m;
                    else if (k + m < n && open(k + m))
                        target = k + m;
                }
                if (target < 0) continue;
                const int dir = target >= k ? 1 : -1;
                out.swept.push_back({k, dir});
                // The hidden snow fills the target up to its room, then moves on in the same
                // direction into up to 39 further open columns, taking 80% of each one's room.
                // swept records the move, and scraped records whatever over 0.05 still did not
                // fit.
                float o = h_[static_cast<std::size_t>(k)];
                h_[static_cast<std::size_t>(k)] = 0;
                if (o > 0.01f) {
                    const float r = room(target);
                    const float take = r < 0 ? 0 : std::min(r, o);
                    h_[static_cast<std::size_t>(target)] += take;
                    o -= take;
                }
                for (int step = 1, c = target + dir; o > 0.01f && step <= 39; ++step, c += dir) {
                    if (c < 0 || c >= n || !open(c)) break;
                    const float r = room(c);
                    const float take = r < 0 ? 0 : std::min(r * 0.8f, o);
                    h_[static_cast<std::size_t>(c)] += take;
                    o -= take;
                }
                if (o > 0.05f) out.scraped.push_back({target, o, dir});
            }
        }
    }

    // Caps are replaced only when they differ; lastBuild at -1 lets the owner's 0.1 s redraw limit
    // pass on the very next step.
    if (caps != cap_) {
        cap_ = std::move(caps);
        dirty = true;
        idle = 0;
        lastBuild = -1;
    }
    return out;
}

// Out-of-range or hidden columns drop the amount, and anything beyond the limit is lost; this
// method does not mark the drift dirty.
void Surface::deposit(int col, float amount) {
    if (col < 0 || col >= n) return;
    const auto c = static_cast<std::size_t>(col);
    const float limit = std::min(maxH, cap_[c]);
    if (limit <= hiddenCap) return;
    h_[c] = std::min(h_[c] + amount, limit);
}

void Surface::add(int col, float mass) {
    // Half goes to col and a quarter to each neighbour; at an end, deposit() drops the quarter
    // meant for the missing neighbour.
    deposit(col, 0.5f * mass);
    deposit(col - 1, 0.25f * mass);
    deposit(col + 1, 0.25f * mass);
    dirty = true;
    idle = 0;
}

void Surface::touched() {
    idle = 0;
    dirty = true;
}

// Spreads mass over a parabola of half-width half and returns what did not fit. For example, cx 10
// and half 4 cover columns 3 to 7 with weights 0.4375, 0.9375, 0.9375, 0.4375 and 0, which sum to
// 2.75.
std::vector<Surface::Spill> Surface::addMound(double cx, double half, float mass) {
    if (n <= 0 || !(mass > 0)) return {};
    // A mound without width has no shape to spread over: all of it comes back.
    if (!(half > 0) || !std::isfinite(half) || !std::isfinite(cx)) return {{cx, mass}};
    const int lo = std::max(0, columnFloor((cx - half) / 2));
    const int hi = std::min(n - 1, columnCeil((cx + half) / 2));
    if (hi < lo) return {{cx, mass}};

    const auto weight = [&](int c) {
        const auto t = static_cast<float>(((c + 0.5) * 2 - cx) / half);
        return std::max(0.0f, 1 - t * t);
    };
    float sum = 0;
    for (int c = lo; c <= hi; ++c)
        sum += weight(c);
    if (!(sum > 0)) return {{cx, mass}};

    std::vector<Spill> out;
    float spill = 0;
    double spillX = cx;
    for (int c = lo; c <= hi; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const float share = weight(c) * mass / sum;
        const float limit = std::min(maxH, cap_[i]);
        const float put = limit > hiddenCap ? std::clamp(limit - h_[i], 0.0f, share) : 0.0f;
        h_[i] += put;
        // Overflow gathers and is returned at the x of the last overflowing column, each time it
        // passes 3; a remainder over 0.05 follows at the end.
        if (share - put > 0.0001f) {
            spill += share - put;
            spillX = (c + 0.5) * 2;
            if (spill > 3) {
                out.push_back({spillX, spill});
                spill = 0;
            }
        }
    }
    if (spill > 0.05f) out.push_back({spillX, spill});
    dirty = true;
    idle = 0;
    return out;
}

void Surface::settle() {
    // Once 30 passes in a row change nothing, settling stops until add(), touched() or the
    // geometry resets idle.
    if (n < 3 || idle >= 30) return;
    bool changed = false;
    // Moves 40% of the excess slope, limited by the receiving column's room. A difference of 2.15
    // is 1 over the 1.15 limit, so 0.4 moves.
    const auto slide = [&](std::size_t from, std::size_t to, float excess) {
        const float room = std::min(maxH, cap_[to]) - h_[to];
        if (room <= 0.01f) return;
        const float m = std::min(room, excess * 0.4f);
        h_[from] -= m;
        h_[to] += m;
        changed = true;
    };
    const auto pair = [&](std::size_t i) {
        const float d = h_[i] - h_[i + 1];
        if (d > 1.15f)
            slide(i, i + 1, d - 1.15f);
        else if (d < -1.15f)
            slide(i + 1, i, -1.15f - d);
    };
    const auto last = static_cast<std::size_t>(n - 1);
    // The direction alternates each pass, so the sweep does not push snow one way.
    if (!parity) {
        for (std::size_t i = 0; i < last; ++i)
            pair(i);
    } else {
        for (std::size_t i = last; i-- > 0;)
            pair(i);
    }
    parity = !parity;

    // An uncovered end column over 0.81 leaks 5% of its height above 0.8 into spillL or spillR,
    // which Drifts::step() throws off.
    const auto spillEnd = [&](std::size_t i, float& spill) {
        if (cap_[i] > hiddenCap && h_[i] > 0.81f) {
            const float m = (h_[i] - 0.8f) * 0.05f;
            h_[i] -= m;
            spill += m;
            changed = true;
        }
    };
    spillEnd(0, spillL);
    spillEnd(last, spillR);

    if (changed) {
        dirty = true;
        idle = 0;
    } else {
        ++idle;
    }
}

// A 1-2-1 average with the neighbours, capped; ends reuse their own height. Heights 0, 4, 0 draw
// the middle column at 2.
float Surface::drawnHeight(int col) const {
    const auto i = static_cast<std::size_t>(col);
    if (cap_[i] < hiddenCap) return 0;
    const float left = h_[col > 0 ? i - 1 : i];
    const float right = h_[col < n - 1 ? i + 1 : i];
    return std::min((left + 2 * h_[i] + right) * 0.25f, cap_[i]);
}

// Each run of showing columns becomes one closed body subpath and one open edge line, in
// coordinates local to node.
void Surface::rebuild() {
    QPainterPath body;
    QPainterPath edge;
    const auto shows = [&](int c) {
        return cap_[static_cast<std::size_t>(c)] >= hiddenCap && drawnHeight(c) >= 0.5f;
    };
    int j = 0;
    while (j < n) {
        if (!shows(j)) {
            ++j;
            continue;
        }
        int e = j + 1;
        while (e < n && shows(e))
            ++e;
        // The body starts 0.6 pt under the line to hide the seam with the window's edge.
        body.moveTo(2.0 * j, -0.6);
        body.lineTo(2.0 * j, drawnHeight(j));
        edge.moveTo(2.0 * j, drawnHeight(j));
        // Only every second column adds a point, which keeps the paths short.
        for (int c = j; c < e; c += 2) {
            const QPointF p((c + 0.5) * 2, drawnHeight(c));
            body.lineTo(p);
            edge.lineTo(p);
        }
        const QPointF end(2.0 * e, drawnHeight(e - 1));
        body.lineTo(end);
        edge.lineTo(end);
        body.lineTo(2.0 * e, -0.6);
        body.closeSubpath();
        j = e;
    }
    fill->setPath(body);
    line->setPath(edge);
    dirty = false;
}

} // namespace flurrin
