// The checks that a document file's text must pass once every object of it is read: the
// story list, each story's threads against its tables, the owned items against their
// anchored objects, the styles that runs name and the style groups.
#pragma once

#include <string>
#include <vector>

#include "host/base/ids.h"

namespace host {

class Database;

// False with a one-line reason when the text does not hold together. anchoredObjects
// receives the anchored objects, the roots of the page items that lie in text.
bool CheckTextObjects(const Database& database, UID document, std::vector<UID>& anchoredObjects,
                      std::string& error);

}  // namespace host
