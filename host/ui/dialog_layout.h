// A dialog's 'VIEW' layout, as the plug-in keeps it in its resources: one JSON file per
// view, "views\<number>.json" in its resource folder. The layout names the dialog's class
// (a class of the plug-in whose parent is the host's kDialogBoss and that adds the
// dialog's controller and observer), its window title and position, its default button
// and its widgets.
//
//   {"view": 306, "class": "0x1B9E82", "title": "Voltrane Tag Display",
//    "defaultButton": "0x1B9CC0",
//    "widgets": [{"id": "0x1B9CC3", "kind": "staticText", "text": ""},
//                {"id": "0x1B9B67", "kind": "editBox", "maxLength": 31},
//                {"id": "0x1B9C50", "kind": "progressBar", "minimum": 0, "maximum": 100},
//                {"id": "0x1B9CC0", "kind": "button", "text": "OK", "visible": true,
//                 "enabled": true}]}
//
// Numbers may be JSON numbers or hexadecimal or decimal text. Texts are translatable
// unless "translatable" is false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/ui/widgets.h"

namespace host {

struct WidgetLayout {
  WidgetID id;
  WidgetKind kind = WidgetKind::kStaticText;
  PMString text;
  std::int32_t maxLength = 0;  // edit boxes; 0 is no limit
  std::int32_t minimum = 0;    // progress bars
  std::int32_t maximum = 100;
  std::int32_t value = 0;
  std::int32_t state = 0;  // check boxes: 0 off, 1 mixed, 2 on
  bool visible = true;
  bool enabled = true;
};

struct DialogLayout {
  std::int32_t view = 0;
  ClassID dialogClass;
  WidgetID panelID;  // the dialog panel's own WidgetID; 0 when it has none
  PMString title;
  std::optional<std::int32_t> x;  // the host places the window where none is given
  std::optional<std::int32_t> y;
  WidgetID defaultButton;  // 0: none
  std::vector<WidgetLayout> widgets;
};

// Parses a layout. False with a one-line reason when the text is no layout: not JSON, no
// class, a widget without an id or of an unknown kind, two widgets with one id, or a
// default button that is no button of the layout.
bool ParseDialogLayout(const std::string& json, DialogLayout& layout, std::string& error);

// Reads "<folder>\views\<view>.json" (a Windows path) and parses it; a layout whose "view"
// is not the number asked for is refused.
bool ReadDialogLayout(const std::string& resourceFolder, std::int32_t view, DialogLayout& layout,
                      std::string& error);

}  // namespace host
