// The clipboard. The session's clipboard controller (IClipboardController, 0x7514) keeps
// what was last copied as its data: an object of class kPageItemScrapBoss whose flavour
// (IDataExchangeHandler) is kPageItemFlavor and whose page items (IPageItemScrapData,
// 0x0F03) lie in a scrap of their own, a database apart from every document that no undo
// reaches. Copying page items puts copies of them there, with everything below them; a copy
// of what only a frame holds (a graphic) lies in a frame of the scrap's own.
//
// The system clipboard holds the same content for other programs: copying page items empties
// it and gives it the host's page-item format, an empty block that says the host holds the
// content. When another program, or the plug-in, puts data there, it tells the controller
// (SetSystemClipboardChanged); the next PrepareForPaste takes the system clipboard in: the
// first format a registered reader takes becomes the scrap's page items, and with none the
// clipboard holds nothing.
//
// Pasting is command kPasteCmdBoss (0x0F07): it copies the listed scrap items into its target
// (a frame, which takes them as its content, a spread layer or a group) and lists the copies
// as its items. A graphic pasted into a frame takes the place of the graphics it held. Interface
// 0x159 of the session brackets a copy from one database into another; the paste records whether it
// ran inside a bracket for its two databases.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;

// The clipboard's data.
class IDataExchangeHandler : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDATAEXCHANGEHANDLER;
  virtual PMFlavor GetFlavor() const = 0;
  virtual bool IsEmpty() const = 0;
};

// The clipboard's page items.
class IPageItemScrapData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPAGEITEMSCRAPDATA;

  virtual bool IsEmpty() const = 0;
  // The items, in the scrap's database, in the order they were copied.
  virtual UIDList GetItemList() const = 0;
  // The spread layer of the scrap that holds them (or the frames that hold them).
  virtual UIDRef GetRootNode() const = 0;
  // Where the left top of the items' box lay on the pasteboard when they were copied.
  virtual PMPoint GetOrigin() const = 0;
  // The name of the layer the first of them lay on.
  virtual PMString GetLayerName() const = 0;
};

class IClipboardController : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICLIPBOARDCONTROLLER;

  // Whether there is something to paste: page items, or a system clipboard that changed and
  // holds a format a reader takes.
  virtual bool CanPaste() const = 0;
  // Takes a changed system clipboard in (see above); kSuccess when it had not changed or
  // was taken, kFailure when it could not be opened or a reader failed (the clipboard then
  // holds nothing).
  virtual ErrorCode PrepareForPaste() = 0;
  // Another program, or the plug-in, changed the system clipboard (1) or not (0).
  virtual void SetSystemClipboardChanged(std::int16_t changed) = 0;
  virtual bool IsSystemClipboardChanged() const = 0;
  // The data, with a reference added; null while the clipboard holds nothing.
  virtual IPMUnknown* QueryClipboardData() const = 0;
  // Copies the items (page items of one database) into a new scrap, which replaces the
  // clipboard's data; kFailure, keeping the clipboard as it was, for no items or items that
  // cannot be copied.
  virtual ErrorCode CopyPageItems(const UIDList& items) = 0;
};

// The paste command's data.
class IPasteCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPASTECMDDATA;

  // The command it belongs to, the scrap items to paste, the target and the options (null
  // for none; the host knows none).
  virtual void Set(ICommand* command, const UIDList& items, const UIDRef& target,
                   const IPMUnknown* options = nullptr) = 0;
  virtual const UIDList& GetItemList() const = 0;
  virtual const UIDRef& GetTarget() const = 0;
  // Taken from the scrap: where the items were copied from.
  virtual void SetOrigin(const PMPoint& origin) = 0;
  virtual PMPoint GetOrigin() const = 0;
  virtual void SetLayerName(const PMString& name) = 0;
  virtual PMString GetLayerName() const = 0;
  // Set by the command: whether it ran inside a bracket of 0x159 for its databases.
  virtual bool GetRanInCopyBracket() const = 0;
  virtual void SetRanInCopyBracket(bool bracketed) = 0;
};

// Interface 0x159 of the session.
class ICrossDatabaseCopy : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICROSSDATABASECOPY;

  // Brackets nest; each Begin is ended by one End.
  virtual void Begin(IDataBase* source, IDataBase* target) = 0;
  virtual void End() = 0;
  // Whether a bracket from the source into the target is open.
  virtual bool IsOpen(const IDataBase* source, const IDataBase* target) const = 0;
  virtual std::int32_t GetDepth() const = 0;
};

namespace host {

// Reads a block of the system clipboard's format into page items under the scrap's spread
// layer, appending them to the list; false when the block cannot be read.
using ClipboardReader = bool (*)(const std::vector<std::uint8_t>& block, const UIDRef& layer,
                                 UIDList& items);
struct ClipboardReaderRegistrar {
  ClipboardReaderRegistrar(PMFlavor format, ClipboardReader reader);
};

}  // namespace host
