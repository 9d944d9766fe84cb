#include "core/engine_globals.h"

#include "core/messages.h"
#include "reports/import_filters.h"

namespace {

constexpr std::uint32_t kPanelOwnerPluginID = 0x1B9B00;
constexpr std::int32_t kPanelHeight = 120;

}  // namespace

EngineGlobals& Globals() {
  static EngineGlobals globals;
  return globals;
}

void InitGlobals() {
  EngineGlobals& g = Globals();
  g = EngineGlobals{};

  g.errorArgText = static_cast<StringPtr>(NewPtr(256));
  if (g.errorArgText) {
    g.errorArgText[0] = 0;
  } else {
    VORAErrorAlertKey("0x1B9E00kVORAErrorReplaceableParamErrorStringMemory");
  }
  for (Handle& list : g.listHandles) list = NewHandle(0);
  g.apiAuxKeys = NewHandle(0);

  g.rtfFilterIndex = FindImportFilter("RTF Import Filter");
  g.taggedTextFilterIndex = FindImportFilter("InDesign Tagged Text");
  g.textFilterIndex = FindImportFilter("Text Import Filter");

  g.panelLayout.ownerPluginID = kPanelOwnerPluginID;
  g.panelLayout.height = kPanelHeight;
}

void ResetGlobals() {
  EngineGlobals& g = Globals();
  if (g.runLogPath) {
    DisposePtr(g.runLogPath);
    g.runLogPath = nullptr;
  }
  for (Handle& list : g.listHandles) {
    if (list) {
      DisposeHandle(list);
      list = nullptr;
    }
  }
  if (g.apiAuxKeys) {
    DisposeHandle(g.apiAuxKeys);
    g.apiAuxKeys = nullptr;
  }
  DisposePtr(g.errorArgText);
  g.errorArgText = nullptr;
  g.docSettings = DocSlugSettings{};
  g.currentDefName[0] = 0;
  g.errorWord = 0;
}

StringPtr GetCurrentDbDefName() {
  return Globals().currentDefName;
}

void SetCurrentDbDefName(ConstStr255Param name) {
  PStrCopyLimit(Globals().currentDefName, name, kCurrentDefNameSize);
}
