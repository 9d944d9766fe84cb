/*
 * Tests script property access from the request down to a provider and back. GetScriptProperty and
 * PutScriptProperty look up the provider class registered for the script object's type and the
 * property, and return an error code, the values and the script errors recorded on the way.
 * FakeProvider stores lists in a global map, so a get finds what a put stored whichever provider
 * object serves it, and FailingProvider stands for a failed command. One fixture defines the
 * provider classes in code, the other has a plug-in's JSON resources declare them.
 */
#include "host/script/script_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/command/command_processor.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/object/iplugin.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kTestPlugin{0x7E6100};
// Class, implementation and plug-in IDs do not clash when their numbers are equal: 0x7E6101 is
// both the failing provider's class and the fake provider's implementation.
constexpr ClassID kFakeProviderBoss{0x7E6100};
constexpr ClassID kFailingProviderBoss{0x7E6101};
constexpr ImplementationID kFakeProviderImpl{0x7E6101};
constexpr ImplementationID kFailingProviderImpl{0x7E6102};
// The fake's own property, and one it leaves to the host's default access.
constexpr ScriptID kValue{FourCharCode("FkVa")};
constexpr ScriptID kOther{FourCharCode("FkOt")};

// What the fake provider keeps, by the UID of the object a script object names.
std::map<std::uint32_t, ScriptListData> gValues;

ScriptData Text(const char* text) {
  return ScriptData(PMString(text));
}

// Keeps a list of strings for the object, as a provider of a real property would.
class FakeProvider : public CScriptProvider {
 public:
  explicit FakeProvider(IPMUnknown* boss) : CScriptProvider(boss) {}

  // Serves get and put. A put examines the whole new list before it assigns anything, so a refused
  // value leaves the stored one as it was.
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request,
                           IScript* object) override {
    if (property != kValue) return CScriptProvider::AccessProperty(property, request, object);
    const UIDRef ref = object->GetObjectRef();
    // A reference without a database names no object. It is refused before the map is touched,
    // since the subscript below would add an entry for its UID.
    if (!ref.GetDataBase()) return kFailure;
    // An object met for the first time gets an empty list here. Empty can stand for "nothing
    // stored" because a put of an empty list is refused below.
    ScriptListData& stored = gValues[ref.GetUID().Get()];
    if (request->IsPropertyGet()) {
      if (!stored.empty()) request->AppendReturnData(property, ScriptData(stored));
      return kSuccess;
    }
    ScriptData value;
    // A request without a value ends here with the error of the extraction, and no script error is
    // recorded, unlike the refusals further down.
    if (ErrorCode error = request->ExtractRequestData(property, value); error != kSuccess)
      return error;
    // Nothing as a value means "leave it as it is": the put succeeds and does not clear the stored
    // list.
    if (ScriptUtils::IsNothing(value)) return kSuccess;
    ScriptListData list;
    if (value.GetList(list) != kSuccess)
      return ScriptErrorUtils::SetWrongValueTypeError(request, property);
    if (list.empty()) return ScriptErrorUtils::SetMissingValueError(request, property);
    // The items are checked one by one: in {"1", {}} the first passes, the second is a list and
    // not a string, and the put is refused as a whole.
    for (const ScriptData& item : list) {
      PMString text;
      if (item.GetPMString(text) != kSuccess)
        return ScriptErrorUtils::SetWrongValueTypeError(request, property);
    }
    stored = list;
    return kSuccess;
  }
};

// Fails as a provider whose command failed does.
class FailingProvider : public CScriptProvider {
 public:
  explicit FailingProvider(IPMUnknown* boss) : CScriptProvider(boss) {}
  // The failure is left in the global error code as well as returned; the tests look at what
  // becomes of that code outside and inside a command sequence.
  ErrorCode AccessProperty(ScriptID, IScriptRequestData*, IScript*) override {
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    return kFailure;
  }
};

// Makes the two implementations known to the registry. Which class carries them is settled
// elsewhere, by Define in ScriptManagerTest and by the JSON text in ScriptProviderResourcesTest.
void RegisterProviders(ImplementationRegistry& registry) {
  registry.Register(kTestPlugin, kFakeProviderImpl, &CreateImplementationOf<FakeProvider>,
                    &DestroyImplementationOf<FakeProvider>, &SizeOfImplementation<FakeProvider>);
  registry.Register(kTestPlugin, kFailingProviderImpl, &CreateImplementationOf<FailingProvider>,
                    &DestroyImplementationOf<FailingProvider>,
                    &SizeOfImplementation<FailingProvider>);
}

class ScriptManagerTest : public ::testing::Test {
 protected:
  ScriptManagerTest() : doc_(1) {
    // The map outlives a test, and a new document may give out the same UIDs again, so values left
    // by an earlier test have to go first.
    gValues.clear();
    RegisterProviders(session().Registry());
    session().Classes().Define(ClassDefinition{kFakeProviderBoss,
                                               kInvalidClass,
                                               "kFakeProviderBoss",
                                               {{IID_ISCRIPTPROVIDER, kFakeProviderImpl}}});
    session().Classes().Define(ClassDefinition{kFailingProviderBoss,
                                               kInvalidClass,
                                               "kFailingProviderBoss",
                                               {{IID_ISCRIPTPROVIDER, kFailingProviderImpl}}});
    // A page item stands in for the table a table script object names.
    table_ = doc_.AddFrame(PMRect(0, 0, 100, 100));
    script_.reset(host::CreateScriptObject(kTableScriptObject, table_));
  }
  host::Session& session() { return test_.session(); }
  // Registers for the pair of object type and property. The tests call this themselves, so one
  // that leaves it out sees the host without a provider.
  void Register(ScriptID property, ClassID provider) {
    session().Scripts().AddProvider(kTableScriptObject, property, provider);
  }

  // Declared first, so that the session exists when doc_ is built and is destroyed after the
  // document and the script object.
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef table_;
  InterfacePtr<IScript> script_;
};

TEST_F(ScriptManagerTest, AScriptObjectNamesItsObjectAndAGetAnswersWhatAPutStored) {
  ASSERT_TRUE(script_);
  EXPECT_EQ(script_->GetObjectType(), kTableScriptObject);
  EXPECT_EQ(script_->GetObjectRef(), table_);
  Register(kValue, kFakeProviderBoss);

  host::ScriptResult got = host::GetScriptProperty(script_, kValue);
  EXPECT_EQ(got.error, kSuccess);
  EXPECT_TRUE(got.results.empty()) << "nothing stored: success with no value";

  const ScriptData pair(ScriptListData{Text("42"), Text("01ABFF")});
  host::ScriptResult put = host::PutScriptProperty(script_, kValue, pair);
  EXPECT_EQ(put.error, kSuccess);
  EXPECT_TRUE(put.results.empty());
  EXPECT_TRUE(put.errors.empty());
  got = host::GetScriptProperty(script_, kValue);
  EXPECT_EQ(got.error, kSuccess);
  // The answer is one value that is itself a list, {{"42", "01ABFF"}}, and not the two strings
  // side by side.
  EXPECT_EQ(got.results, ScriptListData{pair});

  // A script object that names nothing reaches the provider, which refuses it.
  InterfacePtr<IScript> nothing(host::CreateScriptObject(kTableScriptObject, UIDRef()));
  EXPECT_EQ(host::GetScriptProperty(nothing, kValue).error, kFailure);
}

TEST_F(ScriptManagerTest, AValueOfTheWrongKindIsRecordedAsAScriptErrorAndChangesNothing) {
  Register(kValue, kFakeProviderBoss);
  // Stored beforehand, so that after each case a get can show that the put changed nothing.
  const ScriptData kept(ScriptListData{Text("kept")});
  ASSERT_EQ(host::PutScriptProperty(script_, kValue, kept).error, kSuccess);

  struct Case {
    const char* name;
    std::optional<ScriptData> value;
    ErrorCode error;
    bool recorded;  // through the script-error utilities
  };
  // ScriptData() is a value of the kind nothing, while std::nullopt makes a request that carries
  // no value; the first succeeds, the second is an error.
  const Case cases[] = {
      {"nothing: no change", ScriptData(), kSuccess, false},
      {"no value in the request", std::nullopt, kScriptMissingValueError, false},
      {"a string, not a list", Text("42"), kScriptWrongValueTypeError, true},
      {"an empty list", ScriptData(ScriptListData{}), kScriptMissingValueError, true},
      {"a list in the list", ScriptData(ScriptListData{Text("1"), ScriptData(ScriptListData{})}),
       kScriptWrongValueTypeError, true},
      {"nothing in the list", ScriptData(ScriptListData{ScriptData()}), kScriptWrongValueTypeError,
       true},
  };
  for (const Case& c : cases) {
    const host::ScriptResult result = host::PutScriptProperty(script_, kValue, c.value);
    EXPECT_EQ(result.error, c.error) << c.name;
    if (c.recorded) {
      // Stops the test on another count, because the first element is read next.
      ASSERT_EQ(result.errors.size(), 1u) << c.name;
      EXPECT_EQ(result.errors[0].code, c.error) << c.name;
      EXPECT_EQ(result.errors[0].property, kValue) << c.name;
      EXPECT_NE(result.errors[0].text.GetUtf8String().find("'FkVa'"), std::string::npos);
    } else {
      EXPECT_TRUE(result.errors.empty()) << c.name;
    }
    EXPECT_EQ(host::GetScriptProperty(script_, kValue).results, ScriptListData{kept}) << c.name;
  }
}

TEST_F(ScriptManagerTest, PropertiesWithoutTheirProviderGetTheHostsDefault) {
  Register(kValue, kFakeProviderBoss);
  // Requests for kOther do reach FakeProvider, which hands them on to
  // CScriptProvider::AccessProperty, so the error expected below is the base class's answer.
  Register(kOther, kFakeProviderBoss);
  // Registered, but left by the provider to the host's default access.
  EXPECT_EQ(host::GetScriptProperty(script_, kOther).error, kScriptPropertyNotSupportedError);
  // Registered for no provider at all, or for another kind of object.
  EXPECT_EQ(host::GetScriptProperty(script_, ScriptID{FourCharCode("none")}).error,
            kScriptPropertyNotSupportedError);
  // The same page item under another object type finds no provider, although kValue is registered
  // for tables: the type is part of the key.
  InterfacePtr<IScript> other(host::CreateScriptObject(ScriptID{FourCharCode("xxxx")}, table_));
  EXPECT_EQ(host::PutScriptProperty(other, kValue, Text("x")).error,
            kScriptPropertyNotSupportedError);
  // A null script object is a plain failure, not an unsupported property.
  EXPECT_EQ(host::GetScriptProperty(nullptr, kValue).error, kFailure);

  InterfacePtr<IScriptProvider> provider(CreateObject2<IScriptProvider>(kFakeProviderBoss));
  // FakeProvider does not override HandleMethod, so this is the base class's answer; it needs no
  // request to give it.
  EXPECT_EQ(provider->HandleMethod(kValue, nullptr, script_), kScriptMethodNotSupportedError);

  // A provider that cannot be made fails the request.
  session().SetCreateObjectFails(kFakeProviderBoss, true);
  EXPECT_EQ(host::GetScriptProperty(script_, kValue).error, kFailure);
}

TEST_F(ScriptManagerTest, ALaterRegistrationWinsAndAFailureGoesToTheScriptNotToAnAlert) {
  Register(kValue, kFakeProviderBoss);
  Register(kValue, kFailingProviderBoss);
  EXPECT_EQ(session().Scripts().FindProvider(kTableScriptObject, kValue), kFailingProviderBoss);
  // Taken before the request, so that the comparison below sees just the alerts this request would
  // add.
  const std::int32_t alerts = session().Commands().FailureAlertCount();
  EXPECT_EQ(host::GetScriptProperty(script_, kValue).error, kFailure);
  // FailingProvider set this code to kFailure; outside a sequence the host has cleared it by the
  // time the call returns.
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(session().Commands().FailureAlertCount(), alerts);

  // Inside a sequence the code stays for the sequence to judge.
  {
    CmdUtils::SequenceContext sequence;
    host::GetScriptProperty(script_, kValue);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
  }
  // The failure provoked above is cleared before the fixture takes down its document.
  test_.session().Commands().SetGlobalErrorCode(kSuccess);
}

// A plug-in linked into the test whose resources lie in a folder of drive C:.
class FakePlugIn : public IPlugIn {
 public:
  bool CanLoad() override { return true; }
  bool IsCompatible() override { return true; }
  bool CanUnload() override { return true; }
  bool HasResources() override { return true; }
  void Terminate() override {}
  PluginID GetPluginID() const override { return id_; }
  void SetPluginID(PluginID id) override { id_ = id; }
  const IDFile& GetResourceFile() const override { return file_; }
  // The providers are registered under kTestPlugin whatever ID is passed; its number equals the
  // pluginID in the JSON text.
  void RegisterFactories(PluginID) override {
    RegisterProviders(host::Session::Current()->Registry());
  }

 private:
  PluginID id_;
  // Drive C: maps to the test session's user folder, so the resources that belong to this path are
  // in plug/resources/plugin.json there.
  IDFile file_ = IDFile::FromUtf8("C:\\plug\\Fake.pln");
};

// Puts the class ID into the text as the scriptProviders entry. 0x7E6102 carries the fake
// provider's implementation, 0x7E6103 has no interfaces, so the argument decides whether the
// plug-in can load. The codes "tabl" and "FkVa" match kTableScriptObject and kValue.
std::string Resources(const char* providerClass) {
  return std::string(R"({
    "name": "Fake", "pluginID": "0x7E6100",
    "classes": [
      {"name": "kResourceProviderBoss", "id": "0x7E6102",
       "interfaces": [{"iid": "0x00FF1502", "impl": "0x7E6101"}]},
      {"name": "kNoProviderBoss", "id": "0x7E6103", "interfaces": []}
    ],
    "scriptProviders": [{"class": ")") +
         providerClass + R"(", "object": "tabl", "property": "FkVa"}]
  })";
}

class ScriptProviderResourcesTest : public ::testing::Test {
 protected:
  // Has to run before Attach, which looks for the file under the plug-in's path.
  void WriteResources(const std::string& json) {
    const std::filesystem::path folder = test_.userFolder() + "/plug/resources";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "plugin.json") << json;
  }
  bool Attach(std::string& error) { return test_.session().PlugIns().Attach(&plugIn_, error); }

  // Declared before the session so that it is destroyed after it, as the session is handed a
  // pointer to it.
  FakePlugIn plugIn_;
  host::testing::TestSession test_;
};

TEST_F(ScriptProviderResourcesTest, APlugInsResourcesRegisterItsProviderForAProperty) {
  gValues.clear();
  WriteResources(Resources("0x7E6102"));
  std::string error;
  ASSERT_TRUE(Attach(error)) << error;
  EXPECT_EQ(test_.session().Scripts().FindProvider(kTableScriptObject, kValue), ClassID{0x7E6102});

  host::testing::DocumentBuilder doc;
  // The workspace serves as the object because FakeProvider asks for no more than a database and a
  // UID.
  InterfacePtr<IScript> table(host::CreateScriptObject(kTableScriptObject, doc.Workspace()));
  const ScriptData value(ScriptListData{Text("a")});
  EXPECT_EQ(host::PutScriptProperty(table, kValue, value).error, kSuccess);
  EXPECT_EQ(host::GetScriptProperty(table, kValue).results, ScriptListData{value});
}

TEST_F(ScriptProviderResourcesTest, AProviderClassWithoutAScriptProviderFailsTheLoad) {
  WriteResources(Resources("0x7E6103"));
  std::string error;
  EXPECT_FALSE(Attach(error));
  EXPECT_NE(error.find("'FkVa'"), std::string::npos) << error;
}

}  // namespace
