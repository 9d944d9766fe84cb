// The selection walkers: one page item and everything inside it (its text, the items
// anchored there, its children), each frame and text frame with its own pair of callbacks,
// built for that item alone and destroyed before its children are walked. Also the test
// whether an item carries anything variable.
//
// The walkers answer 0 when done, 1 when a callback pair cannot be built or a text frame has
// no text model, else the first non-zero callback result at the item. A non-zero result at a
// child ends the walk of its siblings but is not handed up: it is the child's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/pstring.h"

class IFrameCallback;
class IHierarchy;
class IStoryCallback;
class UIDRef;

// The current record into the item: every frame and every text frame's whole story (also
// from a frame that is not the first of its thread), text on a path before the frame's own
// link.
std::int32_t PullPageItem(IHierarchy* item);

// The proof form of the item's links.
std::int32_t ProofPageItem(IHierarchy* item);

// Gives every link in the item (its hierarchy) and its descendants the new key, as far as
// the scope says: 1 and 4 the text and every frame, 2 the text and text frames only, 3 no
// text but the empty graphic frames; any other scope changes nothing.
std::int32_t ChangeKeysInPageItem(IHierarchy* item, ConstStr255Param newKey, std::int16_t scope);
// A test can stand a function in for it; an empty function puts the default back.
using ChangeKeysInPageItemFn =
    std::function<std::int32_t(IHierarchy* item, ConstStr255Param newKey, std::int16_t scope)>;
void SetChangeKeysInPageItemForTesting(ChangeKeysInPageItemFn fn);

// 1 when the item, its thread, text, text on a path or descendants carry something
// variable: a variable mark ('zrkH'), a box rule, a chart graphic (a link name beginning
// with "QXN" or "GRAVLENT", case ignored), or a link the check callbacks find (they set
// *foundFlag, which the caller clears first); else 0, also when a part it needs is missing.
std::int16_t PageItemHasVariableContent(const UIDRef* item, IFrameCallback* frameCheck,
                                        IStoryCallback* storyCheck, std::int16_t* foundFlag);

// The callbacks a walker builds for one item. A test can stand a function in that builds
// them in place of a walker's own (its walk, scopes included, stays the same); an empty
// function puts the default back.
struct SelectionCallbacks {
  std::unique_ptr<IFrameCallback> frame;
  std::unique_ptr<IStoryCallback> story;
};
enum class SelectionWalk { kPull, kProof, kChangeKeys };
using SelectionCallbacksFn = std::function<SelectionCallbacks()>;
void SetSelectionCallbacksForTesting(SelectionWalk walk, SelectionCallbacksFn fn);

// The rules module gives the item a box rule whose status is 0.
bool ItemHasBoxRule(const UIDRef* item);
