#include "core/link_counts.h"

#include <gtest/gtest.h>

#include "core/slug_store.h"
#include "host/testing/document_builder.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"

namespace {

class LinkCountsTest : public source_test::SourceFixture {};

TEST_F(LinkCountsTest, FrameLinksCountInBothFrameWalksTextLinksOnce) {
  EXPECT_EQ(VORACountDocumentLinks(nullptr), 0u);
  host::testing::DocumentBuilder doc;
  EXPECT_EQ(VORACountDocumentLinks(doc.document()), 0u);
  const UIDRef text = doc.AddTextFrame(PMRect(36, 36, 236, 136), u"12 34");
  doc.AddTag(doc.StoryOf(text), 0, 2, 1, walk_test::LinkBlobBytes("12", "Name"));
  doc.AddTag(doc.StoryOf(text), 3, 2, 2, walk_test::LinkBlobBytes("34", "Name"));
  const UIDRef frame = doc.AddFrame(PMRect(36, 200, 136, 300));
  doc.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("5", "Price")}});
  EXPECT_EQ(VORACountDocumentLinks(doc.document()), 4u);
}

TEST_F(LinkCountsTest, NothingIsCountedWithoutADefinitionInForce) {
  host::testing::DocumentBuilder doc;
  const UIDRef frame = doc.AddFrame(PMRect(36, 200, 136, 300));
  doc.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("5", "Price")}});
  SetCurrentDbDefName(PStr("Missing"));
  EXPECT_EQ(VORACountDocumentLinks(doc.document()), 0u);
  Globals().errorWord = 0;
}

}  // namespace
