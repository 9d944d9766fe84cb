// Small engine services that several subsystems share: here the remembered document file,
// which the code that opens a document of its own sets first, so that the document watch
// brings that document's definition in when the document has opened.
#pragma once

class IDFile;
class UIDRef;

// Remembers the file and sets the flag (VORAClearStoredFile, core/item_marks.h, clears it).
void VORASetStoredFile(const IDFile& file);
// The flag is set and the document's file is the remembered one.
bool VORAIsStoredFileDocument(const UIDRef& document);
