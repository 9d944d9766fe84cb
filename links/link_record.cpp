#include "links/link_record.h"

#include <cstring>

void ClearLinkRecord(dbLinkRec* link) {
  std::memset(link, 0, sizeof *link);
}
