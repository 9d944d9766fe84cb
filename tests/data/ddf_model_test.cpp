/*
 * Checks the in-memory model: rings of DDFs and of definitions kept in name order, fixed arrays of
 * sub-records and fields, and the building, copying and disposing that manage their memory. Tests
 * build with Open and Add, look up or change the result, and leave the release to TearDown, where
 * the number of live blocks must be back at its starting value; every test is therefore a leak
 * check as well. The failure tests let a set number of allocations succeed and then check the
 * error and what remains. A look-up that finds nothing is not an error: it returns 0 and reports
 * the miss through its out value.
 */
#include "data/ddf_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "host/resources/string_tables.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ddf_test::Text;

class DDFModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ddf_test::AddDefaultNames(test_);
    // Taken once the default names are in place, so whatever was allocated up to here belongs to
    // the baseline.
    startBlocks_ = test_.memory().LiveBlocks();
  }

  // Everything a test made goes with its DDFs.
  void TearDown() override {
    DisposeDDFs(0);
    while (ownList_ != nullptr) DisposeDDF(ownList_, &ownList_, 0);
    // Both lists must be empty before this check, since an open DDF still holds blocks.
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
    SetCurrentRecordDefinition(nullptr);
  }

  // Without a list argument the DDF joins the manager's list, where it can become the current one;
  // with &ownList_ it stays out of CurrentDDF(). Returns null if NewDDF fails, as EXPECT does not
  // stop the test.
  DDF* Open(const std::string& name, DDFList* list = &ManagerDDFList()) {
    DDF* ddf = nullptr;
    EXPECT_EQ(NewDDF(PStr(name), list, &ddf, 0), 0);
    return ddf;
  }

  // An empty sub-record name means that no such record is made. The er name gives an extraction
  // record of type 0 and er2 one of type 1. The definition goes to its place in name order, not to
  // the end.
  DefinitionNode* Add(DDF* ddf, const std::string& name, const char* sc = "", const char* er = "",
                      const char* er2 = "", const char* sr = "") {
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CreateRecordDefinition(ddf, PStr(name), PStr("SIG"), PStr(sc), PStr(er), PStr(er2),
                                     PStr(sr), &node, 0),
              0);
    return node;
  }

  // Walks the ring once from its head. The end test comes after the step because a single node is
  // its own next. Back links are checked on the way, so an insertion or removal that mends only
  // one direction fails here. No definitions gives an empty vector.
  static std::vector<std::string> Names(const DDF* ddf) {
    std::vector<std::string> names;
    if (DefinitionNode* first = ddf->definitions) {
      DefinitionNode* at = first;
      do {
        names.push_back(Text(at->definition->body.name));
        EXPECT_EQ(at->next->prev, at);
        at = at->next;
      } while (at != first);
    }
    return names;
  }

  // The same walk for a ring of DDFs, starting at the given one; null gives an empty vector.
  static std::vector<std::string> ListNames(DDF* first) {
    std::vector<std::string> names;
    if (first != nullptr) {
      DDF* at = first;
      do {
        names.push_back(Text(at->name));
        at = at->next;
      } while (at != first);
    }
    return names;
  }

  host::testing::TestSession test_;
  std::size_t startBlocks_ = 0;
  // Head of a private list, for tests that must leave the manager's list empty.
  DDFList ownList_ = nullptr;
};

// --- Lists and order ----------------------------------------------------------------------

TEST_F(DDFModelTest, DDFListsAreInByteOrderAndTheFirstIsCurrent) {
  Open("b.ddf");
  EXPECT_EQ(Text(CurrentDDF()->name), "b.ddf");
  Open("a.ddf");
  Open("C.ddf");
  Open("b.ddf");
  // Capital C (0x43) sorts before a (0x61), so C.ddf leads although it was opened third. Equal
  // names are both kept.
  EXPECT_EQ(ListNames(CurrentDDF()),
            (std::vector<std::string>{"C.ddf", "a.ddf", "b.ddf", "b.ddf"}));
  // The current DDF is the head of the list, so opening a DDF whose name sorts earlier changes it.
  EXPECT_EQ(Text(CurrentDDF()->name), "C.ddf");
  // In a ring of four, two steps back and two steps forward end at the same DDF.
  EXPECT_EQ(CurrentDDF()->prev->prev, CurrentDDF()->next->next);
}

TEST_F(DDFModelTest, ADDFNameIsKeptWhole) {
  // Far beyond the 31 characters at which definition names are cut; DDF names have no such cut at
  // this length.
  const std::string longName(200, 'n');
  DDF* ddf = Open(longName);
  EXPECT_EQ(Text(ddf->name), longName);
  EXPECT_EQ(ddf->dirty, 0);
  EXPECT_EQ(ddf->definitions, nullptr);
}

TEST_F(DDFModelTest, DefinitionsSortByUnsignedBytesAndEqualNamesKeepTheirArrival) {
  DDF* ddf = Open("x");
  DefinitionNode* firstAb = nullptr;
  // Expected order by byte: B (0x42), the P names (0x50), [ (0x5B), the small letters from 0x61,
  // then 0xC4. Compared as signed characters, 0xC4 would be negative and come first. PRICES goes
  // before Prices because R (0x52) is less than r (0x72).
  for (const char* name : {"b", "[x", "Prices", "\xC4rger", "PRICES", "a", "ab", "B"}) {
    DefinitionNode* node = Add(ddf, name);
    if (std::string(name) == "ab") firstAb = node;
  }
  Add(ddf, "ab");
  EXPECT_EQ(Names(ddf), (std::vector<std::string>{"B", "PRICES", "Prices", "[x", "a", "ab", "ab",
                                                  "b", "\xC4rger"}));
  RecordDefinition* found = nullptr;
  // Counting B, PRICES, Prices, [x, a from 0, index 5 is the first of the two ab entries; it must
  // be the one added earlier.
  GetRecordDefinitionAt(5, &found, 0);
  EXPECT_EQ(found, firstAb->definition);
}

TEST_F(DDFModelTest, LookUpsFoldCaseAndFindTheFirstInListOrder) {
  DDF* ddf = Open("x");
  DefinitionNode* mixed = Add(ddf, "Prices");
  // Added second but sorted first, so it answers every spelling, even an exact "Prices". Order is
  // case-sensitive while look-up is not, and the first match in list order wins.
  DefinitionNode* upper = Add(ddf, "PRICES");
  for (const char* name : {"prices", "Prices", "PRICES", "pRiCeS"}) {
    RecordDefinition* found = nullptr;
    EXPECT_EQ(FindRecordDefinition(PStr(name), &found, 0), 0);
    EXPECT_EQ(found, upper->definition) << name;
  }
  DefinitionNode* node = nullptr;
  FindDefinitionNode(ddf->definitions, PStr("prices"), &node, 0);
  EXPECT_EQ(node, upper);
  std::int32_t index = -5;
  // The index is found by the definition's address, not by name; otherwise Prices would give 0,
  // the place of PRICES.
  IndexOfRecordDefinition(mixed->definition, &index, 0);
  EXPECT_EQ(index, 1);
  // Only ASCII letters fold.
  Add(ddf, "\xC4");
  // 0xC4 and 0xE4 are the capital and small form of one letter in Latin-1, but the look-up treats
  // them as different.
  RecordDefinition* found = nullptr;
  FindRecordDefinition(PStr("\xE4"), &found, 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(DDFModelTest, LongNamesAreCutTo31Characters) {
  DDF* ddf = Open("x");
  // 35 characters, of which the first 31 are stored. Look-ups cut their argument in the same way,
  // so 31 letters followed by any other tail still match; without that cut, a long name could
  // never be found again.
  const std::string longName = std::string(31, 'L') + "tail";
  DefinitionNode* node = Add(ddf, longName, longName.c_str());
  EXPECT_EQ(Text(node->definition->body.name), std::string(31, 'L'));
  EXPECT_EQ(Text(node->definition->searchCriteria[0]->name), std::string(31, 'L'));
  RecordDefinition* found = nullptr;
  FindRecordDefinition(PStr(std::string(31, 'l') + "other"), &found, 0);
  EXPECT_EQ(found, node->definition);
  SearchCriteria* criteria = nullptr;
  std::uint8_t named = 0;
  // Sub-record names follow the same rule: longName plus "more" is cut back to the stored 31
  // characters.
  FindSearchCriteria(found, PStr(longName + "more"), &criteria, &named, 0);
  EXPECT_EQ(criteria, node->definition->searchCriteria[0]);
}

TEST_F(DDFModelTest, WithNoDDFOpenFindRecordDefinitionLeavesItsOutValue) {
  // An address that is certainly no definition; it is compared but never followed.
  auto* marker = reinterpret_cast<RecordDefinition*>(&startBlocks_);
  RecordDefinition* found = marker;
  // With no DDF open the out value is not written, while a failed search in an open DDF sets it to
  // null. A caller that tests the pointer has to set it beforehand.
  EXPECT_EQ(FindRecordDefinition(PStr("Default"), &found, 0), 0);
  EXPECT_EQ(found, marker);
  EXPECT_EQ(FindRecordDefinition(PStr("Default"), &found, 27), 27);
  EXPECT_EQ(found, marker);
}

TEST_F(DDFModelTest, QueriesClearTheirOutValueAndPassAnIncomingErrorOn) {
  DDF* ddf = Open("x");
  DefinitionNode* only = Add(ddf, "Only");
  // A valid pointer to start with, so the null below shows that the query cleared it.
  RecordDefinition* found = only->definition;
  EXPECT_EQ(FindRecordDefinition(PStr(""), &found, 0), 0);
  EXPECT_EQ(found, nullptr);
  found = only->definition;
  FindRecordDefinition(PStr("Other"), &found, 0);
  EXPECT_EQ(found, nullptr);
  // Only index 0 exists, so 1 is just past the end and -1 is below the start; both give null with
  // no error.
  GetRecordDefinitionAt(1, &found, 0);
  EXPECT_EQ(found, nullptr);
  GetRecordDefinitionAt(-1, &found, 0);
  EXPECT_EQ(found, nullptr);
  GetRecordDefinitionAt(0, &found, 0);
  EXPECT_EQ(found, only->definition);
  std::int32_t index = 0;
  // It belongs to no list, so its index is -1.
  RecordDefinition stranger{};
  IndexOfRecordDefinition(&stranger, &index, 0);
  EXPECT_EQ(index, -1);

  found = nullptr;
  // Index 0 would be found, but an incoming error is returned as it is and no definition is
  // delivered.
  EXPECT_EQ(GetRecordDefinitionAt(0, &found, 5), 5);
  EXPECT_EQ(found, nullptr);
}

TEST_F(DDFModelTest, ListVariantsSearchTheGivenList) {
  DDF* own = Open("Temporary RDS", &ownList_);
  DefinitionNode* a = Add(own, "A");
  DefinitionNode* b = Add(own, "B");
  // The manager's list is empty, so the look-ups below can succeed only through the head they are
  // given.
  EXPECT_EQ(CurrentDDF(), nullptr);
  RecordDefinition* found = nullptr;
  FindRecordDefinitionInList(own->definitions, PStr("b"), &found, 0);
  EXPECT_EQ(found, b->definition);
  GetListRecordDefinitionAt(own->definitions, 0, &found, 0);
  EXPECT_EQ(found, a->definition);
  std::int32_t index = 0;
  IndexOfRecordDefinitionInList(own->definitions, b->definition, &index, 0);
  EXPECT_EQ(index, 1);
  // A null head counts as an empty list and clears the out value, unlike FindRecordDefinition with
  // no DDF open.
  FindRecordDefinitionInList(nullptr, PStr("b"), &found, 0);
  EXPECT_EQ(found, nullptr);
}

// --- Sub-record queries ---------------------------------------------------------------------

TEST_F(DDFModelTest, SlotQueriesStopAtTheirLimits) {
  DDF* ddf = Open("x");
  RecordDefinition* definition = Add(ddf, "D", "sc", "er", "", "sr")->definition;
  ExtractionRecord* last = nullptr;
  NewExtractionRecord(ddf, PStr("last"), &last, 0);
  // Placed directly in the last slot, leaving a gap after slot 0, to tell access by index from a
  // scan that stops at the first empty slot.
  definition->extractionRecords[kMaxExtractionRecords - 1] = last;

  ExtractionRecord* er = nullptr;
  // 1499 is the last valid slot and 1500 the first index beyond the array. The limit must be
  // checked before the array is read.
  GetExtractionRecordAt(definition, 1499, &er, 0);
  EXPECT_EQ(er, last);
  GetExtractionRecordAt(definition, 1500, &er, 0);
  EXPECT_EQ(er, nullptr);
  GetExtractionRecordAt(definition, 0, &er, 0);
  EXPECT_EQ(er, definition->extractionRecords[0]);
  // Starts as a real record, so the null for index 500 is seen to be written; the style query
  // below starts the same way.
  SearchCriteria* sc = definition->searchCriteria[0];
  GetSearchCriteriaAt(definition, 500, &sc, 0);
  EXPECT_EQ(sc, nullptr);
  GetSearchCriteriaAt(definition, 0, &sc, 0);
  EXPECT_EQ(sc, definition->searchCriteria[0]);
  StyleRecord* sr = definition->styleRecords[0];
  GetStyleRecordAt(definition, 100, &sr, 0);
  EXPECT_EQ(sr, nullptr);
  GetStyleRecordAt(definition, -1, &sr, 0);
  EXPECT_EQ(sr, nullptr);

  // The slot after the used ones ends the array: the record in slot 1499 is not found by
  // name, and has no index.
  FindExtractionRecord(definition, PStr("LAST"), &er, 0);
  EXPECT_EQ(er, nullptr);
  std::int32_t index = 0;
  IndexOfExtractionRecord(definition, last, &index, 0);
  EXPECT_EQ(index, -1);
  IndexOfExtractionRecord(definition, definition->extractionRecords[0], &index, 0);
  EXPECT_EQ(index, 0);
  // Puts the array back into its normal form, with records packed from slot 0, before the
  // definition is disposed.
  definition->extractionRecords[kMaxExtractionRecords - 1] = nullptr;
}

TEST_F(DDFModelTest, SearchCriteriaTellWhetherANameWasGiven) {
  DDF* ddf = Open("x");
  RecordDefinition* definition = Add(ddf, "D", "Main")->definition;
  // The named result separates two kinds of miss: "Other" was asked for and does not exist (1),
  // while an empty name asked for nothing (0). Without a definition it is 0 even though a name was
  // given.
  const struct {
    const RecordDefinition* definition;
    const char* name;
    bool found;
    std::uint8_t named;
  } cases[] = {
      {definition, "main", true, 1},
      {definition, "Other", false, 1},
      {definition, "", false, 0},
      {nullptr, "Main", false, 0},
  };
  for (const auto& c : cases) {
    SearchCriteria* record = definition->searchCriteria[0];
    std::uint8_t named = 7;
    EXPECT_EQ(FindSearchCriteria(c.definition, PStr(c.name), &record, &named, 0), 0);
    EXPECT_EQ(record != nullptr, c.found) << c.name;
    EXPECT_EQ(named, c.named) << c.name;
  }
  std::uint8_t named = 7;
  // With no place for the record the call returns 0 and writes nothing, so named keeps its 7.
  EXPECT_EQ(FindSearchCriteria(definition, PStr("Main"), nullptr, &named, 0), 0);
  EXPECT_EQ(named, 7);
}

TEST_F(DDFModelTest, SubRecordsAreFoundWithoutRegardToCase) {
  DDF* ddf = Open("x");
  RecordDefinition* definition = Add(ddf, "D", "", "Price", "Picture", "Euro")->definition;
  ExtractionRecord* er = nullptr;
  FindExtractionRecord(definition, PStr("PICTURE"), &er, 0);
  ASSERT_NE(er, nullptr);
  // Type 1 shows that this is the record made from the second extraction name.
  EXPECT_EQ(er->type, 1);
  FindExtractionRecord(definition, PStr(""), &er, 0);
  EXPECT_EQ(er, nullptr);
  StyleRecord* sr = nullptr;
  FindStyleRecord(definition, PStr("euro"), &sr, 0);
  EXPECT_EQ(sr, definition->styleRecords[0]);
  FindStyleRecord(nullptr, PStr("euro"), &sr, 0);
  EXPECT_EQ(sr, nullptr);
}

// --- Building ------------------------------------------------------------------------------

TEST_F(DDFModelTest, ANewDefinitionHasTheDefaults) {
  DDF* ddf = Open("x");
  DefinitionNode* node = Add(ddf, "New", "", "Text", "Picture", "Euro");
  const RecordDefinition& d = *node->definition;
  // This compares addresses: the node points at the name inside its definition and has no copy of
  // its own, so it is valid only as long as the definition.
  EXPECT_EQ(node->name, d.body.name);
  EXPECT_EQ(Text(d.body.signature), "SIG");
  EXPECT_EQ(d.body.useKeyfieldCase, 1);
  EXPECT_EQ(Text(d.body.fDelimiter), ",");
  EXPECT_EQ(d.body.textQualifierEnabled, 1);
  EXPECT_EQ(Text(d.body.textQualifier), "\"");
  EXPECT_EQ(Text(d.body.httpDataSourceName), "URL");
  // A new definition owns a rule-set block of size zero rather than a null pointer, while the
  // separate ruleSetData starts as null. Code that reads them must allow for both forms.
  ASSERT_NE(d.body.ruleSetData2, nullptr);
  EXPECT_EQ(GetPtrSize(d.body.ruleSetData2), 0u);
  EXPECT_EQ(d.ruleSetData, nullptr);
  EXPECT_EQ(d.body.databasePath[0], 0);
  EXPECT_EQ(d.body.fileType, 0);
  EXPECT_EQ(d.body.osType, 0);
  EXPECT_EQ(CountFields(&d), 0);
  EXPECT_EQ(CountSearchCriteria(&d), 0);
  ASSERT_EQ(CountExtractionRecords(&d), 2);
  EXPECT_EQ(Text(d.extractionRecords[0]->name), "Text");
  EXPECT_EQ(d.extractionRecords[0]->type, 0);
  EXPECT_EQ(Text(d.extractionRecords[1]->name), "Picture");
  EXPECT_EQ(d.extractionRecords[1]->type, 1);
  ASSERT_EQ(CountStyleRecords(&d), 1);
  const StyleRecord& style = *d.styleRecords[0];
  EXPECT_EQ(style.checkPrice, 1);
  // Each part of the style must carry the defaults, not just the first.
  for (const StylePart& part : style.parts) {
    EXPECT_EQ(part.currency.sizeSymbolGroup.sizeSymbol, 1);
    EXPECT_EQ(part.currency.sizeSymbolGroup.symbolSize, 65536);
    EXPECT_EQ(part.currency.sizeSymbolGroup.symbolSize2, 0);
    EXPECT_EQ(part.price.format, 0);
  }
  // Creating a definition does not mark the DDF as changed; EnsureDefaultRecordDefinition does.
  EXPECT_EQ(ddf->dirty, 0);
}

TEST_F(DDFModelTest, ASecondExtractionRecordAloneTakesTheFirstSlot) {
  DDF* ddf = Open("x");
  // The empty first name leaves no gap, so Picture moves up to slot 0. It keeps type 1 because the
  // type depends on which argument gave the name, not on the slot.
  RecordDefinition* definition = Add(ddf, "New", "", "", "Picture")->definition;
  ASSERT_EQ(CountExtractionRecords(definition), 1);
  EXPECT_EQ(definition->extractionRecords[0]->type, 1);
}

TEST_F(DDFModelTest, ANullSignatureLeavesTheSignatureUnset) {
  DDF* ddf = Open("x");
  DefinitionNode* node = nullptr;
  ASSERT_EQ(CreateRecordDefinition(ddf, PStr("D"), nullptr, PStr(""), PStr(""), PStr(""), PStr(""),
                                   &node, 0),
            0);
  // A null signature is stored as null and does not make the creation fail.
  EXPECT_EQ(node->definition->body.signature, nullptr);
}

TEST_F(DDFModelTest, EnsureDefaultAddsTheDefaultDefinitionOnce) {
  DDF* ddf = Open("x");
  Add(ddf, "Zeta");
  ASSERT_EQ(EnsureDefaultRecordDefinition(ddf, 0), 0);
  EXPECT_EQ(ddf->dirty, 1);
  // The added definition is sorted in like any other, so Default comes before the Zeta that was
  // already there.
  EXPECT_EQ(Names(ddf), (std::vector<std::string>{"Default", "Zeta"}));
  const RecordDefinition& d = *ddf->definitions->definition;
  EXPECT_EQ(Text(d.body.signature), kDefaultSignature);
  EXPECT_EQ(Text(d.body.httpDataSourceName), "URL");
  ASSERT_EQ(CountSearchCriteria(&d), 1);
  EXPECT_EQ(Text(d.searchCriteria[0]->name), "Default Search");
  ASSERT_EQ(CountExtractionRecords(&d), 1);
  EXPECT_EQ(Text(d.extractionRecords[0]->name), "Default Extract");
  EXPECT_EQ(d.extractionRecords[0]->type, 0);
  ASSERT_EQ(CountStyleRecords(&d), 1);
  EXPECT_EQ(Text(d.styleRecords[0]->name), "Default Price");
  EXPECT_EQ(d.styleRecords[0]->checkPrice, 1);
  EXPECT_EQ(d.styleRecords[0]->parts[2].currency.sizeSymbolGroup.symbolSize, 65536);

  // Cleared so that the second call can show that it neither adds a definition nor marks the DDF
  // as changed.
  ddf->dirty = 0;
  EXPECT_EQ(EnsureDefaultRecordDefinition(ddf, 0), 0);
  EXPECT_EQ(Names(ddf).size(), 2u);
  EXPECT_EQ(ddf->dirty, 0);
}

TEST_F(DDFModelTest, EnsureDefaultKnowsTheDefaultInOtherLetterCase) {
  DDF* ddf = Open("x");
  // The check for an existing default ignores letter case, so this one counts and no second is
  // added beside it.
  Add(ddf, "DEFAULT");
  EXPECT_EQ(EnsureDefaultRecordDefinition(ddf, 0), 0);
  EXPECT_EQ(Names(ddf), (std::vector<std::string>{"DEFAULT"}));
  EXPECT_EQ(ddf->dirty, 0);
  EXPECT_EQ(EnsureDefaultRecordDefinition(ddf, 9), 9);
}

TEST_F(DDFModelTest, DefaultSubRecordsWithEmptyMessagesAreLeftOut) {
  // An empty text in the string table means that no such record is made. The extraction record
  // keeps its text and is still created.
  test_.session().Strings().Add(MessageKey(kDefaultSearchCriteriaNameMsg), u"");
  test_.session().Strings().Add(MessageKey(kDefaultStyleRecordNameMsg), u"");
  DDF* ddf = Open("x");
  EnsureDefaultRecordDefinition(ddf, 0);
  const RecordDefinition* d = ddf->definitions->definition;
  EXPECT_EQ(CountSearchCriteria(d), 0);
  EXPECT_EQ(CountExtractionRecords(d), 1);
  EXPECT_EQ(CountStyleRecords(d), 0);
}

// Allocations after the DDF's own: node, block, signature, rule-set block, then the three
// sub-records. Whatever fails, the definition is not listed, its blocks go back, and the DDF
// counts as changed.
TEST_F(DDFModelTest, EnsureDefaultFailuresLeaveNoDefinition) {
  // The first number is how many allocations succeed before the failure. With 3, the node, block
  // and signature are made and the rule-set block fails with 317; with 4, 5 and 6 the search,
  // extraction and style records fail in turn, each with its own error.
  const struct {
    std::uint32_t successes;
    std::int16_t err;
  } cases[] = {{0, 41}, {1, 41}, {2, 41}, {3, 317}, {4, 43}, {5, 44}, {6, 98}};
  for (const auto& c : cases) {
    DDF* ddf = Open("x");
    // Counted after Open, so the DDF's own blocks are in the baseline and just those of the failed
    // definition have to go back.
    const std::size_t before = test_.memory().LiveBlocks();
    test_.memory().FailAllocations(c.successes);
    EXPECT_EQ(EnsureDefaultRecordDefinition(ddf, 0), c.err) << c.successes;
    // The limit is lifted before the checks, so that nothing after this point fails for lack of
    // memory.
    test_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(ddf->definitions, nullptr);
    EXPECT_EQ(ddf->dirty, 1);
    EXPECT_EQ(test_.memory().LiveBlocks(), before) << c.successes;
    DisposeDDFs(0);
  }
}

TEST_F(DDFModelTest, CreateFailuresLeaveTheListAsItWas) {
  DDF* ddf = Open("x");
  Add(ddf, "Kept");
  const std::size_t before = test_.memory().LiveBlocks();
  // A definition with all four sub-records takes eight allocations: node, block, signature,
  // rule-set block and one for each record. Values 0 to 7 therefore fail each of them once.
  for (std::uint32_t successes = 0; successes < 8; ++successes) {
    test_.memory().FailAllocations(successes);
    DefinitionNode* node = nullptr;
    EXPECT_NE(CreateRecordDefinition(ddf, PStr("New"), PStr("S"), PStr("sc"), PStr("er"),
                                     PStr("er2"), PStr("sr"), &node, 0),
              0);
    test_.memory().FailAllocations(std::nullopt);
    // The out value stays null and the new name is not listed, so the caller has nothing to undo
    // after an error.
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(Names(ddf), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(test_.memory().LiveBlocks(), before);
  }
}

TEST_F(DDFModelTest, NewDDFFailsWith38AndLeavesNothing) {
  // Failing any of the first three allocations gives the same error, and the DDF is neither listed
  // nor partly kept.
  for (std::uint32_t successes = 0; successes < 3; ++successes) {
    test_.memory().FailAllocations(successes);
    DDF* ddf = nullptr;
    EXPECT_EQ(NewDDF(PStr("x"), &ManagerDDFList(), &ddf, 0), 38);
    test_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(ddf, nullptr);
    EXPECT_EQ(CurrentDDF(), nullptr);
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
  }
}

// --- Copying ---------------------------------------------------------------------------------

TEST_F(DDFModelTest, ACopyOwnsCopiesOfEverything) {
  DDF* ddf = Open("x");
  DefinitionNode* source = Add(ddf, "Source", "sc", "er", "er2", "sr");
  RecordDefinition& s = *source->definition;
  CToPStr(s.body.keyField, "Zip");
  ASSERT_TRUE(InsertFieldInOrder(&s.body, 1, PStr("Zip")));
  std::strcpy(s.body.databasePath, "Z:\\data\\source.idx");
  // The definition owns this block, so the empty one goes back to the DDF's zone before its
  // replacement is taken from there. Sizes 3 and 2 differ, so a copy that confused the two
  // rule-set blocks would be noticed.
  VORAPoolFree(s.body.ruleSetData2, &ddf->zone);
  s.body.ruleSetData2 = VORAPoolAlloc(3, &ddf->zone);
  std::memcpy(s.body.ruleSetData2, "abc", 3);
  s.ruleSetData = VORAPoolAlloc(2, &ddf->zone);
  std::memcpy(s.ruleSetData, "xy", 2);

  DefinitionNode* node = nullptr;
  ASSERT_EQ(CopyRecordDefinition(ddf, source, PStr("Copy"), PStr("NEWSIG"), &node, 0), 0);
  EXPECT_EQ(Names(ddf), (std::vector<std::string>{"Copy", "Source"}));
  const RecordDefinition& c = *node->definition;
  EXPECT_EQ(Text(c.body.name), "Copy");
  EXPECT_EQ(Text(c.body.signature), "NEWSIG");
  // The text is equal where expected but the address must differ: with a shared block, deleting
  // one definition would take it from the other.
  EXPECT_NE(c.body.signature, s.body.signature);
  EXPECT_EQ(Text(c.body.keyField), "Zip");
  EXPECT_EQ(c.body.fields[0].number, 1);
  EXPECT_STREQ(c.body.databasePath, "Z:\\data\\source.idx");
  // Asserted first, because size and content would match trivially if the copy pointed at the
  // source's block.
  ASSERT_NE(c.body.ruleSetData2, s.body.ruleSetData2);
  ASSERT_EQ(GetPtrSize(c.body.ruleSetData2), 3u);
  EXPECT_EQ(std::memcmp(c.body.ruleSetData2, "abc", 3), 0);
  ASSERT_NE(c.ruleSetData, s.ruleSetData);
  ASSERT_EQ(GetPtrSize(c.ruleSetData), 2u);
  EXPECT_EQ(std::memcmp(c.ruleSetData, "xy", 2), 0);
  ASSERT_EQ(CountSearchCriteria(&c), 1);
  ASSERT_EQ(CountExtractionRecords(&c), 2);
  ASSERT_EQ(CountStyleRecords(&c), 1);
  EXPECT_NE(c.searchCriteria[0], s.searchCriteria[0]);
  // The whole record is compared, so a member that was not copied shows up, not only a wrong name.
  EXPECT_EQ(std::memcmp(c.extractionRecords[1], s.extractionRecords[1], sizeof(ExtractionRecord)),
            0);
  EXPECT_NE(c.styleRecords[0], s.styleRecords[0]);
  EXPECT_EQ(ddf->dirty, 0);
}

// After the node, block, signature and rule-set block: the copy of the source's rule-set
// block, then the sub-records. A failure after the copy is listed leaves it listed, and the
// first failure is the one returned.
TEST_F(DDFModelTest, ACopyThatFailsAfterBeingListedStaysListed) {
  // With 4 successes the copied rule-set block is the first to fail: error 317 and a null pointer
  // in the copy. With 5 that block is made and the first sub-record fails with 43.
  const struct {
    std::uint32_t successes;
    std::int16_t err;
    bool ruleSetCopied;
  } cases[] = {{4, 317, false}, {5, 43, true}};
  for (const auto& c : cases) {
    DDF* ddf = Open("x");
    DefinitionNode* source = Add(ddf, "Source", "sc", "er", "", "sr");
    test_.memory().FailAllocations(c.successes);
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CopyRecordDefinition(ddf, source, PStr("Copy"), PStr("S"), &node, 0), c.err);
    test_.memory().FailAllocations(std::nullopt);
    // Unlike CreateRecordDefinition, a failed copy can still deliver a node. The caller must
    // expect a listed, incomplete definition together with a nonzero result.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Names(ddf), (std::vector<std::string>{"Copy", "Source"}));
    EXPECT_EQ(node->definition->body.ruleSetData2 != nullptr, c.ruleSetCopied);
    EXPECT_EQ(CountSearchCriteria(node->definition), 0);
    EXPECT_EQ(CountStyleRecords(node->definition), 0);
    DisposeDDFs(0);
  }
}

// --- Deleting and disposing --------------------------------------------------------------------

TEST_F(DDFModelTest, DeletingTheOnlyDefinitionEmptiesTheList) {
  DDF* ddf = Open("x");
  DefinitionNode* node = Add(ddf, "Only", "sc", "er", "er2", "sr");
  DeleteRecordDefinition(ddf, node);
  // Removing the last node has to set the head to null; moving it to next would leave it on the
  // freed node.
  EXPECT_EQ(ddf->definitions, nullptr);
  // Deleting does not mark the DDF as changed, so a caller that wants the removal saved must set
  // dirty itself.
  EXPECT_EQ(ddf->dirty, 0);
  // A null node is ignored, with or without a DDF.
  DeleteRecordDefinition(ddf, nullptr);
  DeleteRecordDefinition(nullptr, nullptr);
}

TEST_F(DDFModelTest, DeletingTheFirstDefinitionMovesTheListOn) {
  DDF* ddf = Open("x");
  DefinitionNode* a = Add(ddf, "A");
  Add(ddf, "B");
  Add(ddf, "C");
  // The head points at A, so it must move to B before A is freed.
  DeleteRecordDefinition(ddf, a);
  EXPECT_EQ(Names(ddf), (std::vector<std::string>{"B", "C"}));
}

TEST_F(DDFModelTest, FreeingTheCurrentDefinitionClearsIt) {
  DDF* ddf = Open("x");
  DefinitionNode* a = Add(ddf, "A");
  DefinitionNode* b = Add(ddf, "B");
  SetCurrentRecordDefinition(b->definition);
  // Deleting another definition leaves the current one alone; deleting the current one, below,
  // sets it to null so that no pointer to freed memory stays behind.
  DeleteRecordDefinition(ddf, a);
  EXPECT_EQ(CurrentRecordDefinition(), b->definition);
  DeleteRecordDefinition(ddf, b);
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);

  SetCurrentRecordDefinition(Add(ddf, "C")->definition);
  // Disposing a whole DDF must clear the current definition just as a single deletion does.
  DisposeDDFs(0);
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
}

TEST_F(DDFModelTest, DisposeUnlinksAndRunsWhateverTheIncomingError) {
  DDF* a = Open("a");
  DDF* b = Open("b");
  DDF* c = Open("c");
  Add(b, "Def", "sc", "er", "er2", "sr");
  EnsureDefaultRecordDefinition(a, 0);
  // The incoming 12 does not stop the disposal: it is handed back, and a is gone. As a was the
  // head, b becomes current.
  EXPECT_EQ(DisposeDDF(a, &ManagerDDFList(), 12), 12);
  EXPECT_EQ(CurrentDDF(), b);
  EXPECT_EQ(ListNames(CurrentDDF()), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(DisposeDDF(c, &ManagerDDFList(), 0), 0);
  EXPECT_EQ(ListNames(CurrentDDF()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(DisposeDDF(nullptr, &ManagerDDFList(), 4), 4);
  DDFList empty = nullptr;
  // The given list is empty, so b is not part of it: nothing is freed, the error comes back, and b
  // stays current in the manager's list.
  EXPECT_EQ(DisposeDDF(b, &empty, 3), 3);
  EXPECT_EQ(CurrentDDF(), b);
  EXPECT_EQ(DisposeDDF(b, &ManagerDDFList(), 0), 0);
  EXPECT_EQ(CurrentDDF(), nullptr);
  EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
}

TEST_F(DDFModelTest, DisposeDDFsFreesEveryBlockOfEveryDDF) {
  for (const char* name : {"one", "two", "three"}) {
    DDF* ddf = Open(name);
    EnsureDefaultRecordDefinition(ddf, 0);
    DefinitionNode* node = Add(ddf, "Big", "sc", "er", "er2", "sr");
    // Enough blocks to need more than one pool block.
    for (int i = 0; i < 600; ++i) {
      ExtractionRecord* record = nullptr;
      ASSERT_EQ(NewExtractionRecord(ddf, PStr("E" + std::to_string(i)), &record, 0), 0);
      // The record is sorted among those already there and not appended, so the two made by Add do
      // not have to stay in front.
      ASSERT_TRUE(InsertExtractionRecordInOrder(node->definition, record));
    }
    DefinitionNode* copy = nullptr;
    ASSERT_EQ(CopyRecordDefinition(ddf, node, PStr("Copy"), PStr("S"), &copy, 0), 0);
    // The 600 inserted here and the two that Add made.
    EXPECT_EQ(CountExtractionRecords(copy->definition), 602);
  }
  // The error passed in is returned, although every DDF has been freed.
  EXPECT_EQ(DisposeDDFs(6), 6);
  EXPECT_EQ(CurrentDDF(), nullptr);
  EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
  EXPECT_EQ(test_.memory().ForeignFrees(), 0u);
}

// --- Arrays and the field table --------------------------------------------------------------

TEST_F(DDFModelTest, SubRecordArraysInsertInNameOrderUpToTheirLimit) {
  DDF* ddf = Open("x");
  RecordDefinition* definition = Add(ddf, "D")->definition;
  for (const char* name : {"b", "B", "a", "b"}) {
    StyleRecord* record = nullptr;
    NewStyleRecord(ddf, PStr(name), &record, 0);
    ASSERT_TRUE(InsertStyleRecordInOrder(definition, record));
  }
  std::vector<std::string> names;
  for (int i = 0; i < CountStyleRecords(definition); ++i) {
    names.push_back(Text(definition->styleRecords[i]->name));
  }
  // Byte order again, with B before the small letters and both records named b kept.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "b"}));

  // Four records are already in, so starting at 4 fills the array exactly to its limit.
  for (int i = 4; i < kMaxStyleRecords; ++i) {
    StyleRecord* record = nullptr;
    NewStyleRecord(ddf, PStr("z"), &record, 0);
    ASSERT_TRUE(InsertStyleRecordInOrder(definition, record));
  }
  StyleRecord* extra = nullptr;
  // The name 0 (0x30) would sort before B. If a refused insertion had already shifted the array,
  // slot 0 would no longer hold B. The refused record stays unlisted, and its memory goes back
  // with the DDF.
  NewStyleRecord(ddf, PStr("0"), &extra, 0);
  EXPECT_FALSE(InsertStyleRecordInOrder(definition, extra));
  EXPECT_EQ(CountStyleRecords(definition), kMaxStyleRecords);
  EXPECT_EQ(Text(definition->styleRecords[0]->name), "B");
}

TEST_F(DDFModelTest, FieldsGoInNameOrderWhateverTheirArrival) {
  DDF* ddf = Open("x");
  RecordDefinition* one = Add(ddf, "One")->definition;
  RecordDefinition* two = Add(ddf, "Two")->definition;
  InsertFieldInOrder(&one->body, 1, PStr("Zip"));
  InsertFieldInOrder(&one->body, 2, PStr("City"));
  InsertFieldInOrder(&two->body, 2, PStr("City"));
  InsertFieldInOrder(&two->body, 1, PStr("Zip"));
  // The complete tables are compared, unused entries included, so shifting must leave no traces
  // that depend on the order of arrival.
  EXPECT_EQ(std::memcmp(one->body.fields, two->body.fields, sizeof(one->body.fields)), 0);
  EXPECT_EQ(Text(one->body.fields[0].name), "City");
  // The number moves with its name: City was given as field 2 and keeps the 2 in slot 0.
  EXPECT_EQ(one->body.fields[0].number, 2);
  // A field without a name is refused, and the count stays at two.
  EXPECT_FALSE(InsertFieldInOrder(&one->body, 3, PStr("")));
  EXPECT_EQ(CountFields(one), 2);
}

TEST_F(DDFModelTest, AFullFieldTableTakesNoMore) {
  DDF* ddf = Open("x");
  RecordDefinition* definition = Add(ddf, "D")->definition;
  for (int i = 0; i < kMaxFields; ++i) {
    // Adding 10000 gives the names the same length, so byte order equals number order and F10000
    // stays first.
    ASSERT_TRUE(InsertFieldInOrder(&definition->body, static_cast<std::uint16_t>(i + 1),
                                   PStr("F" + std::to_string(10000 + i))));
  }
  // A would sort into slot 0 and push every entry up by one, the last of them out of the table and
  // into keyField. The full table must be noticed before anything is moved.
  EXPECT_FALSE(InsertFieldInOrder(&definition->body, 1501, PStr("A")));
  EXPECT_EQ(CountFields(definition), kMaxFields);
  EXPECT_EQ(Text(definition->body.fields[0].name), "F10000");
  EXPECT_EQ(definition->body.keyField[0], 0);  // the entry after the table is untouched
}

}  // namespace
