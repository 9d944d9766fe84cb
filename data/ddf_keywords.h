// The 89 keywords of DDF text, shared by the reader and the writer, so that each keyword is
// spelled in one place.
#pragma once

#include <cstdint>
#include <optional>

enum class DDFKeyword : std::uint8_t {
  // Definition statements.
  kRecordDefinition,
  kSignature,
  kLastUpdate,
  kDatabasePath,
  kOdbcDataSourceName,
  kOdbcUserId,
  kOdbcPassword,
  kHttpDataSourceName,
  kHttpUserId,
  kHttpPassword,
  kFieldName,
  kMaxFields,  // older files only
  kKeyField,
  kUseKeyfieldCase,
  kDataAccessMode,
  kDataType,
  kFileType,
  kOsType,
  kFDelimiter,
  kFieldDelimiter,   // older files only
  kRecordDelimiter,  // older files only
  kTextQualifier,
  kVtTranslation,
  kTransTable,
  kBsrSet,
  kRuleSet,
  kRuleSetData,
  kRuleSetData2,
  kSqlPrologue,
  kSqlEpilogue,
  kSqlRowCount,
  kReqPrologue,
  kReqEpilogue,
  kReqRowCount,
  kPictureSearch,
  kSearchPath,
  kSubDirs,
  kEnable,
  // Search criteria.
  kSearchCriteria,
  kPrefix,
  kSuffix,
  kContext,
  kCaseSense,
  kFieldSearch,
  kString,
  kSqlFragment,
  kReqFragment,
  // Extraction records.
  kExtractionRecord,
  kField,
  kUseColorAttr,
  kLocked,
  kMailMerge,
  kIgnoreLink,
  kAssociateMe,
  kShared,
  kNodata,
  kDeleteline,
  kMissingasset,
  kPdfExportType,
  kType,
  kImportFilter,
  kPicturePosition,
  kHAlign,
  kVAlign,
  kPictureBoxAction,
  kImportPosition,
  kNodatastring,
  kNotes,
  kMissingassetstring,
  kMagicKey,
  kXpressTags,
  kResetStyles,
  kIsafile,
  kAddPicBoxToGroup,
  // Style records.
  kStyleRecord,
  kCheckPrice,
  kPrice,
  kCurrency,
  kFormat,
  kUnderline,
  kUseRadix,
  kDeleteRadix,  // older files only
  kSpecialCents,
  kKernCents,
  kXpressTagString,
  kInsAfter,
  kSuperior,
  kSizeSymbol,
  kKernSymbol,
};

inline constexpr std::int32_t kDDFKeywordCount = 89;

// The keyword as DDF text spells it.
const char* DDFKeywordName(DDFKeyword keyword);

// The keyword that a token's first 255 bytes name, ASCII case ignored; nullopt for any other
// text.
std::optional<DDFKeyword> FindDDFKeyword(const unsigned char* token, std::uint32_t length);
