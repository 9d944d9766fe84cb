// The links of placed content. A link (kLinkBoss, ILink 0x8C3C) is an object of the document
// that names the placed content it belongs to, the file placed and the file's modification
// time as stored when it was placed or last updated. The document's link manager
// (ILinkManager, 0x8C41) lists them; placed content answers the object links name
// (ILinkObject, 0x8C42). A link is missing while its file is gone and out of date while the
// file is newer than its stored time.
//
// The link facade (utility 0x8C57) updates a link, which renews its stored time from the file,
// and relinks it to another file; the caller brackets each in a database transaction, as it
// would for the host. Links persist and undo with their document.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

class ILink : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILINK;

  enum class State { kNormal, kMissing, kOutOfDate };
  enum : std::int32_t { kLinkBroken = 0, kLinkValid = 1 };

  // The placed content the link belongs to.
  virtual UID GetObjectUID() const = 0;
  virtual const IDFile& GetFile() const = 0;
  // Seconds since 1970, as the platform gives a file's modification time; 0 for a file that
  // was missing when it was stored.
  virtual std::uint32_t GetStoredTime() const = 0;
  // From the file as it is now.
  virtual State GetState() const = 0;
  // The link's own state: kLinkValid while the object it names is in its database,
  // kLinkBroken once that has gone (or for a link of no object).
  virtual std::int32_t GetLinkState() const = 0;
  // Changes the link, in a database transaction.
  virtual void Set(UID object, const IDFile& file, std::uint32_t storedTime) = 0;
};

class ILinkManager : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILINKMANAGER;

  virtual std::int32_t GetLinkCount() const = 0;
  virtual UID GetNthLinkUID(std::int32_t index) const = 0;
  // Replaces the list with the links of the object, in the order they were made.
  virtual void QueryLinksByObjectUID(UID object, UIDList& links) const = 0;
  // A new link of the object to the file, storing the file's modification time now (0 when
  // it is missing), in a database transaction; kInvalidUID when it cannot be made.
  virtual UID CreateLink(UID object, const IDFile& file) = 0;
  // Deletes the link, in a database transaction; false when it is none of the manager's.
  virtual bool DeleteLink(UID link) = 0;
};

// On placed content: the object its links name (its own UID).
class ILinkObject : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILINKOBJECT;
  virtual UIDRef GetLinkedObject() const = 0;
};

// On a link: its file as a resource. The link's resource is the link object itself; the link
// has none while it names no file.
class ILinkResource : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILINKRESOURCE;
  enum ResourceState : std::int32_t { kResourceAvailable = 1, kResourceMissing = 2 };

  // 1 while the file is newer than the link's stored time (ILink::State::kOutOfDate), else 0.
  virtual std::int32_t HasChanged() const = 0;
  // kResourceMissing while the file is gone, else kResourceAvailable.
  virtual std::int32_t GetResourceState() const = 0;
  // The file's whole path.
  virtual PMString GetLongPath() const = 0;
};

// Utility 0x8C57.
class ILinkFacade : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILINKFACADE;

  // True when the link's file exists and is newer than the stored time.
  virtual bool CanUpdateLink(const UIDRef& link) const = 0;
  // Stores the file's modification time; kFailure, changing nothing, unless CanUpdateLink.
  virtual ErrorCode UpdateLink(const UIDRef& link) = 0;
  // True for a link of an open database.
  virtual bool CanRelinkLink(const UIDRef& link) const = 0;
  // The link names the file from now on, with its modification time; kFailure, changing
  // nothing, when the file does not exist or the link cannot be relinked.
  virtual ErrorCode RelinkLink(const UIDRef& link, const IDFile& file) = 0;
  // The same for a file's URI (IURIUtils); kFailure for what is no file URI.
  virtual ErrorCode RelinkLinkToURI(const UIDRef& link, const PMString& uri) = 0;
};
