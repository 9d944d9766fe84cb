// Master items and the commands that put masters to work on pages.
//
// Every frame and group has a master-item option (IMasterItemOption, 0x1405), clear in a new
// item, saved and undone with the document. On an item of a master spread a set option keeps
// the item on its master: the override command passes it by.
//
// The override-master-items command (kOverrideMasterItemsCmdBoss, 0x140D) works on pages:
// for each page of its list, the top-level items of its master's page (the master page at
// the page's place in its spread, or the master's last page) whose option is clear are
// copied onto the page, each into the spread layer of its own document layer, at the place
// it has on the master page; its data (IOverrideMasterItemsCmdData, 0x0533) can name one
// master item to copy alone (the invalid reference: all), and keeps a flags value that
// changes nothing. A page without a master gets nothing; its item list then holds the
// copies. The apply-master command (kApplyMasterSpreadCmdBoss, made by the master-spread
// utility) gives the listed pages the master spread of its data, or, for kInvalidUID, keeps
// each page's own; its options value changes nothing else.
//
// The document's refresh interface (IDocumentRefresh, 0x253) records the requests made of
// it, in order, and changes nothing: RefreshPages is the host's sixth operation of the
// interface after its three reference-counting ones, RefreshMasterItems its eighth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class IMasterItemOption : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMASTERITEMOPTION;
  virtual bool GetOption() const = 0;
  virtual void SetOption(bool option) = 0;
};

class IOverrideMasterItemsCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IOVERRIDEMASTERITEMSCMDDATA;
  virtual void Set(const UIDRef& masterItem, std::int32_t flags) = 0;
  virtual const UIDRef& GetMasterItem() const = 0;
  virtual std::int32_t GetFlags() const = 0;
};

class IApplyMasterCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IAPPLYMASTERCMDDATA;
  virtual void Set(UID master, std::int32_t options) = 0;
  virtual UID GetMaster() const = 0;
  virtual std::int32_t GetOptions() const = 0;
};

class IDocumentRefresh : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTREFRESH;
  virtual void RefreshPages() = 0;
  virtual void RefreshMasterItems() = 0;
  // "pages" and "master items", one per request.
  virtual const std::vector<std::string>& GetRequests() const = 0;
};
