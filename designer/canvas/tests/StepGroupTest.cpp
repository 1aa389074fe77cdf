// The copied-steps payload "Velmora1.0": its bytes, what its reader
// refuses, and how a group is built from a workflow, moved and fitted to a
// canvas of another icon size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/KvDragRects.h"
#include "canvas/KvStepGroup.h"
#include "testsupport/tempdesktop.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvStepCollection.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

namespace {

using Bytes = std::vector<BYTE>;

// Runs the writer against a store archive on a growing memory file and hands back the bytes. The
// tests use it both for whole groups and for payloads put together by hand.
Bytes storeWith(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    // The archive buffers what it is given and flushes when it is destroyed, so the block must
    // close before the length is read and the memory detached; otherwise the end of the payload
    // would be missing.
    CArchive ar(&file, CArchive::store);
    write(ar);
  }
  size_t n = static_cast<size_t>(file.GetLength());
  // Detach passes the file's malloc block to the caller, so it is copied into the vector and
  // released with free.
  BYTE* p = file.Detach();
  Bytes bytes(p, p + n);
  std::free(p);
  return bytes;
}

Bytes store(KvStepGroup& group) {
  return storeWith([&](CArchive& ar) { group.Serialize(ar); });
}

// Loads the bytes; the cause of the archive exception, or -1 when loaded.
int load(KvStepGroup& group, Bytes bytes) {
  // The file reads straight from the vector's storage. The bytes are a by-value copy that lives
  // until the function returns, so they outlast both file and archive.
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    group.Serialize(ar);
  } catch (CArchiveException* e) {
    // The cause is copied out first, because Delete destroys the exception that holds it.
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string outlinesOf(const KvStepGroup& group) {
  std::string all;
  // A group without an outline array gives an empty string. Rectangles are parted by a space and
  // each set ends with a semicolon, so two sets of two read "a b; c d;".
  for (int i = 0; group.getOutlines() && i < group.getOutlines()->GetSize(); ++i) {
    auto* rects = static_cast<KvDragRects*>(group.getOutlines()->GetAt(i));
    for (int k = 0; k < rects->GetSize(); ++k) all += (all.empty() ? "" : " ") + text(rects->rectAt(k));
    all += ";";
  }
  return all;
}

// "name x,y" of every copied step.
std::string positionsOf(const KvStepGroup& group) {
  std::string all;
  KvObjArray steps;
  group.getCopiedSteps()->getAllSteps(steps);
  for (int i = 0; i < steps.GetSize(); ++i) {
    auto* step = static_cast<KvStepData*>(steps[i]);
    all += (all.empty() ? "" : " ") + std::string(step->getName()) + " " + std::to_string(step->getX()) +
           "," + std::to_string(step->getY());
  }
  return all;
}

// The node's rectangle goes in first and the label's second; the rescale expectations count on
// that order. The set is allocated here and not freed by the callers that pass it on to build.
KvDragRects* outline(RECT node, RECT label) {
  auto* rects = new KvDragRects;
  rects->addRect(node);
  rects->addRect(label);
  return rects;
}

// Originator at (30, -150) -> Ann at (200, -150) -> Bob at (200, -400).
class StepGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CString name = "Review", org = "Olga", address = "olga@x";
    root_.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    org_ = root_->getOrgStepData();
    org_->setName("Originator");
    org_->setPosition(30, -150);
    ann_ = root_->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
    ann_->setPosition(200, -150);
    bob_ = root_->newUserStepData("Bob", KvStepData::ORDINARY_STEP);
    bob_->setPosition(200, -400);
    root_->newKvTwayRouteData("", org_, ann_);
    // Only this route carries a response, so the payload test can tell from "ok" that the route
    // between two copied steps came through whole.
    root_->newKvTwayRouteData("", ann_, bob_)->getResponses().Add("ok");
  }

  // Ann and Bob copied with their outlines, taken at scale 33 with the
  // group's top-left at (150, -100).
  void buildAnnAndBob(KvStepGroup& group) {
    // The outlines stand in the same order as the steps and in canvas coordinates. Building makes
    // both relative to the top-left: Ann's x is 200 - 150 = 50 and her y is -150 + 100 = -50, and
    // her label's left edge is 190 - 150 = 40.
    KvObjArray steps;
    steps.Add(ann_);
    steps.Add(bob_);
    auto* outlines = new CObArray;
    outlines->Add(outline({200, -150, 233, -183}, {190, -187, 243, -203}));
    outlines->Add(outline({200, -400, 233, -433}, {195, -437, 238, -453}));
    group.build(*root_, steps, 150, -100, 33, outlines);
  }

  // Declared before the workflow, so it is destroyed after it: members go in reverse order, and
  // the workflow is torn down while the temporary desktop still exists.
  vlm::test::TempDesktop desktop_;
  std::unique_ptr<KvRuntimeRoot> root_;
  KvStepData* org_ = nullptr;
  KvUserStepData* ann_ = nullptr;
  KvUserStepData* bob_ = nullptr;
};

TEST_F(StepGroupTest, PayloadBytesAreTheGoldenOnesAndReadBack) {
  KvStepGroup group;
  buildAnnAndBob(group);
  EXPECT_TRUE(group.hasUserSteps());
  EXPECT_EQ(positionsOf(group), "Ann 50,-50 Bob 50,-300");
  EXPECT_EQ(outlinesOf(group), "50,-50,83,-83 40,-87,93,-103; 50,-300,83,-333 45,-337,88,-353;");
  Bytes bytes = store(group);

  const std::string golden = vlm::test::sourcePath(VLM_CANVAS_DATA_DIR "/copied-steps.bin");
  // With the variable set, the fresh bytes replace the golden file just before it is read, so the
  // comparison below cannot fail in such a run; only the head and tail checks still hold the
  // format. The temporary stream closes at the end of the statement, which makes the file complete
  // for the reader.
  if (std::getenv("VLM_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary).write(
      reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ifstream in(golden, std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  Bytes expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, expected);

  // No header: the collection's class record comes first.
  const Bytes head = {0xFF, 0xFF, 0x01, 0x00, 0x10, 0x00, 'K', 'v', 'S', 't', 'e', 'p', 'C',
                      'o', 'l', 'l', 'e', 'c', 't', 'i', 'o', 'n'};
  // Stops the test here when the payload is too short, since the next line steps an iterator that
  // far into it.
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
  // After it: scale, the user-step flag, the outline array and its first set.
  const Bytes tail = {
      33, 0, 0, 0, 1, 0, 0, 0,                                               // scale, has user steps
      0xFF, 0xFF, 0, 0, 8, 0, 'C', 'O', 'b', 'A', 'r', 'r', 'a', 'y', 2, 0,  // CObArray, 2 elements
      0xFF, 0xFF, 0, 0, 11, 0, 'K', 'v', 'D', 'r', 'a', 'g', 'R', 'e', 'c', 't', 's',
      2, 0, 0, 0,                                                            // 2 rectangles
      50, 0, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF, 83, 0, 0, 0, 0xAD, 0xFF, 0xFF, 0xFF,
      40, 0, 0, 0, 0xA9, 0xFF, 0xFF, 0xFF, 93, 0, 0, 0, 0x99, 0xFF, 0xFF, 0xFF};
  // A search, not a fixed offset, because the steps stored ahead of this part decide where it
  // begins. It pins the order of scale, flag and outlines.
  auto at = std::search(bytes.begin(), bytes.end(), tail.begin(), tail.end());
  EXPECT_NE(at, bytes.end());

  KvStepGroup loaded;
  // Must end the test on failure: a refused group has no step collection, and the checks below go
  // through that pointer.
  ASSERT_EQ(load(loaded, bytes), -1);
  EXPECT_EQ(loaded.getScale(), 33);
  EXPECT_TRUE(loaded.hasUserSteps());
  EXPECT_EQ(positionsOf(loaded), "Ann 50,-50 Bob 50,-300");
  EXPECT_EQ(outlinesOf(loaded), outlinesOf(group));
  KvObjArray copies;
  loaded.getCopiedSteps()->getAllSteps(copies);
  ASSERT_EQ(copies.GetSize(), 2);
  // Asks Bob's copy for the route that arrives from Ann's copy, which also proves that the routes
  // were joined to the copies again after loading.
  EXPECT_EQ(static_cast<KvStepData*>(copies[1])->prevRoute(*static_cast<KvStepData*>(copies[0]))->getResponses()[0],
            "ok");
  // Storing the loaded group must give identical bytes, so reading neither drops nor reorders
  // anything.
  EXPECT_EQ(store(loaded), bytes);
}

TEST_F(StepGroupTest, AGroupOfTheOriginatorAloneHasNoUserSteps) {
  KvObjArray steps;
  steps.Add(org_);
  KvStepGroup group;
  // The top-left given is the originator's own position, hence the relative position 0,0. The
  // outline array may be empty although a step is copied.
  group.build(*root_, steps, 30, -150, 33, new CObArray);
  EXPECT_FALSE(group.hasUserSteps());
  EXPECT_EQ(positionsOf(group), "Originator 0,0");
  KvStepGroup loaded;
  ASSERT_EQ(load(loaded, store(group)), -1);
  EXPECT_FALSE(loaded.hasUserSteps());
  group.moveBy(7, -9);
  EXPECT_EQ(positionsOf(group), "Originator 7,-9");
}

TEST_F(StepGroupTest, FittingToHalfTheScaleHalvesDistancesAndKeepsLabels) {
  KvObjArray steps;
  steps.Add(ann_);
  steps.Add(bob_);
  ann_->setPosition(100, -100);
  bob_->setPosition(300, -100);
  auto* outlines = new CObArray;
  outlines->Add(outline({100, -100, 166, -166}, {90, -170, 176, -186}));
  outlines->Add(outline({300, -100, 366, -166}, {310, -170, 356, -186}));
  KvStepGroup group;
  // With a top-left of 0,0 the canvas coordinates stay as they are, which keeps the numbers below
  // easy to follow.
  group.build(*root_, steps, 0, 0, 66, outlines);

  CSize offset(40, -20), size;
  // The offset goes in at the old scale and comes back at the new one, 40,-20 as 20,-10. The size
  // is measured over nodes and labels together: from 570 to 736 is 166 across, and from -590 to
  // -643 is 53 down.
  group.fitToTarget(33, 500, -500, offset, size);
  EXPECT_EQ(offset, CSize(20, -10));
  EXPECT_EQ(size, CSize(166, 53));
  EXPECT_EQ(group.getScale(), 33);
  // Nodes shrink by the difference of the scales; labels keep their size,
  // centred under their nodes; the nodes' distance halves.
  EXPECT_EQ(outlinesOf(group),
            "596,-590,629,-623 570,-627,656,-643; 696,-590,729,-623 690,-627,736,-643;");
  // The steps lie one unit below the tops of their outlines, -591 against -590. Their distance is
  // halved like that of the outlines, from 200 to 100.
  EXPECT_EQ(positionsOf(group), "Ann 596,-591 Bob 696,-591");

  // Scale 0 keeps sizes and only moves the group's top-left.
  CSize same(10, -10), fitted;
  group.fitToTarget(0, 0, 0, same, fitted);
  EXPECT_EQ(same, CSize(10, -10));
  EXPECT_EQ(group.getScale(), 33);
  EXPECT_EQ(fitted, CSize(166, 53));
}

TEST_F(StepGroupTest, RescaleMovesEachOutlineAboutItsNode) {
  struct Case {
    const char* name;
    int from, to;
    RECT node, label;
    const char* after;
  } cases[] = {
      {"same scale", 33, 33, {10, -10, 43, -43}, {5, -47, 48, -63}, "10,-10,43,-43 5,-47,48,-63"},
      {"twice the size", 33, 66, {10, -10, 43, -43}, {5, -47, 48, -63}, "20,-19,86,-85 32,-89,75,-105"},
      // A label above its node keeps its distance above.
      {"label above", 66, 33, {100, -100, 166, -166}, {110, -80, 156, -96}, "50,-49,83,-82 44,-29,90,-45"},
      {"no scale", 0, 33, {10, -10, 43, -43}, {5, -47, 48, -63}, "10,-10,43,-43 5,-47,48,-63"},
  };
  // In the doubling case the node's left edge goes from 10 to 20 and its width from 33 to 66. The
  // label keeps its width of 43, is centred on the node's middle at 53 and so starts at 32; the
  // gap of 4 below the node stays, from -85 to -89. A scale of 0 gives no ratio, and the
  // rectangles stay put.
  for (const Case& c : cases) {
    std::unique_ptr<KvDragRects> rects(outline(c.node, c.label));
    rects->rescale(c.from, c.to);
    EXPECT_EQ(text(rects->rectAt(0)) + " " + text(rects->rectAt(1)), c.after) << c.name;
  }
}

TEST_F(StepGroupTest, ReaderRefusesWhatTheFormatDoesNotHold) {
  // Writes the parts in the order the reader takes them: steps, scale, user-step flag, outlines.
  // Each case can then spoil one part and leave the others valid.
  auto payload = [](const std::function<void(CArchive&)>& steps, int scale,
                    const std::function<void(CArchive&)>& outlines) {
    return storeWith([&](CArchive& ar) {
      steps(ar);
      ar << scale << 1;
      outlines(ar);
    });
  };
  auto noSteps = [](CArchive& ar) { ar << static_cast<CObject*>(nullptr); };
  auto noOutlines = [](CArchive& ar) { ar << static_cast<CObject*>(nullptr); };
  auto arrayOf = [](std::vector<CObject*> elements) {
    // The lambda copies the pointers, not the objects, so the sets declared below must live until
    // the payload is written. The array does not delete its elements, which lets them sit on the
    // stack.
    return [elements](CArchive& ar) {
      CObArray array;
      for (CObject* e : elements) array.Add(e);
      ar << &array;
    };
  };
  // Used twice in one array, this set is written in full once and then as a reference to the
  // first. The reader would get the same pointer twice, and refuses it with badIndex.
  KvDragRects good;
  good.addRect({0, 0, 10, -10});
  KvDragRects huge;
  huge.addRect({0, 0, 2000000, -10});
  CObArray notRects;
  KvStepGroup built;
  buildAnnAndBob(built);
  // A complete payload, cut in half below so that the archive runs out of bytes partway.
  Bytes whole = store(built);

  struct Case {
    const char* name;
    Bytes bytes;
    int cause;
  } cases[] = {
      {"the smallest payload", payload(noSteps, 33, noOutlines), -1},
      {"cut short", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)),
       CArchiveException::endOfFile},
      {"steps of another class", payload(arrayOf({}), 33, noOutlines), CArchiveException::badClass},
      {"scale 0", payload(noSteps, 0, noOutlines), CArchiveException::generic},
      {"scale beyond a canvas", payload(noSteps, 100000, noOutlines), CArchiveException::generic},
      {"outlines of another class",
       payload(noSteps, 33, [&](CArchive& ar) { ar << &good; }), CArchiveException::badClass},
      {"an outline set of another class", payload(noSteps, 33, arrayOf({&notRects})), CArchiveException::badClass},
      {"one set twice", payload(noSteps, 33, arrayOf({&good, &good})), CArchiveException::badIndex},
      {"a null set", payload(noSteps, 33, arrayOf({nullptr})), CArchiveException::badIndex},
      {"a rectangle beyond a canvas", payload(noSteps, 33, arrayOf({&huge})), CArchiveException::generic},
      {"more rectangles than bytes",
       payload(noSteps, 33, [&](CArchive& ar) {
         CObArray array;
         array.Add(&good);
         ar << &array;
       }), -1},
  };
  // The last one, with its count raised past what the bytes hold.
  Bytes& last = cases[std::size(cases) - 1].bytes;
  // The payload ends with a four-byte count and one rectangle of 16 bytes, so the count starts 20
  // bytes from the end, low byte first. Raising its two low bytes turns 1 into 65535 while only
  // one rectangle follows.
  last[last.size() - 20] = 0xFF;
  last[last.size() - 19] = 0xFF;
  cases[std::size(cases) - 1].cause = CArchiveException::endOfFile;

  for (Case& c : cases) {
    KvStepGroup group;
    EXPECT_EQ(load(group, c.bytes), c.cause) << c.name;
    if (c.cause != -1) {
      // A refusal must leave nothing half loaded, even when the steps were read before the faulty
      // part was reached.
      EXPECT_EQ(group.getCopiedSteps(), nullptr) << c.name;
      EXPECT_EQ(group.getOutlines(), nullptr) << c.name;
    }
  }
}

}  // namespace
