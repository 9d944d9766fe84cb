#include "app/link_job.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/engine_api_client.h"
#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/text/text_model.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "run/api_link_ops.h"

namespace vtd {
namespace {

// The bounds vtd asks for: pasteboard coordinates, which every page item has.
constexpr std::int32_t kPasteboardBounds = 4;

// What 597 and 598 give back: the slots of a frame link, and those a text link adds.
struct LinkAnswer {
  Name names[5];  // extraction record, key, rule, search criteria, style record
  Name notes[3];
  char* auxKeys = nullptr;
  Name pageName;
  std::int32_t pageNumber = 0;
  std::uint8_t lk = 0;
  // 597 only.
  char* text = nullptr;
  std::int32_t start = 0, end = 0;
  double bounds[4] = {};
};

// The new strings of an answer go back to the session's memory, where they came from.
struct AnswerStrings {
  host::MemoryService& memory;
  LinkAnswer& answer;
  ~AnswerStrings() {
    memory.Free(answer.auxKeys);
    memory.Free(answer.text);
  }
};

// The link outputs from slot `first` on: five names, three notes, the aux keys.
void PlaceLinkSlots(ModuleArgumentBlock& args, std::size_t first, LinkAnswer& answer) {
  for (std::size_t i = 0; i < 5; ++i) args.slots[first - 1 + i].pointer = answer.names[i].bytes;
  for (std::size_t i = 0; i < 3; ++i) args.slots[first + 4 + i].pointer = answer.notes[i].bytes;
  args.slots[first + 7].pointer = &answer.auxKeys;
}

std::int32_t GetFrameLink(EngineApi& api, UIDRef item, LinkAnswer& answer) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  args.slots[0].pointer = &item;
  PlaceLinkSlots(args, 2, answer);
  args.slots[10].pointer = answer.pageName.bytes;
  args.slots[11].pointer = &answer.pageNumber;
  args.slots[12].pointer = &answer.lk;
  return api.Send(kApiOpGetFrameLink, caller, &args);
}

// The next link of the story from the position, past the selection.
std::int32_t GetTextLink(EngineApi& api, UIDRef story, std::int32_t position, LinkAnswer& answer) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  std::uint8_t forward = 0, isStory = 1, noSelection = 0;
  std::int32_t boundsKind = kPasteboardBounds;
  args.slots[0].pointer = &story;
  args.slots[1].pointer = &position;
  args.slots[2].pointer = &forward;
  PlaceLinkSlots(args, 4, answer);
  args.slots[12].pointer = &answer.text;
  args.slots[13].pointer = answer.pageName.bytes;
  args.slots[14].pointer = &answer.pageNumber;
  args.slots[15].pointer = &answer.start;
  args.slots[16].pointer = &answer.end;
  args.slots[17].pointer = &answer.lk;
  args.slots[18].pointer = &isStory;
  args.slots[19].pointer = &boundsKind;
  for (std::size_t i = 0; i < 4; ++i) args.slots[20 + i].pointer = &answer.bounds[i];
  args.slots[24].pointer = &noSelection;
  return api.Send(kApiOpGetTextLink, caller, &args);
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value == 0 ? 0.0 : value);
  return text;
}

void PrintLinkFields(const LinkAnswer& a, std::ostream& out) {
  static const char* const kNames[] = {"extraction", "key", "rule", "criteria", "style"};
  for (std::size_t i = 0; i < 5; ++i) {
    out << "    " << kNames[i] << std::string(12 - std::string(kNames[i]).size(), ' ')
        << Quoted(a.names[i].Text()) << "\n";
  }
  out << "    notes       " << Quoted(a.notes[0].Text()) << ", " << Quoted(a.notes[1].Text())
      << ", " << Quoted(a.notes[2].Text()) << "\n";
  out << "    aux keys    " << (a.auxKeys ? Quoted(a.auxKeys) : "none") << "\n";
  out << "    page        " << Quoted(a.pageName.Text()) << " (index " << a.pageNumber << ")\n";
  out << "    locked      " << static_cast<int>(a.lk) << "\n";
}

void PrintTextLink(UID story, const LinkAnswer& a, std::int32_t status, std::ostream& out) {
  out << "text link story " << story.Get() << " " << a.start << "-" << a.end << " "
      << Quoted(a.text ? a.text : "") << "\n";
  PrintLinkFields(a, out);
  out << "    bounds      ";
  if (status == kApiBoundsFailed) {
    out << "none\n";
  } else {
    out << "left " << Number(a.bounds[0]) << ", right " << Number(a.bounds[1]) << ", top "
        << Number(a.bounds[2]) << ", bottom " << Number(a.bounds[3]) << " (pasteboard)\n";
  }
}

struct LinkRequest {
  std::string document;
  UID frame = kInvalidUID;
  UID story = kInvalidUID;
  std::int32_t start = 0, end = 0;
  std::string extraction, key, rule, outFile;
};

// Answers 0, or 2 with a message on a wrong command line.
int ParseLinkArguments(const std::vector<std::string>& arguments, LinkRequest& request,
                       std::ostream& out) {
  std::vector<std::string> positional;
  const auto usage = [&out](const char* what) {
    out << "vtd: link " << what << "\n";
    return 2;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--frame") {
      std::uint32_t uid = 0;
      if (!hasValue || !ParseNumber(arguments[++i], uid) || uid == 0)
        return usage("--frame needs a page item's UID");
      request.frame = UID(uid);
    } else if (argument == "--text") {
      std::uint32_t uid = 0;
      if (i + 3 >= arguments.size() || !ParseNumber(arguments[i + 1], uid) || uid == 0 ||
          !ParseNumber(arguments[i + 2], request.start) ||
          !ParseNumber(arguments[i + 3], request.end)) {
        return usage("--text needs a story's UID, a start and an end");
      }
      request.story = UID(uid);
      i += 3;
    } else if (argument == "--key" || argument == "--rule" || argument == "--out") {
      if (!hasValue) return usage("options --key, --rule and --out need a value");
      std::string& slot = argument == "--key"    ? request.key
                          : argument == "--rule" ? request.rule
                                                 : request.outFile;
      slot = arguments[++i];
    } else if (argument.rfind("--", 0) == 0) {
      out << "vtd: link does not know the option " << argument << "\n";
      return 2;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2 || (request.frame == kInvalidUID) == (request.story == kInvalidUID))
    return usage(
        "needs a document, either --frame UID or --text STORY START END, and an "
        "extraction record");
  request.document = positional[0];
  request.extraction = positional[1];
  return 0;
}

std::string LinkedFile(const LinkRequest& request) {
  if (!request.outFile.empty()) return platform::FromNativePath(request.outFile);
  std::string name =
      FileUtils::GetFileName(IDFile::FromUtf8(platform::FromNativePath(request.document)))
          .GetUtf8String();
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  return "C:\\Documents\\" + name + " linked.indd";
}

// Sets the link the request asks for and reads it back; answers the first status that is
// not 0, else 0.
std::int32_t SetAndReadLink(host::Session& session, EngineApi& api, IDataBase* database,
                            const LinkRequest& request, std::ostream& out) {
  Name key(request.key), extraction(request.extraction), style, rule(request.rule);
  std::uint8_t locked = 0;
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  LinkAnswer answer;
  AnswerStrings strings{session.Memory(), answer};
  if (request.frame != kInvalidUID) {
    UIDRef item(database, request.frame);
    void* slots[] = {&item, key.bytes, extraction.bytes, style.bytes, rule.bytes, &locked};
    for (std::size_t i = 0; i < std::size(slots); ++i) args.slots[i].pointer = slots[i];
    const std::int32_t set = api.Send(kApiOpSetFrameLinkShort, caller, &args);
    out << "set frame link " << request.frame.Get() << " (status " << set << ")\n";
    if (set != 0) return set;
    const std::int32_t read = GetFrameLink(api, item, answer);
    out << "frame link " << request.frame.Get() << " (status " << read << ")\n";
    if (read == 0) PrintLinkFields(answer, out);
    return read;
  }
  UIDRef story(database, request.story);
  std::int32_t start = request.start, end = request.end;
  void* slots[] = {&story,           &start,      &end,       key.bytes,
                   extraction.bytes, style.bytes, rule.bytes, &locked};
  for (std::size_t i = 0; i < std::size(slots); ++i) args.slots[i].pointer = slots[i];
  const std::int32_t set = api.Send(kApiOpInsertTextLinkShort, caller, &args);
  out << "set text link story " << request.story.Get() << " " << start << "-" << end << " (status "
      << set << ")\n";
  if (set != 0) return set;
  // The link begins at the start: the search from there finds it first.
  const std::int32_t read = GetTextLink(api, story, start, answer);
  if (read != 0 && read != kApiBoundsFailed) {
    out << "vtd: the text link could not be read back (status " << read << ")\n";
    return read;
  }
  PrintTextLink(request.story, answer, read, out);
  return 0;
}

}  // namespace

bool PrintDocumentLinks(host::Session& session, IDocument* document, std::ostream& out) {
  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) return false;
  EngineApi api(module.get());
  IDataBase* database = document->GetDocumentDataBase();
  const UIDList items = PageItemUtils::GetAllPageItems(document);
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    LinkAnswer answer;
    AnswerStrings strings{session.Memory(), answer};
    if (GetFrameLink(api, UIDRef(database, items[i]), answer) != 0) continue;
    out << "frame link " << items[i].Get() << "\n";
    PrintLinkFields(answer, out);
  }
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  for (std::int32_t s = 0; stories && s < stories->GetStoryCount(); ++s) {
    const UID story = stories->GetNthStoryUID(s);
    for (std::int32_t position = 0;;) {
      LinkAnswer answer;
      AnswerStrings strings{session.Memory(), answer};
      const std::int32_t status = GetTextLink(api, UIDRef(database, story), position, answer);
      if (status != 0 && status != kApiBoundsFailed) break;
      PrintTextLink(story, answer, status, out);
      // Each search starts where the last link ended; one that did not move on ends it.
      if (answer.end <= position) break;
      position = answer.end;
    }
  }
  return true;
}

int LinkJob(host::Session& session, const Options& options, std::ostream& out) {
  LinkRequest request;
  if (const int code = ParseLinkArguments(options.arguments, request, out)) return code;
  IDocument* document = OpenDocumentFile(session, request.document, out);
  if (!document) return 1;
  host::DocumentList& documents = session.Documents();
  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) {
    documents.CloseDocument(document);
    return 1;
  }
  out << "document       " << document->GetName().GetUtf8String() << "\n";
  EngineApi api(module.get());
  if (SetAndReadLink(session, api, document->GetDocumentDataBase(), request, out) != 0) {
    // A link that was not set leaves no document behind.
    documents.CloseDocument(document);
    return 1;
  }
  int code = 0;
  const std::string target = LinkedFile(request);
  std::error_code ec;
  platform::CreateFolders(target.substr(0, target.find_last_of('\\')), ec);
  if (documents.SaveDocumentAs(document, IDFile::FromUtf8(target)) != 0) {
    out << "vtd: cannot save " << target << ": " << documents.LastError() << "\n";
    code = 1;
  } else {
    out << "saved          " << target << "\n";
  }
  documents.CloseDocument(document);
  return code;
}

}  // namespace vtd
