// Text proofs and the scratch document.
//
// A text proof shows a text in a graphic frame as a picture: the text is set in a temporary
// text frame of the frame's size (filled with Magenta or Black at 20 percent), sized between
// 1 and 36 points to fill it, snapshotted as a TIFF into a fixed image buffer, passed through
// the system clipboard (which it overwrites) and pasted into the frame, which is emptied
// first. A turned frame (or one in a turned group) is set upright for the snapshot and turned
// back afterwards; a locked frame stays locked. Any step that fails ends the proof quietly:
// an image that does not fit the buffer, or whose export fails, pastes nothing.
//
// The scratch document is a hidden document with one 144 x 144 point frame into which the
// asset checks place image files to learn whether the host can place them.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

class ITextModel;

// The size of the buffer that takes a proof's image.
inline constexpr std::int32_t kTextProofImageBufferSize = 0x200000;

// Renders the text into the frame; nothing for an invalid frame or an empty text. With
// shrink, a text whose paragraphs other than the last wrap at the fitted size is set smaller
// (not below 10 points) until none does.
void RenderTextProofPicture(const UIDRef& frame, const PMString& text, bool magenta, bool shrink);
// Renders the text unshrunk. While the run records placed pictures, a frame outside text
// that was proofed with the text on the page before takes that entry's picture index (flag
// 0) instead; a new proof is recorded and its index given to the frame with flag 1.
void PlaceTextProofInFrame(const UIDRef& frame, const PMString& text, bool magenta,
                           std::uint32_t pageNumber);
// Whether a paragraph other than the last spans more than one composed line; false for a
// story of fewer than 2 characters.
bool HasWrappedParagraph(const ITextModel* model);

void CreateScratchDocument();
// Closes the scratch document unsaved; nothing when there is none.
void CloseScratchDocument();
// The scratch document and its frame; invalid references while there is none.
UIDRef GetScratchDocument();
UIDRef GetScratchFrame();
// 2 when the file does not exist; -1 when no scratch document can be had; else the
// placement's answer for the file in the scratch frame: 0, 1001 or 1002.
std::int32_t VerifyImageAsset(const IDFile& file);

// What the proofs need of the group-picture module, which lives elsewhere: told of each
// proof before it is pasted. Left empty, no message is sent.
struct TextProofServices {
  std::function<std::int16_t(const UIDRef& frame)> groupPictureMsg59;
};
void SetTextProofServices(TextProofServices services);
