// Tables that carry data tags: the plug-in attached to a test session, a document with a
// story and two tables, and a table's tag as one line of text, so that a test can say what
// it expects: "42 <Rastelmo_Highlight_Green_Spare> 01ABFF", or "(none)".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/base/pm_stream.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/tables.h"
#include "links/data_tag_table_attr.h"

namespace table_tag_test {

using Bytes = std::vector<std::uint8_t>;

inline void* Block(const std::string& bytes) {
  void* block = NewPtr(static_cast<std::int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

inline std::string Hex(const void* data, std::int32_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::int32_t i = 0; i < size; ++i) {
    const auto byte = static_cast<const std::uint8_t*>(data)[i];
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// A new table data-tag attribute with the strings, the stamp and the data.
inline InterfacePtr<IQVLDataTagTableAttr> NewTableTag(std::uint32_t stamp,
                                                      const std::optional<std::string>& data,
                                                      const char* owner = "Rastelmo") {
  InterfacePtr<IQVLDataTagTableAttr> tag(
      CreateObject2<IQVLDataTagTableAttr>(kQVLDataTagTableAttrBoss));
  if (!tag) return tag;
  tag->SetOwnerName(owner);
  tag->SetHiliteName("Highlight");
  tag->SetColorName("Green");
  tag->SetSpareName("Spare");
  tag->SetStamp(stamp);
  tag->SetData(data ? Block(*data) : nullptr);
  return tag;
}

// What the attribute's persistent implementation writes.
// The table's data-tag attribute; empty when it carries none.
inline InterfacePtr<IQVLDataTagTableAttr> QueryStoredTag(const IPMUnknown* table) {
  InterfacePtr<ITableAttrAccessor> accessor(table, IID_ITABLEATTRACCESSOR);
  if (!accessor) return InterfacePtr<IQVLDataTagTableAttr>();
  InterfacePtr<IPMUnknown> attribute(accessor->QueryTableAttribute(kQVLDataTagTableAttrBoss));
  return InterfacePtr<IQVLDataTagTableAttr>(attribute, IID_IQVLDATATAGTABLEATTR);
}

inline Bytes StreamOf(const IPMUnknown* attribute) {
  MemoryWriteStream write;
  for (const host::PersistentInterface& p : host::PersistentInterfacesOf(attribute))
    p.implementation->ReadWrite(&write);
  return write.Bytes();
}

class TableTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    story_ = doc_.AddStory(u"ab");
    table_ = doc_.AddTable(story_, 1, 1, 2, {u"x", u"y"});
    other_ = doc_.AddTable(story_, 0, 2, 1, {u"z"});
    doc_.Clean();
    liveAtStart_ = test_.memory().LiveBlocks();
  }
  void TearDown() override { EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_); }

  IDataBase* db() { return doc_.database(); }

  // Puts the tag on the table as the document would hold it, outside undo.
  void SetTag(const UIDRef& table, std::uint32_t stamp, const std::string& data,
              const char* owner = "Rastelmo") {
    doc_.SetTableOverride(table, kQVLDataTagTableAttrBoss,
                          StreamOf(NewTableTag(stamp, data, owner)));
    doc_.Clean();
  }

  std::string TagOf(const UIDRef& table) {
    InterfacePtr<IQVLDataTagTableAttr> tag =
        QueryStoredTag(InstantiateUID<ITableAttrAccessor>(table).get());
    if (!tag) return "(none)";
    return std::to_string(static_cast<std::int32_t>(tag->GetStamp())) + " " +
           tag->GetDescription().GetUtf8String() + " " + Hex(tag->GetData(), tag->GetDataSize());
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef story_;
  UIDRef table_;
  UIDRef other_;
  std::size_t liveAtStart_ = 0;
};

}  // namespace table_tag_test
