// The template document of a build and the working copy the run builds into. A menu-started
// run writes into the front document, which stays open; a sibling module names a template,
// has a working copy of it saved in the "TempFiles" work folder after the first step, and
// then has each step open, fill and close that copy.
#pragma once

#include <cstdint>

class IDocument;
class UIDRef;

// Errors of the template and its working copy.
inline constexpr std::int16_t kTemplateSaveErr = 320;
inline constexpr std::int16_t kTemplateOpenErr = 321;
inline constexpr std::int16_t kTemplateCopySaveErr = 322;
inline constexpr std::int16_t kTemplateCopyOpenErr = 323;
inline constexpr std::int16_t kTemplateCopyCloseErr = 324;

inline constexpr const char* kWorkFolderName = "TempFiles";
inline constexpr const char* kDocumentFontsFolderName = "Document Fonts";
inline constexpr const char* kCopyDocumentFontsErrorKey =
    "0x1B9E00kVORAErrorCopyingDocumentFontsFolderKey";

// Makes sure the output document is open at the start of a step: an open one has its page
// map reset; otherwise the template (before the first snapshot) or the working copy is
// opened and becomes the output document, and the step starts from the template's page map.
// Answers the reset's or the restore's result.
std::int16_t VORAOpenOutputDocument(std::int16_t err);
// Saves a copy of the document into the work folder as the working copy.
std::int16_t VORASaveTemplateCopy(const UIDRef* documentRef, std::int16_t err);
// The document becomes the template of the build (saved first).
std::int16_t VORASetTemplateDocument(const UIDRef* documentRef, std::int16_t err);
// Opens the template, or the working copy; out (may be null) takes the document.
std::int16_t VORAOpenTemplateDocument(UIDRef* documentRef, std::int16_t err);
std::int16_t VORAOpenTemplateCopy(UIDRef* documentRef, std::int16_t err);
// Closes the working copy without saving; out is cleared on success.
std::int64_t VORACloseTemplateCopy(UIDRef* documentRef, std::int16_t err);
// Copies the "Document Fonts" folder beside the document's file into the work folder, when
// the copy-fonts preference is on; a failure is shown as an error alert. Answers 0.
std::int16_t VORACopyDocumentFontsFolder(const UIDRef* documentRef, std::int16_t err);
// Engine operation 530: the fonts folder when asked, the working copy and the page map's
// snapshot; answers the first error met, 0 when all three were done.
std::int16_t VORAPrepareTemplateCopy(const UIDRef* documentRef, std::uint8_t copyFonts);

// The folder against which relative asset paths are resolved: the folder of the document's
// file or, while the run has a working copy open, of the template's file; as NUL-terminated
// UTF-8 of at most capacity bytes. Empty when there is no such file or the folder does not
// fit (it is never cut).
void VORARunGetDocumentFolder(const IDocument* document, char* path, std::int32_t capacity);
