// examples/Pricing.indd, the pricing-mode document that vtd pass pulls from examples/Sample.txt
// through the definition "Sample" of examples/Sample.ddf, is the writer's own output for the
// document built here. After a deliberate change of the file format, write it anew with
// VTD_WRITE_SAMPLE=1 and review the difference.
//
// One page of price tags in pricing-mode tags: a heading whose City link takes its key from
// the topmost Name link on the page, and three tags, each a text frame linking a record's
// Name and Price by its ID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/product_mode.h"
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
using example_document::ReadNative;
using example_document::TagLinks;
using host::testing::DocumentBuilder;
using host::testing::SlugTag;

const std::u16string kHeadingText = u"Prices from [City]";
const std::u16string kTagText = u"[Name]\r[Price] EUR";
const std::vector<std::string> kTagKeys = {"P0001", "P0003", "P0005"};

std::string ExampleText() {
  DocumentBuilder doc(1);
  doc.SetDocSlug({{SlugTag("ZRKs"), DocSettings()}});
  std::uint32_t stamp = 1;
  const UIDRef heading = doc.StoryOf(doc.AddTextFrame(PMRect(72, 36, 540, 72), kHeadingText));
  TagLinks(doc, heading, kHeadingText, 0, {{u"[City]", "<No Link>", "First City"}}, stamp,
           kProductModePricing);
  PMReal left = 72;
  for (const std::string& key : kTagKeys) {
    const UIDRef tag = doc.StoryOf(doc.AddTextFrame(PMRect(left, 100, left + 144, 172), kTagText));
    TagLinks(doc, tag, kTagText, 0, {{u"[Name]", key, "Name"}, {u"[Price]", key, "Price"}}, stamp,
             kProductModePricing);
    left += 162;
  }
  doc.Clean();
  std::string text, error;
  EXPECT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
  return text;
}

TEST(PricingExampleTest, TheDocumentIsWhatTheWriterWritesForIt) {
  host::testing::TestSession test;
  sample_file::ExpectSampleFile(ExamplePath("Pricing.indd"), ExampleText());
}

TEST(PricingExampleTest, EveryTagKeyIsARecordIdOfTheSampleData) {
  // Each record begins a line.
  const std::string data = "\n" + ReadNative(ExamplePath("Sample.txt"));
  for (const std::string& key : kTagKeys) {
    EXPECT_NE(data.find("\n" + key + "\t"), std::string::npos) << key;
  }
}

}  // namespace
