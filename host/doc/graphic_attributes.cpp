/*
 * Keeps the fill, stroke and printing attributes of items and the swatches of a document, with the
 * commands and utilities that change them. A fill or stroke change travels as small attribute
 * objects: SnpGraphicHelper gets them from the utilities, gathers them in the list of one pending
 * command, and processes that command in ApplyAttributes. The command offers the objects to each
 * item's ApplyAttribute, which picks the field by the object's class. The non-printing flag has a
 * command of its own. Swatches are reached from a database through its root document and that
 * document's workspace, and attributes refer to them by UID.
 */
#include "host/doc/graphic_attributes.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/model_persist.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/utils.h"

namespace host {
namespace {

class GraphicAttributesImpl : public ModelPersist<IGraphicAttributes, GraphicAttributes> {
 public:
  explicit GraphicAttributesImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  // The answer refers to the live record, so a caller that needs the old values after a Set has to
  // copy them first, as SetNonPrintCmd does.
  const GraphicAttributes& Get() const override { return state_; }
  void Set(const GraphicAttributes& attributes) override {
    Modify([&attributes](GraphicAttributes& state) { state = attributes; });
  }
  // The six attribute classes share one interface, so a value alone does not say what it is for;
  // the class ID does. A kFillTintAttrBoss object with the number 50 sets fillTint to 50 and
  // leaves the other fields as they were. An object without the interface, or of another class,
  // answers false before anything is stored.
  bool ApplyAttribute(const IPMUnknown* attribute) override {
    InterfacePtr<IGraphicAttribute> value(attribute, IID_IGRAPHICATTRIBUTE);
    if (!value) return false;
    // The change is made on a copy, because writing to state_ here would bypass Modify and with it
    // the transaction.
    GraphicAttributes next = state_;
    const ClassID kind = ::GetClass(attribute);
    if (kind == kFillColorAttrBoss) {
      next.fillColor = value->GetSwatch();
    } else if (kind == kFillTintAttrBoss) {
      next.fillTint = value->GetNumber();
    } else if (kind == kStrokeColorAttrBoss) {
      next.strokeColor = value->GetSwatch();
    } else if (kind == kStrokeTintAttrBoss) {
      next.strokeTint = value->GetNumber();
    } else if (kind == kStrokeWeightAttrBoss) {
      next.strokeWeight = value->GetNumber();
    } else if (kind == kStrokeTypeAttrBoss) {
      next.strokeType = value->GetType();
    } else {
      return false;
    }
    Set(next);
    return true;
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("fillColor");
    writer.Uint(state_.fillColor.Get());
    writer.Key("fillTint");
    WriteReal(writer, state_.fillTint);
    writer.Key("strokeColor");
    writer.Uint(state_.strokeColor.Get());
    writer.Key("strokeTint");
    WriteReal(writer, state_.strokeTint);
    writer.Key("strokeWeight");
    WriteReal(writer, state_.strokeWeight);
    writer.Key("strokeType");
    // The class ID is written as a hex string, not as a number, so ReadJson has to fetch a string
    // and parse it back.
    writer.String(HexId(state_.strokeType.Get()));
    writer.Key("nonPrinting");
    writer.Bool(state_.nonPrinting);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMString type;
    std::uint32_t typeID = 0;
    // The stroke type goes to a local string first, since it needs a second step that can fail by
    // itself; the other members are read straight into state_.
    if (!ReadUID(value, "fillColor", state_.fillColor, error) ||
        !ReadReal(value, "fillTint", state_.fillTint, error) ||
        !ReadUID(value, "strokeColor", state_.strokeColor, error) ||
        !ReadReal(value, "strokeTint", state_.strokeTint, error) ||
        !ReadReal(value, "strokeWeight", state_.strokeWeight, error) ||
        !ReadString(value, "strokeType", type, error) ||
        !ReadBool(value, "nonPrinting", state_.nonPrinting, error))
      return false;
    // A string that is present but does not parse as an ID is refused as well, and strokeType then
    // keeps its value.
    if (!ParseHexId(type.GetUtf8String(), typeID)) {
      error = "\"strokeType\" is no class ID";
      return false;
    }
    state_.strokeType = ClassID(typeID);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(GraphicAttributesImpl, kGraphicAttributesImpl);

// Carries the value of one attribute in one of three independent slots. The object's class decides
// which slot counts: the swatch for the two colours, the number for the tints and the weight, the
// type for the stroke type. ApplyAttribute ignores a value put in another slot. The setters are
// plain assignments without a transaction, as the object only transports a value to the record
// that stores it.
class GraphicAttributeImpl : public CPMUnknown<IGraphicAttribute> {
 public:
  explicit GraphicAttributeImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  UID GetSwatch() const override { return swatch_; }
  void SetSwatch(UID swatch) override { swatch_ = swatch; }
  PMReal GetNumber() const override { return number_; }
  void SetNumber(PMReal value) override { number_ = value; }
  ClassID GetType() const override { return type_; }
  void SetType(ClassID type) override { type_ = type; }

 private:
  UID swatch_;
  PMReal number_;
  ClassID type_;
};
HOST_REGISTER_IMPLEMENTATION(GraphicAttributeImpl, kGraphicAttributeImpl);

class GraphicAttributeListImpl : public CPMUnknown<IGraphicAttributeList> {
 public:
  explicit GraphicAttributeListImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void AddAttribute(IPMUnknown* attribute) override {
    if (!attribute) return;
    // InterfacePtr takes over a reference from a raw pointer without adding one, so the list adds
    // its own first. Without this the caller's reference would be released a second time when the
    // list goes away.
    attribute->AddRef();
    attributes_.emplace_back(attribute);
  }
  std::int32_t GetAttributeCount() const override {
    return static_cast<std::int32_t>(attributes_.size());
  }
  // The pointer is borrowed from the list, with no reference added. With two attributes the valid
  // indexes are 0 and 1; -1 and 2 give null.
  IPMUnknown* GetAttribute(std::int32_t index) const override {
    return index >= 0 && index < GetAttributeCount() ? attributes_[index].get() : nullptr;
  }

 private:
  std::vector<InterfacePtr<IPMUnknown>> attributes_;
};
HOST_REGISTER_IMPLEMENTATION(GraphicAttributeListImpl, kGraphicAttributeListImpl);

// An item without graphic attributes, or an object in the list that is no graphic
// attribute, fails the command, which then changes nothing.
class ApplyGraphicAttributesCmd : public Command {
 public:
  explicit ApplyGraphicAttributesCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IGraphicAttributeList> list(this, IID_IGRAPHICATTRIBUTELIST);
    std::vector<InterfacePtr<IGraphicAttributes>> items;
    // Fetching the interfaces for the whole item list first finds an item without attributes
    // before any item is changed.
    if (!list || !InstantiateEach(GetItemList(), items)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (const auto& item : items) {
      // Attributes are applied in the order they were added, so the later of two of the same kind
      // wins: stroke weights 1 and then 2 leave 2.
      for (std::int32_t i = 0; i < list->GetAttributeCount(); ++i) {
        if (!item->ApplyAttribute(list->GetAttribute(i))) {
          // Attributes applied before this point are already stored and the loop does not take
          // them back; that the command changes nothing rests on the failure code set here.
          ErrorUtils::PMSetGlobalErrorCode(kFailure);
          return;
        }
      }
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(ApplyGraphicAttributesCmd, kApplyGraphicAttributesCmdImpl);

class SwatchListImpl : public UIDListModel<ISwatchList> {
 public:
  explicit SwatchListImpl(IPMUnknown* boss) : UIDListModel(boss, "swatches") {}

  const std::vector<UID>& GetSwatches() const override { return state_; }
  // Instantiates the swatches one after another to compare their names, so the cost grows with the
  // list and the first match wins. A UID that yields no swatch info is passed over. An object
  // without a database and a name that is not found both give kInvalidUID.
  UID FindSwatch(const PMString& name) const override {
    IDataBase* database = GetDataBase();
    if (!database) return kInvalidUID;
    for (UID swatch : state_) {
      InterfacePtr<ISwatchInfo> info = InstantiateUID<ISwatchInfo>(UIDRef(database, swatch));
      if (info && info->GetName() == name) return swatch;
    }
    return kInvalidUID;
  }
  void AddSwatch(UID swatch) override { InsertAt(swatch, -1); }
};
HOST_REGISTER_IMPLEMENTATION(SwatchListImpl, kSwatchListImpl);

class SwatchInfoImpl : public NameModel<ISwatchInfo> {
 public:
  explicit SwatchInfoImpl(IPMUnknown* boss) : NameModel(boss) {}
};
HOST_REGISTER_IMPLEMENTATION(SwatchInfoImpl, kSwatchInfoImpl);

// Both ends count: 0 and 100 pass, -1 and 100.5 do not. NaN is refused too, since comparisons with
// it are false.
bool IsPercent(PMReal value) {
  return value.Value() >= 0 && value.Value() <= 100;
}

// {"model": "none" | "process" | "registration", "cmyk": [c, m, y, k]}.
class SwatchColorImpl : public ModelPersist<ISwatchColor, SwatchColor> {
 public:
  explicit SwatchColorImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  const SwatchColor& GetColor() const override { return state_; }
  void SetColor(const SwatchColor& color) override {
    Modify([&color](SwatchColor& state) { state = color; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("model");
    // The model serves as the index into kModelNames, so a model added to the enum needs a name in
    // the table before it can be written.
    const std::string_view name = kModelNames[state_.model];
    writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Key("cmyk");
    writer.StartArray();
    for (PMReal value : state_.cmyk) WriteReal(writer, value);
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMString model;
    if (!ReadString(value, "model", model, error) ||
        !ReadReals(value, "cmyk", state_.cmyk.size(), state_.cmyk.data(), error))
      return false;
    // The position of the name gives the model, the reverse of WriteJson: "process" stands at
    // index 1 and becomes the model with value 1. The comparison is exact, so "Process" is
    // refused.
    const auto known = std::find(std::begin(kModelNames), std::end(kModelNames),
                                 std::string_view(model.GetUtf8String()));
    if (known == std::end(kModelNames)) {
      error = "\"model\" is no colour model";
      return false;
    }
    state_.model = static_cast<SwatchColor::Model>(known - std::begin(kModelNames));
    // The limit is the one CreateProcessCMYKSwatch applies, so reading cannot bring in a component
    // that creating a swatch would refuse.
    if (!std::all_of(state_.cmyk.begin(), state_.cmyk.end(), IsPercent)) {
      error = "\"cmyk\" holds a value outside 0 to 100";
      return false;
    }
    return true;
  }

 private:
  // The order must follow SwatchColor::Model, because writing and reading both convert by index.
  // Swapping two names would give swatches already stored under them the wrong model.
  static constexpr std::string_view kModelNames[] = {"none", "process", "registration"};
};
HOST_REGISTER_IMPLEMENTATION(SwatchColorImpl, kSwatchColorImpl);

class GraphicAttributeUtilsImpl : public CPMUnknown<IGraphicAttributeUtils> {
 public:
  explicit GraphicAttributeUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  IPMUnknown* CreateFillColorAttribute(UID swatch) const override {
    return Make(kFillColorAttrBoss, [swatch](IGraphicAttribute* a) { a->SetSwatch(swatch); });
  }
  IPMUnknown* CreateFillTintAttribute(PMReal percent) const override {
    return Make(kFillTintAttrBoss, [percent](IGraphicAttribute* a) { a->SetNumber(percent); });
  }
  IPMUnknown* CreateStrokeColorAttribute(UID swatch) const override {
    return Make(kStrokeColorAttrBoss, [swatch](IGraphicAttribute* a) { a->SetSwatch(swatch); });
  }
  IPMUnknown* CreateStrokeTintAttribute(PMReal percent) const override {
    return Make(kStrokeTintAttrBoss, [percent](IGraphicAttribute* a) { a->SetNumber(percent); });
  }
  IPMUnknown* CreateStrokeWeightAttribute(PMReal points) const override {
    return Make(kStrokeWeightAttrBoss, [points](IGraphicAttribute* a) { a->SetNumber(points); });
  }
  IPMUnknown* CreateStrokeTypeAttribute(ClassID type) const override {
    return Make(kStrokeTypeAttrBoss, [type](IGraphicAttribute* a) { a->SetType(type); });
  }
  // The command comes back filled but not processed, and its reference passes to the caller. The
  // wanted flag travels as 1 or 0 in IBoolData, where SetNonPrintCmd reads it.
  ICommand* CreateNonPrintCommand(bool nonPrinting, const UIDList& items, bool applyToItems,
                                  bool setDefaults) const override {
    ICommand* command = CmdUtils::CreateCommand(kSetNonPrintCmdBoss);
    if (!command) return nullptr;
    InterfacePtr<IBoolData>(command, IID_IBOOLDATA)->Set(nonPrinting ? 1 : 0);
    InterfacePtr<IIntData>(command, IID_IINTDATA)
        ->Set((applyToItems ? kNonPrintApplyToItems : 0) |
              (setDefaults ? kNonPrintSetDefaults : 0));
    command->SetItemList(items);
    return command;
  }
  ICommand* CreateClippingPathUseCommand(std::int32_t on, const UIDRef& graphic) const override {
    ICommand* command = CmdUtils::CreateCommand(kSetClippingPathUseCmdBoss);
    InterfacePtr<IIntData> data(command, IID_IINTDATA);
    // One test covers two cases, as a null command yields no interface either: no command was
    // made, or it carries no integer data. In the second case the reference is still held here and
    // has to be released before answering null.
    if (!data) {
      if (command) command->Release();
      return nullptr;
    }
    data->Set(on);
    command->SetItemList(UIDList(graphic));
    return command;
  }

 private:
  // Creates the object, lets fill set the slot its kind uses, and passes the reference on to the
  // caller. When creation fails, fill is not run and the answer is null. The static_cast relies on
  // CreateObject being asked for this same interface, so the two must be changed together.
  template <class Fill>
  static IPMUnknown* Make(ClassID attributeClass, Fill&& fill) {
    auto* attribute =
        static_cast<IGraphicAttribute*>(::CreateObject(attributeClass, IID_IGRAPHICATTRIBUTE));
    if (attribute) fill(attribute);
    return attribute;
  }
};
HOST_REGISTER_IMPLEMENTATION(GraphicAttributeUtilsImpl, kGraphicAttributeUtilsImpl);

// Items without graphic attributes fail the command, which changes nothing then.
class SetNonPrintCmd : public Command {
 public:
  explicit SetNonPrintCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
    std::vector<InterfacePtr<IGraphicAttributes>> items;
    // The attribute records are collected before the first change, so an item that has none stops
    // the command early.
    if (!data || !InstantiateEach(GetItemList(), items)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (const auto& item : items) {
      // Set replaces the whole record, so the current one is copied and only its flag altered;
      // starting from an empty record would wipe the item's fill and stroke.
      GraphicAttributes attributes = item->Get();
      attributes.nonPrinting = data->Get() != 0;
      item->Set(attributes);
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(SetNonPrintCmd, kSetNonPrintCmdImpl);

class SwatchUtilsImpl : public CPMUnknown<ISwatchUtils> {
 public:
  explicit SwatchUtilsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  UID GetSwatchUID(const PMString& name, IDataBase* database) const override {
    InterfacePtr<ISwatchList> swatches = SwatchesOf(database);
    return swatches ? swatches->FindSwatch(name) : kInvalidUID;
  }
  // Answers kInvalidUID and creates nothing when the database has no swatch list, the name is
  // empty or already taken, or a component lies outside 0 to 100. With the components 100, 0, 0
  // and 101 the black value stops it before a UID is made.
  UID CreateProcessCMYKSwatch(const PMString& name, PMReal cyan, PMReal magenta, PMReal yellow,
                              PMReal black, IDataBase* database) const override {
    const SwatchColor color{SwatchColor::kProcess, {cyan, magenta, yellow, black}};
    InterfacePtr<ISwatchList> swatches = SwatchesOf(database);
    if (!swatches || name.IsEmpty() || swatches->FindSwatch(name) != kInvalidUID ||
        !std::all_of(color.cmyk.begin(), color.cmyk.end(), IsPercent))
      return kInvalidUID;
    // One transaction spans the new object, its name, its colour and its place in the list. It
    // opens after the checks, so refused input does not start one.
    DatabaseTransaction transaction(database);
    const UID uid = database->NewUID(kSwatchBoss);
    InterfacePtr<ISwatchInfo> info = InstantiateUID<ISwatchInfo>(UIDRef(database, uid));
    InterfacePtr<ISwatchColor> swatchColor = InstantiateUID<ISwatchColor>(UIDRef(database, uid));
    if (!info || !swatchColor) return kInvalidUID;
    // The parameter is const, so a copy is marked. A swatch name is document data and must not be
    // treated as a key for translation.
    PMString held = name;
    held.SetTranslatable(false);
    info->SetName(held);
    swatchColor->SetColor(color);
    // The swatch is listed last, once its name and colour are set, so a search through the list
    // does not meet a half-made one.
    swatches->AddSwatch(uid);
    return uid;
  }

 private:
  // The path leads from the database's root object, through its IDocument interface, to the
  // document's workspace, which carries the list. A null database or a root that is not a document
  // gives an empty pointer, which both callers test before using it.
  static InterfacePtr<ISwatchList> SwatchesOf(IDataBase* database) {
    if (!database) return InterfacePtr<ISwatchList>();
    InterfacePtr<IDocument> document =
        InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
    if (!document) return InterfacePtr<ISwatchList>();
    return InstantiateUID<ISwatchList>(document->GetDocWorkSpace());
  }
};
HOST_REGISTER_IMPLEMENTATION(SwatchUtilsImpl, kSwatchUtilsImpl);

void DefineGraphicAttributeClasses(ClassTable& classes) {
  const std::pair<ClassID, const char*> attributes[] = {
      {kFillColorAttrBoss, "kFillColorAttrBoss"},
      {kFillTintAttrBoss, "kFillTintAttrBoss"},
      {kStrokeColorAttrBoss, "kStrokeColorAttrBoss"},
      {kStrokeTintAttrBoss, "kStrokeTintAttrBoss"},
      {kStrokeWeightAttrBoss, "kStrokeWeightAttrBoss"},
      {kStrokeTypeAttrBoss, "kStrokeTypeAttrBoss"}};
  // The kinds differ just in ID and name, since one implementation serves them. A new kind needs
  // an entry in the table above and a branch in ApplyAttribute, which refuses classes it does not
  // know.
  for (const auto& [id, name] : attributes)
    classes.Define(
        ClassDefinition{id, kInvalidClass, name, {{IID_IGRAPHICATTRIBUTE, kGraphicAttributeImpl}}});
  classes.Define(
      ClassDefinition{kSwatchBoss,
                      kInvalidClass,
                      "kSwatchBoss",
                      {{IID_ISWATCHINFO, kSwatchInfoImpl}, {IID_ISWATCHCOLOR, kSwatchColorImpl}}});
  // The list is part of the command object itself, which lets SnpGraphicHelper hold the list and
  // later ask it for ICommand.
  classes.Define(ClassDefinition{kApplyGraphicAttributesCmdBoss,
                                 kInvalidClass,
                                 "kApplyGraphicAttributesCmdBoss",
                                 {{IID_ICOMMAND, kApplyGraphicAttributesCmdImpl},
                                  {IID_IGRAPHICATTRIBUTELIST, kGraphicAttributeListImpl}}});
  classes.Define(ClassDefinition{kSetNonPrintCmdBoss,
                                 kInvalidClass,
                                 "kSetNonPrintCmdBoss",
                                 {{IID_ICOMMAND, kSetNonPrintCmdImpl},
                                  {IID_IBOOLDATA, kBoolDataImpl},
                                  {IID_IINTDATA, kIntDataImpl}}});
  // The utilities are added to the shared utilities class, where Utils finds them by interface.
  classes.AddIn(kUtilsBoss, {IID_IGRAPHICATTRIBUTEUTILS, kGraphicAttributeUtilsImpl});
  classes.AddIn(kUtilsBoss, {IID_ISWATCHUTILS, kSwatchUtilsImpl});
}
HOST_DEFINE_CLASSES(DefineGraphicAttributeClasses);

}  // namespace
}  // namespace host

SnpGraphicHelper::SnpGraphicHelper(const UIDRef& item) : items_(item) {}

// Attributes that were added but not applied are dropped with the pending command; destruction
// processes nothing.
SnpGraphicHelper::~SnpGraphicHelper() = default;

// kInvalidUID covers both a name without a swatch and missing swatch utilities, so a caller cannot
// tell the two apart.
UID SnpGraphicHelper::GetNamedSwatch(const PMString& name, IDataBase* database) const {
  Utils<ISwatchUtils> swatches;
  return swatches ? swatches->GetSwatchUID(name, database) : kInvalidUID;
}

// Takes over the reference that the Create methods hand out: held releases it on each way out,
// while the list keeps one of its own. The first attribute creates the command and later ones join
// its list, so three additions still end in one processed command. A null attribute is ignored and
// creates no command.
void SnpGraphicHelper::Add(IPMUnknown* attribute) {
  InterfacePtr<IPMUnknown> held(attribute);
  if (!held) return;
  if (!pending_) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyGraphicAttributesCmdBoss));
    if (!command) return;
    // Keeping the list interface is enough, because its reference keeps the whole command object
    // alive after the local pointer is gone.
    pending_ = InterfacePtr<IGraphicAttributeList>(command, IID_IGRAPHICATTRIBUTELIST);
    if (!pending_) return;
  }
  pending_->AddAttribute(held);
}

// The new object goes straight to Add, which owns it from then on, so nothing is released here.
// Without the utilities nothing is added.
void SnpGraphicHelper::AddFillColor(UID swatch) {
  if (Utils<IGraphicAttributeUtils> utils{}) Add(utils->CreateFillColorAttribute(swatch));
}

void SnpGraphicHelper::AddStrokeColor(UID swatch) {
  if (Utils<IGraphicAttributeUtils> utils{}) Add(utils->CreateStrokeColorAttribute(swatch));
}

void SnpGraphicHelper::AddStrokeWeight(PMReal points) {
  if (Utils<IGraphicAttributeUtils> utils{}) Add(utils->CreateStrokeWeightAttribute(points));
}

void SnpGraphicHelper::AddStrokeType(ClassID type) {
  if (Utils<IGraphicAttributeUtils> utils{}) Add(utils->CreateStrokeTypeAttribute(type));
}

// Processes what Add has collected as one command on the helper's item. With nothing pending it
// answers kSuccess and processes no command. The batch is moved into a local pointer, so it ends
// with this call even when processing fails, and the next attribute added begins a new command.
ErrorCode SnpGraphicHelper::ApplyAttributes() {
  InterfacePtr<IGraphicAttributeList> pending = std::move(pending_);
  if (!pending) return kSuccess;
  InterfacePtr<ICommand> command(pending, IID_ICOMMAND);
  if (!command) return kFailure;
  // The items must be in place before processing, since ApplyGraphicAttributesCmd reads them in
  // Do.
  command->SetItemList(items_);
  return CmdUtils::ProcessCommand(command);
}
