/*
 * Places real files into frames, sets clipping paths and relinks pictures, then checks both the
 * document and the log of commands that ran. A placement is a chain of unlocking, importing,
 * moving the content into the frame, carrying over clip settings, fitting, aligning and locking
 * again. The tests break this chain at chosen points by making a command impossible to create or
 * making it fail. They then check that the lock, the PDF page preference, the place gun and the
 * old picture's settings are as they were.
 */
#include "core/graphic_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/item_marks.h"
#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/clipping.h"
#include "host/layout/links.h"
#include "host/layout/placement.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "platform/files.h"

namespace {

using namespace host::testing;

// A 100 x 100 frame at (100, 100) on the page; a 200 x 50 point picture, a three-page PDF of
// page sizes 100 x 100, 200 x 200 and 300 x 300, a text file and an empty file beside them.
class GraphicPlacementTest : public ::testing::Test {
 protected:
  // The files are written before any test body runs, and the frame starts out empty. The PDF's
  // pages differ in size and the two pictures differ as well, so a wrong choice would be
  // noticeable.
  GraphicPlacementTest() {
    Write("pic.png", PngBytes(200, 50));
    Write("other.png", PngBytes(10, 10));
    Write("doc.pdf", PdfBytes({PdfPage(PMRect(0, 0, 100, 100)), PdfPage(PMRect(0, 0, 200, 200)),
                               PdfPage(PMRect(0, 0, 300, 300))}));
    Write("text.txt", "Hello");
    Write("empty.png", "");
    frame_ = doc_.AddFrame(PMRect(100, 100, 200, 200));
  }
  // A test that stops at a failed assertion skips its own clean-up, so injected failures are
  // removed here. The destructor's body runs before the members are destroyed, which means the
  // session is still alive and the document is torn down with working commands.
  ~GraphicPlacementTest() override {
    Commands().ClearCommandFailures();
    for (ClassID c : uncreatable_) session_.session().SetCreateObjectFails(c, false);
  }

  // Binary mode keeps picture and PDF bytes from being altered by newline conversion. The stream
  // is a temporary and closes at the end of the statement, so the file is complete when the next
  // line uses it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(session_.userFolder() + "/" + name, std::ios::binary) << bytes;
  }
  // The test platform maps the root of this drive to the session's user folder: a file written
  // there by Write is found under this path, and removing it there makes the link missing.
  static IDFile File(const std::string& name) { return IDFile::FromUtf8("C:\\" + name); }
  host::CommandProcessor& Commands() { return session_.session().Commands(); }
  // Makes the object impossible to create, which differs from SetCommandFailure, where the command
  // exists but fails when processed. The class is remembered so that the destructor can undo it.
  void Uncreatable(ClassID c) {
    session_.session().SetCreateObjectFails(c, true);
    uncreatable_.push_back(c);
  }

  // Varies just the arguments the tests care about and fixes the rest. An invalid frame argument
  // means the fixture's frame; PDF pages count from 1.
  std::int32_t Place(const std::string& name, std::int16_t fitting = kFitAsPlaced,
                     std::int32_t pdfPage = 1, std::int16_t hAlign = 0, std::int16_t vAlign = 0,
                     const UIDRef& frame = UIDRef()) {
    const UIDRef target = frame.IsValid() ? frame : frame_;
    return PlaceGraphicInFrame(target.GetDataBase(), File(name), target.GetUID(), kInvalidUID, {},
                               0, 1, 0, 0, fitting, 0, pdfPage, hAlign, vAlign);
  }
  // Looked up anew on each call, because placing replaces the content item. The result is invalid
  // while the frame is empty.
  UIDRef Content() const { return GetFrameContent(frame_); }
  // The content's box relative to the frame's left top, both on the pasteboard.
  PMRect ContentInFrame() const {
    // Both boxes are taken in pasteboard coordinates before subtracting, so the frame's position
    // at (100, 100) cancels out and expectations can be written from a (0, 0) corner.
    PMRect content;
    PMRect frame;
    GetItemPasteboardBounds(Content(), &content);
    GetItemPasteboardBounds(frame_, &frame);
    return PMRect(content.Left() - frame.Left(), content.Top() - frame.Top(),
                  content.Right() - frame.Left(), content.Bottom() - frame.Top());
  }
  bool Locked() const { return Utils<ILockUtils>()->IsLocked(frame_); }
  // Runs through the same command class that the placement uses, so the test's own lock appears in
  // the command log too.
  void Lock() { ASSERT_EQ(Utils<ILockUtils>()->SetLockState(UIDList(frame_), true), kSuccess); }
  // Counts from the last time the log was cleared, including commands issued by the test's own
  // setup.
  std::int32_t Logged(ClassID c) {
    const auto& log = Commands().CommandLog();
    return static_cast<std::int32_t>(std::count_if(
        log.begin(), log.end(), [&](const host::CommandRecord& r) { return r.commandClass == c; }));
  }
  std::int32_t PreferencePage() {
    InterfacePtr<IPDFPlacePreferences> prefs(QuerySessionPreferences<IPDFPlacePreferences>());
    return prefs->GetPageNumber();
  }
  void SetPreferencePage(std::int32_t page) {
    InterfacePtr<IPDFPlacePreferences> prefs(QuerySessionPreferences<IPDFPlacePreferences>());
    prefs->SetPageNumber(page);
  }
  // A missing place gun counts as a failure here, not as an empty one.
  bool GunEmpty() {
    InterfacePtr<IPlaceGun> gun = PlacementUtils::QueryPlaceGun(frame_.GetDataBase());
    return gun && !gun->IsLoaded();
  }
  ClipSettings ClipOf(const UIDRef& item) {
    InterfacePtr<IClipSettings> clip = InstantiateUID<IClipSettings>(item);
    return clip ? clip->Get() : ClipSettings{};
  }
  // The values differ from the defaults and from each other, and the option bits are not
  // symmetrical, so a lost or swapped setting shows up in a comparison.
  static ClipSettings TypeOne() {
    ClipSettings s;
    s.type = 1;
    s.threshold = 25;
    s.inset = 2;
    s.invert = 1;
    s.optionBits = {1, 1, 0, 1};
    return s;
  }
  // The frame holds a picture with the settings.
  void PlaceWithClip(const ClipSettings& s) {
    // Settings belong to the picture, so one has to be placed first. The last check confirms that
    // they were stored, since later tests compare against them. An assertion failing in here
    // leaves this helper only, not the test that called it.
    ASSERT_EQ(Place("other.png"), 0);
    ASSERT_EQ(VORAWriteContentClipSettings(frame_, s.type, s.threshold, s.inset, s.invert,
                                           s.optionBits[0], s.optionBits[1], s.optionBits[2],
                                           s.optionBits[3], s.alphaIndex, s.pathIndex),
              kSuccess);
    ASSERT_EQ(ClipOf(Content()), s);
  }

  // Declaration order matters: the session is made first and destroyed last, with the document
  // living inside that span.
  TestSession session_;
  DocumentBuilder doc_;
  UIDRef frame_;
  std::vector<ClassID> uncreatable_;
};

// Fitting and centring scale and halve coordinates, so the sides are compared with a small
// tolerance and not for exact equality.
void ExpectRect(const PMRect& actual, const PMRect& expected, const std::string& what) {
  EXPECT_NEAR(actual.Left().Value(), expected.Left().Value(), 1e-6) << what;
  EXPECT_NEAR(actual.Top().Value(), expected.Top().Value(), 1e-6) << what;
  EXPECT_NEAR(actual.Right().Value(), expected.Right().Value(), 1e-6) << what;
  EXPECT_NEAR(actual.Bottom().Value(), expected.Bottom().Value(), 1e-6) << what;
}

// Every fitting mode with every alignment: the 200 x 50 picture in the 100 x 100 frame. Mode 3
// makes the frame the picture's box; 4 and 9 leave the picture as placed; alignment then moves
// it to the frame's left, centre or right (top, middle or bottom).
TEST_F(GraphicPlacementTest, FittingModesWithEachAlignment) {
  struct Fit {
    std::int16_t mode;
    PMRect fitted;  // relative to the frame's left top
    PMRect frame;   // the frame's size afterwards
  };
  const PMRect square(0, 0, 100, 100);
  // Mode 1 centres unscaled: (100 - 200) / 2 = -50 and (100 - 50) / 2 = 25. Mode 2 scales by the
  // smaller ratio, 100 / 200, to 100 x 25 and centres at 37.5. Modes 5 to 7 scale by the larger
  // ratio, 100 / 50, to 400 x 100 and centre at -150. Mode 8 stretches both sides to 100, giving
  // up the proportions.
  const Fit fits[] = {
      {0, PMRect(0, 0, 200, 50), square},      {1, PMRect(-50, 25, 150, 75), square},
      {2, PMRect(0, 37.5, 100, 62.5), square}, {3, PMRect(0, 0, 200, 50), PMRect(0, 0, 200, 50)},
      {4, PMRect(0, 0, 200, 50), square},      {5, PMRect(-150, 0, 250, 100), square},
      {6, PMRect(-150, 0, 250, 100), square},  {7, PMRect(-150, 0, 250, 100), square},
      {8, PMRect(0, 0, 100, 100), square},     {9, PMRect(0, 0, 200, 50), square},
  };
  for (const Fit& fit : fits) {
    for (std::int16_t h = 0; h <= 3; ++h) {
      for (std::int16_t v = 0; v <= 3; ++v) {
        // A fresh frame for every combination, because mode 3 changes the frame's size and would
        // spoil the next round.
        frame_ = doc_.AddFrame(PMRect(100, 100, 200, 200));
        const std::string what = "mode " + std::to_string(fit.mode) + ", align " +
                                 std::to_string(h) + "/" + std::to_string(v);
        ASSERT_EQ(Place("pic.png", fit.mode, 1, h, v), 0) << what;
        const double w = fit.fitted.Width().Value();
        const double ht = fit.fitted.Height().Value();
        const double fw = fit.frame.Width().Value();
        const double fh = fit.frame.Height().Value();
        // Index 0 keeps the fitted position, 1 goes to the near edge, 2 centres and 3 goes to the
        // far edge. For mode 0 and h = 3 the left is 100 - 200 = -100. In mode 3 the frame has the
        // picture's size, so every alignment gives 0.
        const double lefts[] = {fit.fitted.Left().Value(), 0, (fw - w) / 2, fw - w};
        const double tops[] = {fit.fitted.Top().Value(), 0, (fh - ht) / 2, fh - ht};
        ExpectRect(ContentInFrame(), PMRect(lefts[h], tops[v], lefts[h] + w, tops[v] + ht), what);
      }
    }
  }
}

// Mode 2 fits, then centres; when the fitting fails the centring is skipped. The picture is
// placed all the same and the answer stays 0.
TEST_F(GraphicPlacementTest, ASecondStepOnlyAfterAFitThatSucceeded) {
  ASSERT_EQ(Place("pic.png", kFitProportionallyCentred), 0);
  EXPECT_EQ(Logged(kFitContentPropCmdBoss), 1);
  EXPECT_EQ(Logged(kCenterContentInFrameCmdBoss), 1);

  // Cleared so that the centring command counted above does not hide a second one.
  Commands().ClearCommandLog();
  Commands().SetCommandFailure(kFitContentPropCmdBoss, kFailure);
  EXPECT_EQ(Place("pic.png", kFitProportionallyCentred), 0);
  EXPECT_EQ(Logged(kCenterContentInFrameCmdBoss), 0);
  // With both steps gone the picture sits at full size in the frame's corner, as it was placed.
  ExpectRect(ContentInFrame(), PMRect(0, 0, 200, 50), "unfitted");
  EXPECT_TRUE(GunEmpty());
}

// A locked frame is unlocked for the placement and locked again, also when the file cannot
// be placed.
TEST_F(GraphicPlacementTest, ALockedFrameStaysLocked) {
  Lock();
  // The failing placement comes first, while the frame is still empty, to show that the way out
  // after a failure locks the frame again.
  EXPECT_EQ(Place("empty.png"), kPlaceGraphicFailed);
  EXPECT_TRUE(Locked());
  EXPECT_EQ(Place("pic.png"), 0);
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(Content().IsValid());
  // The log is not cleared in this test: one lock by Lock, then an unlock and a lock for each of
  // the two placements, 1 + 2 + 2 = 5. The failed placement contributes its pair too.
  EXPECT_EQ(Logged(kSetLockPositionCmdBoss), 5) << "the test's lock, then two pairs";
}

// The frame's clipping settings go to the new picture and its path is recomputed; a placed
// text gets none; when nothing new is placed the old picture keeps them.
TEST_F(GraphicPlacementTest, TheFramesClippingSettingsGoToTheNewPicture) {
  PlaceWithClip(TypeOne());
  // Setting up the first picture ran clipping commands of its own; clearing the log leaves those
  // of the next placement to be counted.
  Commands().ClearCommandLog();
  ASSERT_EQ(Place("pic.png"), 0);
  EXPECT_EQ(ClipOf(Content()), TypeOne());
  EXPECT_EQ(Logged(kSetClippingPathCmdBoss), 1);
  EXPECT_EQ(Logged(kSetClippingPathUseCmdBoss), 1);
  // Equal settings would not show that the path was worked out for the new picture, so the path
  // itself is asked whether it clips.
  InterfacePtr<IPathGeometry> path = InstantiateUID<IPathGeometry>(Content());
  EXPECT_TRUE(path->Get().clips);

  const UIDRef old = Content();
  // The file exists but is empty, so the import fails after the settings of the old picture were
  // already in play. Both the item and its settings must survive.
  EXPECT_EQ(Place("empty.png"), kPlaceGraphicFailed);
  EXPECT_EQ(Content(), old);
  EXPECT_EQ(ClipOf(Content()), TypeOne());

  ASSERT_EQ(Place("text.txt"), 0);
  // Placing text turns the graphic frame into a text frame, whose content is no graphic and so has
  // nowhere to hold clip settings.
  EXPECT_TRUE(Utils<IPageItemTypeUtils>()->IsTextFrame(frame_));
  EXPECT_FALSE(Utils<IPageItemTypeUtils>()->IsGraphic(Content()));
}

// Page 3 of a PDF is placed while the preference says 1, and the preference is 1 again
// afterwards; a page beyond the file places its first page and answers 1002.
TEST_F(GraphicPlacementTest, ThePDFPageAskedForAndThePreferenceKept) {
  SetPreferencePage(1);
  ASSERT_EQ(Place("doc.pdf", kFitAsPlaced, 3), 0);
  InterfacePtr<IPlacedPDFData> pdf = InstantiateUID<IPlacedPDFData>(Content());
  ASSERT_TRUE(pdf);
  // The argument counts pages from 1 and the stored index from 0, so page 3 is index 2.
  EXPECT_EQ(pdf->GetPageIndex(), 2);
  // The page is handed to the import through a preference of the session, which would affect later
  // placements if it were not put back.
  EXPECT_EQ(PreferencePage(), 1);

  // The file has three pages, so page 5 cannot be met and index 0 is placed. The special answer
  // lets a caller tell this from page 1 having been asked for, which gives the same picture and
  // answers 0.
  EXPECT_EQ(Place("doc.pdf", kFitAsPlaced, 5), kPlaceGraphicOtherPage);
  pdf = InstantiateUID<IPlacedPDFData>(Content());
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->GetPageIndex(), 0);
  EXPECT_EQ(PreferencePage(), 1);
  EXPECT_EQ(Place("doc.pdf", kFitAsPlaced, 1), 0);
}

// Nothing new placed answers 1001, everything put back: a command before the content is in
// the frame cannot be made, the import fails, or the frame refuses the item. A command after
// it that cannot be made, or a fitting that fails, keeps the answer 0.
TEST_F(GraphicPlacementTest, NothingNewPlacedAnswers1001) {
  // The two class fields choose how the chain is broken, by a command that cannot be made or by
  // one that fails; kInvalidClass leaves that way unused.
  struct Case {
    const char* what;
    ClassID uncreatable;
    ClassID failing;
    const char* file;
    std::int16_t fitting;
    std::int32_t answer;
    bool newContent;
  };
  // The first seven rows stop before the new content is in the frame and must keep the old
  // picture. The last three break a step after that point, so the new picture stays and the answer
  // is 0.
  const Case cases[] = {
      {"no lock command", kSetLockPositionCmdBoss, kInvalidClass, "pic.png", 0, 1001, false},
      {"no clip-settings command", kSetClipSettingsCmdBoss, kInvalidClass, "pic.png", 0, 1001,
       false},
      {"no import command", kImportFileCmdBoss, kInvalidClass, "pic.png", 0, 1001, false},
      {"no place-into-frame command", kPlaceIntoFrameCmdBoss, kInvalidClass, "pic.png", 0, 1001,
       false},
      {"a damaged file", kInvalidClass, kInvalidClass, "empty.png", 0, 1001, false},
      {"place-into-frame fails", kInvalidClass, kPlaceIntoFrameCmdBoss, "pic.png", 0, 1001, false},
      {"no align command", kAlignContentCmdBoss, kInvalidClass, "pic.png", 0, 0, true},
      {"no centre command", kCenterContentInFrameCmdBoss, kInvalidClass, "pic.png", 2, 0, true},
      {"the fitting fails", kInvalidClass, kFitContentToFrameCmdBoss, "pic.png", 8, 0, true},
  };
  for (const Case& c : cases) {
    frame_ = doc_.AddFrame(PMRect(100, 100, 200, 200));
    // The picture, its settings and the lock must be in place before a command is broken, because
    // this setup runs through some of the same commands.
    PlaceWithClip(TypeOne());
    const UIDRef old = Content();
    Lock();
    // Set to 2 while page 1 is asked for, so a preference that was changed and not restored would
    // be seen.
    SetPreferencePage(2);
    if (c.uncreatable != kInvalidClass) Uncreatable(c.uncreatable);
    if (c.failing != kInvalidClass) Commands().SetCommandFailure(c.failing, kFailure);
    EXPECT_EQ(Place(c.file, c.fitting, 1), c.answer) << c.what;
    // Lifted before the results are read and before the next row builds its own frame, which needs
    // these commands again.
    session_.session().SetCreateObjectFails(c.uncreatable, false);
    Commands().ClearCommandFailures();
    EXPECT_TRUE(Locked()) << c.what;
    EXPECT_EQ(PreferencePage(), 2) << c.what;
    EXPECT_TRUE(GunEmpty()) << c.what;
    // The host's error code is global, and one left set by the broken step would carry over into
    // later commands.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << c.what;
    // Compares with the item from before the placement, since a valid content alone could be the
    // old picture.
    EXPECT_EQ(Content() != old, c.newContent) << c.what;
    if (!c.newContent) {
      EXPECT_EQ(ClipOf(Content()), TypeOne()) << c.what;
    }
  }
}

// Without a database or a frame nothing is placed and the answer is 0.
TEST_F(GraphicPlacementTest, NoDatabaseOrNoFrameAnswers0) {
  // The answer 0 also stands for a successful placement, so the content is checked at the end to
  // show that nothing was placed.
  EXPECT_EQ(PlaceGraphicInFrame(nullptr, File("pic.png"), frame_.GetUID(), kInvalidUID, {}, 0, 1, 0,
                                0, 0, 0, 1, 0, 0),
            0);
  EXPECT_EQ(PlaceGraphicInFrame(frame_.GetDataBase(), File("pic.png"), kInvalidUID, kInvalidUID, {},
                                0, 1, 0, 0, 0, 0, 1, 0, 0),
            0);
  EXPECT_FALSE(Content().IsValid());
}

// The four decisions of setting a clipping path, against the settings the picture holds.
TEST_F(GraphicPlacementTest, ClippingPathDecisions) {
  // The stored settings are what the picture holds beforehand; the fields from type to options are
  // what the call asks for. The decisions follow from comparing the two.
  struct Case {
    const char* what;
    ClipSettings stored;
    std::uint32_t type;
    std::uint16_t index;
    double threshold;
    double inset;
    std::uint8_t invert;
    std::uint8_t options;
    ClippingDecisions expected;
    bool commands;  // the clipping and settings commands run
  };
  // Three stored states are used as a base: type 1 with threshold 10, type 2 with alpha index 1 as
  // well, and type 4 with inset 2. A row changes one thing against its base where possible, so the
  // flag it raises has a single cause.
  ClipSettings one;
  one.type = 1;
  one.threshold = 10;
  ClipSettings two = one;
  two.type = 2;
  two.alphaIndex = 1;
  ClipSettings four;
  four.type = 4;
  four.inset = 2;
  // Another threshold sets changed and recompute, another inset sets the inset step alone, and bit
  // 0 sets the rewrite alone. The commands run as soon as one flag is set, and for type 0 even
  // with none. Bit 3 with threshold 0 is the row where changed comes without recompute.
  const Case cases[] = {
      {"type 1 as stored", one, 1, 0, 10, 0, 0, 0, {false, false, false, false}, false},
      {"type 1, another threshold", one, 1, 0, 20, 0, 0, 0, {true, false, true, false}, true},
      {"type 1, an inset", one, 1, 0, 10, 3, 0, 0, {false, true, false, false}, true},
      {"type 1, bit 0 set", one, 1, 0, 10, 0, 0, 1, {false, false, false, true}, true},
      {"type 1, bit 0 and a change", one, 1, 0, 10, 0, 1, 1, {true, false, true, true}, true},
      {"type 1, bit 3 without threshold counts not",
       one,
       1,
       0,
       0,
       0,
       0,
       8,
       {true, false, false, false},
       true},
      {"type 2, another alpha index", two, 2, 0, 10, 0, 0, 0, {true, false, true, false}, true},
      {"type 2 as stored", two, 2, 1, 10, 0, 0, 0, {false, false, false, false}, false},
      {"type 4, another inset", four, 4, 0, 0, 5, 0, 0, {false, true, false, false}, true},
      {"type 4, bit 0 set", four, 4, 0, 0, 2, 0, 1, {false, false, false, true}, true},
      {"type 3, bit 0 set", ClipSettings{}, 3, 0, 0, 0, 0, 1, {false, false, false, true}, true},
      {"type 0", one, 0, 0, 0, 0, 0, 1, {false, false, false, false}, true},
  };
  for (const Case& c : cases) {
    frame_ = doc_.AddFrame(PMRect(100, 100, 200, 200));
    PlaceWithClip(c.stored);
    // Placing and storing the base settings logged the same command classes, so the log is cleared
    // to count those of the call alone.
    Commands().ClearCommandLog();
    // The frame goes in and its graphic comes out in the same variable, which is why it is a
    // separate copy.
    UIDRef item = frame_;
    ClippingDecisions d;
    EXPECT_EQ(ApplyClippingPath(UIDRef(), &item, c.type, c.index, c.threshold, c.inset, 2.0,
                                c.invert, c.options, &d),
              0)
        << c.what;
    EXPECT_EQ(item, Content()) << c.what << ": the frame's graphic";
    EXPECT_EQ(d.changed, c.expected.changed) << c.what;
    EXPECT_EQ(d.insetStep, c.expected.insetStep) << c.what;
    EXPECT_EQ(d.recompute, c.expected.recompute) << c.what;
    EXPECT_EQ(d.rewrite, c.expected.rewrite) << c.what;
    EXPECT_EQ(Logged(kSetClippingPathCmdBoss), c.commands ? 1 : 0) << c.what;
    EXPECT_EQ(Logged(kSetClipSettingsCmdBoss), c.commands ? 1 : 0) << c.what;
    // When no command ran, the settings stay as stored and there is nothing new to compare.
    if (c.commands) {
      EXPECT_EQ(ClipOf(Content()).type, c.type) << c.what;
    }
  }
}

// What the path becomes: the graphic's box as one closed path for bit 0, shrunk by an inset,
// the frame's outline for bit 3, an empty path that clips nothing without bit 0.
TEST_F(GraphicPlacementTest, ClippingPathShapes) {
  // The picture placed here is 10 x 10, which gives the corner coordinates expected below.
  PlaceWithClip(ClipSettings{});
  UIDRef item = Content();
  // The same interface is read after each call, so it has to show the path as it stands at that
  // moment.
  InterfacePtr<IPathGeometry> path = InstantiateUID<IPathGeometry>(Content());
  ASSERT_EQ(ApplyClippingPath(UIDRef(), &item, 3, 0, 0, 0, 2.0, 0, kClipUseFrameOrBox), 0);
  ASSERT_EQ(path->GetNumPaths(), 1);
  EXPECT_TRUE(path->Get().paths[0].closed);
  // Four corners and the first one again: the path is marked closed and also repeats its starting
  // point.
  EXPECT_EQ(path->Get().paths[0].points,
            (std::vector<PMPoint>{PMPoint(0, 0), PMPoint(10, 0), PMPoint(10, 10), PMPoint(0, 10),
                                  PMPoint(0, 0)}));

  // An inset of 2 moves every side inwards, so the corner (0, 0) becomes (2, 2).
  ASSERT_EQ(ApplyClippingPath(UIDRef(), &item, 4, 0, 0, 2, 2.0, 0, kClipUseFrameOrBox), 0);
  ASSERT_EQ(path->GetNumPaths(), 1);
  EXPECT_EQ(path->Get().paths[0].points.front(), PMPoint(2, 2));

  // Both bits are given. The frame's own corner coincides with the picture's, as the picture was
  // placed at the frame's left top. Bit 0 is stored in the first entry of the option bits and bit
  // 3 in the last.
  ASSERT_EQ(ApplyClippingPath(UIDRef(), &item, 1, 0, 10, 0, 2.0, 0,
                              kClipUseFrameOrBox | kClipUseFrameOutline),
            0);
  ASSERT_EQ(path->GetNumPaths(), 1);
  EXPECT_EQ(path->Get().paths[0].points.front(), PMPoint(0, 0));
  EXPECT_EQ(ClipOf(Content()).optionBits, (std::array<std::uint8_t, 4>{1, 0, 0, 1}));

  // Without bit 0 type 4 leaves no path, and a picture with no path is shown unclipped.
  ASSERT_EQ(ApplyClippingPath(UIDRef(), &item, 4, 0, 0, 0, 2.0, 0, 0), 0);
  EXPECT_EQ(path->GetNumPaths(), 0);
  EXPECT_FALSE(path->Get().clips);
}

// Recomputing a stored path runs for every type but 0 and always answers 1.
TEST_F(GraphicPlacementTest, ReapplyingAStoredPath) {
  // Default settings have type 0, the one type for which no clipping command is expected.
  PlaceWithClip(ClipSettings{});
  Commands().ClearCommandLog();
  EXPECT_EQ(ReapplyClippingPath(frame_.GetDataBase(), Content()), 1);
  EXPECT_EQ(Logged(kSetClippingPathCmdBoss), 0);
  PlaceWithClip(TypeOne());
  Commands().ClearCommandLog();
  EXPECT_EQ(ReapplyClippingPath(frame_.GetDataBase(), Content()), 1);
  EXPECT_EQ(Logged(kSetClippingPathCmdBoss), 1);
  const ClipSettings s = ClipOf(Content());
  // The stored option bits do not survive unchanged: {1, 1, 0, 1} went in and {0, 1, 1, 0} is
  // expected after recomputing.
  EXPECT_EQ(s.optionBits, (std::array<std::uint8_t, 4>{0, 1, 1, 0}));
  // Even an invalid item answers 1, so the return value does not tell whether a path was
  // recomputed.
  EXPECT_EQ(ReapplyClippingPath(frame_.GetDataBase(), UIDRef()), 1);
}

// The link states of a frame's picture, its path, and relinking it.
TEST_F(GraphicPlacementTest, LinkStatusAndRelinking) {
  // Starts outside the expected states, and the path starts non-empty, so both must be written
  // even for an empty frame.
  std::int16_t status = 99;
  Str255 path = {3, 'x', 'y', 'z'};
  EXPECT_EQ(GetGraphicLinkStatus(frame_, &status, path), 0) << "an empty frame";
  EXPECT_EQ(status, kGraphicLinkNormal);
  EXPECT_EQ(path[0], 0);
  // An invalid frame is an error, answered 1, whereas an empty frame is answered 0; the path may
  // be null.
  EXPECT_EQ(GetGraphicLinkStatus(UIDRef(), &status, nullptr), 1);
  EXPECT_EQ(UpdateGraphicLink(frame_, path), 0) << "nothing to relink";
  EXPECT_EQ(UpdateGraphicLink(UIDRef(), path), 1);

  ASSERT_EQ(Place("pic.png"), 0);
  EXPECT_EQ(GetGraphicLinkStatus(frame_, &status, path), 0);
  EXPECT_EQ(status, kGraphicLinkNormal);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path + 1), path[0]), "C:\\pic.png");

  // The time is read while the file still exists, since the optional is dereferenced at once.
  // Shifting it by 100 makes the file differ from what the link recorded, which turns the state to
  // changed.
  const std::uint32_t stored = *platform::ModificationTime("C:\\pic.png");
  ASSERT_TRUE(platform::SetModificationTime("C:\\pic.png", stored + 100));
  EXPECT_EQ(GetGraphicLinkStatus(frame_, &status, nullptr), 0);
  EXPECT_EQ(status, kGraphicLinkChanged);

  // Removing the file behind the link gives the missing state, which takes the place of the
  // changed state from before.
  std::remove((session_.userFolder() + "/pic.png").c_str());
  EXPECT_EQ(GetGraphicLinkStatus(frame_, &status, nullptr), 0);
  EXPECT_EQ(status, kGraphicLinkMissing);

  Str255 other;
  // The length byte must match the text: "C:\other.png" has 12 characters, with the doubled
  // backslash in the source counting as one. No terminating zero is copied or needed.
  other[0] = 12;
  std::memcpy(other + 1, "C:\\other.png", 12);
  EXPECT_EQ(UpdateGraphicLink(frame_, other), 0);
  // Relinking to an existing file clears the missing state, and the stored path is the new one.
  EXPECT_EQ(GetGraphicLinkStatus(frame_, &status, path), 0);
  EXPECT_EQ(status, kGraphicLinkNormal);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path + 1), path[0]), "C:\\other.png");
  other[0] = 13;
  std::memcpy(other + 1, "C:\\absent.png", 13);
  // The target does not exist, so relinking must report an error. Its text is one character
  // longer, hence 13.
  EXPECT_NE(UpdateGraphicLink(frame_, other), 0);
}

}  // namespace
