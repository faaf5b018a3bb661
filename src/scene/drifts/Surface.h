#pragma once

#include "foundation/Vec2.h"
#include "scene/drifts/DriftKey.h"
#include "sprite/Node.h"
#include "sprite/ShapeNode.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace flurrin {

// Width of one drift column in points.
inline constexpr double CW = 2.0;

// One drift of settled snow: a row of columns of snow height on a horizontal line of the scene (a
// window's top edge, the top of the dock, the bottom of the screen). Local x runs from the left end
// `x0`; heights are measured up from the line `y`. A column's height is also its amount of snow.
// The scene owns its drifts; flakes, balls and the like hold them only weakly. The drift owns its
// columns: snow is read through height() and visible(), and taken or added only through the operations
// below, each of which marks what it changed so the drift settles and is redrawn.
class Surface {
public:
    using Kind = DriftKind;
    // The highest a drift of `kind` may grow, in points.
    static float maxHeightFor(Kind kind);

    // A column whose cap is below this is covered: it takes no deposits, never spills, is not drawn.
    static constexpr float hiddenCap = 0.5f;

    explicit Surface(DriftKey key);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    const DriftKey key;
    const Kind kind; // the key's
    const float maxH;

    double x0 = 0;
    double y = 0;
    int n = 0;
    bool dirty = true;
    double lastBuild = 0; // media time of the last redraw; -1 forces one
    double lastGeom = 0;  // media time of the last geometry update
    double upVy = 0;      // upward speed of the window's recent move, pt/s
    double lastMove = 0;  // media time of the window's last move
    float spillL = 0;     // snow slid off the left end, not yet thrown
    float spillR = 0;
    int rank = -1; // among placed window drifts, front to back
    int order = 0; // position of the window in the scene's window list
    bool parity = false;
    int idle = 0; // settling passes in a row that changed nothing

    const NodePtr node; // at (x0, y), z 5
    const ShapeNodePtr fill;
    const ShapeNodePtr line;

    double width() const { return n * CW; }
    struct ColumnRange {
        int first = 0;
        int last = -1; // below first when the range is empty
    };
    // The columns under the scene x range lo ... hi (each end truncated to a column), limited to the
    // drift.
    ColumnRange columnsUnder(double lo, double hi) const;

    // ---- the snow ----
    const std::vector<float>& heights() const { return h_; }
    float height(int i) const { return h_[static_cast<std::size_t>(i)]; }
    // How high snow may show in column i: 0 where the line is covered, else the room above it.
    float cap(int i) const { return cap_[static_cast<std::size_t>(i)]; }
    // Snow that shows in column i: the height, limited by the cap.
    float visible(int i) const;
    // The sum of the column heights.
    float mass() const;

    // Lays `heights` (one per column) as the drift's snow.
    void setHeights(std::vector<float> heights);
    void setHeight(int col, float height);
    // Lowers column `col` to at most `height`; returns the snow taken.
    float lowerTo(int col, float height);

    // What the pointer and the balls take; each returns the snow taken. Columns under another window
    // are never touched.
    // The brush: the columns under a circle of `radius` about `centre` (scene coordinates) keep only
    // the snow below the circle.
    float brushOff(QPointF centre, double radius);
    // The scoop: the columns under scene x lo ... hi keep at most `blade` of snow.
    float cutDown(double lo, double hi, float blade);
    // A ball rolling over the drift: up to `limit` from each column under the middle 1.2 radius of a
    // ball of radius `r` at `centre`.
    float rollUp(QPointF centre, double r, float limit);
    // A ball held over the drift: whatever reaches up to 1 pt under the ball's underside, from the
    // columns under its middle 1.4 radius.
    float scrapeUnder(QPointF centre, double r);

    struct Lost {
        double x; // scene x of the column that fell off
        float height;
    };
    struct GeometryChange {
        Vec2 shift; // how far the columns moved on the screen (0 when they were re-mapped)
        std::vector<Lost> lost;
    };
    // Moves and resizes the drift. Columns that keep their place on the screen keep their snow; the
    // others are reported when they held more than 0.3.
    GeometryChange setGeometry(double x0, double y, double width);

    struct Scraped {
        int col;
        float amount;
        int dir;
    };
    struct Swept {
        int col;
        int dir;
    };
    struct CapChange {
        std::vector<Scraped> scraped; // pushed snow that found no room
        std::vector<Swept> swept;     // newly covered columns and where their snow went
    };
    // Recomputes the caps from rectangles (scene coordinates) that cover or roof the line and the free
    // room `roof` above it; with `pushHidden`, the snow of a few newly covered columns is pushed aside.
    CapChange computeCap(const std::vector<QRectF>& occluders, double roof, bool pushHidden);

    // Half the mass into the column, a quarter into each neighbour; what does not fit is lost.
    void add(int col, float mass);
    // Something about the drift changed that needs settling and redrawing.
    void touched();

    struct Spill {
        double x; // local x
        float amount;
    };
    // A rounded mound centred at local x `cx`; returns what did not fit.
    std::vector<Spill> addMound(double cx, double half, float mass);

    // One relaxation pass: steep steps slide, the ends spill into spillL / spillR.
    void settle();
    // Redraws fill and line from the heights.
    void rebuild();

private:
    void deposit(int col, float amount);
    float drawnHeight(int col) const;

    std::vector<float> h_;
    std::vector<float> cap_;
};

using SurfacePtr = std::shared_ptr<Surface>;

} // namespace flurrin
