// The stand-in's document file: JSON text (whatever the file's extension), written so that a
// person can read and diff it, and so that saving the same document twice gives the same
// bytes (keys in a fixed order, objects by UID, interfaces by ID):
//
//   {
//     "format": "vtd-document",
//     "version": 1,
//     "root": 1,
//     "document": {"settings": {...}, "workspace": 2, "hostLayer": 3, "layers": [...]},
//     "objects": [
//       {"uid": 1, "class": "0xFF0E01", "model": {"0x501": {"spreads": [...]}, ...},
//        "data": {...}},
//       ...
//     ]
//   }
//
// "document" is the root document's own data: its settings and its references. "objects" is
// the UID table, every object of the database with its class (the document's spread and
// master-spread lists are among its models); "model" holds the readable
// form of each host model implementation by interface ID (data stores keep their blobs in
// hexadecimal, byte for byte), "data" the bytes that each plug-in implementation's
// ReadWrite writes, in hexadecimal.
//
// A story's text keeps its attributes by value: a host attribute in its readable form, a
// plug-in's as {"class", "stream": hex}, kept byte for byte even where the plug-in is not
// loaded.
//
// Reading checks everything before anything is used: a file that is not such JSON, of
// another version, with an unknown class or interface, a reference to a missing object, a
// damaged page-item tree (a frame's content that is none of its children included), masters
// based on themselves or on what is no master, colours that are no swatches, text whose
// threads, tables, anchored items and styles do not
// hold together, or a plug-in attribute whose stream its plug-in cannot read fails with a
// one-line reason, and nothing changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/base/idfile.h"

namespace host {

class Database;

inline constexpr const char* kDocumentFileFormatName = "vtd-document";
inline constexpr int kDocumentFileVersion = 1;

// The file's text for a document database (its root a document). False with a reason when
// an object cannot be written.
bool WriteDocumentJson(const Database& database, std::string& text, std::string& error);
// A new database from a file's text; null with a reason.
std::unique_ptr<Database> ReadDocumentJson(std::string_view text, const std::string& label,
                                           std::string& error);

// The same through files: writing goes to a temporary file beside the target that then
// replaces it, so a failed write leaves the file as it was.
bool WriteDocumentFile(const Database& database, const IDFile& file, std::string& error);
std::unique_ptr<Database> ReadDocumentFile(const IDFile& file, const std::string& label,
                                           std::string& error);

}  // namespace host
