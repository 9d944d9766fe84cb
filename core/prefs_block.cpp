/*
 * Holds the one live settings record and writes its default values. SetDefaultPrefs optionally
 * clears the record and then runs a fixed series of setters, each of which fills one stretch of
 * it; some values depend on the product mode. Texts go into length-prefixed slots, either as given
 * or translated from a string key. Two small readers bring numbers that may have come damaged from
 * a file back into range.
 */
#include "core/prefs_block.h"

#include <algorithm>
#include <cstring>

#include "core/engine_globals.h"
#include "core/pstring.h"
#include "host/base/pm_string.h"

namespace {

// The static block is zero before anything is loaded or reset, and Prefs and PrefsBlockBytes give
// access to these same bytes.
PrefsBlock gPrefs = {};

// A length-prefixed text in a slot of `size` bytes, cut to size - 1 bytes; the rest of the
// slot is cleared, so a restored default leaves nothing of the text it replaces.
template <std::size_t size>
void SetSlotText(unsigned char (&slot)[size], const char* text) {
  // The length goes into one byte and the text after it, so one byte of the slot is lost to text.
  // A suffix ".P" in an 8-byte slot becomes the length 2, two characters and five zeros; a 64-byte
  // slot takes at most 63 characters.
  const std::size_t length = std::min(std::strlen(text), size - 1);
  std::memset(slot, 0, size);
  slot[0] = static_cast<unsigned char>(length);
  std::memcpy(slot + 1, text, length);
}

// The translation of a string key in the platform encoding, cut to the slot.
template <std::size_t size>
void SetSlotKey(unsigned char (&slot)[size], const char* key) {
  // The length byte counts no further than 255, so a larger slot could not be described by it.
  static_assert(size <= 256);
  std::memset(slot, 0, size);
  PMStringToPStr(PMString(key, PMString::kTranslateDuringCall), slot,
                 static_cast<std::int16_t>(size - 1));
}

// Takes the field by reference so that sizeof covers a whole array or struct. Called with a
// pointer it would clear only the pointer's own bytes.
template <typename T>
void Clear(T& field) {
  std::memset(&field, 0, sizeof field);
}

void SetSubstitutionSet(SubstitutionTextSet& set, const char* missingItemKey) {
  // The order must follow SubstitutionIndex, because the loop uses the position as the entry
  // number. Only position 3 differs between the text and the picture set.
  const char* const keys[kSubstitutionEntryCount] = {
      kDefaultNoDataStringKey, kDefaultNoMatchStringKey, kDefaultBadTagStringKey,
      missingItemKey,          kDefaultEOFStringKey,     kDefaultStackPadStringKey};
  for (int i = 0; i < kSubstitutionEntryCount; ++i) {
    set.entries[i].enabled = 1;
    SetSlotKey(set.entries[i].text, keys[i]);
  }
}

// The values that only a full reset writes; the block is zero when this runs.
void SetFullResetDefaults(PrefsBlock& p) {
  // Row 0 stands in until a driver is known. Its other fields keep the zero of the clear that runs
  // before this function.
  OutputDriverRecord& placeholder = p.OutputDriverTable[0];
  placeholder.driverId = 1000;
  placeholder.word2 = 1;
  placeholder.word3 = 0;
  // Kept byte for byte as the table has always carried it: 0xA8 is the sign's byte.
  SetSlotText(placeholder.name, "PostScript\xA8 Driver Not Installed");
  // The same number as the placeholder's driverId, so the chosen driver names row 0 of the table
  // after a full reset.
  p.i32_22548 = 1000;
  // The fields from here to the end describe the running installation or its switches; a keeping
  // reset must leave them alone, which is why they are not in the setters that run on both kinds
  // of reset.
  p.startupFlagA = 0;
  p.startupFlagB = 0;
  p.u8_19571 = 0;
  p.copyFitPresent = 0;
  p.reportModulePresentA = 0;
  p.reportModulePresentB = 0;
  p.u8_19576 = 1;
  p.u8_19577 = 0;
  p.PriceStylesInVariableData = 0;
  p.Use2DBarcodes = 0;
  p.HttpAssetsEnabled = 0;
}

// Runs on both kinds of reset, so the block carries the current name and version afterwards
// whatever it held before.
void SetIdentificationAndTexts(PrefsBlock& p) {
  SetSlotText(p.prefsName, kPrefsName);
  p.prefsVersion = kPrefsVersion;
  p.u8_36 = 0;
  SetSubstitutionSet(p.substitutionTexts[kTextLinkSubstitutions], kDefaultMissingArticleStringKey);
  SetSubstitutionSet(p.substitutionTexts[kPictureLinkSubstitutions],
                     kDefaultMissingPictureStringKey);
}

void SetGeneralSwitches(PrefsBlock& p, bool vdp) {
  p.PromptOnFileErrors = 1;
  p.CopyFitOption = 0;
  p.CopyFitMode = 12;
  p.reportMissingDocDef = 0;
  // This is the first of the four options that follow the product mode. With vdp true they become
  // 1, 0, 1, 1 (this one, trimLinkSelection, docPassVariant, runVariantFlag), otherwise 0, 1, 0,
  // 0, the same values that the saved option arrays get further down.
  p.alwaysUseDocumentDef = vdp ? 1 : 0;
  p.u8_3130 = 1;
  p.u8_3131 = 0;
  p.u8_3132 = 0;
  p.trimLinkSelection = vdp ? 0 : 1;
  p.u8_3134 = 1;
  p.u16_3136 = 1;
  p.u8_3138 = 1;
  p.checkDataFileLayout = 0;
  p.colorTagsByRecord = 1;
  p.DecoratePriceStyledValues = 0;
  p.showProgress = 1;
  p.AskDocPassSettings = 1;
  p.docPassVariant = vdp ? 1 : 0;
  p.u8_3145 = 0;
  p.indexRecordMap = 1;
  p.u8_3147 = 1;
  p.u16_3148 = 1;
  // Follows the mode too, but has no place in the saved option arrays.
  p.u8_3150 = vdp ? 1 : 0;
  p.u8_3151 = 0;
  p.u8_3152 = 0;
  p.u8_3153 = 1;
  p.u8_3154 = 1;
  p.u8_3155 = 0;
  p.runVariantFlag = vdp ? 1 : 0;
  p.SplitPriceTrailingText = 1;
  p.tagHighlightAlways = 0;
  p.saveDefInDocument = 1;
}

// Only the named fields of the variable-link template are defaults; its other bytes are
// the user's. The other two templates are restored whole.
void SetTemplates(PrefsBlock& p) {
  ExtractionRecordRequest& link = p.varLinkTemplate;
  // Three slots receive the translated text of the same key, so a fresh link shows it for its name
  // and for both names in its body.
  SetSlotKey(link.name, kDefaultNoneStringKey);
  SetSlotKey(link.body.name, kDefaultNoneStringKey);
  SetSlotKey(link.body.field, kDefaultNoneStringKey);
  link.body.type = 0;
  link.body.nodata = 0;
  Clear(link.body.nodatastring);
  link.body.deleteline = 0;
  link.body.importFilter = 0;
  // The int32 2 at 5920 in the file's byte order.
  link.body.picturePosition = 2;
  link.body.hAlign = 0;
  link.body.vAlign = 0;

  Clear(p.searchCriteriaTemplate);
  Clear(p.priceStyleTemplate);
  // Must come after the clear, which would otherwise wipe it.
  p.priceStyleTemplate.body.checkPrice = 1;
}

void SetOutputSettings(PrefsBlock& p, bool vdp) {
  p.verifyDataFile = vdp ? 1 : 0;
  p.u8_8554 = 0;
  p.u8_8555 = 0;
  p.u8_8556 = 0;
  p.MarkMissingPictures = 1;
  p.PageSectionSameGroupOnly = 1;
  p.u8_8559 = 1;
  p.i32_8560 = 1;

  struct Extension {
    std::int32_t code;
    const char* text;
  };
  // Code 6 has no extension here, so the codes are no row numbers: 7 lands in row 5.
  const Extension extensions[] = {{1, ".indd"}, {2, ".eps"},  {3, ".pdf"},
                                  {4, ".ps"},   {5, ".ppml"}, {7, ".vps"}};
  // Six of the ten rows are filled below. The clear gives the other four a formatCode of 0, the
  // mark of an empty entry.
  Clear(p.outputFormatExtensions);
  int n = 0;
  for (const Extension& e : extensions) {
    p.outputFormatExtensions[n].formatCode = e.code;
    SetSlotText(p.outputFormatExtensions[n].extension, e.text);
    ++n;
  }

  p.u8_8684 = 1;
  p.u16_8686 = 2;
  SetSlotText(p.str_8688, "_");
  p.u8_8692 = 0;
  p.i32_8696 = 5;
  p.u8_8700 = 1;
  p.u8_8701 = 1;
  p.u8_8702 = 1;
  p.u8_8703 = 1;
  p.u8_8704 = 0;
  p.u8_8705 = 1;
  p.u8_8706 = 0;
  p.u8_8707 = 1;
  p.u16_8708 = 1;
  p.u16_8710 = 1;
  p.u8_8712 = 1;
  p.u8_8713 = 1;
  SetSlotText(p.str_8714, "!");
  p.u16_8718 = 2;
  p.SearchDataFolder = 1;
  p.SearchDocumentFolder = 1;
  p.u8_8722 = 0;
  p.SearchSubfolders = 1;
  // The first two search folders are the ones the defaults name.
  Clear(p.AssetSearchFolders[0]);
  // Folders 2 to 9 are not touched, so a keeping reset preserves the paths stored there.
  Clear(p.AssetSearchFolders[1]);
}

void SetRunAndReportSettings(PrefsBlock& p) {
  p.RulesSharedFlag = 0;
  p.RulesEnabled = 1;
  p.u8_18971 = 0;
  p.u8_18972 = 1;
  p.ReportUnmatchedKeys = 1;
  p.u8_18997 = 1;
  p.changeKeysInGroupPictures = 1;
  p.SearchPlacedDocuments = 1;
  p.u8_19000 = 0;
  p.previewInDocument = 1;
  p.i32_19004 = -1;
  p.i32_19008 = -1;
  p.indexFilesKept = 100;
  // Minus one asks for the whole file; EncodingSampleLength passes it through unchanged.
  p.encodingSampleLength = -1;
  p.i32_19020 = -1;
  p.lastProductMode = 65535;
  p.u8_19026 = 0;
  p.u16_19282 = 0;
  p.u8_19284 = 0;
  p.u16_19540 = 0;
  p.u8_19542 = 1;
  p.u8_19543 = 0;
  p.u8_19544 = 0;
  // Both saved sets are written whatever the mode in force, so each mode has its starting options
  // ready. They must agree with the values that SetGeneralSwitches chooses.
  const std::uint8_t vdpOptions[4] = {1, 0, 1, 1};
  const std::uint8_t pricingOptions[4] = {0, 1, 0, 0};
  std::memcpy(p.vdpSavedModeOptions, vdpOptions, sizeof vdpOptions);
  std::memcpy(p.pricingSavedModeOptions, pricingOptions, sizeof pricingOptions);
  p.runOptionChoice = 0;
  p.u16_19560 = 1;
  p.trimDataSpaces = 1;

  p.batchPassOptionA = 1;
  p.u16_19584 = 2;
  p.DocPassIncludeMasters = 0;
  p.linkReportScope = 0;
  // While this is 1 the definition name written next is not used; it is only the value found when
  // the switch is turned off.
  p.passUseDocumentDef = 1;
  SetSlotText(p.passDefName, "Document");
  p.u8_19625 = 0;
  p.SkipHiddenLayers = 1;
  p.DocPassKind = 0;
  p.batchPassOptionB = 1;
  p.MergeReportKind = 1;
  p.u8_19634 = 1;
  p.u8_19635 = 1;
  p.u8_19636 = 0;
  p.u8_19637 = 1;
  p.u8_19638 = 1;
  p.u8_19639 = 1;
  p.u8_19640 = 1;
  p.u8_19641 = 1;
  p.u8_19642 = 1;
  p.u8_19643 = 1;
  p.u8_19644 = 1;
  p.u8_19645 = 1;
  p.u16_19646 = 1;
  p.u8_19648 = 1;
  // Four bytes, 19650 to 19653, that double as the creator code of report files.
  SetSlotText(p.str_19649, "ttxt");
  p.ExceptionListOption = 0;
  p.u8_19658 = 0;
  p.u8_19659 = 0;
  p.u8_19660 = 0;
  p.u8_19661 = 0;
  p.u8_19663 = 1;
  p.u8_19664 = 1;
  p.u16_19666 = 2;
  p.u16_19668 = 2;
  p.u16_19670 = 2;
  p.u16_19672 = 2;
  p.u8_19674 = 0;
  p.u8_19675 = 1;
  p.u8_19676 = 1;
  p.u8_19677 = 1;
  p.u8_19678 = 1;
  p.u8_19679 = 1;
  p.u8_19680 = 0;
  p.u8_19681 = 1;
  p.u16_19682 = 1;
  p.u8_19685 = 0;
  p.u8_19686 = 0;
  p.u8_19687 = 0;
}

void SetDocumentPassSettings(PrefsBlock& p) {
  p.docPassBatchMode = 0;
  p.BatchSaveCopies = 1;
  SetSlotText(p.BatchCopySuffix, ".P");
  p.BatchOpenOption = 0;
  p.BatchSourceOption = 2;
  p.BatchSourceValue = 1;
  p.BatchOneReport = 0;
  p.keyDigitsOnly = 0;
  p.keyLettersOnly = 0;
  p.u8_19963 = 0;
  // Mode 1 prepends and the matching suffix mode appends; both texts are cleared, so no old text
  // is added to keys after a reset.
  p.keyPrefixMode = 1;
  Clear(p.keyPrefixText);
  p.keySuffixMode = 1;
  Clear(p.keySuffixText);
  p.keySkipDollar = 0;
  p.valueTrimNumeric = 1;
  p.i32_20484 = 20;
  p.auxKeyMerge = 3;
  p.u8_20490 = 0;
  p.u16_20492 = 1;
  p.skipSingleCellRows = 0;

  // Each search and replace group starts switched off with its texts cleared. The operations are
  // set to 1 rather than 0, and the field for removing empty links is not written here.
  p.srKeyEnabled = 0;
  Clear(p.srKeyMatch);
  p.srKeyOperation = 1;
  p.u8_20532 = 0;
  Clear(p.srKeyOperand);
  p.srAuxKeyEnabled = 0;
  Clear(p.srAuxKeyMatch);
  p.srAuxKeyOperation = 1;
  Clear(p.srAuxKeyOperand);
  p.srCaseSensitive = 1;
  p.srExtractionEnabled = 0;
  Clear(p.srExtractionMatch);
  Clear(p.srExtractionReplacement);
  p.srCriteriaEnabled = 0;
  Clear(p.srCriteriaMatch);
  Clear(p.srCriteriaReplacement);
  p.srStyleEnabled = 0;
  Clear(p.srStyleMatch);
  Clear(p.srStyleReplacement);
  p.u8_20944 = 1;
  p.u8_20945 = 1;
  p.u8_20946 = 1;
}

void SetPanelAndJobSettings(PrefsBlock& p, bool vdp) {
  SetSlotText(p.str_21980, ".eps");
  p.u16_22044 = 1;
  p.u16_22046 = 1;
  p.panelShown = vdp ? 1 : 0;
  // The 16.16 value is the number times 65536: 256 * 65536 = 0x01000000.
  p.i32_22052 = vdp ? 0x01000000 : 0;  // 256 in 16.16
  p.u8_22056 = 1;
  p.u8_22057 = 1;
  p.recordBaseOne = 1;
  p.u8_22059 = 1;
  p.i32_22060 = 1;
  p.i32_22064 = 1;
  p.u8_22068 = 0;
  p.PreflightFileLinksOnly = 1;
  p.u8_22072 = 0;
  p.useCustomRange = 0;
  p.i32_22076 = 0;
  p.i32_22080 = 0;
  p.i32_22084 = 1;
  Clear(p.customRangeText);
  p.i32_22344 = 1;
  p.u8_22348 = 0;
  p.u8_22349 = 1;
  p.u8_22350 = 0;
  SetSlotText(p.str_22351, "Copies");
  p.u8_22415 = 0;
  SetSlotText(p.str_22416, "Job Name");
  p.u8_22480 = 0;
  SetSlotText(p.str_22481, "copyfit");
  p.i32_22552 = 0;
}

void SetSequencingAndNumbering(PrefsBlock& p) {
  p.u8_24056 = 1;
  p.u8_24057 = 1;
  p.u8_24058 = 1;
  p.i32_24060 = 99;
  p.u16_24064 = 1;
  p.u16_24066 = 1;
  p.u8_24070 = 1;
  p.u8_24071 = 0;
  p.u8_24072 = 2;
  p.u8_24073 = 13;
  p.u8_24074 = 10;
  p.i32_24080 = 1;
  SetSlotText(p.str_24212, "Untitled");
  p.u8_24532 = 1;
  p.u16_24540 = 1;
  p.u16_24542 = 1;
  p.u16_24544 = 1;
  p.i32_24548 = 1;
  p.i32_24552 = 1;
  p.i32_24556 = 72;
  p.u8_24560 = 0;
  p.u8_24561 = 0;
  p.u8_24562 = 1;
  // Clears all ten presets, so inUse is 0 in each and none is offered as remembered.
  Clear(p.recordRangePresets);
  p.u8_24804 = 0;

  Clear(p.str_25852);
  Clear(p.str_25916);
  Clear(p.str_25980);
  Clear(p.str_26044);
  p.i32_26108 = 0;
  // The character zero, not the number 0: the byte is stored as text to pad with.
  p.u8_26112 = '0';
  p.i32_26116 = 1;
  p.i32_26120 = 1;
  p.i32_26124 = 0;
  p.u16_26128 = 1;
  p.u16_26130 = 0;
  p.u16_26132 = 0;
  p.u8_26136 = 0;
  p.i32_26140 = 0;
  p.i32_26144 = 1;
  p.u8_26148 = 0;
}

// Table rules and action-frame rules get the same shape of defaults, but the table's action item
// is 4 and the frame's is 1. The texts are cleared over their whole 1024 bytes.
void SetRuleDefaults(PrefsBlock& p) {
  p.varTableDefaultCritItem = 1;
  Clear(p.varTableDefaultCritText);
  p.varTableDefaultCritContext = 0;
  p.varTableDefaultActionItem = 4;
  Clear(p.varTableDefaultActionText);
  p.varTableDefaultActionContext = 0;
  p.actionFrameDefaultCritItem = 1;
  Clear(p.actionFrameDefaultCritText);
  p.actionFrameDefaultCritContext = 0;
  p.actionFrameDefaultActionItem = 1;
  Clear(p.actionFrameDefaultActionText);
  p.actionFrameDefaultActionContext = 0;
  p.u8_30532 = 0;
  p.i32_30536 = 0;
  p.fallbackStamp = 0;
}

}  // namespace

PrefsBlock& Prefs() {
  return gPrefs;
}

unsigned char* PrefsBlockBytes() {
  return reinterpret_cast<unsigned char*>(&gPrefs);
}

// A reset with keep 0 clears first, since the setters do not write every field. After a keeping
// reset the fields that no setter writes, such as skipDocumentCommand, copyDocumentFonts and the
// driver table, still hold their former values.
void SetDefaultPrefs(std::int16_t keep) {
  PrefsBlock& p = gPrefs;
  // Read once, so all setters of one reset choose for the same mode.
  const bool vdp = Globals().productMode == 0;
  if (keep == 0) {
    Clear(p);
    // Has to follow the clear and may run only after it, because it leaves zeros in place without
    // writing them.
    SetFullResetDefaults(p);
  }
  SetIdentificationAndTexts(p);
  SetGeneralSwitches(p, vdp);
  SetTemplates(p);
  SetOutputSettings(p, vdp);
  SetRunAndReportSettings(p);
  SetDocumentPassSettings(p);
  SetPanelAndJobSettings(p, vdp);
  SetSequencingAndNumbering(p);
  SetRuleDefaults(p);
}

// Values from 0 to 255 pass; 300 and -5 both become 0. The stored field is not corrected, so
// readers have to come through here.
std::int32_t NumberingWidth(const PrefsBlock& prefs) {
  const std::int32_t width = prefs.i32_26108;
  return width >= 0 && width <= kNumberingWidthMax ? width : 0;
}

// Only values below -1 are replaced: -7 becomes -1, while 0 and 4096 come back as they are.
std::int32_t EncodingSampleLength(const PrefsBlock& prefs) {
  return prefs.encodingSampleLength >= -1 ? prefs.encodingSampleLength : -1;
}
