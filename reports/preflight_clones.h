// The clones that preflight placed for the frames it checked, as far as the run's ungroup
// of the items it created asks about them.
#pragma once

#include <cstdint>
#include <functional>

class IDFile;
class UIDRef;

// The links flag of the clone entry whose placed item is the item; 0 when there is none.
//
// The clone placement is not built yet: there are no clone entries, so this answers 0. A
// test can stand a function in for it; an empty function puts the default back.
std::uint16_t GetCloneFlagOfItem(const UIDRef& item);
using GetCloneFlagOfItemFn = std::function<std::uint16_t(const UIDRef& item)>;
void SetGetCloneFlagOfItemForTesting(GetCloneFlagOfItemFn fn);

// Places or aligns a preflight clone of the file for the frame: non-zero when one was, the
// item (placed may be null) then in *placed. Not built yet: no clone is placed and the
// answer is 0.
std::int32_t ApplyPreflightCloneForPicture(const UIDRef& frame, const IDFile& file, UIDRef* placed);
// Gives the item the position and size of the item it was cloned from, when the preflight
// object list names one. Not built yet: nothing is done.
void AlignItemWithPreflightOriginal(const UIDRef& item);

// A test can stand a function in for either; an empty function puts the default back.
using ApplyPreflightCloneForPictureFn =
    std::function<std::int32_t(const UIDRef& frame, const IDFile& file, UIDRef* placed)>;
void SetApplyPreflightCloneForPictureForTesting(ApplyPreflightCloneForPictureFn fn);
using AlignItemWithPreflightOriginalFn = std::function<void(const UIDRef& item)>;
void SetAlignItemWithPreflightOriginalForTesting(AlignItemWithPreflightOriginalFn fn);

// Before a merge: clones the pages and objects the document's stored preflight results list,
// so that the merge moves ready clones instead of placing the files again. The user may
// abort through *abortFlag (may be null). 0 when there was nothing to clone, else the
// reader's result.
//
// Not built yet: nothing is cloned and the answer is 0. A test can stand a function in for
// it; an empty function puts the default back.
std::int32_t CloneFromPreflightInfo(const UIDRef& document, std::int16_t* abortFlag);
using CloneFromPreflightInfoFn =
    std::function<std::int32_t(const UIDRef& document, std::int16_t* abortFlag)>;
void SetCloneFromPreflightInfoForTesting(CloneFromPreflightInfoFn fn);

// After a merge: puts each used clone where its frame is. With mode 3 the page-rule pages
// are moved and *noPageRules (may be null) tells whether the run found no page rules.
//
// Not built yet: nothing is done and the answer is 0. A test can stand a function in for
// it; an empty function puts the default back.
std::int32_t ProcessCloneList(const UIDRef& document, std::uint16_t* noPageRules,
                              const std::uint32_t* mode);
using ProcessCloneListFn = std::function<std::int32_t(
    const UIDRef& document, std::uint16_t* noPageRules, const std::uint32_t* mode)>;
void SetProcessCloneListForTesting(ProcessCloneListFn fn);
