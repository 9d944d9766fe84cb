// examples/Layout.indd, the document `vtd layout` shows in the demo, is the writer's own output
// for the document built here: two pages with a story threaded from the first to the second,
// a turned frame, a group of two frames and a frame on the pasteboard. After a deliberate
// change of the file format, write it anew with VTD_WRITE_SAMPLE=1 and review the difference.
#include <gtest/gtest.h>

#include <string>

#include "host/doc/layout_utils.h"
#include "host/io/document_file.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "tests/host/sample_file.h"

namespace {

std::string LayoutSamplePath() {
  return std::string(VTD_EXAMPLES_DIR) + "/Layout.indd";
}

std::string LayoutSampleText() {
  host::testing::DocumentBuilder doc(2);
  const UIDRef first = doc.AddTextFrame(
      PMRect(72, 72, 272, 112),
      u"A story that starts on the first page and runs on into a frame on the second page, "
      u"where it ends.");
  const UIDRef second = doc.AddTextFrame(PMRect(72, 72, 272, 272), u"", 1);
  EXPECT_TRUE(doc.Thread(first, second));
  const UIDRef turned = doc.AddFrame(PMRect(300, 400, 400, 450));
  PMMatrix rotation;
  rotation.Rotate(30);
  Utils<IBoundsUtils> bounds;
  const PMRect box = bounds->GetItemBounds(turned, kPasteboardCoordinates);
  EXPECT_EQ(
      Utils<ITransformUtils>()->RotateItems(
          UIDList(turned), PMPoint((box.Left() + box.Right()) / 2, (box.Top() + box.Bottom()) / 2),
          rotation, kTransformRelative),
      kSuccess);
  const UIDRef group = doc.AddGroup(PMRect(72, 500, 372, 700));
  doc.AddFrameTo(group, PMRect(0, 0, 100, 100));
  doc.AddFrameTo(group, PMRect(150, 50, 300, 200));
  doc.AddFrame(PMRect(-250, 100, -50, 200));  // left of the page, on the pasteboard
  doc.Clean();
  std::string text, error;
  EXPECT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
  return text;
}

TEST(IoLayoutSampleTest, TheLayoutSampleIsWhatTheWriterWritesForItsDocument) {
  host::testing::TestSession test;
  sample_file::ExpectSampleFile(LayoutSamplePath(), LayoutSampleText());
}

}  // namespace
