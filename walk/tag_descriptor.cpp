#include "walk/tag_descriptor.h"

void InitTagDescriptor(tagDataRec* descriptor, std::int16_t productMode) {
  if (productMode == 0) {
    descriptor->owner = PMString("Rastelmo");
  } else if (productMode == 1) {
    descriptor->owner = PMString("Tallivo");
  }
  descriptor->highlight = PMString("Highlight");
  descriptor->colour = PMString("Green");
  descriptor->spare = PMString("Spare");
}
