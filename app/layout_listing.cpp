#include "app/layout_listing.h"

#include <cstdio>
#include <string>

#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_utils.h"

namespace vtd {
namespace {

std::string Number(PMReal value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value.Value() == 0 ? 0.0 : value.Value());
  return text;
}

std::string Box(const PMRect& box) {
  return "(" + Number(box.Left()) + ", " + Number(box.Top()) + ", " + Number(box.Right()) + ", " +
         Number(box.Bottom()) + ")";
}

void PrintItem(IDocument* document, const UIDRef& item, int depth, std::ostream& out) {
  IDataBase* database = item.GetDataBase();
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item);
  Utils<ILayoutUtils> layout;
  Utils<IBoundsUtils> bounds;
  Utils<IPageItemTypeUtils> types;
  if (!hierarchy || !layout || !bounds || !types) return;

  const PMRect inSpread = bounds->GetItemBounds(item, kSpreadCoordinates);
  const UID owner = layout->GetOwnerPageUID(hierarchy);
  std::string place = "pasteboard";
  PMRect box = inSpread;
  if (owner != kInvalidUID && database->GetClass(owner) == kPageBoss) {
    PMString name;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (pages) pages->GetPageString(owner, &name);
    place = "page " + name.GetUtf8String();
    InterfacePtr<ITransform> page = InstantiateUID<ITransform>(UIDRef(database, owner));
    if (page) box = page->GetInnerToParentMatrix().Inverse().Transform(inSpread);
  }
  out << std::string(2 + 2 * depth, ' ') << "item " << item.GetUID().Get() << "  " << place << "  "
      << Box(box) << "  rotation " << Number(transform ? transform->GetRotationAngle() : 0) << "\n";

  if (types->IsTextFrame(item) && hierarchy->GetChildCount() > 0) {
    InterfacePtr<IMultiColumnTextFrame> columns =
        InstantiateUID<IMultiColumnTextFrame>(UIDRef(database, hierarchy->GetChildUID(0)));
    InterfacePtr<IFrameList> frames(columns ? columns->QueryFrameList() : nullptr);
    if (frames) {
      std::string spans;
      const UIDRef container = ::GetUIDRef(columns);
      for (std::int32_t n = 0; n < frames->GetFrameCount(); ++n) {
        InterfacePtr<IHierarchy> column =
            InstantiateUID<IHierarchy>(UIDRef(database, frames->GetNthFrameUID(n)));
        if (!column || column->GetParentUID() != container.GetUID()) continue;
        for (const WaxLine& line : frames->GetLines(n)) {
          spans += " " + std::to_string(line.start) + "+" + std::to_string(line.span);
        }
      }
      out << std::string(4 + 2 * depth, ' ') << "lines" << (spans.empty() ? " none" : spans)
          << "  overset " << (frames->IsOverset() ? "yes" : "no") << "\n";
    }
  }
  if (types->IsGroup(item)) {
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
      PrintItem(document, UIDRef(database, hierarchy->GetChildUID(i)), depth + 1, out);
    }
  }
}

}  // namespace

void PrintDocumentLayout(IDocument* document, std::ostream& out) {
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  IDataBase* database = document ? document->GetDocumentDataBase() : nullptr;
  if (!spreads || !database) return;
  for (std::int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
    const UIDRef spread(database, spreads->GetNthSpreadUID(s));
    out << "spread " << s + 1 << "\n";
    InterfacePtr<IHierarchy> layers = InstantiateUID<IHierarchy>(spread);
    if (!layers) continue;
    for (std::int32_t l = 0; l < layers->GetChildCount(); ++l) {
      const UIDRef layer(database, layers->GetChildUID(l));
      if (database->GetClass(layer.GetUID()) != kSpreadLayerBoss) continue;
      InterfacePtr<IHierarchy> items = InstantiateUID<IHierarchy>(layer);
      if (!items) continue;
      for (std::int32_t i = 0; i < items->GetChildCount(); ++i) {
        PrintItem(document, UIDRef(database, items->GetChildUID(i)), 0, out);
      }
    }
  }
}

}  // namespace vtd
