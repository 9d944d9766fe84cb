#include "data/ddf_keywords.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// In the order of DDFKeyword.
constexpr std::array<const char*, kDDFKeywordCount> kNames = {
    "recordDefinition",
    "signature",
    "lastUpdate",
    "databasePath",
    "odbcDataSourceName",
    "odbcUserId",
    "odbcPassword",
    "httpDataSourceName",
    "httpUserId",
    "httpPassword",
    "fieldName",
    "maxFields",
    "keyField",
    "useKeyfieldCase",
    "dataAccessMode",
    "dataType",
    "fileType",
    "osType",
    "fDelimiter",
    "fieldDelimiter",
    "recordDelimiter",
    "textQualifier",
    "vtTranslation",
    "transTable",
    "bsrSet",
    "ruleSet",
    "ruleSetData",
    "ruleSetData2",
    "sqlPrologue",
    "sqlEpilogue",
    "sqlRowCount",
    "reqPrologue",
    "reqEpilogue",
    "reqRowCount",
    "pictureSearch",
    "searchPath",
    "subDirs",
    "enable",
    "searchCriteria",
    "prefix",
    "suffix",
    "context",
    "caseSense",
    "fieldSearch",
    "string",
    "sqlFragment",
    "reqFragment",
    "extractionRecord",
    "field",
    "useColorAttr",
    "locked",
    "mailMerge",
    "ignoreLink",
    "associateMe",
    "shared",
    "nodata",
    "deleteline",
    "missingasset",
    "pdfExportType",
    "type",
    "importFilter",
    "picturePosition",
    "hAlign",
    "vAlign",
    "pictureBoxAction",
    "importPosition",
    "nodatastring",
    "notes",
    "missingassetstring",
    "magicKey",
    "xpressTags",
    "resetStyles",
    "isafile",
    "addPicBoxToGroup",
    "styleRecord",
    "checkPrice",
    "price",
    "currency",
    "format",
    "underline",
    "useRadix",
    "deleteRadix",
    "specialCents",
    "kernCents",
    "xpressTagString",
    "insAfter",
    "superior",
    "sizeSymbol",
    "kernSymbol",
};
static_assert(static_cast<int>(DDFKeyword::kKernSymbol) + 1 == kDDFKeywordCount);

char FoldAscii(unsigned char c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Keyed by the folded spelling; a statement's keyword is looked up once per statement.
const std::unordered_map<std::string_view, DDFKeyword>& FoldedTable() {
  static const std::array<std::string, kDDFKeywordCount> folded = [] {
    std::array<std::string, kDDFKeywordCount> names;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      for (const char* p = kNames[i]; *p != '\0'; ++p) {
        names[i] += FoldAscii(static_cast<unsigned char>(*p));
      }
    }
    return names;
  }();
  static const auto table = [] {
    std::unordered_map<std::string_view, DDFKeyword> map;
    for (std::size_t i = 0; i < folded.size(); ++i) {
      map.emplace(folded[i], static_cast<DDFKeyword>(i));
    }
    return map;
  }();
  return table;
}

}  // namespace

const char* DDFKeywordName(DDFKeyword keyword) {
  return kNames[static_cast<std::size_t>(keyword)];
}

std::optional<DDFKeyword> FindDDFKeyword(const unsigned char* token, std::uint32_t length) {
  // "odbcDataSourceName", "httpDataSourceName" and "missingassetstring".
  constexpr std::uint32_t kLongestKeyword = 18;
  if (length > 255) length = 255;
  if (length == 0 || length > kLongestKeyword) return std::nullopt;
  char folded[kLongestKeyword];
  for (std::uint32_t i = 0; i < length; ++i) folded[i] = FoldAscii(token[i]);
  const auto& table = FoldedTable();
  const auto found = table.find(std::string_view(folded, length));
  if (found == table.end()) return std::nullopt;
  return found->second;
}
