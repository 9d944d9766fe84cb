/*
 * Checks that a link record survives a round trip through the slug of a page item, and what a read
 * answers when there is no usable link. The fixture fills one record to store and presets a second
 * to read into. The product mode is global and picks the store, so it has to be set before the
 * writes and reads that depend on it. The last test makes the write fail and then reads the item
 * back.
 */
#include "links/link_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/ids/doc_ids.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "links/link_blob.h"
#include "tests/links/link_fields.h"

namespace {

using host::testing::DocumentBuilder;

class LinkRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLinkRecord(&link_);
    SetField(link_.key, "K-1");
    SetField(link_.extractionRecord, "Price");
    link_.am = 1;
    ClearLinkRecord(&read_);
    // Starting from the read status means a test that expects kLinkStatusNone passes only if the
    // call writes it.
    read_.status = kLinkStatusRead;
  }
  // The mode outlives the fixture and a test can end on pricing, so it is put back for the next
  // one.
  void TearDown() override { Globals().productMode = kProductModeVariableData; }

  host::testing::TestSession test_;
  DocumentBuilder doc_;
  // The initializer calls doc_, so doc_ must stay declared above this member.
  UIDRef frame_ = doc_.AddFrame(PMRect(0, 0, 50, 50));
  dbLinkRec link_;
  dbLinkRec read_;
};

TEST_F(LinkRecordTest, ClearingZeroesEveryByte) {
  dbLinkRec link;
  // The nonzero fill exposes a byte that clearing misses, and the loop stops at the first such
  // byte and prints its offset.
  std::memset(&link, 0xA5, sizeof link);
  ClearLinkRecord(&link);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&link);
  for (std::size_t at = 0; at < sizeof link; ++at) ASSERT_EQ(bytes[at], 0) << at;
}

TEST_F(LinkRecordTest, APageItemKeepsItsLinkInTheStoreOfTheMode) {
  for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
    Globals().productMode = mode;
    ASSERT_EQ(SetPageItemLinkRecord(frame_, &link_), 0);
    ASSERT_EQ(GetPageItemLinkRecord(frame_, &read_), 0);
    EXPECT_EQ(read_.status, kLinkStatusRead);
    EXPECT_EQ(Field(read_.key), "K-1");
    EXPECT_EQ(Field(read_.extractionRecord), "Price");
    EXPECT_EQ(read_.am, 1);

    // The chunk is the record's blob, in the mode's own store.
    void* chunk = nullptr;
    std::int32_t length = 0;
    ASSERT_EQ(GetItemSlugChunk(frame_, kSlugTagLinkBlob, &chunk, &length,
                               static_cast<std::int16_t>(mode)),
              1);
    void* blob = nullptr;
    ASSERT_EQ(FlattenLinkRecord(&link_, &blob, 0), 0);
    // The lengths must match first, because the comparison below reads length bytes from both
    // buffers.
    ASSERT_EQ(static_cast<std::uint32_t>(length), GetPtrSize(blob));
    EXPECT_EQ(std::memcmp(chunk, blob, static_cast<std::size_t>(length)), 0);
    DisposePtr(chunk);
    DisposePtr(blob);
  }
}

TEST_F(LinkRecordTest, AnItemWithoutALinkReadsAsNoLink) {
  // A link stored in the other mode's store is not this mode's link.
  Globals().productMode = kProductModePricing;
  ASSERT_EQ(SetPageItemLinkRecord(frame_, &link_), 0);
  Globals().productMode = kProductModeVariableData;
  EXPECT_EQ(GetPageItemLinkRecord(frame_, &read_), 0);
  EXPECT_EQ(read_.status, kLinkStatusNone);
}

TEST_F(LinkRecordTest, ADamagedChunkReadsAsNoLinkWithTheDecoderError) {
  const std::vector<std::uint8_t> damaged = {0, 0, 0, 20, 0, 1, 0, 0, 0, 12, 5, 'k', 'y'};
  doc_.SetItemSlug(frame_, {{host::testing::SlugTag("ZRKp"), damaged}});
  EXPECT_EQ(GetPageItemLinkRecord(frame_, &read_), kLinkBlobUnknownTagErr);
  EXPECT_EQ(read_.status, kLinkStatusNone);
}

TEST_F(LinkRecordTest, AStoreThatRefusesOrASlugCommandThatFailsAnswersMinusOne) {
  EXPECT_EQ(SetPageItemLinkRecord(doc_.Spread(), &link_), -1);

  // The slug command changes the blob but fails: nothing is stored.
  for (const std::uint16_t mode : {kProductModeVariableData, kProductModePricing}) {
    Globals().productMode = mode;
    test_.session().Commands().SetCommandFailure(mode ? kPageItemDataCmdBoss : kFrameTagCmdBoss,
                                                 kFailure);
    EXPECT_EQ(SetPageItemLinkRecord(frame_, &link_), -1);
    // Clearing the global error code keeps the forced failure from carrying over into the read and
    // the next mode.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(GetPageItemLinkRecord(frame_, &read_), 0);
    EXPECT_EQ(read_.status, kLinkStatusNone);
  }
}

}  // namespace
