// The plug-in's settings: one process-wide record of exactly 30,544 bytes, read in place by
// every subsystem and saved whole after every change. The preferences file is this record
// byte for byte, so its offsets, widths and defaults are a file format: numbers in the
// processor's little-endian order, length-prefixed texts in fixed slots (a slot of n bytes
// holds at most n - 1 characters), NUL-terminated texts where said.
//
// Fields that the system names carry their names; the others are named by width and
// offset (u8_3130 is the byte at 3130), the way their readers refer to them. Bytes that no
// one uses are reserved members, so the struct has no hidden padding and a copy moves every
// byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "data/ddf_records.h"

// Because numbers are not converted on loading, a big-endian build would read version 201, stored
// as C9 00 00 00, as a quite different number. The build stops instead.
static_assert(std::endian::native == std::endian::little,
              "the preferences file is the little-endian image of PrefsBlock");

// The struct is checked against this size further down, so a member that grows without a reserved
// run shrinking by as much stops the build.
inline constexpr std::size_t kPrefsBlockSize = 30544;
// Twenty characters, stored behind a length byte in the 32-byte prefsName slot; the remaining
// eleven bytes are zero.
inline constexpr const char* kPrefsName = "Voltrane Tag Display";
// Raising it makes files written with the former number fail the version check on loading.
inline constexpr std::int32_t kPrefsVersion = 201;
// A version that makes the next load fall back to the defaults without a warning.
inline constexpr std::int32_t kPrefsVersionReset = -1;

// {enabled; text}: the text of an enabled entry replaces a link's value when its fetch ends
// in that entry's state.
struct SubstitutionEntry {
  // A single byte, so the entry has no alignment needs and the entries pack at 257 bytes each.
  // Entry 1 of set 0 therefore starts at the odd offset 297.
  std::uint8_t enabled;
  // Length-prefixed: the first byte counts up to 255 bytes of text.
  unsigned char text[256];
};

// The numbers are positions in the file, so they cannot be reordered. An entry starts at its
// number times 257 within its set; the stack pad text, for instance, at 5 * 257 = 1285.
enum SubstitutionIndex : int {
  kSubstitutionNoData = 0,
  kSubstitutionNoMatch = 1,
  kSubstitutionBadTag = 2,
  // The only entry whose default text differs between the two sets.
  kSubstitutionMissingItem = 3,  // article in set 0, picture in set 1
  kSubstitutionEndOfFile = 4,
  kSubstitutionStackPad = 5,
};
// Also the length of the key array in the defaults code. Another count would change the size of
// both sets and move everything behind them.
inline constexpr int kSubstitutionEntryCount = 6;

// Six entries of 257 bytes make 1542 bytes, with no gap between them.
struct SubstitutionTextSet {
  SubstitutionEntry entries[kSubstitutionEntryCount];
};

// Link kinds, each with its substitution set.
enum SubstitutionSetIndex : int { kTextLinkSubstitutions = 0, kPictureLinkSubstitutions = 1 };

// Output file naming per format; formatCode 0 marks an empty entry.
struct OutputFormatExtension {
  // Searches have to go by this code and not by the row: the defaults put code 7 in row 5.
  std::int32_t formatCode;
  // One length byte and up to seven characters; the default ".ppml" takes six of the eight bytes.
  unsigned char extension[8];
};
// Ten rows of 12 bytes fill 8564 to 8683.
inline constexpr int kOutputFormatExtensionCount = 10;

// An output driver known to the system; driverId 0 marks a free entry.
struct OutputDriverRecord {
  // The full reset gives row 0 the id 1000 and selects it for run mode 1 through i32_22548.
  std::uint32_t driverId;
  std::uint32_t value;  // driver kind, handed over at registration
  // The three words lie at 8, 10 and 12 in the record, which lets the name begin at 14 without a
  // gap.
  std::uint16_t word1;
  std::uint16_t word2;
  std::uint16_t word3;
  // Length-prefixed, at most 63 characters, at 14 to 77 in the record.
  unsigned char name[64];
  // Moves moduleCode from 78 to 80, a multiple of four. Without these named bytes there would be
  // hidden padding and the check for unique representations would fail.
  std::uint8_t unused[2];
  std::uint32_t moduleCode;  // four-character code of the driver's module, 0 none
};
// Ten records of 84 bytes take 840 bytes, 22556 to 23395; the reserved run behind them starts at
// 23396.
inline constexpr int kOutputDriverCount = 10;

// A remembered record-range setting; inUse 0 marks an empty one.
struct RecordRangePreset {
  // A full int32 like the five fields after it, which gives 24 bytes without padding.
  std::int32_t inUse;
  std::int32_t from;
  std::int32_t to;
  std::int32_t modeNumber;
  std::int32_t rangeOption;
  std::int32_t rangeMode;
};
// Ten presets of 24 bytes take 240 bytes, 24564 to 24803.
inline constexpr int kRecordRangePresetCount = 10;

// At 1024 bytes each the folders take 10240 bytes, a third of the whole block.
inline constexpr int kAssetSearchFolderCount = 10;

// Members stand in offset order, and a name that ends in a number states its own offset. A new
// setting has to be cut out of a reserved run, with the run shortened and renamed to match; a
// member put in between would move all later ones and make older files unreadable. Types must be
// plain data without pointers, since the bytes themselves are the file.
struct PrefsBlock {
  // --- Identification
  unsigned char prefsName[32];  // a file whose name differs is not loaded
  // Follows the 32-byte name directly; it is the second of the two fields that decide whether a
  // file is loaded.
  std::int32_t prefsVersion;    // kPrefsVersion; a file of another version is not loaded
  std::uint8_t u8_36;
  // Bytes 37 to 39, which put the substitution sets at 40. The sets would fit at any offset, so
  // only this run holds them in place.
  std::uint8_t reserved37[3];

  // --- Substitution texts: set 0 for text and article links, set 1 for picture links
  SubstitutionTextSet substitutionTexts[2];

  // --- General switches
  std::uint8_t PromptOnFileErrors;
  // One byte before the 16-bit mode, which thereby falls on the even offset 3126.
  std::uint8_t CopyFitOption;
  std::uint16_t CopyFitMode;  // 12: only frames marked for fitting
  std::uint8_t reportMissingDocDef;
  // Element 0 of the two saved option arrays; trimLinkSelection, docPassVariant and runVariantFlag
  // are elements 1 to 3. The four lie apart, at 3129, 3133, 3144 and 3156, so they cannot be
  // copied to or from the arrays in one block.
  std::uint8_t alwaysUseDocumentDef;  // one of the four mode-specific options
  std::uint8_t u8_3130;
  std::uint8_t u8_3131;
  std::uint8_t u8_3132;
  std::uint8_t trimLinkSelection;  // one of the four mode-specific options
  std::uint8_t u8_3134;
  // Brings the next 16-bit field to the even offset 3136.
  std::uint8_t reserved3135[1];
  std::uint16_t u16_3136;
  std::uint8_t u8_3138;
  std::uint8_t checkDataFileLayout;
  std::uint8_t colorTagsByRecord;
  std::uint8_t DecoratePriceStyledValues;
  std::uint8_t showProgress;  // passed to ShowProgress as its show flag
  std::uint8_t AskDocPassSettings;
  std::uint8_t docPassVariant;  // one of the four mode-specific options
  std::uint8_t u8_3145;
  std::uint8_t indexRecordMap;  // index files get their record-number map
  std::uint8_t u8_3147;
  std::uint16_t u16_3148;
  // The default depends on the product mode, although the field is not among the four saved
  // options.
  std::uint8_t u8_3150;
  std::uint8_t u8_3151;
  std::uint8_t u8_3152;
  std::uint8_t u8_3153;
  std::uint8_t u8_3154;
  std::uint8_t u8_3155;
  std::uint8_t runVariantFlag;  // one of the four mode-specific options
  // Lies between runVariantFlag at 3156 and SplitPriceTrailingText at 3158.
  std::uint8_t reserved3157[1];
  std::uint8_t SplitPriceTrailingText;
  std::uint8_t tagHighlightAlways;
  std::uint8_t saveDefInDocument;
  // Puts the templates at 3162. That is no multiple of four, so the template records must not need
  // more than two-byte alignment.
  std::uint8_t reserved3161[1];

  // --- Templates of new variable links, search criteria and price styles
  ExtractionRecordRequest varLinkTemplate;
  // The template before it runs from 3162 to 5935, 2774 bytes, and this one to 6783, 848 bytes.
  // The records are defined in data/ddf_records.h, so a change of their size there shows up here
  // as failed offset checks.
  SearchCriteriaRequest searchCriteriaTemplate;
  // Takes 1764 bytes, 6784 to 8547. A reset clears it as a whole and then sets body.checkPrice.
  StyleRecordRequest priceStyleTemplate;
  std::uint8_t reserved8548[1];

  // --- Output settings: file naming and asset search
  std::uint8_t verifyDataFile;
  // Keeps 8550 to 8553 in the file, so that the next field stays at 8554.
  std::uint8_t reserved8550[4];
  std::uint8_t u8_8554;
  std::uint8_t u8_8555;
  std::uint8_t u8_8556;
  std::uint8_t MarkMissingPictures;
  std::uint8_t PageSectionSameGroupOnly;
  std::uint8_t u8_8559;
  std::int32_t i32_8560;
  // Rows with formatCode 0 are empty. The defaults fill the first six without gaps in the rows.
  OutputFormatExtension outputFormatExtensions[kOutputFormatExtensionCount];
  std::uint8_t u8_8684;
  // Makes the following 16-bit field start at 8686.
  std::uint8_t reserved8685[1];
  std::uint16_t u16_8686;
  // Length byte and up to three characters; the default "_" is stored as the length 1 and one
  // character.
  unsigned char str_8688[4];
  std::uint8_t u8_8692;
  // Three bytes that align the int32 at 8696.
  std::uint8_t reserved8693[3];
  std::int32_t i32_8696;
  std::uint8_t u8_8700;
  std::uint8_t u8_8701;
  std::uint8_t u8_8702;
  std::uint8_t u8_8703;
  std::uint8_t u8_8704;
  std::uint8_t u8_8705;
  std::uint8_t u8_8706;
  std::uint8_t u8_8707;
  std::uint16_t u16_8708;
  std::uint16_t u16_8710;
  std::uint8_t u8_8712;
  std::uint8_t u8_8713;
  // The same four-byte form as str_8688, so at most three characters.
  unsigned char str_8714[4];
  std::uint16_t u16_8718;
  std::uint8_t SearchDataFolder;
  std::uint8_t SearchDocumentFolder;
  std::uint8_t u8_8722;
  std::uint8_t SearchSubfolders;
  // Folder i starts at 8724 + 1024 * i, so folder 1 lies at 9748. The defaults clear folders 0 and
  // 1 and leave the rest to the user on a keeping reset.
  char AssetSearchFolders[kAssetSearchFolderCount][1024];  // an empty path names no folder
  // Bytes 18964 to 18968, between the last folder and the run settings.
  std::uint8_t reserved18964[5];

  // --- Run, report and start-up settings
  std::uint8_t RulesSharedFlag;
  std::uint8_t RulesEnabled;
  std::uint8_t u8_18971;
  std::uint8_t u8_18972;
  std::uint8_t ReportUnmatchedKeys;
  // Bytes 18974 to 18996.
  std::uint8_t reserved18974[23];
  std::uint8_t u8_18997;
  std::uint8_t changeKeysInGroupPictures;
  std::uint8_t SearchPlacedDocuments;
  std::uint8_t u8_19000;
  std::uint8_t previewInDocument;
  // Aligns the int32 fields from 19004 on, which then follow one another up to 19023.
  std::uint8_t reserved19002[2];
  std::int32_t i32_19004;
  std::int32_t i32_19008;
  std::int32_t indexFilesKept;
  // Read it through EncodingSampleLength, because a damaged file can leave a number below -1 here.
  std::int32_t encodingSampleLength;
  std::int32_t i32_19020;
  // The mark 65535 is the largest value of the type, so a zero still counts as a mode of its own.
  std::uint16_t lastProductMode;  // 65535: none chosen yet
  std::uint8_t u8_19026;
  // Together with the byte before it this makes 256 bytes, 19026 to 19281.
  std::uint8_t reserved19027[255];
  std::uint16_t u16_19282;
  std::uint8_t u8_19284;
  // The same arrangement as at 19026: one byte and 255 reserved ones, ending at 19539.
  std::uint8_t reserved19285[255];
  std::uint16_t u16_19540;
  std::uint8_t u8_19542;
  std::uint8_t u8_19543;
  std::uint8_t u8_19544;
  // Defaults 1, 0, 1, 1: use the document definition, do not trim the link selection, pass variant
  // on, run variant on.
  std::uint8_t vdpSavedModeOptions[4];      // the four mode-specific options, in field order
  // Defaults 0, 1, 0, 0, the opposite of the other mode in each element.
  std::uint8_t pricingSavedModeOptions[4];  // the four mode-specific options, in field order
  // Bytes 19553 to 19555; they align runOptionChoice at 19556.
  std::uint8_t reserved19553[3];
  std::int32_t runOptionChoice;
  std::uint16_t u16_19560;
  std::uint8_t reserved19562[2];
  std::uint8_t trimDataSpaces;
  // Three bytes that bring the start-up fields to 19568.
  std::uint8_t reserved19565[3];
  std::uint8_t startupFlagA;  // set at every start-up; kept by a keeping reset
  // From startupFlagA to HttpAssetsEnabled the defaults are written by a full reset only, so a
  // keeping reset does not undo what start-up has found out.
  std::uint8_t startupFlagB;
  std::uint8_t reserved19570[1];
  std::uint8_t u8_19571;
  // Zero until that tick, and zero again after a full reset.
  std::uint8_t copyFitPresent;  // learnt at the first idle tick
  std::uint8_t reportModulePresentA;
  std::uint8_t reportModulePresentB;
  std::uint8_t reserved19575[1];
  std::uint8_t u8_19576;
  std::uint8_t u8_19577;
  std::uint8_t PriceStylesInVariableData;
  std::uint8_t Use2DBarcodes;
  // The last field, at 19580, of the group that a keeping reset leaves untouched.
  std::uint8_t HttpAssetsEnabled;
  // No default setter writes it: a full reset brings it to 0 through the clear, and a keeping
  // reset retains the announced value.
  std::uint8_t actionFrameRulesPresent;  // set by the module's announcement; read by no rule
  std::uint8_t batchPassOptionA;
  std::uint8_t reserved19583[1];
  std::uint16_t u16_19584;
  std::uint16_t DocPassIncludeMasters;
  // Signed, unlike the 16-bit fields around it.
  std::int16_t linkReportScope;
  std::uint8_t passUseDocumentDef;
  // A length-prefixed slot for up to 33 characters. It runs from 19591 to 19624 and holds
  // "Document" by default.
  unsigned char passDefName[34];  // used when passUseDocumentDef is clear
  std::uint8_t u8_19625;
  std::uint8_t SkipHiddenLayers;
  // Puts DocPassKind on the even offset 19628.
  std::uint8_t reserved19627[1];
  std::uint16_t DocPassKind;
  std::uint8_t batchPassOptionB;
  std::uint8_t reserved19631[1];
  std::uint16_t MergeReportKind;
  std::uint8_t u8_19634;
  std::uint8_t u8_19635;
  std::uint8_t u8_19636;
  std::uint8_t u8_19637;
  std::uint8_t u8_19638;
  std::uint8_t u8_19639;
  std::uint8_t u8_19640;
  std::uint8_t u8_19641;
  std::uint8_t u8_19642;
  std::uint8_t u8_19643;
  std::uint8_t u8_19644;
  std::uint8_t u8_19645;
  std::uint16_t u16_19646;
  std::uint8_t u8_19648;
  // The length byte at 19649 and four characters fill the slot exactly, so a code of four
  // characters leaves no byte spare.
  unsigned char str_19649[5];  // its four text bytes are the creator code of report and text files
  // Bytes 19654 to 19656, up to ExceptionListOption at 19657.
  std::uint8_t reserved19654[3];
  std::uint8_t ExceptionListOption;
  std::uint8_t u8_19658;
  std::uint8_t u8_19659;
  std::uint8_t u8_19660;
  std::uint8_t u8_19661;
  std::uint8_t reserved19662[1];
  std::uint8_t u8_19663;
  std::uint8_t u8_19664;
  std::uint8_t reserved19665[1];
  std::uint16_t u16_19666;
  std::uint16_t u16_19668;
  std::uint16_t u16_19670;
  std::uint16_t u16_19672;
  std::uint8_t u8_19674;
  std::uint8_t u8_19675;
  std::uint8_t u8_19676;
  std::uint8_t u8_19677;
  std::uint8_t u8_19678;
  std::uint8_t u8_19679;
  std::uint8_t u8_19680;
  std::uint8_t u8_19681;
  std::uint16_t u16_19682;
  std::uint8_t reserved19684[1];
  std::uint8_t u8_19685;
  std::uint8_t u8_19686;
  std::uint8_t u8_19687;
  // A run of 254 bytes, 19688 to 19941, before the document-pass settings.
  std::uint8_t reserved19688[254];

  // --- Document pass, key derivation, search and replace
  std::uint8_t docPassBatchMode;
  std::uint8_t BatchSaveCopies;
  // Holds at most seven characters; the default ".P" uses two.
  unsigned char BatchCopySuffix[8];
  std::uint8_t BatchOpenOption;
  // Aligns the three 16-bit batch fields at 19954, 19956 and 19958.
  std::uint8_t reserved19953[1];
  std::uint16_t BatchSourceOption;
  std::uint16_t BatchSourceValue;
  std::uint16_t BatchOneReport;
  std::uint8_t reserved19960[1];
  std::uint8_t keyDigitsOnly;
  std::uint8_t keyLettersOnly;
  std::uint8_t u8_19963;
  // The even offset 19964 leaves the text at 19966 to 20221, so the suffix mode behind it is
  // aligned without a filler.
  std::uint16_t keyPrefixMode;  // 1 prepend, 2 strip, 3 strip the longest item of the list
  unsigned char keyPrefixText[256];
  std::uint16_t keySuffixMode;  // 1 append, 2 strip, 3 strip the longest item of the list
  // Up to 255 characters, as in the prefix slot; in mode 3 the text is read as a list.
  unsigned char keySuffixText[256];
  std::uint8_t keySkipDollar;
  // Needed because the text and the byte before it end on an even offset, and valueTrimNumeric
  // takes two bytes.
  std::uint8_t reserved20481[1];
  std::uint16_t valueTrimNumeric;
  std::int32_t i32_20484;
  std::uint16_t auxKeyMerge;
  std::uint8_t u8_20490;
  // Moves the next 16-bit field from 20491 to 20492.
  std::uint8_t reserved20491[1];
  std::uint16_t u16_20492;
  std::uint8_t skipSingleCellRows;
  std::uint8_t reserved20495[1];
  std::uint8_t srKeyEnabled;
  // One byte longer than the other match slots: from 20497 it takes 33 bytes to reach 20530, the
  // even offset that srKeyOperation needs.
  unsigned char srKeyMatch[33];
  std::int16_t srKeyOperation;
  std::uint8_t u8_20532;
  // Starts at the odd offset 20533, which is fine for bytes, and holds up to 31 characters.
  unsigned char srKeyOperand[32];
  std::uint8_t srAuxKeyEnabled;
  // Here 32 bytes are enough, since 20566 + 32 = 20598 is even already.
  unsigned char srAuxKeyMatch[32];
  std::int16_t srAuxKeyOperation;
  // Without it the operand would start at 20600 and the fields after it would all move down by
  // one.
  std::uint8_t reserved20600[1];
  unsigned char srAuxKeyOperand[32];
  // Stands at 20633 between the key groups and the three groups of match and replacement, and is
  // on by default.
  std::uint8_t srCaseSensitive;
  // This group and the two after it have one form: a switch, a match slot and a replacement slot,
  // 1 + 32 + 32 = 65 bytes. They start at 20634, 20699 and 20764.
  std::uint8_t srExtractionEnabled;
  unsigned char srExtractionMatch[32];
  unsigned char srExtractionReplacement[32];
  std::uint8_t srCriteriaEnabled;
  unsigned char srCriteriaMatch[32];
  unsigned char srCriteriaReplacement[32];
  std::uint8_t srStyleEnabled;
  unsigned char srStyleMatch[32];
  unsigned char srStyleReplacement[32];
  // A link the search and replace leaves without key or extraction-record name is removed.
  std::uint8_t VORASearchReplaceRemoveEmptyLinks;
  // A run of 114 bytes, 20830 to 20943.
  std::uint8_t reserved20830[114];
  std::uint8_t u8_20944;
  std::uint8_t u8_20945;
  std::uint8_t u8_20946;
  // The run of 1033 bytes reaches to 21979, so the next section starts at 21980.
  std::uint8_t reserved20947[1033];

  // --- Panel, build and job settings
  unsigned char str_21980[64];
  std::uint16_t u16_22044;
  std::uint16_t u16_22046;
  std::uint8_t panelShown;  // set to 1 at every start-up
  // Aligns the height at 22052; panelShown is a single byte.
  std::uint8_t reserved22049[3];
  // The upper 16 bits are whole units and the lower 16 the fraction, so 256 is stored as
  // 0x01000000. The default is that height in the mode with productMode 0 and zero otherwise.
  std::int32_t i32_22052;  // the panel's height, 16.16
  std::uint8_t u8_22056;
  std::uint8_t u8_22057;
  std::uint8_t recordBaseOne;
  std::uint8_t u8_22059;
  std::int32_t i32_22060;
  std::int32_t i32_22064;
  std::uint8_t u8_22068;
  std::uint8_t PreflightFileLinksOnly;
  std::uint8_t reserved22070[2];
  std::uint8_t u8_22072;
  std::uint8_t useCustomRange;
  // Two bytes that align the next int32 at 22076.
  std::uint8_t reserved22074[2];
  std::int32_t i32_22076;
  std::int32_t i32_22080;
  std::int32_t i32_22084;
  // Plain char, unlike the length-prefixed slots, which are unsigned char. It takes 22088 to 22343
  // and a reset clears all of it.
  char customRangeText[256];
  std::int32_t i32_22344;
  std::uint8_t u8_22348;
  std::uint8_t u8_22349;
  std::uint8_t u8_22350;
  // Up to 63 characters from the odd offset 22351; the default is "Copies".
  unsigned char str_22351[64];
  std::uint8_t u8_22415;
  unsigned char str_22416[64];
  std::uint8_t u8_22480;
  unsigned char str_22481[64];
  // Ends the run of byte fields and slots and aligns the driver choice at 22548.
  std::uint8_t reserved22545[3];
  // Holds a driverId, not a row number; a full reset writes 1000, the id of the placeholder in row
  // 0. A keeping reset leaves the choice alone.
  std::int32_t i32_22548;  // the output driver chosen for run mode 1
  // Set to 0 by both kinds of reset, unlike the choice for run mode 1.
  std::int32_t i32_22552;  // the output driver chosen for run mode 0x10003

  // --- Output drivers
  OutputDriverRecord OutputDriverTable[kOutputDriverCount];
  // Bytes 23396 to 24055.
  std::uint8_t reserved23396[660];

  // --- Sequencing and record-range presets
  std::uint8_t u8_24056;
  std::uint8_t u8_24057;
  std::uint8_t u8_24058;
  std::uint8_t reserved24059[1];
  std::int32_t i32_24060;
  std::uint16_t u16_24064;
  std::uint16_t u16_24066;
  std::uint8_t reserved24068[2];
  std::uint8_t u8_24070;
  std::uint8_t u8_24071;
  std::uint8_t u8_24072;
  std::uint8_t u8_24073;
  std::uint8_t u8_24074;
  // Five bytes, because the int32 behind them needs a multiple of four and 24075 is none.
  std::uint8_t reserved24075[5];
  std::int32_t i32_24080;
  std::uint8_t reserved24084[128];
  // Length-prefixed like the smaller slots, up to 255 characters; the default is "Untitled".
  unsigned char str_24212[256];
  std::uint8_t reserved24468[64];
  std::uint8_t u8_24532;
  // Seven bytes, 24533 to 24539.
  std::uint8_t reserved24533[7];
  std::uint16_t u16_24540;
  std::uint16_t u16_24542;
  std::uint16_t u16_24544;
  // Completes the four bytes begun by u16_24544, so the next int32 lies at 24548.
  std::uint8_t reserved24546[2];
  std::int32_t i32_24548;
  std::int32_t i32_24552;
  std::int32_t i32_24556;
  std::uint8_t u8_24560;
  std::uint8_t u8_24561;
  std::uint8_t u8_24562;
  std::uint8_t reserved24563[1];
  // The order carries meaning, so adding a preset moves the others down a row.
  RecordRangePreset recordRangePresets[kRecordRangePresetCount];  // most recent first
  std::uint8_t u8_24804;
  // With 1047 bytes one of the two longest reserved runs; it ends at 25851.
  std::uint8_t reserved24805[1047];

  // --- Numbering and label sort
  unsigned char str_25852[64];
  unsigned char str_25916[64];
  unsigned char str_25980[64];
  unsigned char str_26044[64];
  // The numbering width. Read it through NumberingWidth, which turns anything outside 0 to 255
  // into 0.
  std::int32_t i32_26108;
  // A character code, '0' by default, and not a number.
  std::uint8_t u8_26112;  // numbering pad character
  // Aligns the int32 at 26116.
  std::uint8_t reserved26113[3];
  std::int32_t i32_26116;
  std::int32_t i32_26120;
  std::int32_t i32_26124;
  std::uint16_t u16_26128;
  std::uint16_t u16_26130;
  std::uint16_t u16_26132;
  std::uint8_t reserved26134[2];
  std::uint8_t u8_26136;
  std::uint8_t reserved26137[3];
  std::int32_t i32_26140;
  std::int32_t i32_26144;
  std::uint8_t u8_26148;
  // Bytes 26149 to 26403. The rule defaults behind it begin on a multiple of four.
  std::uint8_t reserved26149[255];

  // --- Defaults of new variable-table and action-frame rules, and the closing words
  std::int32_t varTableDefaultCritItem;
  // The four rule groups have one form: an int32 item, 1024 bytes of text and an int32 context,
  // 1032 bytes in all. They start at 26404, 27436, 28468 and 29500, and the last ends at 30531.
  char varTableDefaultCritText[1024];
  std::int32_t varTableDefaultCritContext;
  // The table's default action item is 4; the other three item fields of these groups default to
  // 1.
  std::int32_t varTableDefaultActionItem;
  char varTableDefaultActionText[1024];
  std::int32_t varTableDefaultActionContext;
  std::int32_t actionFrameDefaultCritItem;
  char actionFrameDefaultCritText[1024];
  std::int32_t actionFrameDefaultCritContext;
  std::int32_t actionFrameDefaultActionItem;
  char actionFrameDefaultActionText[1024];
  std::int32_t actionFrameDefaultActionContext;
  std::uint8_t u8_30532;
  // A working copy is opened without the document command (no layout window).
  std::uint8_t skipDocumentCommand;
  // The "Document Fonts" folder beside a template goes with its working copy.
  std::uint8_t copyDocumentFonts;
  // Byte 30535. The two switches before it have no offset check of their own; they are held at
  // 30533 and 30534 by the checked fields on both sides.
  std::uint8_t reserved30535[1];
  // Starts on a multiple of four and leaves exactly four bytes for the last field.
  std::int32_t i32_30536;
  std::int32_t fallbackStamp;  // written by the load's fallback; nothing reads it
};

// The live block: zero until the preferences are loaded.
PrefsBlock& Prefs();
// The same kPrefsBlockSize bytes, for readers that go by offset.
unsigned char* PrefsBlockBytes();

// Writes the defaults into the live block, choosing the mode-dependent ones by the product
// mode in force. With keep 0 the block is first cleared and the values that only a full
// reset writes are written too (the output-driver table, the driver chosen for run mode 1
// and the start-up fields 19568 to 19580); otherwise nothing is cleared and those are left
// as they are. The name and the version are written either way.
void SetDefaultPrefs(std::int16_t keep);

// Readers of the numbers that size what is made from them. The file is loaded as it stands,
// so a value that the settings cannot hold reads as its field's default: the numbering
// width is 0 to kNumberingWidthMax, the encoding sample -1 (the whole file) or a count of
// bytes, of which no more than the file holds are read.
inline constexpr std::int32_t kNumberingWidthMax = 255;
// Does not write the corrected number back, so the raw field may still be out of range afterwards.
std::int32_t NumberingWidth(const PrefsBlock& prefs);
std::int32_t EncodingSampleLength(const PrefsBlock& prefs);

// The texts of the defaults that are translated from string keys.
inline constexpr const char* kDefaultNoDataStringKey = "0x1B9E00kVORADefaultNoDataString";
// The key itself is not what ends up in the block: the defaults code translates it and stores the
// text, cut to 255 bytes for a substitution slot. A language change therefore shows only after the
// defaults are written again.
inline constexpr const char* kDefaultNoMatchStringKey = "0x1B9E00kVORADefaultNoMatchString";
inline constexpr const char* kDefaultBadTagStringKey = "0x1B9E00kVORADefaultBadTagString";
// Goes into entry 3 of the text-link set.
inline constexpr const char* kDefaultMissingArticleStringKey =
    "0x1B9E00kVORADefaultMissingArticleString";
// Goes into entry 3 of the picture-link set; the other five keys serve both sets.
inline constexpr const char* kDefaultMissingPictureStringKey =
    "0x1B9E00kVORADefaultMissingPictureString";
inline constexpr const char* kDefaultEOFStringKey = "0x1B9E00kVORADefaultEOFString";
inline constexpr const char* kDefaultStackPadStringKey = "0x1B9E00kVORADefaultStackPadString";
// Not a substitution text: it fills the name, the body name and the body field of the
// variable-link template.
inline constexpr const char* kDefaultNoneStringKey = "0x1B9E00kVORADefaultNoneString";

// --- Layout ------------------------------------------------------------------------------

static_assert(sizeof(SubstitutionEntry) == 257);
// Six times 257 bytes.
static_assert(sizeof(SubstitutionTextSet) == 1542);
static_assert(sizeof(OutputFormatExtension) == 12);
// Adds up as 4 + 4 + 2 + 2 + 2 + 64 + 2 + 4.
static_assert(sizeof(OutputDriverRecord) == 84);
static_assert(offsetof(OutputDriverRecord, word1) == 8);
static_assert(offsetof(OutputDriverRecord, name) == 14);
static_assert(offsetof(OutputDriverRecord, moduleCode) == 80);
static_assert(sizeof(RecordRangePreset) == 24);

// Catches a change of the total only. Two changes that cancel out, such as a longer slot and a
// shorter reserved run elsewhere, need the offset checks below.
static_assert(sizeof(PrefsBlock) == kPrefsBlockSize);
// True only for a type without padding bits, so every gap must be a named reserved member. It also
// means that equal settings have equal bytes, and two blocks can be compared with memcmp.
static_assert(std::has_unique_object_representations_v<PrefsBlock>);
// From here on each check pins one field to its place in the file. When several fail at once, the
// first failing one in offset order shows where the layout went wrong, since the later ones move
// with it.
static_assert(offsetof(PrefsBlock, prefsName) == 0);
static_assert(offsetof(PrefsBlock, prefsVersion) == 32);
static_assert(offsetof(PrefsBlock, u8_36) == 36);
static_assert(offsetof(PrefsBlock, substitutionTexts) == 40);
// Two sets of 1542 bytes after offset 40: 40 + 3084 = 3124.
static_assert(offsetof(PrefsBlock, PromptOnFileErrors) == 3124);
static_assert(offsetof(PrefsBlock, CopyFitOption) == 3125);
static_assert(offsetof(PrefsBlock, CopyFitMode) == 3126);
static_assert(offsetof(PrefsBlock, reportMissingDocDef) == 3128);
static_assert(offsetof(PrefsBlock, alwaysUseDocumentDef) == 3129);
static_assert(offsetof(PrefsBlock, u8_3130) == 3130);
static_assert(offsetof(PrefsBlock, u8_3131) == 3131);
static_assert(offsetof(PrefsBlock, u8_3132) == 3132);
static_assert(offsetof(PrefsBlock, trimLinkSelection) == 3133);
static_assert(offsetof(PrefsBlock, u8_3134) == 3134);
static_assert(offsetof(PrefsBlock, u16_3136) == 3136);
static_assert(offsetof(PrefsBlock, u8_3138) == 3138);
static_assert(offsetof(PrefsBlock, checkDataFileLayout) == 3139);
static_assert(offsetof(PrefsBlock, colorTagsByRecord) == 3140);
static_assert(offsetof(PrefsBlock, DecoratePriceStyledValues) == 3141);
static_assert(offsetof(PrefsBlock, showProgress) == 3142);
static_assert(offsetof(PrefsBlock, AskDocPassSettings) == 3143);
static_assert(offsetof(PrefsBlock, docPassVariant) == 3144);
static_assert(offsetof(PrefsBlock, u8_3145) == 3145);
static_assert(offsetof(PrefsBlock, indexRecordMap) == 3146);
static_assert(offsetof(PrefsBlock, u8_3147) == 3147);
static_assert(offsetof(PrefsBlock, u16_3148) == 3148);
static_assert(offsetof(PrefsBlock, u8_3150) == 3150);
static_assert(offsetof(PrefsBlock, u8_3151) == 3151);
static_assert(offsetof(PrefsBlock, u8_3152) == 3152);
static_assert(offsetof(PrefsBlock, u8_3153) == 3153);
static_assert(offsetof(PrefsBlock, u8_3154) == 3154);
static_assert(offsetof(PrefsBlock, u8_3155) == 3155);
static_assert(offsetof(PrefsBlock, runVariantFlag) == 3156);
static_assert(offsetof(PrefsBlock, SplitPriceTrailingText) == 3158);
static_assert(offsetof(PrefsBlock, tagHighlightAlways) == 3159);
static_assert(offsetof(PrefsBlock, saveDefInDocument) == 3160);
static_assert(offsetof(PrefsBlock, varLinkTemplate) == 3162);
// Fails when the variable-link record changes its size, as 3162 + 2774 = 5936.
static_assert(offsetof(PrefsBlock, searchCriteriaTemplate) == 5936);
static_assert(offsetof(PrefsBlock, priceStyleTemplate) == 6784);
static_assert(offsetof(PrefsBlock, verifyDataFile) == 8549);
static_assert(offsetof(PrefsBlock, u8_8554) == 8554);
static_assert(offsetof(PrefsBlock, u8_8555) == 8555);
static_assert(offsetof(PrefsBlock, u8_8556) == 8556);
static_assert(offsetof(PrefsBlock, MarkMissingPictures) == 8557);
static_assert(offsetof(PrefsBlock, PageSectionSameGroupOnly) == 8558);
static_assert(offsetof(PrefsBlock, u8_8559) == 8559);
static_assert(offsetof(PrefsBlock, i32_8560) == 8560);
static_assert(offsetof(PrefsBlock, outputFormatExtensions) == 8564);
// The end of the extension table: 8564 + 10 * 12 = 8684.
static_assert(offsetof(PrefsBlock, u8_8684) == 8684);
static_assert(offsetof(PrefsBlock, u16_8686) == 8686);
static_assert(offsetof(PrefsBlock, str_8688) == 8688);
static_assert(offsetof(PrefsBlock, u8_8692) == 8692);
static_assert(offsetof(PrefsBlock, i32_8696) == 8696);
static_assert(offsetof(PrefsBlock, u8_8700) == 8700);
static_assert(offsetof(PrefsBlock, u8_8701) == 8701);
static_assert(offsetof(PrefsBlock, u8_8702) == 8702);
static_assert(offsetof(PrefsBlock, u8_8703) == 8703);
static_assert(offsetof(PrefsBlock, u8_8704) == 8704);
static_assert(offsetof(PrefsBlock, u8_8705) == 8705);
static_assert(offsetof(PrefsBlock, u8_8706) == 8706);
static_assert(offsetof(PrefsBlock, u8_8707) == 8707);
static_assert(offsetof(PrefsBlock, u16_8708) == 8708);
static_assert(offsetof(PrefsBlock, u16_8710) == 8710);
static_assert(offsetof(PrefsBlock, u8_8712) == 8712);
static_assert(offsetof(PrefsBlock, u8_8713) == 8713);
static_assert(offsetof(PrefsBlock, str_8714) == 8714);
static_assert(offsetof(PrefsBlock, u16_8718) == 8718);
static_assert(offsetof(PrefsBlock, SearchDataFolder) == 8720);
static_assert(offsetof(PrefsBlock, SearchDocumentFolder) == 8721);
static_assert(offsetof(PrefsBlock, u8_8722) == 8722);
static_assert(offsetof(PrefsBlock, SearchSubfolders) == 8723);
static_assert(offsetof(PrefsBlock, AssetSearchFolders) == 8724);
// The ten folders end at 18963 and five reserved bytes follow.
static_assert(offsetof(PrefsBlock, RulesSharedFlag) == 18969);
static_assert(offsetof(PrefsBlock, RulesEnabled) == 18970);
static_assert(offsetof(PrefsBlock, u8_18971) == 18971);
static_assert(offsetof(PrefsBlock, u8_18972) == 18972);
static_assert(offsetof(PrefsBlock, ReportUnmatchedKeys) == 18973);
static_assert(offsetof(PrefsBlock, u8_18997) == 18997);
static_assert(offsetof(PrefsBlock, changeKeysInGroupPictures) == 18998);
static_assert(offsetof(PrefsBlock, SearchPlacedDocuments) == 18999);
// Stands out of offset order: the field lies behind srStyleReplacement, 20797 + 32 = 20829.
static_assert(offsetof(PrefsBlock, VORASearchReplaceRemoveEmptyLinks) == 20829);
static_assert(offsetof(PrefsBlock, u8_19000) == 19000);
static_assert(offsetof(PrefsBlock, previewInDocument) == 19001);
static_assert(offsetof(PrefsBlock, i32_19004) == 19004);
static_assert(offsetof(PrefsBlock, i32_19008) == 19008);
static_assert(offsetof(PrefsBlock, indexFilesKept) == 19012);
static_assert(offsetof(PrefsBlock, encodingSampleLength) == 19016);
static_assert(offsetof(PrefsBlock, i32_19020) == 19020);
static_assert(offsetof(PrefsBlock, lastProductMode) == 19024);
static_assert(offsetof(PrefsBlock, u8_19026) == 19026);
static_assert(offsetof(PrefsBlock, u16_19282) == 19282);
static_assert(offsetof(PrefsBlock, u8_19284) == 19284);
static_assert(offsetof(PrefsBlock, u16_19540) == 19540);
static_assert(offsetof(PrefsBlock, u8_19542) == 19542);
static_assert(offsetof(PrefsBlock, u8_19543) == 19543);
static_assert(offsetof(PrefsBlock, u8_19544) == 19544);
static_assert(offsetof(PrefsBlock, vdpSavedModeOptions) == 19545);
// Directly behind the four bytes of the other mode's options, 19545 + 4.
static_assert(offsetof(PrefsBlock, pricingSavedModeOptions) == 19549);
static_assert(offsetof(PrefsBlock, runOptionChoice) == 19556);
static_assert(offsetof(PrefsBlock, u16_19560) == 19560);
static_assert(offsetof(PrefsBlock, trimDataSpaces) == 19564);
// The first of the fields that only a full reset writes; the last is at 19580.
static_assert(offsetof(PrefsBlock, startupFlagA) == 19568);
static_assert(offsetof(PrefsBlock, startupFlagB) == 19569);
static_assert(offsetof(PrefsBlock, u8_19571) == 19571);
static_assert(offsetof(PrefsBlock, copyFitPresent) == 19572);
static_assert(offsetof(PrefsBlock, reportModulePresentA) == 19573);
static_assert(offsetof(PrefsBlock, reportModulePresentB) == 19574);
static_assert(offsetof(PrefsBlock, u8_19576) == 19576);
static_assert(offsetof(PrefsBlock, u8_19577) == 19577);
static_assert(offsetof(PrefsBlock, PriceStylesInVariableData) == 19578);
static_assert(offsetof(PrefsBlock, Use2DBarcodes) == 19579);
static_assert(offsetof(PrefsBlock, HttpAssetsEnabled) == 19580);
static_assert(offsetof(PrefsBlock, actionFrameRulesPresent) == 19581);
static_assert(offsetof(PrefsBlock, batchPassOptionA) == 19582);
static_assert(offsetof(PrefsBlock, u16_19584) == 19584);
static_assert(offsetof(PrefsBlock, DocPassIncludeMasters) == 19586);
static_assert(offsetof(PrefsBlock, linkReportScope) == 19588);
static_assert(offsetof(PrefsBlock, passUseDocumentDef) == 19590);
static_assert(offsetof(PrefsBlock, passDefName) == 19591);
static_assert(offsetof(PrefsBlock, u8_19625) == 19625);
static_assert(offsetof(PrefsBlock, SkipHiddenLayers) == 19626);
static_assert(offsetof(PrefsBlock, DocPassKind) == 19628);
static_assert(offsetof(PrefsBlock, batchPassOptionB) == 19630);
static_assert(offsetof(PrefsBlock, MergeReportKind) == 19632);
static_assert(offsetof(PrefsBlock, u8_19634) == 19634);
static_assert(offsetof(PrefsBlock, u8_19635) == 19635);
static_assert(offsetof(PrefsBlock, u8_19636) == 19636);
static_assert(offsetof(PrefsBlock, u8_19637) == 19637);
static_assert(offsetof(PrefsBlock, u8_19638) == 19638);
static_assert(offsetof(PrefsBlock, u8_19639) == 19639);
static_assert(offsetof(PrefsBlock, u8_19640) == 19640);
static_assert(offsetof(PrefsBlock, u8_19641) == 19641);
static_assert(offsetof(PrefsBlock, u8_19642) == 19642);
static_assert(offsetof(PrefsBlock, u8_19643) == 19643);
static_assert(offsetof(PrefsBlock, u8_19644) == 19644);
static_assert(offsetof(PrefsBlock, u8_19645) == 19645);
static_assert(offsetof(PrefsBlock, u16_19646) == 19646);
static_assert(offsetof(PrefsBlock, u8_19648) == 19648);
static_assert(offsetof(PrefsBlock, str_19649) == 19649);
static_assert(offsetof(PrefsBlock, ExceptionListOption) == 19657);
static_assert(offsetof(PrefsBlock, u8_19658) == 19658);
static_assert(offsetof(PrefsBlock, u8_19659) == 19659);
static_assert(offsetof(PrefsBlock, u8_19660) == 19660);
static_assert(offsetof(PrefsBlock, u8_19661) == 19661);
static_assert(offsetof(PrefsBlock, u8_19663) == 19663);
static_assert(offsetof(PrefsBlock, u8_19664) == 19664);
static_assert(offsetof(PrefsBlock, u16_19666) == 19666);
static_assert(offsetof(PrefsBlock, u16_19668) == 19668);
static_assert(offsetof(PrefsBlock, u16_19670) == 19670);
static_assert(offsetof(PrefsBlock, u16_19672) == 19672);
static_assert(offsetof(PrefsBlock, u8_19674) == 19674);
static_assert(offsetof(PrefsBlock, u8_19675) == 19675);
static_assert(offsetof(PrefsBlock, u8_19676) == 19676);
static_assert(offsetof(PrefsBlock, u8_19677) == 19677);
static_assert(offsetof(PrefsBlock, u8_19678) == 19678);
static_assert(offsetof(PrefsBlock, u8_19679) == 19679);
static_assert(offsetof(PrefsBlock, u8_19680) == 19680);
static_assert(offsetof(PrefsBlock, u8_19681) == 19681);
static_assert(offsetof(PrefsBlock, u16_19682) == 19682);
static_assert(offsetof(PrefsBlock, u8_19685) == 19685);
static_assert(offsetof(PrefsBlock, u8_19686) == 19686);
static_assert(offsetof(PrefsBlock, u8_19687) == 19687);
static_assert(offsetof(PrefsBlock, docPassBatchMode) == 19942);
static_assert(offsetof(PrefsBlock, BatchSaveCopies) == 19943);
static_assert(offsetof(PrefsBlock, BatchCopySuffix) == 19944);
static_assert(offsetof(PrefsBlock, BatchOpenOption) == 19952);
static_assert(offsetof(PrefsBlock, BatchSourceOption) == 19954);
static_assert(offsetof(PrefsBlock, BatchSourceValue) == 19956);
static_assert(offsetof(PrefsBlock, BatchOneReport) == 19958);
static_assert(offsetof(PrefsBlock, keyDigitsOnly) == 19961);
static_assert(offsetof(PrefsBlock, keyLettersOnly) == 19962);
static_assert(offsetof(PrefsBlock, u8_19963) == 19963);
static_assert(offsetof(PrefsBlock, keyPrefixMode) == 19964);
static_assert(offsetof(PrefsBlock, keyPrefixText) == 19966);
static_assert(offsetof(PrefsBlock, keySuffixMode) == 20222);
static_assert(offsetof(PrefsBlock, keySuffixText) == 20224);
static_assert(offsetof(PrefsBlock, keySkipDollar) == 20480);
static_assert(offsetof(PrefsBlock, valueTrimNumeric) == 20482);
static_assert(offsetof(PrefsBlock, i32_20484) == 20484);
static_assert(offsetof(PrefsBlock, auxKeyMerge) == 20488);
static_assert(offsetof(PrefsBlock, u8_20490) == 20490);
static_assert(offsetof(PrefsBlock, u16_20492) == 20492);
static_assert(offsetof(PrefsBlock, skipSingleCellRows) == 20494);
static_assert(offsetof(PrefsBlock, srKeyEnabled) == 20496);
static_assert(offsetof(PrefsBlock, srKeyMatch) == 20497);
// Depends on the 33rd byte of srKeyMatch; with 32 bytes the field would still align here, but
// through hidden padding.
static_assert(offsetof(PrefsBlock, srKeyOperation) == 20530);
static_assert(offsetof(PrefsBlock, u8_20532) == 20532);
static_assert(offsetof(PrefsBlock, srKeyOperand) == 20533);
static_assert(offsetof(PrefsBlock, srAuxKeyEnabled) == 20565);
static_assert(offsetof(PrefsBlock, srAuxKeyMatch) == 20566);
static_assert(offsetof(PrefsBlock, srAuxKeyOperation) == 20598);
static_assert(offsetof(PrefsBlock, srAuxKeyOperand) == 20601);
static_assert(offsetof(PrefsBlock, srCaseSensitive) == 20633);
static_assert(offsetof(PrefsBlock, srExtractionEnabled) == 20634);
static_assert(offsetof(PrefsBlock, srExtractionMatch) == 20635);
static_assert(offsetof(PrefsBlock, srExtractionReplacement) == 20667);
static_assert(offsetof(PrefsBlock, srCriteriaEnabled) == 20699);
static_assert(offsetof(PrefsBlock, srCriteriaMatch) == 20700);
static_assert(offsetof(PrefsBlock, srCriteriaReplacement) == 20732);
static_assert(offsetof(PrefsBlock, srStyleEnabled) == 20764);
static_assert(offsetof(PrefsBlock, srStyleMatch) == 20765);
static_assert(offsetof(PrefsBlock, srStyleReplacement) == 20797);
static_assert(offsetof(PrefsBlock, u8_20944) == 20944);
static_assert(offsetof(PrefsBlock, u8_20945) == 20945);
static_assert(offsetof(PrefsBlock, u8_20946) == 20946);
static_assert(offsetof(PrefsBlock, str_21980) == 21980);
static_assert(offsetof(PrefsBlock, u16_22044) == 22044);
static_assert(offsetof(PrefsBlock, u16_22046) == 22046);
static_assert(offsetof(PrefsBlock, panelShown) == 22048);
static_assert(offsetof(PrefsBlock, i32_22052) == 22052);
static_assert(offsetof(PrefsBlock, u8_22056) == 22056);
static_assert(offsetof(PrefsBlock, u8_22057) == 22057);
static_assert(offsetof(PrefsBlock, recordBaseOne) == 22058);
static_assert(offsetof(PrefsBlock, u8_22059) == 22059);
static_assert(offsetof(PrefsBlock, i32_22060) == 22060);
static_assert(offsetof(PrefsBlock, i32_22064) == 22064);
static_assert(offsetof(PrefsBlock, u8_22068) == 22068);
static_assert(offsetof(PrefsBlock, PreflightFileLinksOnly) == 22069);
static_assert(offsetof(PrefsBlock, u8_22072) == 22072);
static_assert(offsetof(PrefsBlock, useCustomRange) == 22073);
static_assert(offsetof(PrefsBlock, i32_22076) == 22076);
static_assert(offsetof(PrefsBlock, i32_22080) == 22080);
static_assert(offsetof(PrefsBlock, i32_22084) == 22084);
static_assert(offsetof(PrefsBlock, customRangeText) == 22088);
static_assert(offsetof(PrefsBlock, i32_22344) == 22344);
static_assert(offsetof(PrefsBlock, u8_22348) == 22348);
static_assert(offsetof(PrefsBlock, u8_22349) == 22349);
static_assert(offsetof(PrefsBlock, u8_22350) == 22350);
static_assert(offsetof(PrefsBlock, str_22351) == 22351);
static_assert(offsetof(PrefsBlock, u8_22415) == 22415);
static_assert(offsetof(PrefsBlock, str_22416) == 22416);
static_assert(offsetof(PrefsBlock, u8_22480) == 22480);
static_assert(offsetof(PrefsBlock, str_22481) == 22481);
static_assert(offsetof(PrefsBlock, i32_22548) == 22548);
static_assert(offsetof(PrefsBlock, i32_22552) == 22552);
// The two driver choices before it end at 22555.
static_assert(offsetof(PrefsBlock, OutputDriverTable) == 22556);
static_assert(offsetof(PrefsBlock, u8_24056) == 24056);
static_assert(offsetof(PrefsBlock, u8_24057) == 24057);
static_assert(offsetof(PrefsBlock, u8_24058) == 24058);
static_assert(offsetof(PrefsBlock, i32_24060) == 24060);
static_assert(offsetof(PrefsBlock, u16_24064) == 24064);
static_assert(offsetof(PrefsBlock, u16_24066) == 24066);
static_assert(offsetof(PrefsBlock, u8_24070) == 24070);
static_assert(offsetof(PrefsBlock, u8_24071) == 24071);
static_assert(offsetof(PrefsBlock, u8_24072) == 24072);
static_assert(offsetof(PrefsBlock, u8_24073) == 24073);
static_assert(offsetof(PrefsBlock, u8_24074) == 24074);
static_assert(offsetof(PrefsBlock, i32_24080) == 24080);
static_assert(offsetof(PrefsBlock, str_24212) == 24212);
static_assert(offsetof(PrefsBlock, u8_24532) == 24532);
static_assert(offsetof(PrefsBlock, u16_24540) == 24540);
static_assert(offsetof(PrefsBlock, u16_24542) == 24542);
static_assert(offsetof(PrefsBlock, u16_24544) == 24544);
static_assert(offsetof(PrefsBlock, i32_24548) == 24548);
static_assert(offsetof(PrefsBlock, i32_24552) == 24552);
static_assert(offsetof(PrefsBlock, i32_24556) == 24556);
static_assert(offsetof(PrefsBlock, u8_24560) == 24560);
static_assert(offsetof(PrefsBlock, u8_24561) == 24561);
static_assert(offsetof(PrefsBlock, u8_24562) == 24562);
static_assert(offsetof(PrefsBlock, recordRangePresets) == 24564);
// The end of the presets: 24564 + 10 * 24 = 24804.
static_assert(offsetof(PrefsBlock, u8_24804) == 24804);
static_assert(offsetof(PrefsBlock, str_25852) == 25852);
static_assert(offsetof(PrefsBlock, str_25916) == 25916);
static_assert(offsetof(PrefsBlock, str_25980) == 25980);
static_assert(offsetof(PrefsBlock, str_26044) == 26044);
static_assert(offsetof(PrefsBlock, i32_26108) == 26108);
static_assert(offsetof(PrefsBlock, u8_26112) == 26112);
static_assert(offsetof(PrefsBlock, i32_26116) == 26116);
static_assert(offsetof(PrefsBlock, i32_26120) == 26120);
static_assert(offsetof(PrefsBlock, i32_26124) == 26124);
static_assert(offsetof(PrefsBlock, u16_26128) == 26128);
static_assert(offsetof(PrefsBlock, u16_26130) == 26130);
static_assert(offsetof(PrefsBlock, u16_26132) == 26132);
static_assert(offsetof(PrefsBlock, u8_26136) == 26136);
static_assert(offsetof(PrefsBlock, i32_26140) == 26140);
static_assert(offsetof(PrefsBlock, i32_26144) == 26144);
static_assert(offsetof(PrefsBlock, u8_26148) == 26148);
static_assert(offsetof(PrefsBlock, varTableDefaultCritItem) == 26404);
static_assert(offsetof(PrefsBlock, varTableDefaultCritText) == 26408);
static_assert(offsetof(PrefsBlock, varTableDefaultCritContext) == 27432);
static_assert(offsetof(PrefsBlock, varTableDefaultActionItem) == 27436);
static_assert(offsetof(PrefsBlock, varTableDefaultActionText) == 27440);
static_assert(offsetof(PrefsBlock, varTableDefaultActionContext) == 28464);
static_assert(offsetof(PrefsBlock, actionFrameDefaultCritItem) == 28468);
static_assert(offsetof(PrefsBlock, actionFrameDefaultCritText) == 28472);
static_assert(offsetof(PrefsBlock, actionFrameDefaultCritContext) == 29496);
static_assert(offsetof(PrefsBlock, actionFrameDefaultActionItem) == 29500);
static_assert(offsetof(PrefsBlock, actionFrameDefaultActionText) == 29504);
static_assert(offsetof(PrefsBlock, actionFrameDefaultActionContext) == 30528);
static_assert(offsetof(PrefsBlock, u8_30532) == 30532);
static_assert(offsetof(PrefsBlock, i32_30536) == 30536);
// The last four bytes: 30540 + 4 = 30544, the size of the block.
static_assert(offsetof(PrefsBlock, fallbackStamp) == 30540);

// Fields inside the substitution sets and the templates.
static_assert(offsetof(PrefsBlock, substitutionTexts[0].entries[kSubstitutionNoMatch]) == 297);
// The sets start at 40, so entry 2 of set 0 lies at 40 + 2 * 257 = 554.
static_assert(offsetof(PrefsBlock, substitutionTexts[0].entries[kSubstitutionBadTag]) == 554);
static_assert(offsetof(PrefsBlock, substitutionTexts[0].entries[kSubstitutionMissingItem]) == 811);
static_assert(offsetof(PrefsBlock, substitutionTexts[0].entries[kSubstitutionEndOfFile]) == 1068);
static_assert(offsetof(PrefsBlock, substitutionTexts[0].entries[kSubstitutionStackPad]) == 1325);
// One whole set further on: 40 + 1542 = 1582.
static_assert(offsetof(PrefsBlock, substitutionTexts[1]) == 1582);
static_assert(offsetof(PrefsBlock, substitutionTexts[1].entries[kSubstitutionNoMatch]) == 1839);
static_assert(offsetof(PrefsBlock, substitutionTexts[1].entries[kSubstitutionBadTag]) == 2096);
static_assert(offsetof(PrefsBlock, substitutionTexts[1].entries[kSubstitutionMissingItem]) == 2353);
static_assert(offsetof(PrefsBlock, substitutionTexts[1].entries[kSubstitutionEndOfFile]) == 2610);
// Entry 5 of set 1: 1582 + 5 * 257 = 2867. It ends at 3123, right before the general switches.
static_assert(offsetof(PrefsBlock, substitutionTexts[1].entries[kSubstitutionStackPad]) == 2867);
// These checks reach into records defined in another header, so a field moved there is noticed
// even when the size of the record stays the same.
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.name) == 3194);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.field) == 3234);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.type) == 3818);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.nodata) == 4078);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.nodatastring) == 4080);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.deleteline) == 4112);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.importFilter) == 5916);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.picturePosition) == 5920);
static_assert(offsetof(PrefsBlock, varLinkTemplate.body.vAlign) == 5924);
// The byte that a reset sets to 1 after clearing the template, 64 bytes into it.
static_assert(offsetof(PrefsBlock, priceStyleTemplate.body.checkPrice) == 6848);
// One folder slot behind the first: 8724 + 1024 = 9748.
static_assert(offsetof(PrefsBlock, AssetSearchFolders[1]) == 9748);
// The characters start one byte behind the length, so whoever reads the creator code by offset
// must begin at 19650.
static_assert(offsetof(PrefsBlock, str_19649) + 1 == 19650);
