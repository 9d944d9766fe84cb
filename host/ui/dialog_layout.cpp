#include "host/ui/dialog_layout.h"

#include <set>

#include <rapidjson/document.h>

#include "host/base/file_utils.h"
#include "host/base/json_text.h"
#include "host/resources/plugin_resources.h"

namespace host {
namespace {

using Value = rapidjson::Value;

// A member that is there but is not a number of the type is an error; a missing member
// leaves the value as it is.
bool ReadUnsigned(const Value& object, const char* member, std::uint32_t& value, bool& present) {
  present = false;
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return true;
  present = true;
  if (it->value.IsUint()) {
    value = it->value.GetUint();
    return true;
  }
  return it->value.IsString() && ParseResourceNumber(it->value.GetString(), value);
}

bool ReadInt(const Value& object, const char* member, std::int32_t& value) {
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return true;
  if (!it->value.IsInt()) return false;
  value = it->value.GetInt();
  return true;
}

bool ReadBool(const Value& object, const char* member, bool& value) {
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return true;
  if (!it->value.IsBool()) return false;
  value = it->value.GetBool();
  return true;
}

bool ReadText(const Value& object, const char* member, PMString& text) {
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return true;
  if (!it->value.IsString()) return false;
  text = PMString(std::string_view(it->value.GetString(), it->value.GetStringLength()));
  bool translatable = true;
  if (!ReadBool(object, "translatable", translatable)) return false;
  text.SetTranslatable(translatable);
  return true;
}

bool KindFromName(const std::string& name, WidgetKind& kind) {
  for (WidgetKind k : {WidgetKind::kStaticText, WidgetKind::kEditBox, WidgetKind::kButton,
                       WidgetKind::kCheckBox, WidgetKind::kProgressBar}) {
    if (name == WidgetKindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

bool ParseWidget(const Value& item, std::size_t index, WidgetLayout& widget, std::string& error) {
  const std::string where = "widget " + std::to_string(index + 1);
  if (!item.IsObject()) {
    error = where + " is not an object";
    return false;
  }
  std::uint32_t id = 0;
  bool present = false;
  if (!ReadUnsigned(item, "id", id, present) || !present || id == 0) {
    error = where + " needs a non-zero \"id\"";
    return false;
  }
  widget.id = WidgetID{id};
  auto kind = item.FindMember("kind");
  if (kind == item.MemberEnd() || !kind->value.IsString() ||
      !KindFromName(kind->value.GetString(), widget.kind)) {
    error = where + " needs a \"kind\": staticText, editBox, button, checkBox or progressBar";
    return false;
  }
  if (!ReadText(item, "text", widget.text) || !ReadInt(item, "maxLength", widget.maxLength) ||
      !ReadInt(item, "minimum", widget.minimum) || !ReadInt(item, "maximum", widget.maximum) ||
      !ReadInt(item, "value", widget.value) || !ReadInt(item, "state", widget.state) ||
      !ReadBool(item, "visible", widget.visible) || !ReadBool(item, "enabled", widget.enabled)) {
    error = where + " has a member of the wrong type";
    return false;
  }
  if (widget.maxLength < 0 || widget.maximum < widget.minimum || widget.state < 0 ||
      widget.state > 2) {
    error = where + " has a value out of range";
    return false;
  }
  return true;
}

}  // namespace

bool ParseDialogLayout(const std::string& json, DialogLayout& layout, std::string& error) {
  layout = DialogLayout{};
  rapidjson::Document doc;
  if (!ParseJsonText(json, doc, error)) return false;
  if (!doc.IsObject()) {
    error = "the layout is not an object";
    return false;
  }
  std::uint32_t number = 0;
  bool present = false;
  if (!ReadUnsigned(doc, "view", number, present) || !present || number > 0x7FFFFFFF) {
    error = "the layout needs its \"view\" number";
    return false;
  }
  layout.view = static_cast<std::int32_t>(number);
  if (!ReadUnsigned(doc, "class", number, present) || !present || number == 0) {
    error = "the layout needs the dialog's \"class\"";
    return false;
  }
  layout.dialogClass = ClassID{number};
  number = 0;
  if (!ReadUnsigned(doc, "panelID", number, present)) {
    error = "\"panelID\" is not a number";
    return false;
  }
  layout.panelID = WidgetID{number};
  std::int32_t x = 0, y = 0;
  if (!ReadText(doc, "title", layout.title) || !ReadInt(doc, "x", x) || !ReadInt(doc, "y", y)) {
    error = "the layout's title or position has the wrong type";
    return false;
  }
  if (doc.HasMember("x")) layout.x = x;
  if (doc.HasMember("y")) layout.y = y;

  if (auto it = doc.FindMember("widgets"); it != doc.MemberEnd()) {
    if (!it->value.IsArray()) {
      error = "\"widgets\" is not a list";
      return false;
    }
    std::set<std::uint32_t> ids;
    const auto& items = it->value.GetArray();
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
      WidgetLayout widget;
      if (!ParseWidget(items[i], i, widget, error)) return false;
      if (!ids.insert(widget.id.Get()).second || widget.id == layout.panelID) {
        error = "two widgets have the id " + std::to_string(widget.id.Get());
        return false;
      }
      layout.widgets.push_back(std::move(widget));
    }
  }

  number = 0;
  if (!ReadUnsigned(doc, "defaultButton", number, present)) {
    error = "\"defaultButton\" is not a number";
    return false;
  }
  layout.defaultButton = WidgetID{number};
  if (number != 0) {
    bool found = false;
    for (const WidgetLayout& widget : layout.widgets) {
      found = found || (widget.id == layout.defaultButton && widget.kind == WidgetKind::kButton);
    }
    if (!found) {
      error = "the default button " + std::to_string(number) + " is no button of the layout";
      return false;
    }
  }
  return true;
}

bool ReadDialogLayout(const std::string& resourceFolder, std::int32_t view, DialogLayout& layout,
                      std::string& error) {
  const std::string path = resourceFolder + "\\views\\" + std::to_string(view) + ".json";
  std::string text;
  if (!FileUtils::ReadWholeFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParseDialogLayout(text, layout, error)) {
    error = path + ": " + error;
    return false;
  }
  if (layout.view != view) {
    error = path + ": the layout is of 'VIEW' " + std::to_string(layout.view);
    return false;
  }
  return true;
}

}  // namespace host
