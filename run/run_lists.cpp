#include "run/run_lists.h"

#include <algorithm>
#include <string_view>

#include "core/geometry.h"
#include "core/pstring.h"
#include "core/text_conversion.h"
#include "host/db/database.h"
#include "host/ids/text_ids.h"
#include "run/sibling_module_clients.h"

void ReportOrderList::Append(ReportOrderEntry entry) {
  if (count_ == Capacity()) {
    std::uint32_t capacity = Capacity();
    while (capacity <= count_) capacity += capacity / 2;
    auto grown = std::make_unique<ReportOrderEntry[]>(capacity);
    std::copy(Data(), Data() + count_, grown.get());
    heap_ = std::move(grown);
    heapCapacity_ = capacity;
  }
  (heap_ ? heap_.get() : inline_)[count_++] = entry;
}

std::vector<OversetEntry>& OversetTextList() {
  static std::vector<OversetEntry> list;
  return list;
}

std::vector<OversetEntry>& OversetFrameList() {
  static std::vector<OversetEntry> list;
  return list;
}

ReportOrderList& RunReportOrderList() {
  static ReportOrderList list;
  return list;
}

std::int16_t VORAAddReportOrderEntry(std::uint32_t kind, std::uint32_t index) {
  RunReportOrderList().Append({kind, index});
  return 1;
}

std::int16_t VORAAddOversetEntry(std::vector<OversetEntry>& list, const UIDRef& item,
                                 std::uint32_t number, const char* text, std::uint32_t length) {
  OversetEntry entry;
  entry.item = item;
  if (item.GetDataBase() != nullptr &&
      item.GetDataBase()->GetClass(item.GetUID()) == kMultiColumnItemBoss) {
    UIDRef frame;
    if (GetGraphicFrameOfItem(item, &frame) == 0) entry.item = frame;
  }
  Str255 label = {};
  VORAScriptGetItemLabel(&entry.item, label, nullptr, nullptr, nullptr, nullptr, nullptr);
  PStringToPMString(entry.label, label);
  entry.number = number;
  if (text != nullptr && length != 0) {
    entry.text = PMString(std::string_view(text, length));
  }
  list.push_back(std::move(entry));
  return 1;
}

void VORAAddOversetTextEntry(const UIDRef& item, std::uint32_t number, const char* text,
                             std::uint32_t length) {
  std::vector<OversetEntry>& list = OversetTextList();
  VORAAddOversetEntry(list, item, number, text, length);
  VORAAddReportOrderEntry(kReportOrderOversetText, static_cast<std::uint32_t>(list.size() - 1));
}

void VORAAddOversetFrameEntry(const UIDRef& item, std::uint32_t number) {
  std::vector<OversetEntry>& list = OversetFrameList();
  VORAAddOversetEntry(list, item, number, nullptr, 0);
  VORAAddReportOrderEntry(kReportOrderOversetFrame, static_cast<std::uint32_t>(list.size() - 1));
}

std::int16_t VORAClearOversetTextList() {
  OversetTextList().clear();
  return 1;
}

std::int16_t VORAClearOversetFrameList() {
  OversetFrameList().clear();
  return 1;
}

std::int16_t VORAClearReportOrderList() {
  RunReportOrderList().Clear();
  return 1;
}
