// The fixed-size records of a data definition: search criteria, extraction records and
// price styles, and the request blocks through which dialogs and the preferences' templates
// read and change them. Their bytes are stored whole (in index-file headers and in the
// preferences file), so every layout here is a file format: natural alignment, numbers in
// the processor's little-endian order, length-prefixed texts in fixed slots (a slot of n
// bytes holds at most n - 1 characters), NUL-terminated UTF-8 paths of 1,024 bytes.
//
// Padding is spelled out as members, so that copying a record moves every byte and a
// zero-filled record stays zero-filled wherever it is copied.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "stored definition records are the little-endian image of these structs");

// --- SearchCriteria ----------------------------------------------------------------------

// Free when field is empty.
struct FieldSearchEntry {
  std::uint8_t enabled;
  unsigned char field[32];   // name of the field searched
  unsigned char string[32];  // the text searched for
};

struct SearchCriteria {
  unsigned char name[32];
  std::uint8_t prefixEnabled;
  unsigned char prefix[32];
  std::uint8_t suffixEnabled;
  unsigned char suffix[32];
  FieldSearchEntry fieldSearches[3];
  std::uint8_t sqlFragmentEnabled;
  unsigned char sqlFragment[256];
  std::uint8_t reqFragmentEnabled;
  unsigned char reqFragment[256];
  std::uint8_t pad807;
  std::uint16_t context;  // 0 none, 1 and, 2 or
  std::uint8_t caseSense;
  std::uint8_t pad811;
};

// --- ExtractionRecord --------------------------------------------------------------------

// values[0] is the key type.
struct MagicKey {
  std::uint16_t values[3];
  unsigned char text[256];
};

struct ExtractionRecord {
  unsigned char name[32];
  std::uint8_t useColorAttr;
  std::uint8_t pad33;
  std::uint16_t tagColour[3];  // red, green, blue
  unsigned char field[32];     // the field taken into the link
  unsigned char reserved[32];  // kept zero and copied whole
  std::uint8_t sqlFragmentEnabled;
  unsigned char sqlFragment[256];
  std::uint8_t reqFragmentEnabled;
  unsigned char reqFragment[256];
  std::uint8_t locked;
  std::uint8_t associateMe;
  std::uint8_t shared;
  std::uint8_t mailMerge;
  std::uint8_t ignoreLink;
  std::uint8_t pad623;
  std::uint16_t type;
  std::uint16_t pdfExportType;
  unsigned char notes[256];
  std::uint16_t nodata;
  unsigned char nodatastring[32];
  std::uint16_t deleteline;
  std::uint8_t prefixEnabled;
  unsigned char prefix[256];
  std::uint8_t suffixEnabled;
  unsigned char suffix[256];
  MagicKey magicKey;
  std::uint16_t missingasset;
  char missingassetstring[1024];
  std::uint16_t importFilter;  // 4: tagged-text import
  std::uint8_t resetStyles;
  std::uint8_t isafile;
  std::uint16_t picturePosition;
  std::uint16_t hAlign;
  std::uint16_t vAlign;
  std::uint16_t pictureBoxAction;
  std::uint8_t addPicBoxToGroup;
  std::uint8_t pad2735;
  std::uint16_t importPosition;
};

// --- StyleRecord (a price style) ---------------------------------------------------------

// The 16.16 values travel with their switch as one group each, which is what puts a price
// part at 284 bytes and a currency part at 280.
struct SpecialCentsGroup {
  std::uint8_t specialCents;
  std::uint8_t pad[3];
  std::int32_t specialCents1;  // size
  std::int32_t specialCents2;  // baseline
};

struct KernCentsGroup {
  std::uint8_t kernCents;
  std::uint8_t pad[3];
  std::int32_t kernCentsValue;
};

struct SizeSymbolGroup {
  std::uint8_t sizeSymbol;
  std::uint8_t pad[3];
  std::int32_t symbolSize;  // 65536 = 100 %
  std::int32_t symbolSize2;
};

struct KernSymbolGroup {
  std::uint8_t kernSymbol;
  std::uint8_t pad[3];
  std::int32_t kernSymbolValue;
};

struct PricePart {
  std::uint16_t format;  // 0 none, 1 dollars, 2 cents, 3 all
  std::uint16_t radix;
  std::uint8_t underline;
  std::uint8_t pad[3];
  SpecialCentsGroup specialCentsGroup;
  KernCentsGroup kernCentsGroup;
  unsigned char xpressTagString[256];
};

struct CurrencyPart {
  std::uint8_t enabled;
  unsigned char string[256];  // the currency text
  std::uint8_t insAfter;
  std::uint8_t superior;
  std::uint8_t pad;
  SizeSymbolGroup sizeSymbolGroup;
  KernSymbolGroup kernSymbolGroup;
};

struct StylePart {
  PricePart price;
  CurrencyPart currency;
};

struct StyleRecord {
  unsigned char name[32];
  std::uint8_t checkPrice;
  std::uint8_t pad[3];
  StylePart parts[3];
};

// --- Request blocks ----------------------------------------------------------------------

// Operation codes of the requests; any other code does nothing.
enum : std::uint16_t {
  kRequestGet = 1,
  kRequestUpdate = 2,  // sub-records: also adds a missing record
  kRequestDelete = 3,
  kRequestCreate = 4,  // definitions only
};
// result: 0 when a request starts, -1 when a get finds nothing.
inline constexpr std::int16_t kRequestNotFound = -1;

struct ExtractionRecordRequest {
  unsigned char name[32];
  ExtractionRecord body;
  std::uint16_t operation;
  std::int16_t result;
};

struct SearchCriteriaRequest {
  unsigned char name[32];
  SearchCriteria body;
  std::uint16_t operation;
  std::int16_t result;
};

struct StyleRecordRequest {
  unsigned char name[32];
  StyleRecord body;
  std::uint16_t operation;
  std::int16_t result;
};

// --- Layouts -----------------------------------------------------------------------------

static_assert(sizeof(FieldSearchEntry) == 65);
static_assert(sizeof(SearchCriteria) == 812);
static_assert(offsetof(SearchCriteria, prefixEnabled) == 32);
static_assert(offsetof(SearchCriteria, suffixEnabled) == 65);
static_assert(offsetof(SearchCriteria, fieldSearches) == 98);
static_assert(offsetof(SearchCriteria, sqlFragmentEnabled) == 293);
static_assert(offsetof(SearchCriteria, reqFragmentEnabled) == 550);
static_assert(offsetof(SearchCriteria, context) == 808);
static_assert(offsetof(SearchCriteria, caseSense) == 810);

static_assert(sizeof(MagicKey) == 262);
static_assert(sizeof(ExtractionRecord) == 2738);
static_assert(offsetof(ExtractionRecord, useColorAttr) == 32);
static_assert(offsetof(ExtractionRecord, tagColour) == 34);
static_assert(offsetof(ExtractionRecord, field) == 40);
static_assert(offsetof(ExtractionRecord, reserved) == 72);
static_assert(offsetof(ExtractionRecord, sqlFragmentEnabled) == 104);
static_assert(offsetof(ExtractionRecord, reqFragmentEnabled) == 361);
static_assert(offsetof(ExtractionRecord, locked) == 618);
static_assert(offsetof(ExtractionRecord, ignoreLink) == 622);
static_assert(offsetof(ExtractionRecord, type) == 624);
static_assert(offsetof(ExtractionRecord, pdfExportType) == 626);
static_assert(offsetof(ExtractionRecord, notes) == 628);
static_assert(offsetof(ExtractionRecord, nodata) == 884);
static_assert(offsetof(ExtractionRecord, nodatastring) == 886);
static_assert(offsetof(ExtractionRecord, deleteline) == 918);
static_assert(offsetof(ExtractionRecord, prefixEnabled) == 920);
static_assert(offsetof(ExtractionRecord, suffixEnabled) == 1177);
static_assert(offsetof(ExtractionRecord, magicKey) == 1434);
static_assert(offsetof(ExtractionRecord, missingasset) == 1696);
static_assert(offsetof(ExtractionRecord, missingassetstring) == 1698);
static_assert(offsetof(ExtractionRecord, importFilter) == 2722);
static_assert(offsetof(ExtractionRecord, resetStyles) == 2724);
static_assert(offsetof(ExtractionRecord, picturePosition) == 2726);
static_assert(offsetof(ExtractionRecord, hAlign) == 2728);
static_assert(offsetof(ExtractionRecord, vAlign) == 2730);
static_assert(offsetof(ExtractionRecord, pictureBoxAction) == 2732);
static_assert(offsetof(ExtractionRecord, addPicBoxToGroup) == 2734);
static_assert(offsetof(ExtractionRecord, importPosition) == 2736);

static_assert(sizeof(SpecialCentsGroup) == 12 && sizeof(KernCentsGroup) == 8);
static_assert(sizeof(SizeSymbolGroup) == 12 && sizeof(KernSymbolGroup) == 8);
static_assert(sizeof(PricePart) == 284);
static_assert(offsetof(PricePart, specialCentsGroup) == 8);
static_assert(offsetof(PricePart, kernCentsGroup) == 20);
static_assert(offsetof(PricePart, xpressTagString) == 28);
static_assert(sizeof(CurrencyPart) == 280);
static_assert(offsetof(CurrencyPart, insAfter) == 257);
static_assert(offsetof(CurrencyPart, superior) == 258);
static_assert(offsetof(CurrencyPart, sizeSymbolGroup) == 260);
static_assert(offsetof(CurrencyPart, kernSymbolGroup) == 272);
static_assert(sizeof(StylePart) == 564);
static_assert(sizeof(StyleRecord) == 1728);
static_assert(offsetof(StyleRecord, checkPrice) == 32);
static_assert(offsetof(StyleRecord, parts) == 36);

static_assert(sizeof(ExtractionRecordRequest) == 2774);
static_assert(offsetof(ExtractionRecordRequest, body) == 32);
static_assert(offsetof(ExtractionRecordRequest, operation) == 2770);
static_assert(offsetof(ExtractionRecordRequest, result) == 2772);
static_assert(sizeof(SearchCriteriaRequest) == 848);
static_assert(offsetof(SearchCriteriaRequest, operation) == 844);
static_assert(sizeof(StyleRecordRequest) == 1764);
static_assert(offsetof(StyleRecordRequest, body) == 32);
static_assert(offsetof(StyleRecordRequest, operation) == 1760);
static_assert(offsetof(StyleRecordRequest, result) == 1762);

// No hidden padding anywhere: every byte is a member.
static_assert(std::has_unique_object_representations_v<SearchCriteria>);
static_assert(std::has_unique_object_representations_v<ExtractionRecord>);
static_assert(std::has_unique_object_representations_v<StyleRecord>);
static_assert(std::has_unique_object_representations_v<ExtractionRecordRequest>);
static_assert(std::has_unique_object_representations_v<SearchCriteriaRequest>);
static_assert(std::has_unique_object_representations_v<StyleRecordRequest>);

// --- RecordDefinition --------------------------------------------------------------------

inline constexpr std::int32_t kMaxFields = 1500;
inline constexpr std::int32_t kMaxSearchCriteria = 500;
inline constexpr std::int32_t kMaxExtractionRecords = 1500;
inline constexpr std::int32_t kMaxStyleRecords = 100;

// One column of the data source. Used entries come first, in name order; the first entry
// with an empty name ends the table.
struct FieldEntry {
  std::uint16_t number;  // the column, counted from 1
  unsigned char name[32];
};

struct PictureSearch {
  std::uint8_t enable;
  char searchPath[1024];  // folder searched for pictures
  std::uint8_t subDirs;   // subfolders too
};

// The part of a definition that requests copy. The two pointer slots mean nothing once the
// block is stored in a file. In a RecordDefinitionRequest, signature still points to a
// signature text, while ruleSetData2 holds the address of the caller's variable that holds
// a pointer block (or null).
struct RecordDefinitionBody {
  unsigned char* signature;  // length-prefixed text in the DDF's zone; null until set
  std::uint32_t lastUpdate;  // carried by the DDF file, not interpreted
  char databasePath[1024];   // the definition's index file
  unsigned char odbcDataSourceName[256];
  unsigned char odbcUserId[256];
  unsigned char odbcPassword[256];
  unsigned char httpDataSourceName[256];
  unsigned char httpUserId[256];
  unsigned char httpPassword[256];
  unsigned char name[32];
  FieldEntry fields[kMaxFields];
  unsigned char keyField[32];
  std::uint8_t useKeyfieldCase;
  std::uint8_t pad53637;
  std::uint16_t dataAccessMode;  // 0 delimited text file, 1 ODBC module, 2 HTTP module
  std::uint16_t dataType;        // 0 platform encoding, 1 UTF-8, 2 detect
  std::uint16_t fileType;        // 0 TAB, 1 comma, 2 blank, 3 semicolon, 4 caret, 5 fDelimiter
  unsigned char fDelimiter[32];
  std::uint8_t textQualifierEnabled;
  unsigned char textQualifier[32];
  std::uint8_t vtTranslationEnabled;
  unsigned char vtTranslation[32];  // stands for a vertical tab in data
  std::uint8_t importTableEnabled;
  unsigned char importTable[256];  // translation table for data read from the source
  std::uint8_t exportTableEnabled;
  unsigned char exportTable[256];  // translation table for the data export
  std::uint8_t bsrSet1Enabled;
  unsigned char bsrSet1[32];
  std::uint8_t bsrSet2Enabled;
  unsigned char bsrSet2[32];
  std::uint8_t ruleSetEnabled;
  unsigned char ruleSet[32];
  std::uint8_t pad54355[5];
  void* ruleSetData2;    // pointer block in the zone: what the rules module receives
  std::uint16_t osType;  // record delimiter: 0 CR, 1 CR LF, 2 LF, 3 detect
  std::uint8_t sqlPrologueEnabled;
  unsigned char sqlPrologue[256];
  std::uint8_t sqlEpilogueEnabled;
  unsigned char sqlEpilogue[256];
  std::uint8_t sqlRowCountEnabled;
  unsigned char sqlRowCount[256];
  std::uint8_t reqPrologueEnabled;
  unsigned char reqPrologue[256];
  std::uint8_t reqEpilogueEnabled;
  unsigned char reqEpilogue[256];
  std::uint8_t reqRowCountEnabled;
  unsigned char reqRowCount[256];
  PictureSearch pictureSearch;
  std::uint8_t pad56938[6];
};

// One block in its DDF's zone, stored whole in every index-file header. In each pointer
// array the used slots come first and the first null slot ends it.
struct RecordDefinition {
  RecordDefinitionBody body;
  SearchCriteria* searchCriteria[kMaxSearchCriteria];
  ExtractionRecord* extractionRecords[kMaxExtractionRecords];
  StyleRecord* styleRecords[kMaxStyleRecords];
  void* ruleSetData;  // the older form of the rule-set data, or null
};

struct RecordDefinitionRequest {
  unsigned char name[32];
  RecordDefinitionBody body;
  std::uint16_t operation;
  std::int16_t result;
  std::uint8_t pad56980[4];
};

static_assert(sizeof(FieldEntry) == 34 && alignof(FieldEntry) == 2);
static_assert(sizeof(PictureSearch) == 1026);
static_assert(sizeof(RecordDefinitionBody) == 56944);
static_assert(offsetof(RecordDefinitionBody, signature) == 0);
static_assert(offsetof(RecordDefinitionBody, lastUpdate) == 8);
static_assert(offsetof(RecordDefinitionBody, databasePath) == 12);
static_assert(offsetof(RecordDefinitionBody, odbcDataSourceName) == 1036);
static_assert(offsetof(RecordDefinitionBody, odbcUserId) == 1292);
static_assert(offsetof(RecordDefinitionBody, odbcPassword) == 1548);
static_assert(offsetof(RecordDefinitionBody, httpDataSourceName) == 1804);
static_assert(offsetof(RecordDefinitionBody, httpUserId) == 2060);
static_assert(offsetof(RecordDefinitionBody, httpPassword) == 2316);
static_assert(offsetof(RecordDefinitionBody, name) == 2572);
static_assert(offsetof(RecordDefinitionBody, fields) == 2604);
static_assert(offsetof(RecordDefinitionBody, keyField) == 53604);
static_assert(offsetof(RecordDefinitionBody, useKeyfieldCase) == 53636);
static_assert(offsetof(RecordDefinitionBody, dataAccessMode) == 53638);
static_assert(offsetof(RecordDefinitionBody, dataType) == 53640);
static_assert(offsetof(RecordDefinitionBody, fileType) == 53642);
static_assert(offsetof(RecordDefinitionBody, fDelimiter) == 53644);
static_assert(offsetof(RecordDefinitionBody, textQualifierEnabled) == 53676);
static_assert(offsetof(RecordDefinitionBody, textQualifier) == 53677);
static_assert(offsetof(RecordDefinitionBody, vtTranslationEnabled) == 53709);
static_assert(offsetof(RecordDefinitionBody, vtTranslation) == 53710);
static_assert(offsetof(RecordDefinitionBody, importTableEnabled) == 53742);
static_assert(offsetof(RecordDefinitionBody, importTable) == 53743);
static_assert(offsetof(RecordDefinitionBody, exportTableEnabled) == 53999);
static_assert(offsetof(RecordDefinitionBody, exportTable) == 54000);
static_assert(offsetof(RecordDefinitionBody, bsrSet1Enabled) == 54256);
static_assert(offsetof(RecordDefinitionBody, bsrSet1) == 54257);
static_assert(offsetof(RecordDefinitionBody, bsrSet2Enabled) == 54289);
static_assert(offsetof(RecordDefinitionBody, bsrSet2) == 54290);
static_assert(offsetof(RecordDefinitionBody, ruleSetEnabled) == 54322);
static_assert(offsetof(RecordDefinitionBody, ruleSet) == 54323);
static_assert(offsetof(RecordDefinitionBody, ruleSetData2) == 54360);
static_assert(offsetof(RecordDefinitionBody, osType) == 54368);
static_assert(offsetof(RecordDefinitionBody, sqlPrologueEnabled) == 54370);
static_assert(offsetof(RecordDefinitionBody, sqlPrologue) == 54371);
static_assert(offsetof(RecordDefinitionBody, sqlEpilogueEnabled) == 54627);
static_assert(offsetof(RecordDefinitionBody, sqlEpilogue) == 54628);
static_assert(offsetof(RecordDefinitionBody, sqlRowCountEnabled) == 54884);
static_assert(offsetof(RecordDefinitionBody, sqlRowCount) == 54885);
static_assert(offsetof(RecordDefinitionBody, reqPrologueEnabled) == 55141);
static_assert(offsetof(RecordDefinitionBody, reqPrologue) == 55142);
static_assert(offsetof(RecordDefinitionBody, reqEpilogueEnabled) == 55398);
static_assert(offsetof(RecordDefinitionBody, reqEpilogue) == 55399);
static_assert(offsetof(RecordDefinitionBody, reqRowCountEnabled) == 55655);
static_assert(offsetof(RecordDefinitionBody, reqRowCount) == 55656);
static_assert(offsetof(RecordDefinitionBody, pictureSearch) == 55912);
static_assert(offsetof(RecordDefinitionBody, pictureSearch) + offsetof(PictureSearch, searchPath) ==
              55913);
static_assert(offsetof(RecordDefinitionBody, pictureSearch) + offsetof(PictureSearch, subDirs) ==
              56937);

static_assert(sizeof(RecordDefinition) == 73752);
static_assert(offsetof(RecordDefinition, searchCriteria) == 56944);
static_assert(offsetof(RecordDefinition, extractionRecords) == 60944);
static_assert(offsetof(RecordDefinition, styleRecords) == 72944);
static_assert(offsetof(RecordDefinition, ruleSetData) == 73744);

static_assert(offsetof(RecordDefinitionRequest, body) == 32);
static_assert(offsetof(RecordDefinitionRequest, operation) == 56976);
static_assert(offsetof(RecordDefinitionRequest, result) == 56978);
static_assert(sizeof(RecordDefinitionRequest) == 56984);

static_assert(std::has_unique_object_representations_v<RecordDefinitionBody>);
static_assert(std::has_unique_object_representations_v<RecordDefinition>);
static_assert(std::has_unique_object_representations_v<RecordDefinitionRequest>);
