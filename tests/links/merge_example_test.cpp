// examples/Merge.indd, the template that vtd merge builds from examples/Merge.txt through
// the definition "Sample" of examples/Sample.ddf, is the writer's own output for the document
// built here. After a deliberate change of the file format, write it anew with
// VTD_WRITE_SAMPLE=1 and review the difference.
//
// One page holding two records, keyed 1 and 2 (their positions on the page): for each, a
// text frame whose story links Name, City and Price, and a text frame "[City]" whose frame
// link fills it with the record's City.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/slug_store.h"
#include "host/io/document_file.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "tests/host/sample_file.h"
#include "tests/links/example_document.h"

namespace {

using example_document::DocSettings;
using example_document::ExampleLink;
using example_document::ExamplePath;
using example_document::LinkBlob;
using example_document::ReadNative;
using example_document::TagLinks;
using host::testing::DocumentBuilder;
using host::testing::SlugTag;

const std::u16string kRecordText = u"[Name] of [City]: [Price] EUR";

std::string ExampleText() {
  DocumentBuilder doc(1);
  doc.SetDocSlug({{SlugTag("ZRKs"), DocSettings()}});
  std::uint32_t stamp = 1;
  for (const std::string key : {"1", "2"}) {
    const PMReal top = key == "1" ? 72 : 400;
    const UIDRef story = doc.StoryOf(doc.AddTextFrame(PMRect(72, top, 540, top + 60), kRecordText));
    TagLinks(doc, story, kRecordText, 0,
             {{u"[Name]", key, "Name"}, {u"[City]", key, "City"}, {u"[Price]", key, "Price"}},
             stamp);
    const UIDRef frame = doc.AddTextFrame(PMRect(72, top + 80, 300, top + 140), u"[City]");
    doc.SetItemSlug(frame, {{kSlugTagLinkBlob, LinkBlob(key, "City")}});
  }
  doc.Clean();
  std::string text, error;
  EXPECT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
  return text;
}

TEST(MergeExampleTest, TheTemplateIsWhatTheWriterWritesForItsDocument) {
  host::testing::TestSession test;
  sample_file::ExpectSampleFile(ExamplePath("Merge.indd"), ExampleText());
}

TEST(MergeExampleTest, TheDataBeginWithAHeaderRecordAndHoldNoUrls) {
  const std::string data = ReadNative(ExamplePath("Merge.txt"));
  EXPECT_EQ(data.substr(0, data.find('\n')), "ID\tName\tCity\tPrice\tNotes");
  EXPECT_EQ(data.find("://"), std::string::npos);
  EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 7);
}

}  // namespace
