// The query callbacks: pairs of small story and frame callbacks that change nothing and
// only gather what one document walk reaches: the keys of the links, whether there is a
// link, how many links there are, the parameters a run derives from the links, the list of
// frames, the control boxes, the item carrying a name.
//
// Every output is a pointer given at construction and may be null (it is then not
// written). Callers clear counters and flags before the walk: the callbacks only add to
// counters, raise maxima and set flags to 1, so the outputs gather over every story and
// item the walk reaches (a frame member and a text member may share them).
//
// The text members take links in the strict form (VORACallbackMembers), the link check in
// the owner form; a text member never changes the text. The frame members decode the
// item's link chunk ('ZRKp') unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class IFrameCallback;
class IStoryCallback;

// --- Run parameters -------------------------------------------------------------------------

// What the run's link scan gathers from the links: counts, the highest numeric key, the
// keyword and barcode flags, and the text-file and import links with the first of each.
struct RaParamOutputs {
  std::uint32_t* linkCount = nullptr;
  std::int32_t* highestKey = nullptr;
  std::int16_t* consecutiveFlag = nullptr;
  std::int16_t* barcodeFlag = nullptr;
  std::uint32_t* textFileCount = nullptr;
  std::uint32_t* importCount = nullptr;
  PMString* firstTextFileName = nullptr;
  PMString* firstImportName = nullptr;
};

// The run parameters of the text links. Needs the record definition in force: the status
// stays 1 without it.
class VORAGetRaTextParamsCallback : public VORAStoryCallback {
 public:
  VORAGetRaTextParamsCallback(std::int16_t progressFlag, std::uint32_t* linkCount,
                              std::int32_t* highestKey, std::int16_t* consecutiveFlag,
                              std::int16_t* barcodeFlag, const PMString& taskText,
                              std::uint32_t* textFileCount, std::uint32_t* importCount,
                              PMString* firstTextFileName, PMString* firstImportName);
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  // An item anchored in the story: its stories to the story partner, its frames to the
  // frame partner (no abort flag), a frame before its stories.
  void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback);

 private:
  VORACallbackMembers members_;
  RaParamOutputs outputs_;
};

// The run parameters of the frame links, also the picture-type flag (an extraction record of
// type 3) and the count of frames whose box rule holds action 29.
class VORAGetRaFrameParamsCallback : public VORAFrameCallback {
 public:
  VORAGetRaFrameParamsCallback(std::int16_t progressFlag, std::uint32_t* linkCount,
                               std::int32_t* highestKey, const PMString& taskText,
                               std::int32_t frameKindMode, std::int16_t* consecutiveFlag,
                               std::int16_t* barcodeFlag, std::int16_t* pictureTypeFlag,
                               std::uint32_t* textFileCount, std::uint32_t* importCount,
                               PMString* firstTextFileName, PMString* firstImportName,
                               std::uint32_t* action29Count);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  VORACallbackMembers members_;
  RaParamOutputs outputs_;
  std::int16_t* pictureTypeFlag_;
  std::uint32_t* action29Count_;
};

// --- Key lists ------------------------------------------------------------------------------

// Appends keys to a list, the separator between two keys. Without duplicates allowed, a key
// equal byte for byte to one already in the list (split at the separator, so what another
// collector appended counts too) is left out; a key that only lies inside a longer one is
// kept.
class LinkKeyList {
 public:
  LinkKeyList(PMString* list, const PMString& separator, std::int16_t allowDuplicates)
      : list_(list), separator_(separator), allowDuplicates_(allowDuplicates) {}
  void Add(ConstStr255Param key) const;

 private:
  bool Holds(const std::string& key) const;
  PMString* list_;
  PMString separator_;
  std::int16_t allowDuplicates_;
};

class VORACollectTextLinkKeysCallback : public VORAStoryCallback {
 public:
  VORACollectTextLinkKeysCallback(std::int16_t progressFlag, const PMString& taskText,
                                  PMString* keyList, const PMString& separator,
                                  std::int16_t allowDuplicates);
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  // An item anchored in the story: its stories to the story partner; frames are not asked.
  void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback);

 private:
  VORACallbackMembers members_;
  LinkKeyList keys_;
};

class VORACollectFrameLinkKeysCallback : public VORAFrameCallback {
 public:
  VORACollectFrameLinkKeysCallback(std::int16_t progressFlag, const PMString& taskText,
                                   std::int32_t frameKindMode, PMString* keyList,
                                   const PMString& separator, std::int16_t allowDuplicates);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  VORACallbackMembers members_;
  LinkKeyList keys_;
};

// --- Link checks ----------------------------------------------------------------------------

// Sets the found flag to 1 when a story it walks holds a link of this product mode (at the
// story's end). The resource check's callbacks build on these two.
class VORACheckForTextLinksCallback : public VORAStoryCallback {
 public:
  VORACheckForTextLinksCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                                const PMString& taskText, std::int16_t* foundFlag);
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  std::int32_t EndStory(ITextModel* model) override;

 protected:
  VORACallbackMembers members_;
  std::int16_t* foundFlag_;
  std::int16_t found_ = 0;
};

// Sets the found flag to 1 once an item with a link chunk was met.
class VORACheckForFrameLinksCallback : public VORAFrameCallback {
 public:
  VORACheckForFrameLinksCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                                 const PMString& taskText, std::int16_t* foundFlag);
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override;

 protected:
  VORACallbackMembers members_;
  std::int16_t* foundFlag_;
  std::int16_t found_ = 0;
};

// --- Link counts ----------------------------------------------------------------------------

// Counts the links, only those of the named extraction record when a filter (length-prefixed)
// is given.
class VORAGetVoTextLinkCountCallback : public VORAStoryCallback {
 public:
  VORAGetVoTextLinkCountCallback(std::int16_t progressFlag, std::uint32_t* linkCount,
                                 const PMString& taskText, ConstStr255Param nameFilter);
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback);

 private:
  VORACallbackMembers members_;
  std::uint32_t* linkCount_;
  std::vector<unsigned char> filter_;
};

class VORAGetVoFrameLinkCountCallback : public VORAFrameCallback {
 public:
  VORAGetVoFrameLinkCountCallback(std::int16_t progressFlag, std::uint32_t* linkCount,
                                  const PMString& taskText, std::int32_t frameKindMode,
                                  ConstStr255Param nameFilter);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  VORACallbackMembers members_;
  std::uint32_t* linkCount_;
  std::vector<unsigned char> filter_;
};

// --- Item lists -----------------------------------------------------------------------------

// Every item the walk reaches, linked or not, except the plain-text tag frames.
class VORACreateFrameListCallback : public VORAFrameCallback {
 public:
  VORACreateFrameListCallback(std::int16_t progressFlag, UIDList* itemList,
                              const PMString& taskText);
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  UIDList* itemList_;
};

// The control boxes: the items carrying a control-box mark ('zrkG').
class VORANameBoxCallback : public VORAFrameCallback {
 public:
  VORANameBoxCallback(std::int16_t progressFlag, UIDList* itemList, const PMString& taskText);
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  UIDList* itemList_;
};

// The items whose name chunk ('zrkJ': a big-endian 32-bit 1, then a length-prefixed name)
// names the given name, ASCII case ignored.
class VORANamedObjectCallback : public VORAFrameCallback {
 public:
  VORANamedObjectCallback(std::int16_t progressFlag, ConstStr255Param name, UIDList* itemList,
                          const PMString& taskText);
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  Str255 name_ = {};
  UIDList* itemList_;
};

// Appends the item's UID to the list (may be null) unless it is there already; a list
// without a database takes the item's.
void AppendUniqueItem(UIDList* list, const UIDRef& item);
