/*
 * Pins the default preferences to fixed byte offsets, because the block is saved to its file byte
 * for byte and a field that moved would misread existing files. The tests set the product mode,
 * let SetDefaultPrefs fill the global block, and compare snapshots of it: a full reset, translated
 * texts, the two product modes, and a reset that keeps some fields.
 */
#include "core/prefs_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "host/resources/string_tables.h"
#include "host/testing/test_session.h"

namespace {

// A snapshot is needed because the next reset writes over the same global block.
std::vector<unsigned char> BlockCopy() {
  const unsigned char* bytes = PrefsBlockBytes();
  return std::vector<unsigned char>(bytes, bytes + kPrefsBlockSize);
}

// Builds the value from the highest byte down, so the result does not depend on the machine's byte
// order: C9 00 00 00 gives 201. Widths up to 8 fit.
std::uint64_t ReadLE(const unsigned char* bytes, std::size_t offset, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return value;
}

// The length-prefixed text at the offset.
std::string TextAt(const unsigned char* bytes, std::size_t offset) {
  // The first byte is the length, at most 255, and the characters follow: 01 21 reads as "!".
  return std::string(reinterpret_cast<const char*>(bytes + offset + 1), bytes[offset]);
}

// The globals and the preferences are shared by the whole test program, so they are copied before
// a test and put back after it.
class PrefsBlockTest : public ::testing::Test {
 protected:
  PrefsBlockTest() : savedGlobals_(Globals()), savedPrefs_(Prefs()) {}
  ~PrefsBlockTest() override {
    Globals() = savedGlobals_;
    Prefs() = savedPrefs_;
  }

  void AddText(const char* key, const std::u16string& text) {
    session_.session().Strings().Add(key, text);
  }
  // The mode has to be set first, since the defaults depend on it. A keep value other than 0 asks
  // for the reset that leaves some fields alone.
  std::vector<unsigned char> DefaultsInMode(std::uint16_t mode, std::int16_t keep = 0) {
    Globals().productMode = mode;
    SetDefaultPrefs(keep);
    return BlockCopy();
  }

  host::testing::TestSession session_;
  EngineGlobals savedGlobals_;
  PrefsBlock savedPrefs_;
};

TEST_F(PrefsBlockTest, FullResetWritesEachDefaultAtItsOffsetInFileByteOrder) {
  const std::vector<unsigned char> d = DefaultsInMode(0);
  struct Number {
    std::size_t offset;
    int width;
    std::uint64_t value;
  };
  const Number numbers[] = {
      {32, 4, 201},           {3124, 1, 1},      {3126, 2, 12},          {3818, 2, 0},
      {5920, 4, 2},           {6848, 1, 1},      {8549, 1, 1},           {8560, 4, 1},
      {8686, 2, 2},           {8696, 4, 5},      {19004, 4, 0xFFFFFFFF}, {19012, 4, 100},
      {19016, 4, 0xFFFFFFFF}, {19024, 2, 65535}, {19545, 4, 0x01010001}, {19549, 4, 0x00000100},
      {19576, 1, 1},          {19584, 2, 2},     {20484, 4, 20},         {20488, 2, 3},
      {20530, 2, 1},          {20633, 1, 1},     {22052, 4, 0x01000000}, {22548, 4, 1000},
      {22556, 4, 1000},       {22560, 4, 0},     {22564, 2, 0},          {22566, 2, 1},
      {22568, 2, 0},          {22636, 4, 0},     {22640, 4, 0},          {24060, 4, 99},
      {24073, 1, 13},         {24556, 4, 72},    {26112, 1, '0'},        {27436, 4, 4},
      {30532, 1, 0},          {30540, 4, 0},
  };
  // Values are read unsigned, so a stored -1 appears as 0xFFFFFFFF in four bytes and as 65535 in
  // two.
  for (const Number& n : numbers) {
    EXPECT_EQ(ReadLE(d.data(), n.offset, n.width), n.value) << "at " << n.offset;
  }

  struct Text {
    std::size_t offset;
    const char* text;
  };
  const Text texts[] = {{0, "Voltrane Tag Display"}, {8688, "_"},         {8714, "!"},
                        {19591, "Document"},         {19944, ".P"},       {21980, ".eps"},
                        {22351, "Copies"},           {22416, "Job Name"}, {22481, "copyfit"},
                        {24212, "Untitled"}};
  for (const Text& t : texts) EXPECT_EQ(TextAt(d.data(), t.offset), t.text) << "at " << t.offset;

  // The report files' creator is the text of the slot at 19649.
  EXPECT_EQ(std::string(d.begin() + 19649, d.begin() + 19654), std::string("\x04ttxt"));
  // The length byte and four characters fill 19649 to 19653; the byte after them stays zero.
  EXPECT_EQ(d[19654], 0);

  // The placeholder driver's name, byte for byte.
  const std::string driverName = "PostScript\xA8 Driver Not Installed";
  // Guards the literal itself: the hex escape ends at the space, and one that swallowed further
  // characters would change the length.
  ASSERT_EQ(driverName.size(), 32u);
  EXPECT_EQ(TextAt(d.data(), 22570), driverName);

  // Output file extensions: six formats, then four empty entries.
  const std::pair<std::int32_t, const char*> extensions[] = {
      {1, ".indd"}, {2, ".eps"}, {3, ".pdf"}, {4, ".ps"}, {5, ".ppml"}, {7, ".vps"}};
  // An entry takes 12 bytes, a four-byte number and then eight bytes for the text. The sixth entry
  // has its number at 8624 and its text at 8628, and the empty entries start at 8636.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ReadLE(d.data(), 8564 + 12 * i, 4), static_cast<std::uint64_t>(extensions[i].first));
    EXPECT_EQ(TextAt(d.data(), 8568 + 12 * i), extensions[i].second);
  }
  for (std::size_t at = 8564 + 12 * 6; at < 8684; ++at) EXPECT_EQ(d[at], 0) << "at " << at;
}

TEST_F(PrefsBlockTest, TranslatedDefaultsAreStoredInThePlatformEncodingAndClippedToTheirSlots) {
  AddText(kDefaultNoDataStringKey, u"<no data \u00e9>");
  AddText(kDefaultMissingArticleStringKey, u"<no article>");
  AddText(kDefaultMissingPictureStringKey, u"<no picture>");
  // Longer than its slot on purpose, like the 40 characters below, so that clipping shows.
  AddText(kDefaultStackPadStringKey, std::u16string(300, u'x'));
  AddText(kDefaultNoneStringKey, std::u16string(40, u'n'));
  const std::vector<unsigned char> d = DefaultsInMode(0);

  // Two sets of substitutions. An entry takes 257 bytes: one switch byte, a length byte and up to
  // 255 characters. Entry 5 of the first set thus starts at 1325, with its text at 1326, where the
  // 300 characters are cut to 255.
  for (std::size_t set : {40u, 1582u}) {
    for (int entry = 0; entry < kSubstitutionEntryCount; ++entry) {
      EXPECT_EQ(d[set + 257 * entry], 1) << "set " << set << " entry " << entry;
    }
    EXPECT_EQ(TextAt(d.data(), set + 1), "<no data \xE9>");
    EXPECT_EQ(TextAt(d.data(), set + 5 * 257 + 1), std::string(255, 'x'));
  }
  // This is entry 3 of the first set, 40 + 3 * 257 + 1, and the next line reads entry 3 of the
  // second, 1582 + 3 * 257 + 1. The two sets differ there, one speaking of articles and the other
  // of pictures.
  EXPECT_EQ(TextAt(d.data(), 812), "<no article>");
  EXPECT_EQ(TextAt(d.data(), 2354), "<no picture>");
  // A key without a translation stays the key.
  EXPECT_EQ(TextAt(d.data(), 298), kDefaultNoMatchStringKey);

  // The three default names of the link dialogs hold 31 characters each.
  for (std::size_t at : {3162u, 3194u, 3234u}) {
    EXPECT_EQ(TextAt(d.data(), at), std::string(31, 'n')) << "at " << at;
  }
  EXPECT_EQ(d[3226], 0);  // nothing spills past the 32-byte name at 3194
}

TEST_F(PrefsBlockTest, PricingModeDefaultsDifferOnlyInTheModeDependentFields) {
  const std::vector<unsigned char> vdp = DefaultsInMode(0);
  const std::vector<unsigned char> pricing = DefaultsInMode(1);
  std::set<std::size_t> differing;
  // Compares the whole block, so a default that newly depends on the mode fails here until its
  // offset joins the expected set.
  for (std::size_t i = 0; i < kPrefsBlockSize; ++i) {
    if (vdp[i] != pricing[i]) differing.insert(i);
  }
  // 22052 is the int32 0x01000000, whose high byte lies at 22055.
  EXPECT_EQ(differing, (std::set<std::size_t>{3129, 3133, 3144, 3150, 3156, 8549, 22048, 22055}));
  EXPECT_EQ(vdp[3133], 0);
  EXPECT_EQ(pricing[3133], 1);
  EXPECT_EQ(ReadLE(pricing.data(), 22052, 4), 0u);
}

TEST_F(PrefsBlockTest, KeepingResetRestoresTheDefaultsAndLeavesTheRest) {
  const std::vector<unsigned char> defaults = DefaultsInMode(0);
  // Fills the block with a marker, so that a byte the reset leaves alone can be told from one it
  // writes. The defaults had to be copied before this.
  std::memset(PrefsBlockBytes(), 0x5A, kPrefsBlockSize);
  const std::vector<unsigned char> kept = DefaultsInMode(0, 1);

  // Kept: the driver table, the driver chosen for run mode 1, the start-up fields.
  for (std::size_t at = 22556; at < 23396; ++at) ASSERT_EQ(kept[at], 0x5A) << "at " << at;
  // A full reset puts 1000 here; the keeping one must not touch it.
  for (std::size_t at = 22548; at < 22552; ++at) EXPECT_EQ(kept[at], 0x5A) << "at " << at;
  for (std::size_t at :
       {19568u, 19569u, 19571u, 19572u, 19573u, 19574u, 19576u, 19577u, 19578u, 19579u, 19580u}) {
    EXPECT_EQ(kept[at], 0x5A) << "at " << at;
  }
  // Bytes that no default names stay as they were, inside the link template too.
  for (std::size_t at : {37u, 12000u, 3194u + 628u, 5918u, 19654u, 30534u}) {
    EXPECT_EQ(kept[at], 0x5A) << "at " << at;
  }

  // Everything that a default names is the default again: the name and version, the
  // texts, the templates' named fields, the whole search-criteria and price-style
  // templates, the asset folders the defaults clear.
  struct Range {
    std::size_t from;
    std::size_t to;
  };
  // The end offset is not part of a range. Several ranges end right at a byte checked above as
  // untouched, such as 37, 5918 and 19654, so a reset that writes one byte too many is caught.
  const Range restored[] = {{0, 37},        {40, 3124},     {3124, 3135},   {3162, 3194 + 32},
                            {3234, 3266},   {4078, 4114},   {5916, 5918},   {5920, 5926},
                            {5936, 8548},   {8564, 8684},   {8724, 10772},  {19545, 19553},
                            {19591, 19625}, {19649, 19654}, {19966, 20222}, {20497, 20530},
                            {22088, 22344}, {24564, 24804}, {26408, 27432}, {30532, 30533},
                            {30540, 30544}};
  for (const Range& r : restored) {
    for (std::size_t at = r.from; at < r.to; ++at) {
      if (at == 3135) continue;
      ASSERT_EQ(kept[at], defaults[at]) << "at " << at;
    }
  }
}

}  // namespace
