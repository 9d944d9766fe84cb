// The seam between the document operations and the document file. The file format lives
// in host/io, below the documents, and registers itself here when the host library loads.
#pragma once

#include <memory>
#include <string>

#include "host/base/idfile.h"

namespace host {

class Database;

class DocumentFileFormat {
 public:
  virtual ~DocumentFileFormat() = default;
  // Reads a document file into a new database (its root the document); null with a reason
  // when the file cannot be read or is damaged. Nothing else changes either way.
  virtual std::unique_ptr<Database> Read(const IDFile& file, const std::string& label,
                                         std::string& error) = 0;
  // Writes the document database to the file, replacing it only once the whole file has
  // been written; false with a reason, the file then as it was.
  virtual bool Write(const Database& database, const IDFile& file, std::string& error) = 0;
};

void SetDocumentFileFormat(DocumentFileFormat* format);
// Null until host/io has registered the format.
DocumentFileFormat* GetDocumentFileFormat();

}  // namespace host
