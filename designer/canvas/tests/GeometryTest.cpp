// The canvas's geometry as tables: where a route's line leaves and enters
// its nodes, its arrowhead, the route hit test, the zones of a node, where
// a label goes, and rectangles joined and clipped with y up or down.
#include <gtest/gtest.h>

#include "canvas/KvBoundsRect.h"
#include "canvas/KvLabelPlacement.h"
#include "canvas/KvNodeZones.h"
#include "canvas/KvRouteGeometry.h"

namespace {

std::string text(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(RouteLayoutTest, LeavesAndEntersTheNodesBorders) {
  struct Case {
    const char* name;
    RECT source, target;
    const char* start;
    const char* end;
  } cases[] = {
      // Side by side: out through the right border, in one pixel left of
      // the target's left border; the other way round, in at its right.
      {"left to right", {0, 0, 32, 32}, {100, 0, 132, 32}, "31,15", "99,15"},
      {"right to left", {100, 0, 132, 32}, {0, 0, 32, 32}, "100,15", "31,15"},
      // One above the other: a vertical line through top and bottom.
      {"downwards", {0, 0, 32, 32}, {0, 100, 32, 132}, "15,31", "15,99"},
      {"upwards", {0, 100, 32, 132}, {0, 0, 32, 32}, "15,100", "15,31"},
      {"diagonal", {0, 0, 32, 32}, {100, 100, 132, 132}, "31,31", "99,99"},
      // Steep: out of the bottom border, in above the target's top.
      {"steep", {0, 0, 32, 32}, {40, 200, 72, 232}, "18,31", "51,199"},
      // Overlapping nodes: no candidate qualifies, the bottom one is used.
      {"same place", {0, 0, 32, 32}, {0, 0, 32, 32}, "15,31", "15,31"},
  };
  for (const Case& c : cases) {
    KvRouteGeometry::Line line = KvRouteGeometry::layout(c.source, c.target);
    EXPECT_EQ(text(line.start), c.start) << c.name;
    EXPECT_EQ(text(line.end), c.end) << c.name;
  }
}

TEST(RouteLayoutTest, ArrowheadsPointAlongTheLine) {
  struct Case {
    const char* name;
    POINT p, q;
    BOOL rotated;
    const char* points;
  } cases[] = {
      {"to the right", {0, 0}, {100, 0}, TRUE, "100,0 88,-7 88,0 88,7"},
      // Rotated by half a turn; truncation towards zero shaves a pixel.
      {"to the left", {100, 0}, {0, 0}, TRUE, "0,0 12,6 12,0 12,-7"},
      {"downwards", {0, 0}, {0, 100}, TRUE, "0,100 6,88 0,88 -7,88"},
      {"no length", {5, 5}, {5, 5}, FALSE, "5,5 -7,-2 -7,5 -7,12"},
  };
  for (const Case& c : cases) {
    POINT pts[4];
    EXPECT_EQ(KvRouteGeometry::arrowHead(c.p, c.q, 12, 14, pts), c.rotated) << c.name;
    std::string all;
    for (POINT p : pts) all += (all.empty() ? "" : " ") + text(p);
    EXPECT_EQ(all, c.points) << c.name;
  }
  EXPECT_EQ(KvRouteGeometry::arrowLength(32), 12);
  EXPECT_EQ(KvRouteGeometry::arrowWidth(32), 14);
  EXPECT_EQ(KvRouteGeometry::arrowLength(16), 8);
  EXPECT_EQ(KvRouteGeometry::arrowWidth(16), 10);
}

TEST(RouteLayoutTest, HitTestTakesTenPixelsAndNotEleven) {
  struct Case {
    const char* name;
    POINT s, e, p;
    BOOL hit;
  } cases[] = {
      {"steep, 10 right", {100, 0}, {100, 200}, {110, 50}, TRUE},
      {"steep, 11 right", {100, 0}, {100, 200}, {111, 50}, FALSE},
      {"steep, 10 left", {100, 0}, {100, 200}, {90, 50}, TRUE},
      {"steep, 11 left", {100, 0}, {100, 200}, {89, 50}, FALSE},
      {"steep, past its end", {100, 0}, {100, 200}, {100, 201}, FALSE},
      {"steep, upwards", {100, 200}, {100, 0}, {95, 10}, TRUE},
      {"flat, 10 below", {0, 100}, {200, 100}, {50, 110}, TRUE},
      {"flat, 11 below", {0, 100}, {200, 100}, {50, 111}, FALSE},
      {"flat, leftwards", {200, 100}, {0, 100}, {50, 90}, TRUE},
      {"a point", {7, 7}, {7, 7}, {7, 7}, TRUE},
      {"diagonal, on it", {0, 0}, {100, 100}, {50, 50}, TRUE},
      {"diagonal, 7 away", {0, 0}, {100, 100}, {55, 45}, TRUE},
      {"diagonal, 14 away", {0, 0}, {100, 100}, {60, 40}, FALSE},
      {"diagonal, its start", {0, 0}, {100, 100}, {0, 0}, TRUE},
      {"diagonal, its end excluded", {0, 0}, {100, 100}, {100, 100}, FALSE},
      {"diagonal, beyond", {0, 0}, {100, 100}, {150, 150}, FALSE},
      {"rising", {0, 100}, {100, 0}, {50, 52}, TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(KvRouteGeometry::hitsLine(c.s, c.e, c.p), c.hit) << c.name;
}

TEST(NodeZonesTest, CentralHalfMovesOuterQuarterDrawsRoutes) {
  struct Case {
    int x, y;
    BOOL inLabel, statusMode;
    BOOL move, route;
  } cases[] = {
      {16, 16, FALSE, FALSE, TRUE, FALSE},  {8, 16, FALSE, FALSE, FALSE, TRUE},
      {9, 16, FALSE, FALSE, TRUE, FALSE},   {23, 16, FALSE, FALSE, TRUE, FALSE},
      {24, 16, FALSE, FALSE, FALSE, TRUE},  {16, 8, FALSE, FALSE, FALSE, TRUE},
      {16, 24, FALSE, FALSE, FALSE, TRUE},  {0, 0, FALSE, FALSE, FALSE, TRUE},
      {31, 31, FALSE, FALSE, FALSE, TRUE},  {32, 16, FALSE, FALSE, FALSE, FALSE},
      {-1, 16, FALSE, FALSE, FALSE, FALSE},
      // The label counts as move zone wherever it lies.
      {16, 40, TRUE, FALSE, TRUE, FALSE},
      // Status mode: the whole node moves, no route starts.
      {0, 0, FALSE, TRUE, TRUE, FALSE},     {16, 16, FALSE, TRUE, TRUE, FALSE},
      {32, 16, FALSE, TRUE, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.statusMode ? " status" : ""));
    EXPECT_EQ(KvNodeZones::inMoveZone(c.x, c.y, 32, 32, c.inLabel, c.statusMode), c.move);
    EXPECT_EQ(KvNodeZones::inRouteZone(c.x, c.y, 32, 32, c.statusMode), c.route);
  }
}

TEST(LabelPlacementTest, BelowCentredOrRightCentred) {
  struct Case {
    int placement;
    RECT node;
    CSize extent;
    const char* rect;
  } cases[] = {
      {0, {100, 50, 132, 82}, {40, 16}, "96,90,136,106"},
      {1, {100, 50, 132, 82}, {40, 16}, "144,58,184,74"},
      // Odd sizes: integer halves.
      {0, {100, 50, 132, 82}, {41, 15}, "96,90,137,105"},
      {1, {100, 50, 132, 82}, {41, 15}, "144,59,185,74"},
      // A wide label reaches left of the node, past x = 0.
      {0, {0, 0, 32, 32}, {61, 16}, "-14,40,47,56"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(KvLabelPlacement::labelRect(c.placement, c.node, c.extent)), c.rect) << c.rect;
  // While editing: a "W" wider on each side, 2 pixels taller; an empty text
  // keeps the height of "W".
  EXPECT_EQ(text(KvLabelPlacement::editingRect(RECT{96, 90, 136, 106}, CSize(11, 16), FALSE)),
            "85,88,147,108");
  EXPECT_EQ(text(KvLabelPlacement::editingRect(RECT{96, 90, 96, 90}, CSize(11, 16), TRUE)), "85,88,107,104");
}

TEST(BoundsRectTest, JoinsAndClipsWithYUpOrDown) {
  struct Case {
    const char* name;
    BOOL logical;
    RECT a, b;
    BOOL unionResult;
    const char* unionRect;
    BOOL intersectResult;
    const char* intersectRect;
  } cases[] = {
      {"logical overlap", TRUE, {0, 10, 10, 0}, {5, 20, 30, -5}, TRUE, "0,20,30,-5", TRUE, "5,10,10,0"},
      {"logical apart", TRUE, {0, 10, 10, 0}, {20, 10, 30, 0}, TRUE, "0,10,30,0", FALSE, "0,0,0,0"},
      {"logical, one degenerate", TRUE, {0, 0, 0, 0}, {1, 5, 3, 2}, TRUE, "1,5,3,2", FALSE, "0,0,0,0"},
      {"logical, both degenerate", TRUE, {4, 4, 4, 9}, {1, 5, 9, 5}, FALSE, "7,7,7,7", FALSE, "0,0,0,0"},
      {"device overlap", FALSE, {0, 0, 10, 10}, {5, 5, 30, 20}, TRUE, "0,0,30,20", TRUE, "5,5,10,10"},
  };
  for (const Case& c : cases) {
    KvBoundsRect joined(RECT{7, 7, 7, 7}, c.logical);
    EXPECT_EQ(joined.unionOf(c.a, c.b), c.unionResult) << c.name;
    EXPECT_EQ(text(joined), c.unionRect) << c.name;
    KvBoundsRect clipped(c.logical);
    EXPECT_EQ(clipped.intersectionOf(c.a, c.b), c.intersectResult) << c.name;
    EXPECT_EQ(text(clipped), c.intersectRect) << c.name;
  }
  // y up: a rectangle is empty unless bottom < top; y down the other way.
  EXPECT_FALSE(KvBoundsRect::isEmptyRect(RECT{0, 10, 10, 0}, TRUE));
  EXPECT_TRUE(KvBoundsRect::isEmptyRect(RECT{0, 0, 10, 10}, TRUE));
  EXPECT_FALSE(KvBoundsRect::isEmptyRect(RECT{0, 0, 10, 10}, FALSE));
  KvBoundsRect copy(FALSE);
  copy.copyFrom(KvBoundsRect(RECT{1, 2, 3, 4}, TRUE));
  EXPECT_TRUE(copy.isLogical());
  EXPECT_EQ(text(copy), "1,2,3,4");
}

}  // namespace
