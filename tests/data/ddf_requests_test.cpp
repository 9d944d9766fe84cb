/*
 * Checks the requests that get, update, create and delete record definitions and their search
 * criteria, extraction and style records. A test fills a request with an operation, a name and a
 * body, then passes it to a Submit or Handle function. Submit first looks up the definition named
 * by SetCurrentDbDefName and makes it current; Handle works with the one that is current already.
 * The return value reports errors, while request->result tells whether a get found its record. The
 * manager's list, the current name and the current definition are shared by the whole process, so
 * the fixture sets them up and clears them for each test.
 */
#include "data/ddf_requests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "data/ddf_model.h"
#include "host/resources/string_tables.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ddf_test::Text;

// Writes the length byte and then the characters. The text must fit the slot and be no longer than
// 255 bytes; bytes behind it keep their old content, which is 0 in the requests built here.
void SetText(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

// Stops at the first null slot, because the arrays are kept without gaps. Taking the array by
// reference lets one template serve the three arrays of different length.
template <typename Record, std::size_t N>
std::vector<std::string> SlotNames(Record* const (&slots)[N]) {
  std::vector<std::string> names;
  for (Record* record : slots) {
    if (record == nullptr) break;
    names.push_back(Text(record->name));
  }
  return names;
}

// The current DDF holds the default definition and X (search criteria "xs", extraction
// record "xe", style record "xr", key field "K1"); X is the current definition's name.
class DDFRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ddf_test::AddDefaultNames(test_);
    // Taken after the default names are added, so memory they use does not count as a leak.
    startBlocks_ = test_.memory().LiveBlocks();

    ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf_, 0), 0);
    ASSERT_EQ(EnsureDefaultRecordDefinition(ddf_, 0), 0);
    DefinitionNode* x = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf_, PStr("X"), PStr("XSIG"), PStr("xs"), PStr("xe"),
                                     PStr(""), PStr("xr"), &x, 0),
              0);
    // A recognisable value: tests tell the old body from a new one by whether K1 is still there.
    CToPStr(x->definition->body.keyField, "K1");
    // Building the definitions is not what the tests examine, so the flag starts at 0 and a later
    // 1 comes from a request.
    ddf_->dirty = 0;
    SetCurrentDbDefName(PStr("X"));
  }

  void TearDown() override {
    // Disposing has to come before the count, and it leaves ddf_ pointing at released memory.
    DisposeDDFs(0);
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
    // The name outlives the fixture, so it is emptied for the tests that follow.
    SetCurrentDbDefName(PStr(""));
  }

  // Held on the heap because the body contains the whole field table. Clearing it gives null
  // pointers and empty names, so a test sets just what it needs.
  std::unique_ptr<RecordDefinitionRequest> DefinitionRequest(std::uint16_t operation,
                                                             const std::string& name,
                                                             const std::string& bodyName) {
    auto request = std::make_unique<RecordDefinitionRequest>();
    std::memset(request.get(), 0, sizeof(RecordDefinitionRequest));
    request->operation = operation;
    SetText(request->name, name);
    SetText(request->body.name, bodyName);
    request->body.signature = signature_;
    // 99 is neither the 0 of success nor the -1 of not found, so a test can see whether the
    // request was touched at all.
    request->result = 99;
    return request;
  }

  template <typename Request>
  std::unique_ptr<Request> SubRequest(std::uint16_t operation, const std::string& name,
                                      const std::string& bodyName = "") {
    auto request = std::make_unique<Request>();
    std::memset(request.get(), 0, sizeof(Request));
    request->operation = operation;
    SetText(request->name, name);
    // An empty bodyName means the same as name, so a body name that differs has to be passed
    // explicitly.
    SetText(request->body.name, bodyName.empty() ? name : bodyName);
    request->result = 99;
    return request;
  }

  // Returns null when there is no such definition, since the pointer is null before the search.
  // The result is borrowed and may be replaced or freed by the next update or delete.
  RecordDefinition* Find(const std::string& name) {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(PStr(name), &definition, 0);
    return definition;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The definitions form a ring: the walk ends when it comes back to the first node, not at a
    // null. It needs at least one definition, which the default one provides.
    DefinitionNode* at = ddf_->definitions;
    do {
      names.push_back(Text(at->definition->body.name));
      at = at->next;
    } while (at != ddf_->definitions);
    return names;
  }

  // Makes X the current definition, as the Submit entries do.
  RecordDefinition* SelectX() {
    SetCurrentRecordDefinition(Find("X"));
    return CurrentRecordDefinition();
  }

  host::testing::TestSession test_;
  std::size_t startBlocks_ = 0;
  // Borrowed from the manager's list, which DisposeDDFs empties.
  DDF* ddf_ = nullptr;
  // A buffer of the caller. Requests carry its address, so it has to live as long as they do, and
  // a definition must store its own copy.
  PStr signature_{"QUORVELJNT"};
};

// --- Definitions: get ---------------------------------------------------------------------

TEST_F(DDFRequestsTest, GetCopiesTheBodyAndHandsTheRuleSetToTheCaller) {
  RecordDefinition* x = Find("X");
  // Gives X a block of three known bytes, so that both the size and the content of the copy can be
  // checked.
  VORAPoolFree(x->body.ruleSetData2, &ddf_->zone);
  x->body.ruleSetData2 = VORAPoolAlloc(3, &ddf_->zone);
  std::memcpy(x->body.ruleSetData2, "r2!", 3);

  // Starts with a pointer that is not null, so the test can tell that the get overwrites it and
  // does not merely leave it.
  void* variable = &startBlocks_;  // whatever the caller had there
  auto request = DefinitionRequest(kRequestGet, "x", "");
  // In a request this slot holds the address of the caller's variable, not a block. In a
  // definition the same slot holds the block itself.
  request->body.ruleSetData2 = &variable;
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(request->result, 0);
  EXPECT_EQ(Text(request->body.name), "X");
  EXPECT_EQ(Text(request->body.keyField), "K1");
  // The signature is the definition's own pointer, not a copy, so the caller must not free it or
  // use it after the definition is gone.
  EXPECT_EQ(request->body.signature, x->body.signature);
  // Copying the body would put the definition's block pointer here; the address of the caller's
  // variable must still be in place afterwards.
  EXPECT_EQ(request->body.ruleSetData2, &variable);
  ASSERT_NE(variable, nullptr);
  ASSERT_NE(variable, x->body.ruleSetData2);
  ASSERT_EQ(GetPtrSize(variable), 3u);
  EXPECT_EQ(std::memcmp(variable, "r2!", 3), 0);
  // The copy belongs to the caller. Without this the block count in TearDown would be off by one.
  DisposePtr(variable);

  auto plain = DefinitionRequest(kRequestGet, "X", "");
  EXPECT_EQ(SubmitRecordDefinitionRequest(plain.get(), 0), 0);
  // A null slot asks for no rule set: no copy is made, and the definition's own pointer does not
  // leak out in its place.
  EXPECT_EQ(plain->body.ruleSetData2, nullptr);
  EXPECT_EQ(ddf_->dirty, 0);
}

TEST_F(DDFRequestsTest, AGetWhoseRuleSetCopyFailsGives316) {
  void* variable = &startBlocks_;
  auto request = DefinitionRequest(kRequestGet, "X", "");
  request->body.ruleSetData2 = &variable;
  test_.memory().FailAllocations(0);
  // Handle is called directly with the first allocation failing. The failure shows three ways: the
  // returned 316, a result of -1 and a variable set to null instead of keeping its old pointer.
  EXPECT_EQ(HandleRecordDefinitionRequest(request.get(), 0), 316);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(request->result, -1);
  EXPECT_EQ(variable, nullptr);
}

TEST_F(DDFRequestsTest, GetResults) {
  const struct {
    const char* name;
    std::int16_t result;
  } cases[] = {{"X", 0}, {"default", 0}, {"", -1}, {"Missing", -1}};
  // A name that is not found, or is empty, is no error: the call returns 0 and only result says
  // -1. Names are matched without regard to case, so default finds Default.
  for (const auto& c : cases) {
    auto request = DefinitionRequest(kRequestGet, c.name, "");
    EXPECT_EQ(HandleRecordDefinitionRequest(request.get(), 0), 0);
    EXPECT_EQ(request->result, c.result) << c.name;
  }
}

// --- Definitions: update and create ----------------------------------------------------------

TEST_F(DDFRequestsTest, UpdateXWithABodyNamedXKeepsItsSubRecordsAndTakesTheBody) {
  auto request = DefinitionRequest(kRequestUpdate, "X", "X");
  CToPStr(request->body.keyField, "NewKey");
  // Field names carry their length in the first byte. City is written as two literals because its
  // C would otherwise be read as one more hex digit of the escape; the Z of Zip cannot be.
  request->body.fields[0] = {3, "\x03Zip"};
  request->body.fields[1] = {1,
                             "\x04"
                             "City"};
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));
  RecordDefinition* x = Find("X");
  EXPECT_EQ(Text(x->body.keyField), "NewKey");
  // City moves ahead of Zip because the update sorts the table by name, although the body had them
  // the other way round.
  EXPECT_EQ(Text(x->body.fields[0].name), "City");
  EXPECT_EQ(Text(x->body.fields[1].name), "Zip");
  EXPECT_EQ(Text(x->body.signature), "QUORVELJNT");
  // Equal text at a different address: the definition keeps its own copy, so the caller's buffer
  // may go away.
  EXPECT_NE(x->body.signature, signature_.bytes);
  // The sub-records are not part of the request's body, so they have to come from the definition
  // that was there.
  EXPECT_EQ(SlotNames(x->searchCriteria), (std::vector<std::string>{"xs"}));
  EXPECT_EQ(SlotNames(x->extractionRecords), (std::vector<std::string>{"xe"}));
  EXPECT_EQ(SlotNames(x->styleRecords), (std::vector<std::string>{"xr"}));
  EXPECT_EQ(ddf_->dirty, 1);
}

TEST_F(DDFRequestsTest, UpdateYWithABodyNamedXRenamesXAndReplacesY) {
  DefinitionNode* y = nullptr;
  CreateRecordDefinition(ddf_, PStr("Y"), PStr("S"), PStr("ys"), PStr(""), PStr(""), PStr(""), &y,
                         0);
  SetCurrentDbDefName(PStr("Y"));
  // The body's name picks the definition to change and the request's name is what it is called
  // afterwards. X therefore becomes Y, and the old Y has to go so that the name stays unique.
  auto request = DefinitionRequest(kRequestUpdate, "Y", "x");
  CToPStr(request->body.keyField, "FromBody");
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "Y"}));
  RecordDefinition* renamed = Find("Y");
  EXPECT_EQ(Text(renamed->body.keyField), "FromBody");
  // xs shows that this is the former X; the replaced definition had ys.
  EXPECT_EQ(SlotNames(renamed->searchCriteria), (std::vector<std::string>{"xs"}));
  EXPECT_EQ(SlotNames(renamed->styleRecords), (std::vector<std::string>{"xr"}));
  // The current definition was the replaced Y: it is no longer there to point at.
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
}

TEST_F(DDFRequestsTest, CreateYWithABodyNamedXCopiesXAndKeepsIt) {
  // Unlike an update, a create leaves the definition named by the body in place and works on a
  // copy of it.
  auto request = DefinitionRequest(kRequestCreate, "Y", "X");
  CToPStr(request->body.keyField, "FromBody");
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X", "Y"}));
  RecordDefinition* x = Find("X");
  RecordDefinition* y = Find("Y");
  // The new key field must not find its way back into the original.
  EXPECT_EQ(Text(x->body.keyField), "K1");
  EXPECT_EQ(Text(y->body.keyField), "FromBody");
  EXPECT_EQ(SlotNames(y->searchCriteria), (std::vector<std::string>{"xs"}));
  EXPECT_EQ(SlotNames(y->extractionRecords), (std::vector<std::string>{"xe"}));
  EXPECT_EQ(SlotNames(y->styleRecords), (std::vector<std::string>{"xr"}));
  // The copy is deep: X and Y own different search criteria records, so deleting one definition
  // does not take records from the other.
  EXPECT_NE(y->searchCriteria[0], x->searchCriteria[0]);
  EXPECT_EQ(ddf_->dirty, 1);

  // Again: the existing Y is replaced, not doubled.
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X", "Y"}));
}

TEST_F(DDFRequestsTest, ABodyNamingNoDefinitionGivesTheDefaultSubRecords) {
  // The second round finds New already there from the first. It is replaced and not doubled, and
  // again gets the default sub-records because no definition is called Nobody.
  for (std::uint16_t operation : {kRequestCreate, kRequestUpdate}) {
    auto request = DefinitionRequest(operation, "New", "Nobody");
    CToPStr(request->body.odbcDataSourceName, "dsn");
    EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
    RecordDefinition* made = Find("New");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Text(made->body.name), "New");
    EXPECT_EQ(Text(made->body.odbcDataSourceName), "dsn");
    EXPECT_EQ(SlotNames(made->searchCriteria), (std::vector<std::string>{"Default Search"}));
    EXPECT_EQ(SlotNames(made->extractionRecords), (std::vector<std::string>{"Default Extract"}));
    EXPECT_EQ(SlotNames(made->styleRecords), (std::vector<std::string>{"Default Price"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "New", "X"}));
  }
}

TEST_F(DDFRequestsTest, AnUpdateNeedsBothNames) {
  const struct {
    const char* name;
    const char* bodyName;
  } cases[] = {{"", "X"}, {"X", ""}, {"", ""}};
  // With either name empty the update returns 0 and does nothing. It does not even set the dirty
  // flag, whereas a delete that finds nothing does.
  for (const auto& c : cases) {
    auto request = DefinitionRequest(kRequestUpdate, c.name, c.bodyName);
    CToPStr(request->body.keyField, "Changed");
    EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
    EXPECT_EQ(Text(Find("X")->body.keyField), "K1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));
    EXPECT_EQ(ddf_->dirty, 0);
  }
}

TEST_F(DDFRequestsTest, UpdateAndCreateCopyTheCallersRuleSetBlock) {
  void* block = NewPtr(4);
  std::memcpy(block, "abcd", 4);
  auto request = DefinitionRequest(kRequestCreate, "R", "X");
  // As with a get, the slot takes the address of the variable that holds the block.
  request->body.ruleSetData2 = &block;
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  RecordDefinition* made = Find("R");
  // The definition gets its own copy and the caller keeps the block, which is why the test frees
  // it here while R lives on.
  ASSERT_NE(made->body.ruleSetData2, block);
  ASSERT_EQ(GetPtrSize(made->body.ruleSetData2), 4u);
  EXPECT_EQ(std::memcmp(made->body.ruleSetData2, "abcd", 4), 0);
  DisposePtr(block);

  // An empty variable leaves the definition's own block.
  void* none = nullptr;
  auto again = DefinitionRequest(kRequestUpdate, "R", "R");
  again->body.ruleSetData2 = &none;
  EXPECT_EQ(SubmitRecordDefinitionRequest(again.get(), 0), 0);
  ASSERT_EQ(GetPtrSize(Find("R")->body.ruleSetData2), 4u);
}

TEST_F(DDFRequestsTest, TheFieldTableIsRebuiltInNameOrderWithoutGaps) {
  auto request = DefinitionRequest(kRequestUpdate, "X", "X");
  // Slots 0, 2 and the very last one are used. The update has to look through the whole table and
  // not stop at the first empty slot, or City and Amount would be lost.
  request->body.fields[0] = {3, "\x03Zip"};
  request->body.fields[2] = {1,
                             "\x04"
                             "City"};
  request->body.fields[kMaxFields - 1] = {2,
                                          "\x06"
                                          "Amount"};
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  RecordDefinition* x = Find("X");
  EXPECT_EQ(CountFields(x), 3);
  EXPECT_EQ(Text(x->body.fields[0].name), "Amount");
  EXPECT_EQ(x->body.fields[0].number, 2);
  EXPECT_EQ(Text(x->body.fields[1].name), "City");
  EXPECT_EQ(Text(x->body.fields[2].name), "Zip");
  // The entry has moved to the front, so its old place must be empty; a leftover would be a second
  // Amount behind the gap.
  EXPECT_EQ(x->body.fields[kMaxFields - 1].name[0], 0);
}

// A definition read without a signature statement has none; a get and update of it must
// not follow the empty slot.
TEST_F(DDFRequestsTest, UpdatingADefinitionWithoutSignatureKeepsItUnset) {
  DefinitionNode* bare = nullptr;
  // The null signature is the point here: the slot stays empty, as after reading a text with no
  // signature statement.
  ASSERT_EQ(NewDefinitionNode(ddf_, PStr("Bare"), nullptr, &bare, 0), 0);
  InsertDefinitionNode(ddf_, bare);
  auto request = DefinitionRequest(kRequestGet, "Bare", "");
  ASSERT_EQ(HandleRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(request->body.signature, nullptr);
  // The request filled by the get is sent back as an update. The get has put Bare into the body,
  // so both names an update needs are there, and the null signature goes along.
  request->operation = kRequestUpdate;
  SetText(request->name, "Bare");
  EXPECT_EQ(HandleRecordDefinitionRequest(request.get(), 0), 0);
  ASSERT_NE(Find("Bare"), nullptr);
  EXPECT_EQ(Find("Bare")->body.signature, nullptr);
}

TEST_F(DDFRequestsTest, AFailedCreateLeavesTheDDFAsItWas) {
  auto request = DefinitionRequest(kRequestCreate, "New", "");
  test_.memory().FailAllocations(0);
  // The very first allocation fails, so the new definition never reaches the list and the flag
  // stays 0.
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 41);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));
  EXPECT_EQ(ddf_->dirty, 0);
}

// --- Definitions: delete ----------------------------------------------------------------------

TEST_F(DDFRequestsTest, DeleteRemovesTheDefinitionAndBringsTheDefaultBack) {
  auto request = DefinitionRequest(kRequestDelete, "x", "");
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default"}));
  EXPECT_EQ(ddf_->dirty, 1);

  // Submit needs a current name that exists. X has just been deleted, so without this the next
  // request would be ignored.
  SetCurrentDbDefName(PStr("Default"));
  auto deleteDefault = DefinitionRequest(kRequestDelete, "DEFAULT", "");
  EXPECT_EQ(SubmitRecordDefinitionRequest(deleteDefault.get(), 0), 0);
  // The DDF is never left without its default definition: once deleted, it is made again with the
  // default sub-records.
  ASSERT_EQ(Names(), (std::vector<std::string>{"Default"}));
  RecordDefinition* after = Find("Default");
  EXPECT_EQ(SlotNames(after->searchCriteria), (std::vector<std::string>{"Default Search"}));
  EXPECT_EQ(SlotNames(after->extractionRecords), (std::vector<std::string>{"Default Extract"}));
  EXPECT_EQ(SlotNames(after->styleRecords), (std::vector<std::string>{"Default Price"}));
}

TEST_F(DDFRequestsTest, DeletingAMissingDefinitionChangesNothingButTheDirtyFlag) {
  auto request = DefinitionRequest(kRequestDelete, "Missing", "");
  EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));
  // The flag is set by the delete itself, whether or not something was removed.
  EXPECT_EQ(ddf_->dirty, 1);
}

// --- Entries ---------------------------------------------------------------------------------

TEST_F(DDFRequestsTest, SubmitSelectsTheNamedDefinitionFirst) {
  // Cleared first, so a current definition seen afterwards can only come from the Submit call.
  SetCurrentRecordDefinition(nullptr);
  SetCurrentDbDefName(PStr("x"));
  auto request = SubRequest<SearchCriteriaRequest>(kRequestGet, "XS");
  EXPECT_EQ(SubmitSearchCriteriaRequest(request.get(), 0), 0);
  EXPECT_EQ(CurrentRecordDefinition(), Find("X"));
  EXPECT_EQ(request->result, 0);
  EXPECT_EQ(Text(request->body.name), "xs");
}

TEST_F(DDFRequestsTest, SubmitDoesNothingWhenTheCurrentNameFindsNoDefinition) {
  SetCurrentDbDefName(PStr("Nowhere"));
  // X is made current on purpose. Submit must replace it with null when the name is not found,
  // instead of working on the definition left from before.
  SetCurrentRecordDefinition(Find("X"));
  auto create = DefinitionRequest(kRequestCreate, "New", "X");
  EXPECT_EQ(SubmitRecordDefinitionRequest(create.get(), 0), 0);
  // Still 99: the request was not looked at, and the returned 0 alone does not say so.
  EXPECT_EQ(create->result, 99);
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
  auto sub = SubRequest<ExtractionRecordRequest>(kRequestUpdate, "new");
  EXPECT_EQ(SubmitExtractionRecordRequest(sub.get(), 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));
  EXPECT_EQ(ddf_->dirty, 0);
}

TEST_F(DDFRequestsTest, SubmitPassesAnIncomingErrorAndNeedsADDF) {
  auto create = DefinitionRequest(kRequestCreate, "New", "");
  // An incoming error is returned unchanged and the request stays untouched, so calls can be
  // chained.
  EXPECT_EQ(SubmitRecordDefinitionRequest(create.get(), 17), 17);
  EXPECT_EQ(create->result, 99);
  auto style = SubRequest<StyleRecordRequest>(kRequestUpdate, "s");
  EXPECT_EQ(SubmitStyleRecordRequest(style.get(), 8), 8);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));

  // With no DDF loaded both entries return 0 and do nothing, and so does Handle when it is called
  // directly. From here on ddf_ must not be used; TearDown disposes an already empty list.
  DisposeDDFs(0);
  EXPECT_EQ(SubmitRecordDefinitionRequest(create.get(), 0), 0);
  EXPECT_EQ(SubmitStyleRecordRequest(style.get(), 0), 0);
  EXPECT_EQ(create->result, 99);
  EXPECT_EQ(HandleStyleRecordRequest(style.get(), 0), 0);
  EXPECT_EQ(CurrentDDF(), nullptr);
}

TEST_F(DDFRequestsTest, OtherOperationCodesDoNothing) {
  for (std::uint16_t operation : {0, 5, 0xFFFF}) {
    auto request = DefinitionRequest(operation, "X", "X");
    EXPECT_EQ(SubmitRecordDefinitionRequest(request.get(), 0), 0);
    // An unknown operation still resets result from 99 to 0, so 0 does not prove that something
    // was done.
    EXPECT_EQ(request->result, 0);
    auto sub = SubRequest<ExtractionRecordRequest>(operation, "xe");
    EXPECT_EQ(SubmitExtractionRecordRequest(sub.get(), 0), 0);
    EXPECT_EQ(sub->result, 0);
  }
  EXPECT_EQ(ddf_->dirty, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "X"}));
}

// --- Sub-records --------------------------------------------------------------------------------

TEST_F(DDFRequestsTest, UpdatingPriceAsPRICEOverwritesAndRenamesIt) {
  RecordDefinition* x = SelectX();
  ExtractionRecord* price = nullptr;
  // Added directly and not through a request, so the test holds the record's address and can see
  // that the update keeps it.
  NewExtractionRecord(ddf_, PStr("Price"), &price, 0);
  InsertExtractionRecordInOrder(x, price);
  auto request = SubRequest<ExtractionRecordRequest>(kRequestUpdate, "PRICE");
  CToPStr(request->body.field, "Amount");
  EXPECT_EQ(HandleExtractionRecordRequest(request.get(), 0), 0);
  EXPECT_EQ(SlotNames(x->extractionRecords), (std::vector<std::string>{"PRICE", "xe"}));
  // The record is overwritten in place. Pointers to it stay valid, while its name takes the
  // spelling of the request.
  EXPECT_EQ(x->extractionRecords[0], price);
  EXPECT_EQ(Text(price->field), "Amount");
  EXPECT_EQ(ddf_->dirty, 1);
}

// Extraction records are sorted by name, so Alpha goes before xe. Search criteria and style
// records are appended, so there Alpha follows the record already present.
TEST_F(DDFRequestsTest, NewRecordsGoInNameOrderOrAfterTheOthers) {
  RecordDefinition* x = SelectX();
  auto er = SubRequest<ExtractionRecordRequest>(kRequestUpdate, "Alpha");
  EXPECT_EQ(HandleExtractionRecordRequest(er.get(), 0), 0);
  EXPECT_EQ(SlotNames(x->extractionRecords), (std::vector<std::string>{"Alpha", "xe"}));
  auto sc = SubRequest<SearchCriteriaRequest>(kRequestUpdate, "Alpha");
  EXPECT_EQ(HandleSearchCriteriaRequest(sc.get(), 0), 0);
  EXPECT_EQ(SlotNames(x->searchCriteria), (std::vector<std::string>{"xs", "Alpha"}));
  auto sr = SubRequest<StyleRecordRequest>(kRequestUpdate, "Alpha");
  EXPECT_EQ(HandleStyleRecordRequest(sr.get(), 0), 0);
  EXPECT_EQ(SlotNames(x->styleRecords), (std::vector<std::string>{"xr", "Alpha"}));
}

// A new extraction record takes its place by the name its body carries and then the name
// of the request.
TEST_F(DDFRequestsTest, ANewExtractionRecordIsPlacedByItsBodysName) {
  RecordDefinition* x = SelectX();
  auto request = SubRequest<ExtractionRecordRequest>(kRequestUpdate, "Alpha", "zz");
  EXPECT_EQ(HandleExtractionRecordRequest(request.get(), 0), 0);
  // The place is found while the record is still called zz, which sorts after xe. It is then
  // renamed without being moved, so the array can end up out of name order.
  EXPECT_EQ(SlotNames(x->extractionRecords), (std::vector<std::string>{"xe", "Alpha"}));
}

TEST_F(DDFRequestsTest, SubRecordGets) {
  RecordDefinition* x = SelectX();
  CToPStr(x->extractionRecords[0]->notes, "some notes");
  const struct {
    const char* name;
    std::int16_t result;
  } cases[] = {{"XE", 0}, {"", -1}, {"missing", -1}};
  for (const auto& c : cases) {
    auto request = SubRequest<ExtractionRecordRequest>(kRequestGet, c.name);
    EXPECT_EQ(HandleExtractionRecordRequest(request.get(), 0), 0);
    EXPECT_EQ(request->result, c.result) << c.name;
    if (c.result == 0) {
      // The body is a byte-for-byte copy of the record. The comparison is made only for a name
      // that was found, since otherwise there is no record to compare with.
      EXPECT_EQ(std::memcmp(&request->body, x->extractionRecords[0], sizeof(ExtractionRecord)), 0);
    }
    // The style request uses XR for each name that is not empty, even for missing, so its result
    // depends only on whether a name was given.
    auto style = SubRequest<StyleRecordRequest>(kRequestGet, c.name[0] ? "XR" : "");
    EXPECT_EQ(HandleStyleRecordRequest(style.get(), 0), 0);
    EXPECT_EQ(style->result, c.name[0] ? 0 : -1);
  }
  EXPECT_EQ(ddf_->dirty, 0);
}

TEST_F(DDFRequestsTest, DeleteClosesTheGapAndAlwaysMarksTheDDF) {
  RecordDefinition* x = SelectX();
  for (const char* name : {"a", "b"}) {
    auto add = SubRequest<ExtractionRecordRequest>(kRequestUpdate, name);
    HandleExtractionRecordRequest(add.get(), 0);
  }
  // The two additions have set the flag, so it is cleared to show that the delete sets it again.
  ddf_->dirty = 0;
  auto request = SubRequest<ExtractionRecordRequest>(kRequestDelete, "B");
  EXPECT_EQ(HandleExtractionRecordRequest(request.get(), 0), 0);
  EXPECT_EQ(SlotNames(x->extractionRecords), (std::vector<std::string>{"a", "xe"}));
  // The records a, b and xe become a and xe: the later one moves down and the freed last slot
  // turns null. Code that stops at the first null slot depends on this.
  EXPECT_EQ(x->extractionRecords[2], nullptr);
  EXPECT_EQ(ddf_->dirty, 1);

  ddf_->dirty = 0;
  auto missing = SubRequest<SearchCriteriaRequest>(kRequestDelete, "missing");
  EXPECT_EQ(HandleSearchCriteriaRequest(missing.get(), 0), 0);
  EXPECT_EQ(SlotNames(x->searchCriteria), (std::vector<std::string>{"xs"}));
  // As with definitions, a delete that finds nothing still marks the DDF.
  EXPECT_EQ(ddf_->dirty, 1);

  auto last = SubRequest<StyleRecordRequest>(kRequestDelete, "XR");
  EXPECT_EQ(HandleStyleRecordRequest(last.get(), 0), 0);
  EXPECT_EQ(x->styleRecords[0], nullptr);
}

TEST_F(DDFRequestsTest, FullArraysTakeNothingAndStillMarkTheDDF) {
  RecordDefinition* x = SelectX();
  // Starts at 1 because X already has the record xr; with s1 to s99 the array is full.
  for (int i = 1; i < kMaxStyleRecords; ++i) {
    auto add = SubRequest<StyleRecordRequest>(kRequestUpdate, "s" + std::to_string(i));
    ASSERT_EQ(HandleStyleRecordRequest(add.get(), 0), 0);
  }
  for (int i = 1; i < kMaxExtractionRecords; ++i) {
    ExtractionRecord* record = nullptr;
    NewExtractionRecord(ddf_, PStr("e" + std::to_string(i)), &record, 0);
    // The slots are filled directly, which skips the ordered insertion. Just the number of records
    // matters here, not their order.
    x->extractionRecords[i] = record;
  }
  ddf_->dirty = 0;
  auto style = SubRequest<StyleRecordRequest>(kRequestUpdate, "one more");
  EXPECT_EQ(HandleStyleRecordRequest(style.get(), 0), 0);
  // A full array is no error: the call returns 0, the count stays and the flag is set, so the
  // caller is not told that the record was dropped.
  EXPECT_EQ(CountStyleRecords(x), kMaxStyleRecords);
  EXPECT_EQ(ddf_->dirty, 1);
  ddf_->dirty = 0;
  auto er = SubRequest<ExtractionRecordRequest>(kRequestUpdate, "one more");
  EXPECT_EQ(HandleExtractionRecordRequest(er.get(), 0), 0);
  EXPECT_EQ(CountExtractionRecords(x), kMaxExtractionRecords);
  EXPECT_EQ(ddf_->dirty, 1);
  // An existing record is still overwritten.
  auto existing = SubRequest<StyleRecordRequest>(kRequestUpdate, "S99");
  // Marks the body, so the check can tell an overwritten record from one that was merely found.
  existing->body.checkPrice = 1;
  EXPECT_EQ(HandleStyleRecordRequest(existing.get(), 0), 0);
  StyleRecord* found = nullptr;
  FindStyleRecord(x, PStr("s99"), &found, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Text(found->name), "S99");
  EXPECT_EQ(found->checkPrice, 1);
}

TEST_F(DDFRequestsTest, AFailedAdditionGivesItsErrorAndLeavesTheDDFClean) {
  SelectX();
  auto sc = SubRequest<SearchCriteriaRequest>(kRequestUpdate, "new");
  auto er = SubRequest<ExtractionRecordRequest>(kRequestUpdate, "new");
  auto sr = SubRequest<StyleRecordRequest>(kRequestUpdate, "new");
  test_.memory().FailAllocations(0);
  // Each kind of record has its own error code: 43 for search criteria, 44 for extraction records
  // and 98 for style records.
  EXPECT_EQ(HandleSearchCriteriaRequest(sc.get(), 0), 43);
  EXPECT_EQ(HandleExtractionRecordRequest(er.get(), 0), 44);
  EXPECT_EQ(HandleStyleRecordRequest(sr.get(), 0), 98);
  test_.memory().FailAllocations(std::nullopt);
  // A failed addition leaves the flag at 0, unlike one turned away by a full array.
  EXPECT_EQ(ddf_->dirty, 0);
}

TEST_F(DDFRequestsTest, WithoutACurrentDefinitionAnUpdateOnlyMarksTheDDF) {
  SetCurrentRecordDefinition(nullptr);
  auto request = SubRequest<SearchCriteriaRequest>(kRequestUpdate, "new");
  EXPECT_EQ(HandleSearchCriteriaRequest(request.get(), 0), 0);
  // Nothing is added to a definition, yet the flag is set: marking does not depend on having a
  // place to store the record.
  EXPECT_EQ(ddf_->dirty, 1);
  EXPECT_EQ(SlotNames(Find("X")->searchCriteria), (std::vector<std::string>{"xs"}));
  auto get = SubRequest<SearchCriteriaRequest>(kRequestGet, "xs");
  EXPECT_EQ(HandleSearchCriteriaRequest(get.get(), 0), 0);
  // The result is 0 here, not the -1 given for an unknown name when a definition is current, so
  // callers should select a definition before they trust it.
  EXPECT_EQ(get->result, 0);
  ExtractionRecord body{};
  // The function behind the request behaves the same when called directly: it returns 0 and X
  // keeps its single record.
  EXPECT_EQ(UpdateExtractionRecord(PStr("e"), &body, 0), 0);
  EXPECT_EQ(SlotNames(Find("X")->extractionRecords), (std::vector<std::string>{"xe"}));
}

}  // namespace
