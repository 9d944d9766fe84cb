// An engine-API message as a sibling module sends it, built from the opcode's row of slot
// kinds (run/api_slot_kinds.h), so that every operation is fuzzed as soon as it stands:
// the opcode (an entry of the table or any 32-bit value), a caller record or none, the
// argument block's bytes or none, and for each slot its row names a variable of that kind
// or null; then two idle ticks. Outputs are freed as a sender frees them; dialogs and alerts
// are answered as vtd answers them (fuzz_support.h).
//
// The input, read from the front (missing bytes read as 0):
//   u8 pick: below 0x80 the entry pick % entries; else the opcode is the next four bytes
//   u8 caller: bit 0 a caller record; bit 1 its fields from the input: u32 index (at 32),
//      u32 module code (at 360), and the name slot (at 56): u8 length, that many bytes (for
//      503 a NUL-terminated file name inside the target's folder)
//   u8 block: bit 0 an argument block: F0 to F4, B1 to B4 (i32 each); a block read as a
//      record also takes its two names at 904 and 1160 (u8 length, bytes)
//   per slot of the row: u8 choice (0 null), then the variable's bytes (see MakeSlot)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "core/idle_task.h"
#include "core/memory.h"
#include "fuzz/fuzz_support.h"
#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/doc/document_list.h"
#include "host/testing/document_builder.h"
#include "links/link_record.h"
#include "run/api_slot_kinds.h"
#include "run/engine_api.h"
#include "run/page_map.h"
#include "run/run_state.h"
#include "tests/data/engine_state.h"

namespace {

// The only folder a path of the input names: inside it, any name.
constexpr const char* kFolder = "C:\\fuzz\\api";
// Idle ticks after the two of each input, at most, for what the input started to end.
constexpr int kWindDownTicks = 200;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint64_t Bytes(std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{U8()} << (8 * i);
    return value;
  }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Bytes(4)); }
  std::string Text() {
    const std::size_t n = U8();
    std::string text;
    for (std::size_t i = 0; i < n && at_ < size_; ++i) text.push_back(static_cast<char>(U8()));
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A file name of the input's bytes that stays inside the folder.
std::string PathInFolder(const std::string& bytes) {
  std::string name;
  for (char c : bytes) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    if (keep && name.size() < 40) name.push_back(c);
  }
  // "." and ".." name no file of the folder; with a letter more they do.
  if (name.empty() || name == "." || name == "..") name.push_back('x');
  std::string path = kFolder;
  path.append(1, '\\');
  path.append(name);
  return path;
}

void SetStr255(unsigned char* slot, std::size_t capacity, const std::string& bytes,
               std::uint8_t lengthByte) {
  std::memset(slot, 0, capacity);
  slot[0] = lengthByte;  // any length byte, whatever follows
  std::memcpy(slot + 1, bytes.data(), std::min(bytes.size(), capacity - 1));
}

// The document the references of the input name, and its items.
struct Fixture {
  host::testing::DocumentBuilder doc{2};
  UIDRef frame;
  UIDRef textFrame;
  UIDRef story;
  Fixture() {
    frame = doc.AddFrame(PMRect(36, 36, 200, 200));
    textFrame = doc.AddTextFrame(PMRect(36, 250, 300, 400), u"Price: 12\rName\r", 1);
    story = doc.StoryOf(textFrame);
  }
  UIDRef Pick(std::uint8_t choice) const {
    switch (choice % 5) {
      case 1:
        return doc.Root();
      case 2:
        return frame;
      case 3:
        return story;
      case 4:
        return UIDRef(doc.database(), UID(0x7FFFF));  // no such object
      default:
        return kInvalidUIDRef;
    }
  }
};

// The sender's variables; deques keep their addresses while they grow.
struct Variables {
  std::deque<std::vector<unsigned char>> bytes;
  std::deque<std::string> texts;
  std::deque<PMString> strings;
  std::deque<ApiHostStringList> stringLists;
  std::deque<IDFile> files;
  std::deque<UIDRef> refs;
  std::deque<UIDList> lists;
  std::deque<PMRect> rects;
  std::deque<double> reals;
  std::deque<std::uint64_t> integers;
  std::deque<Handle> handles;
  std::deque<void*> newBlocks;  // the sender frees what lands here
  std::deque<void*> lent;       // the module's own data: never freed
  std::deque<dbLinkRec> links;

  // What a sender does with its outputs once the message returned.
  void Free() {
    for (void* block : newBlocks) DisposePtr(block);
    for (Handle handle : handles) DisposeHandle(handle);
    for (dbLinkRec& link : links) DisposeHandle(link.auxKeys);
  }
};

void* MakeSlot(ApiSlot slot, std::uint8_t choice, Reader& in, Variables& vars,
               const Fixture& fixture) {
  switch (slot.kind) {
    case ApiSlotKind::kStr255: {
      auto& buffer = vars.bytes.emplace_back(256);
      const std::uint8_t length = in.U8();
      SetStr255(buffer.data(), buffer.size(), in.Text(), length);
      return buffer.data();
    }
    case ApiSlotKind::kText:
      return vars.texts.emplace_back(in.Text()).data();
    case ApiSlotKind::kPath:
      return vars.texts.emplace_back(choice == 2 ? std::string(kFolder) : PathInFolder(in.Text()))
          .data();
    case ApiSlotKind::kHostString:
      return &vars.strings.emplace_back(PMString::FromPlatform(in.Text()));
    case ApiSlotKind::kHostStringList: {
      auto& list = vars.stringLists.emplace_back();
      for (std::uint8_t n = in.U8() % 4; n > 0; --n)
        list.push_back(PMString::FromPlatform(in.Text()));
      return &list;
    }
    case ApiSlotKind::kIDFile:
      return &vars.files.emplace_back(
          IDFile::FromUtf8(choice == 2 ? std::string(kFolder) : PathInFolder(in.Text())));
    case ApiSlotKind::kInteger:
      return &vars.integers.emplace_back(in.Bytes(slot.size));
    case ApiSlotKind::kReal: {
      const std::uint64_t bits = in.Bytes(8);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return &vars.reals.emplace_back(value);
    }
    case ApiSlotKind::kPMRect: {
      double sides[4];
      for (double& side : sides) {
        const std::uint64_t bits = in.Bytes(8);
        std::memcpy(&side, &bits, sizeof side);
      }
      return &vars.rects.emplace_back(sides[0], sides[1], sides[2], sides[3]);
    }
    case ApiSlotKind::kBuffer: {
      auto& buffer = vars.bytes.emplace_back(slot.size);
      const std::string fill = in.Text();
      std::memcpy(buffer.data(), fill.data(), std::min<std::size_t>(fill.size(), slot.size));
      return buffer.data();
    }
    case ApiSlotKind::kUIDRef:
      return &vars.refs.emplace_back(fixture.Pick(in.U8()));
    case ApiSlotKind::kUIDList: {
      auto& list = vars.lists.emplace_back(fixture.doc.database());
      if (choice % 2 == 1) {
        list.Append(fixture.frame.GetUID());
        list.Append(fixture.textFrame.GetUID());
      }
      return &list;
    }
    case ApiSlotKind::kHandle:
      return &vars.handles.emplace_back(NewHandle(0));
    case ApiSlotKind::kPointerOut:
      return &vars.newBlocks.emplace_back(nullptr);
    case ApiSlotKind::kLentPointerOut:
      return &vars.lent.emplace_back(nullptr);
    case ApiSlotKind::kRecord:
      // A link record out is the one record a slot holds; a record whose type its row leaves
      // open (the type is the operation's) is sent as null.
      if (slot.size == sizeof(dbLinkRec)) return &vars.links.emplace_back();
      return nullptr;
    case ApiSlotKind::kSearchResults:  // the list's type is the search's: sent as null
    case ApiSlotKind::kNone:
      break;
  }
  return nullptr;
}

// The default definition current, and the folder with a small data file that 503 and 1209
// can name ("Prices.txt").
void PrepareEngine() {
  static bool folderMade = false;
  if (!folderMade) {
    const char kData[] = "Key\tName\tPrice\nK1\tApple\t1.20\nK2\tPear\t\nK3\tFig\t3.40\n";
    fuzz::WriteFile(std::string(kFolder) + "\\Prices.txt", kData, sizeof kData - 1);
    folderMade = true;
  }
  engine_state::SelectDefaultDefinition();
}

void Send(const std::uint8_t* data, std::size_t size) {
  fuzz::AttachPlugIn();
  PrepareEngine();
  Reader in(data, size);

  const std::uint8_t pick = in.U8();
  std::int32_t opcode = kApiSlotRows[pick % std::size(kApiSlotRows)].opcode;
  if (pick >= 0x80) opcode = static_cast<std::int32_t>(in.U32());
  const ApiSlotRow* row = FindApiSlotRow(opcode);

  Fixture fixture;
  Variables vars;

  ModuleCallerRecord caller{};
  const std::uint8_t callerFlags = in.U8();
  if (callerFlags & 2) {
    WriteBlockField<std::uint32_t>(&caller, kCallerInputIndex, in.U32());
    caller.callerModule = in.U32();
    const std::uint8_t length = in.U8();
    const std::string name = in.Text();
    if (opcode == kApiOpOpenDataFile) {
      const std::string path = PathInFolder(name);
      std::memcpy(BlockBytes(&caller, kCallerName), path.c_str(), path.size() + 1);
    } else {
      SetStr255(BlockBytes(&caller, kCallerName), kCallerNameSize, name, length);
    }
  }

  ModuleArgumentBlock block{};
  const std::uint8_t blockFlags = in.U8();
  if (blockFlags & 1) {
    for (std::size_t f = 0; f < kApiFlagBytes; ++f) block.reserved[f] = in.U8();
    for (std::size_t b = 0; b < kApiValueCount; ++b) {
      WriteBlockField<std::uint32_t>(&block, kArgValuesOffset + 4 * b, in.U32());
    }
    if (row && row->blockRecord) {
      for (std::size_t at : {kFetchBlockKey, kFetchBlockSearchCriteria}) {
        const std::uint8_t length = in.U8();
        SetStr255(BlockBytes(&block, at), 256, in.Text(), length);
      }
    } else if (row) {
      for (std::size_t n = 1; n <= ApiSlotCount(*row); ++n) {
        const ApiSlot slot = row->slots[n - 1];
        const std::uint8_t choice = slot.kind == ApiSlotKind::kNone ? 0 : in.U8();
        block.slots[n - 1].pointer =
            choice == 0 ? nullptr : MakeSlot(slot, choice, in, vars, fixture);
      }
    }
  }

  ModuleMessage message{-1, opcode, (callerFlags & 1) ? &caller : nullptr,
                        (blockFlags & 1) ? &block : nullptr};
  ModuleApiDispatch(&message);
  if (row && row->blockRecord) {
    // A fetch's answer: the data and the located path, both the sender's to free.
    DisposePtr(ReadBlockField<void*>(&block, kFetchBlockData));
    DisposePtr(ReadBlockField<void*>(&block, kFetchBlockPath));
  }
  vars.Free();

  RunIdleTaskTick();
  RunIdleTaskTick();
  // What the input started (a build, a pass) ends before the next input.
  for (int tick = 0; tick < kWindDownTicks && GetRunState().phase != kRunPhaseIdle; ++tick) {
    RunIdleTaskTick();
  }
  // Each input starts as the first: no build armed, no pass counted, no caller to answer.
  RunState& run = GetRunState();
  run.apiBuildState = 0;
  run.passCount = 0;
  run.driverFlag2 = 0;
  RememberedCaller() = 0;
  // The page map a build keeps lasts until the next build resets it; an input leaves none.
  VORAFreePageMap(0);
  host::DocumentList& documents = fuzz::Session().session().Documents();
  for (std::int32_t open = documents.Count(); open > 0; --open) {
    documents.CloseDocument(documents.At(open - 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Send);
}
