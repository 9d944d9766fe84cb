/*
 * Checks which frames are recognised as tag frames. A text frame carrying every mark must be
 * accepted, then one mark at a time is changed and the frame must be refused.
 */
#include "links/text_tag_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

using host::testing::DocumentBuilder;

class TextTagRunTest : public ::testing::Test {
 protected:
  // A tag frame, changed by the case's edit before it is asked.
  std::int32_t Ask(const std::function<void(GraphicAttributes&, UIDRef&)>& edit,
                   std::u16string_view text = u"x _KVTTAGGEDTEXT_ y") {
    UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 200, 50), text);
    GraphicAttributes attributes;
    attributes.fillColor = swatch_;
    attributes.fillTint = 10;
    attributes.nonPrinting = true;
    // The edit runs before the attributes are written to the frame. An edit of the attributes
    // therefore takes effect through Set, while one that locks the frame acts on the frame
    // directly.
    edit(attributes, frame);
    InstantiateUID<IGraphicAttributes>(frame)->Set(attributes);
    return IsTextTagRun(frame);
  }

  host::testing::TestSession session_;
  DocumentBuilder doc_;
  // Members are initialised in the order they are declared, so this must stay below doc_, which it
  // uses.
  UID swatch_ = doc_.AddProcessSwatch(PMString("C=0 M=100 Y=0 K=0"), 0, 100, 0, 0);
};

TEST_F(TextTagRunTest, EveryMarkOfATagFrameMustHold) {
  const auto none = [](GraphicAttributes&, UIDRef&) {};
  // The unchanged frame answers 1, so each 0 that follows comes from the single mark its case
  // changed.
  EXPECT_EQ(Ask(none), 1);
  EXPECT_EQ(Ask(none, u"no marker"), 0);
  EXPECT_EQ(Ask([](GraphicAttributes& a, UIDRef&) { a.nonPrinting = false; }), 0);
  EXPECT_EQ(Ask([](GraphicAttributes& a, UIDRef&) { a.fillTint = 10.5; }), 0);
  // The tint is compared with a tolerance: a difference of 1e-9 still counts as 10, but 10.5 does
  // not.
  EXPECT_EQ(Ask([](GraphicAttributes& a, UIDRef&) { a.fillTint = 10 + 1e-9; }), 1);
  const UID black = doc_.Swatch(PMString("Black"));
  EXPECT_EQ(Ask([black](GraphicAttributes& a, UIDRef&) { a.fillColor = black; }), 0);
  EXPECT_EQ(Ask([](GraphicAttributes&, UIDRef& frame) {
              Utils<ILockUtils>()->SetLockState(UIDList(frame), true);
            }),
            0);
  // A graphic frame with the same look is no tag frame.
  const UIDRef graphic = doc_.AddFrame(PMRect(0, 100, 50, 150));
  GraphicAttributes attributes;
  attributes.fillColor = swatch_;
  attributes.fillTint = 10;
  attributes.nonPrinting = true;
  InstantiateUID<IGraphicAttributes>(graphic)->Set(attributes);
  EXPECT_EQ(IsTextTagRun(graphic), 0);
}

}  // namespace
