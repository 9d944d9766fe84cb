/*
 * Fills tag descriptors and creates the text and table tag objects. Both creators go through
 * MakeTag, which sets the names, the link data and a fresh stamp. The stamp is what tells one tag
 * from the next, so each kind of tag keeps its last one in a file-wide counter.
 */
#include "walk/tag_descriptor.h"

#include <algorithm>

#include "core/memory.h"
#include "host/ids/text_ids.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "platform/clock.h"

namespace {

// The last stamps handed out, per kind of tag.
std::uint32_t gLastTextStamp = 0;
std::uint32_t gLastTableStamp = 0;

// The tick count in 1/60 second.
std::uint32_t TickStamp() {
  // The fraction is cut off: 1000 milliseconds give 59.9999 and so 59.
  return static_cast<std::uint32_t>(platform::GetTickCount() / 16.6667);
}

// Waiting for the tick to move on would never end under a clock that stands still, so a
// stamp that has not moved on is the last one plus 1.
std::uint32_t NextStamp(std::uint32_t& last) {
  // With a last stamp of 500, a tick of 480 gives 501 and a tick of 520 gives 520.
  last = std::max(TickStamp(), last + 1);
  return last;
}

// Takes over linkData whatever happens: it goes to the tag, or is disposed of when no tag can be
// made. After a null answer the caller must not use it again. On success the caller receives the
// tag's reference and has to release it.
template <class T>
T* MakeTag(ClassID tagClass, InterfaceID interfaceID, const PMString& owner,
           const PMString& highlight, const PMString& colour, const PMString& spare, void* linkData,
           std::uint32_t& lastStamp) {
  InterfacePtr<T> tag(tagClass == kInvalidClass ? nullptr
                                                : CreateObject2<T>(tagClass, interfaceID));
  if (!tag) {
    DisposePtr(linkData);
    return nullptr;
  }
  tag->SetOwnerName(owner);
  tag->SetHiliteName(highlight);
  tag->SetColorName(colour);
  tag->SetSpareName(spare);
  tag->SetData(linkData);
  tag->SetStamp(NextStamp(lastStamp));
  return tag.forget();
}

}  // namespace

void InitTagDescriptor(tagDataRec* descriptor, std::int16_t productMode) {
  // Any other mode leaves the owner name as it was.
  if (productMode == 0) {
    descriptor->owner = PMString("Rastelmo");
  } else if (productMode == 1) {
    descriptor->owner = PMString("Tallivo");
  }
  descriptor->highlight = PMString("Highlight");
  descriptor->colour = PMString("Green");
  descriptor->spare = PMString("Spare");
}

// Only empties the strings; the record itself stays with the caller and can be filled again.
void DestroyTagDescriptor(tagDataRec* descriptor) {
  if (!descriptor) return;
  descriptor->spare = PMString();
  descriptor->colour = PMString();
  descriptor->highlight = PMString();
  descriptor->owner = PMString();
}

IVORADataTagAttr* CreateTextTagObject(const PMString& owner, const PMString& highlight,
                                      const PMString& colour, const PMString& spare, void* linkData,
                                      std::int16_t productMode) {
  // A mode other than 0 or 1 has no tag class, so the answer is null and linkData is disposed of.
  const ClassID tagClass = productMode == 0   ? kDataTagTextAttrBoss
                           : productMode == 1 ? kPricingDataTagTextAttrBoss
                                              : kInvalidClass;
  return MakeTag<IVORADataTagAttr>(tagClass, IID_IVORADATATAGATTR, owner, highlight, colour, spare,
                                   linkData, gLastTextStamp);
}

IQVLDataTagTableAttr* CreateFrameTagObject(const PMString& owner, const PMString& highlight,
                                           const PMString& colour, const PMString& spare,
                                           void* linkData) {
  return MakeTag<IQVLDataTagTableAttr>(kQVLDataTagTableAttrBoss, IID_IQVLDATATAGTABLEATTR, owner,
                                       highlight, colour, spare, linkData, gLastTableStamp);
}
