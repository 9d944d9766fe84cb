// The tag-display actions, as far as the engine reaches them: the highlight of the front
// document's data tags, and the conversions between a document's variable links and their
// written forms.
#pragma once

#include <functional>

class IDocument;

// Each conversion is one undo step named after its action, shows its progress over the
// document's own text, and alerts the failures it meets; a null document converts nothing.
// Writes every variable link of the document as its inline tag.
void ConvertVarLinksToTextTags(IDocument* document);
// Turns the document's inline tags back into variable links, and its tag frames into the
// frame links and rules of the standard frames they lie over.
void ConvertTextTagsToVarLinks(IDocument* document);

// Flips the highlight switch of the front document's data tags; twice in a row leaves the
// switch as it was and redraws every view.
//
// The tag actions are not built yet: this does nothing. A test can stand a function in for
// it; an empty function puts the default back.
void ToggleDataTagHilite();
using ToggleDataTagHiliteFn = std::function<void()>;
void SetToggleDataTagHiliteForTesting(ToggleDataTagHiliteFn fn);
