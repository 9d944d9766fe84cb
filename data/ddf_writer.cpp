/*
 * Turns record definitions into the text form of a DDF, for a file, a memory handle or both.
 * Values are gathered in a statement buffer, quoted and escaped, and the keyword that follows them
 * ends the statement. DefinitionWriter walks one definition and keeps the first error, while
 * LineSink collects its lines into large writes. WriteDDFFile sends all definitions to a temporary
 * file and exchanges it with the real one only if no error came up; the save functions build on
 * it. Passwords are sealed on the way out or left out.
 */
#include "data/ddf_writer.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/messages.h"
#include "core/text_conversion.h"
#include "data/ddf_keywords.h"
#include "platform/data_protection.h"
#include "ui/file_save_chooser.h"

namespace {

// Holds the replacement that SetSerializeRecordDefinitionForTesting installs. As a function-local
// static it is constructed on first use, so it is ready whenever the setter runs.
SerializeRecordDefinitionFn& Override() {
  static SerializeRecordDefinitionFn fn;
  return fn;
}

// Passwords left out because no key could protect them, since the process began; a save
// compares the count before and after to report once.
std::uint32_t gPasswordsLeftOut = 0;

const char* Name(DDFKeyword keyword) {
  return DDFKeywordName(keyword);
}

// --- The statement buffer ----------------------------------------------------------------

std::int16_t Reserve(DDFStatementBuffer* buffer, std::int64_t more) {
  // Summed in 64 bits, so a length near the 32-bit limit cannot overflow before the check below.
  const std::int64_t needed = static_cast<std::int64_t>(buffer->length) + more;
  if (needed <= buffer->capacity) return 0;
  // Capacity starts at 256 and doubles, so many small appends cause few copies: with 250 bytes
  // held and 20 more to come, 270 are needed and 256 becomes 512.
  std::int64_t capacity = buffer->capacity < 256 ? 256 : buffer->capacity;
  while (capacity < needed) capacity *= 2;
  if (capacity > 0x7FFFFFFF) return kDDFStatementMemoryErr;
  auto* grown = static_cast<char*>(NewPtr(static_cast<std::int32_t>(capacity)));
  // The old text is released only after the new block exists, so on failure the buffer keeps its
  // content and stays usable.
  if (grown == nullptr) return kDDFStatementMemoryErr;
  if (buffer->length != 0) std::memcpy(grown, buffer->text, buffer->length);
  DisposePtr(buffer->text);
  buffer->text = grown;
  buffer->capacity = static_cast<std::int32_t>(capacity);
  return 0;
}

// Adds bytes as they are, with no blank, quotes or escapes; the caller is responsible for what the
// reader will make of them.
std::int16_t AppendRaw(DDFStatementBuffer* buffer, std::string_view bytes) {
  const std::int16_t err = Reserve(buffer, static_cast<std::int64_t>(bytes.size()));
  if (err != 0) return err;
  std::memcpy(buffer->text + buffer->length, bytes.data(), bytes.size());
  buffer->length += static_cast<std::int32_t>(bytes.size());
  return 0;
}

// A backslash is escaped but does not by itself call for quotes, so a\b without force is written
// bare as a\\b.
bool IsEscaped(char c) {
  return c == '"' || c == '\'' || c == '\\';
}

// A bare value must come back as one token and the same text: nothing that separates tokens,
// switches quoting, or leaves no token at all.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return true;
  for (char c : value) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '"' || c == '\'') return true;
  }
  return false;
}

// Must count just what the copying loop in AppendValue writes, because that loop has no bounds
// check of its own.
std::int64_t EscapedSize(std::string_view value) {
  std::int64_t size = static_cast<std::int64_t>(value.size());
  for (char c : value) size += IsEscaped(c) ? 1 : 0;
  return size;
}

// The value, quoted and escaped, after one blank when the buffer holds values (unless it
// goes on a value, as a field's name goes on its number).
std::int16_t AppendValue(DDFStatementBuffer* buffer, bool reset, bool force, std::string_view value,
                         bool separate = true) {
  if (reset) buffer->length = 0;
  // A NUL byte has no written form: the reader drops every NUL it meets, so a value is
  // written without them and reads back the same after every save.
  std::string kept;
  // The filtered copy is declared outside this block because value becomes a view of it and is
  // read until the end.
  if (value.find('\0') != std::string_view::npos) {
    for (const char c : value) {
      if (c != '\0') kept += c;
    }
    value = kept;
  }
  const bool quote = force || NeedsQuotes(value);
  const bool blank = separate && buffer->length != 0;
  // For the four characters 5" x after another value this gives 5 with the escape, 2 for the
  // quotes and 1 for the blank, so 8 bytes.
  const std::int64_t size = EscapedSize(value) + (quote ? 2 : 0) + (blank ? 1 : 0);
  const std::int16_t err = Reserve(buffer, size);
  if (err != 0) return err;
  // Taken after Reserve, which may have moved the text to a new block.
  char* out = buffer->text + buffer->length;
  if (blank) *out++ = ' ';
  if (quote) *out++ = '"';
  for (char c : value) {
    if (IsEscaped(c)) *out++ = '\\';
    *out++ = c;
  }
  if (quote) *out++ = '"';
  buffer->length = static_cast<std::int32_t>(out - buffer->text);
  return 0;
}

// The first byte is the length, so at most 255 bytes follow. The view does not own them and must
// not outlive the text.
std::string_view TextOf(ConstStr255Param text) {
  return {reinterpret_cast<const char*>(text + 1), text[0]};
}

// A path field holds at most 1,023 bytes before its terminator.
std::string_view PathOf(const char* path, std::size_t size) {
  // Stopping one byte short of the field's size bounds the read even when no terminator is found.
  return {path, strnlen(path, size - 1)};
}

// --- Output ----------------------------------------------------------------------------------

// Lines of one definition are gathered and written in large pieces: a handle that grew line
// by line would be copied whole for every line.
class LineSink {
 public:
  // Either target may be absent, as kNoFileRef or a null handle. The sink neither closes the file
  // nor disposes of the handle.
  LineSink(FileRefNum file, Handle handle) : file_(file), handle_(handle) {}

  // A 0 may only mean that the bytes are waiting: write errors appear when a flush happens.
  // Destroying the sink does not flush, so the last Put must be followed by Flush.
  std::int16_t Put(std::string_view bytes) {
    pending_.append(bytes);
    return pending_.size() >= kFlushSize ? Flush() : 0;
  }

  std::int16_t Flush() {
    if (pending_.empty()) return 0;
    std::int16_t err = 0;
    if (file_ != kNoFileRef) {
      std::int32_t count = static_cast<std::int32_t>(pending_.size());
      // A short write counts as a failure even when the call itself reports none.
      if (FileWrite(file_, pending_.data(), &count, nullptr, 0) != 0 ||
          count != static_cast<std::int32_t>(pending_.size())) {
        err = kDDFLineWriteErr;
      }
    }
    if (err == 0 && handle_ != nullptr &&
        PtrAndHand(pending_.data(), handle_, static_cast<std::int32_t>(pending_.size())) != 0) {
      err = kDDFHandleGrowErr;
    }
    // Cleared after a failure too, so a later flush does not send the same bytes again.
    pending_.clear();
    return err;
  }

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  FileRefNum file_;
  Handle handle_;
  std::string pending_;
};

// Values come first and the keyword with its semicolon last: indent 1, value TRUE and keyword K
// give a tab, then TRUE K; and the line end. Without a keyword there is no semicolon, so a
// statement can run on over several lines, and with no values either the line is empty apart from
// its tabs. The buffer is left as it is.
std::int16_t PutLine(LineSink& sink, const DDFStatementBuffer* buffer, const char* keyword,
                     std::int32_t indent, std::int32_t blankLines) {
  std::string line(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
  const bool hasValues = buffer != nullptr && buffer->length > 0;
  if (hasValues) line.append(buffer->text, static_cast<std::size_t>(buffer->length));
  if (keyword != nullptr) {
    if (hasValues) line += ' ';
    line += keyword;
    line += ';';
  }
  line += "\r\n";
  for (std::int32_t i = 0; i < blankLines; ++i) line += "\r\n";
  return sink.Put(line);
}

// --- One definition ------------------------------------------------------------------------

const char* SwitchText(std::uint8_t on) {
  return on != 0 ? "TRUE" : "FALSE";
}

// Builds the lines of one definition; the first error ends it.
class DefinitionWriter {
 public:
  // The writer owns the buffer's block and frees it in the destructor. A copy would free the same
  // block again, hence the deleted copy operations.
  DefinitionWriter(FileRefNum file, Handle handle) : sink_(file, handle) {}
  ~DefinitionWriter() { DisposeDDFStatementBuffer(&buffer_); }
  DefinitionWriter(const DefinitionWriter&) = delete;
  DefinitionWriter& operator=(const DefinitionWriter&) = delete;

  // The first null slot ends each array, so a record behind a gap would not be written. The steps
  // run on after an error, but each append and line checks err_ and does nothing more.
  std::int16_t Write(const RecordDefinition& definition) {
    WriteBody(definition);
    for (const SearchCriteria* record : definition.searchCriteria) {
      if (record == nullptr) break;
      WriteSearchCriteria(*record);
    }
    for (const ExtractionRecord* record : definition.extractionRecords) {
      if (record == nullptr) break;
      WriteExtractionRecord(*record);
    }
    for (const StyleRecord* record : definition.styleRecords) {
      if (record == nullptr) break;
      WriteStyleRecord(*record);
    }
    Line(nullptr, 0);
    // The sink still holds the tail of the text here; without this flush it would be lost.
    if (err_ == 0) err_ = sink_.Flush();
    return err_;
  }

 private:
  // --- Values of the line being built.
  void Reset() { buffer_.length = 0; }
  // Plain char text comes to this overload and is quoted unless force is false; unsigned char text
  // goes to the one below, which reads a length byte first.
  void Text(std::string_view value, bool force = true) {
    if (err_ == 0) err_ = AppendValue(&buffer_, false, force, value);
  }
  void Text(ConstStr255Param value) { Text(TextOf(value)); }
  void Path(const char* path, std::size_t size, bool force) {
    if (err_ == 0) {
      // AppendDDFPathValue looks for a terminator, so the bounded view is first copied into a
      // string that surely has one.
      err_ = AppendDDFPathValue(&buffer_, false, force, std::string(PathOf(path, size)).c_str(),
                                kDDFPathValueLimit, 0);
    }
  }
  void Word(const char* word) { Text(word, false); }
  void Switch(std::uint8_t on) { Word(SwitchText(on)); }
  void Number(std::int64_t value) { Word(std::to_string(value).c_str()); }
  void Raw(std::string_view bytes) {
    if (err_ == 0) err_ = AppendRaw(&buffer_, bytes);
  }

  // The line of the values gathered, then an empty buffer.
  void Line(const char* keyword, std::int32_t indent, std::int32_t blankLines = 0) {
    // The buffer is emptied on errors too, so values never run over into the next statement.
    if (err_ == 0) err_ = PutLine(sink_, &buffer_, keyword, indent, blankLines);
    Reset();
  }
  void Line(DDFKeyword keyword, std::int32_t indent, std::int32_t blankLines = 0) {
    Line(Name(keyword), indent, blankLines);
  }

  // The text is written even when the switch is off, so a disabled setting keeps its text in the
  // output.
  void SwitchedText(std::uint8_t on, ConstStr255Param text, DDFKeyword keyword,
                    std::int32_t indent) {
    Switch(on);
    Text(text);
    Line(keyword, indent);
  }

  // The plain password is never written. When sealing fails the whole statement is left out and
  // counted, which is not an error for the save; an empty password gives no statement and is not
  // counted.
  void Password(ConstStr255Param plain, DDFKeyword keyword) {
    if (plain[0] == 0) return;
    const std::optional<std::string> sealed = platform::ProtectSecret(TextOf(plain));
    if (!sealed) {
      ++gPasswordsLeftOut;
      return;
    }
    Text(*sealed);
    Line(keyword, 1);
  }

  // Writes number and name pairs such as 1:"Title", 2:"Price" over as many lines as needed, with
  // the keyword after the last. A definition without fields gets no statement at all.
  void FieldTable(const RecordDefinition& definition) {
    const RecordDefinitionBody& body = definition.body;
    const std::int32_t count = CountFields(&definition);
    if (count == 0) return;
    std::int32_t lineLength = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      // Each pair is built in a buffer of its own so that its length is known before choosing the
      // line. That buffer is separate memory and must be disposed of on both ways out.
      DDFStatementBuffer item{};
      std::string number = std::to_string(body.fields[i].number) + ":";
      std::int16_t err = AppendRaw(&item, number);
      // Appended without a blank, so the quoted name directly follows the colon.
      err = err != 0 ? err : AppendValue(&item, false, true, TextOf(body.fields[i].name), false);
      if (err == 0 && i + 1 < count) err = AppendRaw(&item, ", ");
      if (err != 0) {
        DisposeDDFStatementBuffer(&item);
        if (err_ == 0) err_ = err;
        return;
      }
      // The test for a non-empty line lets a pair longer than the limit stand alone instead of
      // putting an empty line before it. The tab of the indent is not counted.
      if (lineLength != 0 && lineLength + item.length > kFieldLineLimit) {
        Line(static_cast<const char*>(nullptr), 1);
        lineLength = 0;
      }
      Raw(std::string_view(item.text, static_cast<std::size_t>(item.length)));
      lineLength += item.length;
      DisposeDDFStatementBuffer(&item);
    }
    Line(DDFKeyword::kFieldName, 1);
  }

  // Writes the block as one quoted value spread over lines: a quote alone, the digits, then the
  // closing quote with the keyword. The block must be one that GetPtrSize can measure; an empty
  // one gives just the two quote lines.
  void HexBlock(void* block, DDFKeyword keyword) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Added raw, because the value functions would escape the quote.
    Raw("\"");
    Line(static_cast<const char*>(nullptr), 1);
    const auto* bytes = static_cast<const unsigned char*>(block);
    const std::int32_t size = static_cast<std::int32_t>(GetPtrSize(block));
    std::string digits;
    for (std::int32_t i = 0; i < size; ++i) {
      // High half first: a byte of 0x3F has 3 above and 15 below and becomes 3F.
      digits += kDigits[bytes[i] >> 4];
      digits += kDigits[bytes[i] & 15];
      // Digits come in pairs, so the comparison for equality works only while kHexDigitsPerLine is
      // even. The second test writes a shorter last line.
      if (static_cast<std::int32_t>(digits.size()) == kHexDigitsPerLine || i + 1 == size) {
        Raw(digits);
        Line(static_cast<const char*>(nullptr), 1);
        digits.clear();
      }
    }
    Raw("\"");
    Line(keyword, 1);
  }

  // Optional settings are skipped when empty, the others are written whatever their value. The
  // name comes first, at indent 0, and what belongs to the definition is indented below it.
  void WriteBody(const RecordDefinition& definition) {
    const RecordDefinitionBody& body = definition.body;
    Text(body.name);
    Line(DDFKeyword::kRecordDefinition, 0, 1);

    // The reader takes a text for a DDF only by its signature: one from a text that gave
    // none takes the default definition's.
    if (body.signature != nullptr) {
      Text(TextOf(body.signature), false);
    } else {
      Text(kDefaultSignature, false);
    }
    Line(DDFKeyword::kSignature, 1);
    if (body.databasePath[0] != '\0') {
      Path(body.databasePath, sizeof body.databasePath, false);
      Line(DDFKeyword::kDatabasePath, 1);
    }
    const std::pair<ConstStr255Param, DDFKeyword> connection[] = {
        {body.odbcDataSourceName, DDFKeyword::kOdbcDataSourceName},
        {body.odbcUserId, DDFKeyword::kOdbcUserId},
        {body.odbcPassword, DDFKeyword::kOdbcPassword},
        {body.httpDataSourceName, DDFKeyword::kHttpDataSourceName},
        {body.httpUserId, DDFKeyword::kHttpUserId},
        {body.httpPassword, DDFKeyword::kHttpPassword},
    };
    for (const auto& [text, keyword] : connection) {
      // This test is what sends a password through sealing. A password added to the table above
      // must be added here too, or it would be written as plain text.
      if (keyword == DDFKeyword::kOdbcPassword || keyword == DDFKeyword::kHttpPassword) {
        Password(text, keyword);
      } else if (text[0] != 0) {
        Text(text);
        Line(keyword, 1);
      }
    }
    Number(body.lastUpdate);
    Line(DDFKeyword::kLastUpdate, 1);
    FieldTable(definition);
    if (body.keyField[0] != 0) {
      Text(body.keyField);
      Line(DDFKeyword::kKeyField, 1);
    }
    Switch(body.useKeyfieldCase);
    Line(DDFKeyword::kUseKeyfieldCase, 1);
    SwitchedText(body.sqlPrologueEnabled, body.sqlPrologue, DDFKeyword::kSqlPrologue, 1);
    SwitchedText(body.sqlEpilogueEnabled, body.sqlEpilogue, DDFKeyword::kSqlEpilogue, 1);
    SwitchedText(body.sqlRowCountEnabled, body.sqlRowCount, DDFKeyword::kSqlRowCount, 1);
    SwitchedText(body.reqPrologueEnabled, body.reqPrologue, DDFKeyword::kReqPrologue, 1);
    SwitchedText(body.reqEpilogueEnabled, body.reqEpilogue, DDFKeyword::kReqEpilogue, 1);
    SwitchedText(body.reqRowCountEnabled, body.reqRowCount, DDFKeyword::kReqRowCount, 1);
    Number(body.dataAccessMode);
    Line(DDFKeyword::kDataAccessMode, 1);
    Number(body.dataType);
    Line(DDFKeyword::kDataType, 1);
    Number(body.fileType);
    Line(DDFKeyword::kFileType, 1);
    if (body.fDelimiter[0] != 0) {
      Text(body.fDelimiter);
      Line(DDFKeyword::kFDelimiter, 1);
    }
    SwitchedText(body.textQualifierEnabled, body.textQualifier, DDFKeyword::kTextQualifier, 1);
    SwitchedText(body.vtTranslationEnabled, body.vtTranslation, DDFKeyword::kVtTranslation, 1);
    // One statement with four values, told apart only by their order: export switch and table,
    // then import switch and table.
    Switch(body.exportTableEnabled);
    Text(body.exportTable);
    Switch(body.importTableEnabled);
    Text(body.importTable);
    Line(DDFKeyword::kTransTable, 1);
    // Set 2 comes before set 1, and this order is part of the written form.
    Switch(body.bsrSet2Enabled);
    Text(body.bsrSet2);
    Switch(body.bsrSet1Enabled);
    Text(body.bsrSet1);
    Line(DDFKeyword::kBsrSet, 1);
    SwitchedText(body.ruleSetEnabled, body.ruleSet, DDFKeyword::kRuleSet, 1);
    if (definition.ruleSetData != nullptr)
      HexBlock(definition.ruleSetData, DDFKeyword::kRuleSetData);
    if (body.ruleSetData2 != nullptr) HexBlock(body.ruleSetData2, DDFKeyword::kRuleSetData2);
    Number(body.osType);
    Line(DDFKeyword::kOsType, 1);
    // A keyword without values opens the group; its settings follow at indent 2 and an empty line
    // comes after them.
    Line(DDFKeyword::kPictureSearch, 1);
    Switch(body.pictureSearch.enable);
    Line(DDFKeyword::kEnable, 2);
    if (body.pictureSearch.searchPath[0] != '\0') {
      Path(body.pictureSearch.searchPath, sizeof body.pictureSearch.searchPath, true);
      Line(DDFKeyword::kSearchPath, 2);
    }
    Switch(body.pictureSearch.subDirs);
    Line(DDFKeyword::kSubDirs, 2);
    Line(static_cast<const char*>(nullptr), 0);
  }

  // The prefix and suffix lines that search criteria and extraction records both have.
  template <typename Record>
  void Affixes(const Record& record) {
    // Unlike SwitchedText, an affix that is off leaves no line, so its text does not appear in the
    // output.
    if (record.prefixEnabled != 0) {
      Text(record.prefix);
      Line(DDFKeyword::kPrefix, 2);
    }
    if (record.suffixEnabled != 0) {
      Text(record.suffix);
      Line(DDFKeyword::kSuffix, 2);
    }
  }

  void WriteSearchCriteria(const SearchCriteria& record) {
    Text(record.name);
    Line(DDFKeyword::kSearchCriteria, 1);
    Affixes(record);
    static constexpr const char* kContexts[] = {"none", "and", "or"};
    // A context of 1 is written as and; one outside the table gives the keyword with no value,
    // which keeps the lookup inside the array.
    if (record.context < 3) Word(kContexts[record.context]);
    Line(DDFKeyword::kContext, 2);
    // The presence of the keyword alone means on; there is no value to write.
    if (record.caseSense != 0) Line(DDFKeyword::kCaseSense, 2);
    SwitchedText(record.sqlFragmentEnabled, record.sqlFragment, DDFKeyword::kSqlFragment, 2);
    SwitchedText(record.reqFragmentEnabled, record.reqFragment, DDFKeyword::kReqFragment, 2);
    for (const FieldSearchEntry& entry : record.fieldSearches) {
      // The list ends at the first entry without a search string, so entries after it are not
      // written.
      if (entry.string[0] == 0) break;
      Text(entry.field);
      Line(DDFKeyword::kFieldSearch, 2);
      Text(entry.string);
      Line(DDFKeyword::kString, 3);
      if (entry.enabled != 0) Line(DDFKeyword::kEnable, 3);
    }
    Line(static_cast<const char*>(nullptr), 0);
  }

  void WriteExtractionRecord(const ExtractionRecord& record) {
    Text(record.name);
    Line(DDFKeyword::kExtractionRecord, 1);
    Number(record.tagColour[0]);
    Number(record.tagColour[1]);
    Number(record.tagColour[2]);
    Switch(record.useColorAttr);
    Line(DDFKeyword::kUseColorAttr, 2);
    const std::pair<std::uint8_t, DDFKeyword> flags[] = {
        {record.locked, DDFKeyword::kLocked},
        {record.mailMerge, DDFKeyword::kMailMerge},
        {record.ignoreLink, DDFKeyword::kIgnoreLink},
        {record.associateMe, DDFKeyword::kAssociateMe},
        {record.shared, DDFKeyword::kShared},
    };
    // These flags are written as bare keywords and only when set, so a missing line stands for
    // off.
    for (const auto& [on, keyword] : flags) {
      if (on != 0) Line(keyword, 2);
    }
    NumberLine(record.nodata, DDFKeyword::kNodata);
    NumberLine(record.deleteline, DDFKeyword::kDeleteline);
    Text(record.nodatastring);
    Line(DDFKeyword::kNodatastring, 2);
    NumberLine(record.missingasset, DDFKeyword::kMissingasset);
    if (record.missingassetstring[0] != '\0') {
      Path(record.missingassetstring, sizeof record.missingassetstring, true);
      Line(DDFKeyword::kMissingassetstring, 2);
    }
    if (record.notes[0] != 0) {
      Text(record.notes);
      Line(DDFKeyword::kNotes, 2);
    }
    NumberLine(record.pdfExportType, DDFKeyword::kPdfExportType);
    NumberLine(record.type, DDFKeyword::kType);
    Number(record.magicKey.values[0]);
    Number(record.magicKey.values[1]);
    Number(record.magicKey.values[2]);
    Text(record.magicKey.text);
    Line(DDFKeyword::kMagicKey, 2);
    Affixes(record);
    // Derived from importFilter, which is also written in full on the next line: a filter of 4
    // gives TRUE and then 4, a filter of 2 gives FALSE and then 2.
    Switch(record.importFilter == 4 ? 1 : 0);
    Line(DDFKeyword::kXpressTags, 2);
    NumberLine(record.importFilter, DDFKeyword::kImportFilter);
    Switch(record.resetStyles);
    Line(DDFKeyword::kResetStyles, 2);
    Switch(record.isafile);
    Line(DDFKeyword::kIsafile, 2);
    NumberLine(record.picturePosition, DDFKeyword::kPicturePosition);
    NumberLine(record.hAlign, DDFKeyword::kHAlign);
    NumberLine(record.vAlign, DDFKeyword::kVAlign);
    Text(record.field);
    Line(DDFKeyword::kField, 2);
    SwitchedText(record.sqlFragmentEnabled, record.sqlFragment, DDFKeyword::kSqlFragment, 2);
    SwitchedText(record.reqFragmentEnabled, record.reqFragment, DDFKeyword::kReqFragment, 2);
    NumberLine(record.pictureBoxAction, DDFKeyword::kPictureBoxAction);
    Switch(record.addPicBoxToGroup);
    Line(DDFKeyword::kAddPicBoxToGroup, 2);
    NumberLine(record.importPosition, DDFKeyword::kImportPosition);
    Line(static_cast<const char*>(nullptr), 0);
  }

  void NumberLine(std::int64_t value, DDFKeyword keyword) {
    Number(value);
    Line(keyword, 2);
  }

  void WriteStyleRecord(const StyleRecord& record) {
    Text(record.name);
    Line(DDFKeyword::kStyleRecord, 1);
    Switch(record.checkPrice);
    Line(DDFKeyword::kCheckPrice, 2);
    static constexpr const char* kFormats[] = {"none", "dollars", "cents", "all"};
    // The parts carry no number of their own, so their order in the output is what identifies
    // them. All are written, each with a price group and a currency group.
    for (const StylePart& part : record.parts) {
      const PricePart& price = part.price;
      Line(DDFKeyword::kPrice, 2);
      if (price.format < 4) Word(kFormats[price.format]);
      Line(DDFKeyword::kFormat, 3);
      // The statement has two switches; the first is fixed at FALSE and the second carries the
      // setting.
      Switch(0);
      Switch(price.underline);
      Line(DDFKeyword::kUnderline, 3);
      Number(price.radix);
      Line(DDFKeyword::kUseRadix, 3);
      // Within the groups the values come before the switch, and the field with the 2 in its name
      // comes first, here as in the symbol size below.
      Number(price.specialCentsGroup.specialCents2);
      Number(price.specialCentsGroup.specialCents1);
      Switch(price.specialCentsGroup.specialCents);
      Line(DDFKeyword::kSpecialCents, 3);
      Number(price.kernCentsGroup.kernCentsValue);
      Switch(price.kernCentsGroup.kernCents);
      Line(DDFKeyword::kKernCents, 3);
      Text(price.xpressTagString);
      Line(DDFKeyword::kXpressTagString, 3);

      const CurrencyPart& currency = part.currency;
      Line(DDFKeyword::kCurrency, 2);
      Switch(currency.enabled);
      Line(DDFKeyword::kEnable, 3);
      Text(currency.string);
      Line(DDFKeyword::kString, 3);
      Switch(currency.insAfter);
      Line(DDFKeyword::kInsAfter, 3);
      Switch(currency.superior);
      Line(DDFKeyword::kSuperior, 3);
      Number(currency.sizeSymbolGroup.symbolSize2);
      Number(currency.sizeSymbolGroup.symbolSize);
      Switch(currency.sizeSymbolGroup.sizeSymbol);
      Line(DDFKeyword::kSizeSymbol, 3);
      Number(currency.kernSymbolGroup.kernSymbolValue);
      Switch(currency.kernSymbolGroup.kernSymbol);
      Line(DDFKeyword::kKernSymbol, 3);
      Line(static_cast<const char*>(nullptr), 0);
    }
  }

  LineSink sink_;
  DDFStatementBuffer buffer_{};
  std::int16_t err_ = 0;
};

// Compares with the count taken before the save, so there is one alert however many passwords were
// left out.
void ReportPasswordsLeftOut(std::uint32_t before) {
  if (gPasswordsLeftOut != before) VORAErrorAlertKey(kPasswordNotProtectedKey);
}

// "rds.tmp" in the folder of path; null when the path cannot be made.
CPath TempPathBeside(const char* path) {
  // The caller owns the returned path and must release it with PathFree. Being in the same folder
  // as the target, the file has a fixed name there, so two saves into one folder must not overlap.
  char folder[kDDFPathSize];
  GetParentFolderPath(path, folder, sizeof folder);
  CPath temp = nullptr;
  if (PathSet(&temp, folder) != 0) return nullptr;
  if (PathAppend(&temp, kDDFTempFileName) != 0) {
    PathFree(&temp);
    return nullptr;
  }
  return temp;
}

}  // namespace

// --- Statements ------------------------------------------------------------------------------

void DisposeDDFStatementBuffer(DDFStatementBuffer* buffer) {
  // The buffer is empty again afterwards and can be filled anew.
  DisposePtr(buffer->text);
  *buffer = DDFStatementBuffer{};
}

std::int16_t AppendDDFValue(DDFStatementBuffer* buffer, bool reset, bool force,
                            ConstStr255Param text, std::int16_t err) {
  if (err != 0) return err;
  return AppendValue(buffer, reset, force, TextOf(text));
}

std::int16_t AppendDDFCString(DDFStatementBuffer* buffer, bool reset, bool force, const char* text,
                              std::int16_t err) {
  if (err != 0) return err;
  return AppendValue(buffer, reset, force, text);
}

std::int16_t AppendDDFPathValue(DDFStatementBuffer* buffer, bool reset, bool force,
                                const char* path, std::int32_t limit, std::int16_t err) {
  if (err != 0) return err;
  if (reset) buffer->length = 0;
  const std::string_view value = PathOf(path, kDDFPathSize);
  const bool quote = force || NeedsQuotes(value);
  // Counts the bytes before escaping, plus 1 for the blank and 2 for quotes: 10 bytes held and a
  // quoted path of 20 come to 33. Reaching the limit exactly is allowed. A refused path adds
  // nothing.
  if (static_cast<std::int64_t>(buffer->length) + static_cast<std::int64_t>(value.size()) +
          (quote ? 3 : 1) >
      limit) {
    return kDDFPathValueErr;
  }
  return AppendValue(buffer, false, force, value);
}

std::int16_t WriteDDFStatement(const DDFStatementBuffer* buffer, const char* keyword,
                               std::int32_t indent, std::int32_t blankLines, FileRefNum file,
                               Handle handle, std::int16_t err) {
  if (err != 0) return err;
  // The sink lives for this one statement, so it is flushed here and the text has reached its
  // target on return. The caller's buffer is not emptied.
  LineSink sink(file, handle);
  err = PutLine(sink, buffer, keyword, indent, blankLines);
  return err != 0 ? err : sink.Flush();
}

// --- Definitions and files ---------------------------------------------------------------------

std::int16_t WriteRecordDefinition(const RecordDefinition* definition, FileRefNum file,
                                   Handle handle, std::int16_t err) {
  if (err != 0) return err;
  DefinitionWriter writer(file, handle);
  return writer.Write(*definition);
}

std::int16_t WriteDDFFile(DDF* ddf, const char* path, std::int16_t err) {
  if (err != 0) return err;
  CPath temp = TempPathBeside(path);
  if (temp == nullptr) return kDDFTempCreateErr;
  const std::uint32_t leftOutBefore = gPasswordsLeftOut;
  // Removes a temporary file left from an earlier run, so that creating it starts from an empty
  // one.
  FileDelete(temp, nullptr, 0);
  if (FileCreate(temp, kFileCreator, kFileTypeText, nullptr, 0) != 0) {
    FileDelete(temp, nullptr, 0);
    PathFree(&temp);
    return kDDFTempCreateErr;
  }
  if (DefinitionNode* first = ddf->definitions) {
    FileRefNum ref = kNoFileRef;
    if (FileOpen(temp, kFilePermReadWrite, &ref, nullptr, 0) != 0) {
      err = kDDFTempOpenErr;
    } else {
      DefinitionNode* at = first;
      // The nodes form a ring, so the walk ends when it is back at the first one. An error ends it
      // early, and the file is closed either way before it is exchanged.
      do {
        err = WriteRecordDefinition(at->definition, ref, nullptr, err);
        at = at->next;
      } while (at != first && err == 0);
      FileClose(ref);
    }
  }
  // After an error the exchange is skipped and the file at path keeps its content. The temporary
  // name is cleaned up in both cases.
  if (err == 0 && FileExchange(temp, path, 0) != 0) err = kDDFExchangeErr;
  FileDelete(temp, nullptr, 0);
  PathFree(&temp);
  ReportPasswordsLeftOut(leftOutBefore);
  return err;
}

std::int16_t SaveDDF(std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr || ddf->dirty == 0) return 0;
  err = WriteDDFFile(ddf, ddf->path, 0);
  // Cleared only on success, so after a failed save the DDF still counts as changed and the next
  // call tries again.
  if (err == 0) ddf->dirty = 0;
  return err;
}

// Writes the current DDF to a chosen place but leaves its own path and dirty flag unchanged. The
// cancelled flag is only ever set to 1, so the caller must clear it first; a cancelled dialog
// returns 0.
std::int16_t SaveDDFAs(std::uint8_t* cancelled, std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr) return 0;

  KVTFileSaveChooser chooser;
  PMString description("DDF Filter");
  description.SetTranslatable(false);
  chooser.AddFilter(FourCharCode("KVT*"), FourCharCode("KDDF"), PMString("ddf"), description);
  Str255 text;
  PMString title;
  VORAGetMessageString(text, kSaveDDFAsTitleMsg);
  PStringToPMString(title, text);
  title.SetTranslatable(false);
  chooser.SetTitle(title);
  PMString name;
  VORAGetMessageString(text, kSaveDDFAsNameMsg);
  PStringToPMString(name, text);
  name.SetTranslatable(false);
  chooser.SetDefaultName(name);
  chooser.ShowDialog();
  if (!chooser.IsChosen()) {
    *cancelled = 1;
    return 0;
  }

  const std::string path = chooser.GetPath().GetUtf8String();
  // The chosen path gets a new empty file, which WriteDDFFile then exchanges with the finished
  // temporary one.
  if (FileDelete(path.c_str(), nullptr, 0) != 0) return kDDFSaveAsDeleteErr;
  if (FileCreate(path.c_str(), kFileCreator, kFileTypeText, nullptr, 0) != 0) {
    return kDDFSaveAsCreateErr;
  }
  return WriteDDFFile(ddf, path.c_str(), 0);
}

std::int16_t SerializeRecordDefinition(ConstStr255Param name, Handle* handle, std::int16_t error) {
  // The replacement comes before the error check, so it receives the incoming error too and
  // decides alone what to return.
  if (Override()) return Override()(name, handle, error);
  if (error != 0) return error;
  *handle = nullptr;
  if (CurrentDDF() == nullptr || name[0] == 0) return 0;
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(name, &definition, 0);
  // An unknown name returns 0 with a null handle, so a caller must test the handle as well as the
  // error.
  if (definition == nullptr) return 0;
  Handle text = NewHandle(0);
  if (text == nullptr) return kDDFHandleGrowErr;
  const std::uint32_t leftOutBefore = gPasswordsLeftOut;
  const std::int16_t err = WriteRecordDefinition(definition, kNoFileRef, text, 0);
  // Reported before the error check, so the user hears of passwords left out even if the text was
  // not completed.
  ReportPasswordsLeftOut(leftOutBefore);
  if (err != 0) {
    // The text built so far is dropped; the handle passes to the caller only on success.
    DisposeHandle(text);
    return err;
  }
  *handle = text;
  return 0;
}

void SetSerializeRecordDefinitionForTesting(SerializeRecordDefinitionFn fn) {
  // Stays in force for later calls until it is replaced; an empty function brings the built-in
  // path back.
  Override() = std::move(fn);
}
