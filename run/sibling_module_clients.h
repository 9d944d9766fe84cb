// The engine's requests to sibling modules: each fills the blocks its message carries,
// sends it through the module gateway and hands the module's answer, or the preset that an
// absent module leaves, to its caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

class IDFile;

// --- Copy fitting -------------------------------------------------------------------------

// The parameter record of the copy-fit messages, zeroed by the sender; the module answers
// in its first word.
struct CopyFitBlock {
  std::int16_t result;
  std::uint8_t reserved2[2];
  std::uint16_t number;  // a method number
  std::uint8_t reserved6[26];
  unsigned char name[256];  // a method name, length-prefixed
  std::uint8_t reserved288[56];
  UIDRef item;
};
static_assert(sizeof(UIDRef) == 16);
static_assert(sizeof(CopyFitBlock) == 360);
static_assert(offsetof(CopyFitBlock, result) == 0);
static_assert(offsetof(CopyFitBlock, number) == 4);
static_assert(offsetof(CopyFitBlock, name) == 32);
static_assert(offsetof(CopyFitBlock, item) == 344);

// Asks the copy-fit module for the name of its method `method` (message 906): empties name,
// then, when the module answered, copies the method's name into it. Answers -1 when the
// message failed (the module is absent), else the module's result word, unsigned (0 when it
// knows the method).
//
// A test can stand a function in for it; an empty function puts the client back.
std::int32_t VORACopyFitGetMethodName(StringPtr name, std::int16_t method);
using CopyFitGetMethodNameFn = std::function<std::int32_t(StringPtr name, std::int16_t method)>;
void SetCopyFitGetMethodNameForTesting(CopyFitGetMethodNameFn fn);

// Whether the copy-fit module marks the item as a frame to fit (message 909): the module
// answered and its result word is not negative.
bool VORACopyFitIsFitFrame(const UIDRef& item);

// Has the copy-fit module fit the frame (message 900). Answers the module's result word,
// -1 when the module is absent.
std::int16_t VORACopyFitFrame(const UIDRef& item);

// Has the copy-fit module prepare the frame for fitting (message 913). Sent only for an
// item that the host has: -1 for any other. Answers the module's result word, unsigned, or
// 0xFFFF when the module is absent.
std::int32_t VORACopyFitPrepareFrame(const UIDRef& item);

// Each answers the module's result word, -1 when the module is absent: selecting the method
// numbered `method` (message 907), switching copy fitting on (910) and off (911), and whether
// copy fitting can be used (914; non-zero disables the copy-fit command).
std::int32_t VORACopyFitSelectMethod(std::uint16_t method);
std::int32_t VORACopyFitTurnOn();
std::int32_t VORACopyFitTurnOff();
std::int32_t VORACopyFitIsAvailable();
// Whether copy fitting is on (message 912): the module answered and its result word is not
// negative.
bool VORACopyFitIsOn();

// --- Group pictures -------------------------------------------------------------------------

// Has the group-picture module build a group picture in the frame of the document from a
// file (message 56) or from a length-prefixed path (57). The argument block goes as the
// extra block: the document, the frame, the two pass-through values and the file or path
// in A1 to A5, the addresses of the three placement settings (the extraction record's
// picture-box action, add-to-group flag and import position) in A6 to A8, and the last two
// values in A9 and A10. The module may replace *frame by the item it placed. Answers the
// module's result; kModuleResultAbsent (-1018) when the module is absent.
std::int16_t VORAGroupPictureMsg56(const UIDRef* document, UIDRef* frame, void* passThrough1,
                                   void* passThrough2, const IDFile* file,
                                   std::int16_t pictureBoxAction, std::uint8_t addPicBoxToGroup,
                                   std::int16_t importPosition, std::int64_t last1,
                                   std::int64_t last2);
std::int16_t VORAGroupPictureMsg57(const UIDRef* document, UIDRef* frame, void* passThrough1,
                                   void* passThrough2, ConstStr255Param path,
                                   std::int16_t pictureBoxAction, std::uint8_t addPicBoxToGroup,
                                   std::int16_t importPosition, std::int64_t last1,
                                   std::int64_t last2);

// The group-picture module's menu actions (messages 61 to 65, an empty argument block as the
// extra block): its result, -1018 when the module is absent.
std::int16_t VORAGroupPictureMsg61();
std::int16_t VORAGroupPictureMsg62();
std::int16_t VORAGroupPictureMsg63();
std::int16_t VORAGroupPictureMsg64();
std::int16_t VORAGroupPictureMsg65();

// --- Barcodes ---------------------------------------------------------------------------------

// Asks the barcode module for the name of its barcode kind `n` (message 1101: the argument
// block as the parameter block, n at byte 20). The name receives the block's text at byte
// 904 when the module answered 0 and is left as it was otherwise. Answers the message's
// result, -1018 when the module is absent.
std::int32_t VORABarcodeGetName(std::uint16_t n, StringPtr name);
// Opens the barcode module's dialog (message 1102, no blocks). Answers the result as 16 bits:
// 64518 when the module is absent.
std::uint16_t VORABarcodeModuleDialog();

// --- Index building ---------------------------------------------------------------------------

// The index builder's messages, each with the argument block as the extra block; each answers
// the message's result, -1018 when the module is absent. The menu state (1371) hands its five
// arguments on in A1 to A5; the menu actions (1372 to 1376) carry an empty block.
std::int32_t VORAIndexBuilderMenuState(void* a1, void* a2, void* a3, void* a4, void* a5);
std::int32_t VORAIndexBuilderPageProof();
std::int32_t VORAIndexBuilderBuildIndex();
std::int32_t VORAIndexBuilderTogglePalette();
std::int32_t VORAIndexBuilderImportTags();
std::int32_t VORAIndexBuilderPreferences();

// --- Data-source setups -----------------------------------------------------------------------

// The block of the data-source setup dialogs, zeroed by the sender: the connection texts of
// the current record definition (the data-source name, the user id and the password), each as
// its bytes (no length prefix) and their count, filled only when the name is not empty.
template <std::size_t Size>
struct DataSourceSetupBlock {
  struct Text {
    const unsigned char* bytes;
    std::uint64_t length;
  };
  std::uint8_t reserved0[24];
  Text texts[3];
  std::uint8_t reserved72[Size - 72];
};
using OdbcSetupBlock = DataSourceSetupBlock<152>;
using HttpSetupBlock = DataSourceSetupBlock<160>;
static_assert(sizeof(OdbcSetupBlock) == 152);
static_assert(sizeof(HttpSetupBlock) == 160);
static_assert(offsetof(OdbcSetupBlock, texts) == 24);

// Opens the ODBC (message 812) or HTTP (862) module's setup dialog over the connection texts
// of the current record definition, looked up by the engine's current name with its error
// word passed on; without a definition the block goes out empty. The texts are handed over
// where the definition holds them and never logged. Answers the result as 16 bits: 64518 when
// the module is absent.
std::uint16_t VORAOdbcDataSourceDialog();
std::uint16_t VORAHttpDataSourceDialog();

// --- Scripting --------------------------------------------------------------------------

// Asks the scripting module for the item's label (message 1236): a caller record and an
// argument block with the item in A1, the label (a Str255 the module fills, at most 255
// characters) in A2 and the five further values, which the module reads and writes as it
// defines them, in A3 to A7. Answers the message's result: 0 when the module answered,
// kModuleResultAbsent (-1018) when it is absent, the label then left as it was.
std::int16_t VORAScriptGetItemLabel(const UIDRef* item, StringPtr label, void* c, void* d, void* e,
                                    void* f, void* g);
// Writes the item's label (message 1259): the item in A1, the label b in A2, c in A3, the
// address of a copy of the flag in A4 and e, f and g in A5 to A7, which hand the further
// values of a read back as they came. Answers the message's result as the read does.
std::int16_t VORAScriptSetItemLabel(const UIDRef* item, ConstStr255Param b, void* c,
                                    std::uint8_t flag, void* e, void* f, void* g);

// --- Frame tagging --------------------------------------------------------------------------

// Asks the frame-tagger module (message 1352) whether the item is one of its tagged data
// frames: an argument block with the item in A1 and b in A2, which the module reads as it
// defines it. Answers the message's result: the module's answer, or kModuleResultAbsent
// (-1018) when the module is absent.
std::int32_t VORAFrameTaggerMsg1352(const UIDRef* item, void* b);

// Asks the frame-tagger module for the name/value pairs of a tagged frame (message 1353):
// an argument block with the item in A1, the address of n in A2, and c and d in A3 and A4,
// which the module reads and writes as it defines them. Answers the message's result, or
// kModuleResultAbsent (-1018) when the module is absent.
std::int32_t VORAFrameTaggerMsg1353(const UIDRef* item, std::uint16_t n, void* c, void* d);

// Has the frame tagger tag the item's frame (message 1350: a caller record and an argument
// block with the item in A1). Answers the message's result, -1018 when the module is absent.
std::int32_t VORAFrameTaggerTagFrame(const UIDRef* item);

// --- 2D barcodes -------------------------------------------------------------------------

// Each sends a caller record and an argument block to the 2D-barcode module and answers
// -1708 when the message did not come back with 0, else the module's answer in the caller
// record.
//
// Asks about the item (message 1330): the two options, the path block d as it stands, the
// length e, then f, g and h for the module (asset location: a barcode's picture file, or
// whether the item is a 2D barcode).
std::int32_t VORA2DBarcodeQuery(const UIDRef* item, std::uint8_t flag1, std::uint8_t flag2, void* d,
                                std::uint32_t e, void* f, void* g, void* h);
// Makes the item a 2D barcode (message 1332) or opens the module's editor on it (1333).
std::int32_t VORA2DBarcodeCreate(const UIDRef* item);
std::int32_t VORA2DBarcodeEdit(const UIDRef* item);
// Makes the item a 2D barcode of the data (message 1334): the item and the data, then the
// addresses of copies of the length, the flag and e and f.
std::int32_t VORA2DBarcodeGenerate(const UIDRef* item, const void* data, std::uint32_t length,
                                   std::uint8_t flag, std::uint64_t e, std::uint64_t f);
// As VORA2DBarcodeGenerate of the text's platform bytes, with 0, 0 and 1 for the flag, e
// and f; the text is consumed.
std::int32_t VORA2DBarcodeGenerateText(const UIDRef* item, PMString text);

// The group-picture module's message 58 about the item, with the addresses of the two flags
// it sets in A2 and A3 (both set: the item is one of its group pictures); its result, -1018
// when the module is absent.
std::int16_t VORAGroupPictureMsg58(const UIDRef* item, std::uint8_t* first, std::uint8_t* second);

// The group-picture module's message 59 about the item; its result, -1018 when the module
// is absent.
std::int16_t VORAGroupPictureMsg59(const UIDRef* item);

// The module-link-data module's message 1320: nine arguments as the parameter block; its
// result, -1018 when the module is absent.
std::int32_t VORAModuleLinkDataMsg1320(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
                                       void* a7, void* a8, void* a9);

// --- Presence probes and run notices ------------------------------------------------------

// Asks the barcode module whether it is there (message 1103, no blocks). Answers the
// message's result as 16 bits: 64518 when the module is absent.
std::uint16_t VORABarcodeModuleProbe();
// The group-picture module's message 60 with a to d in A1 to A4; its result, -1018 (64518 as
// 16 bits) when the module is absent.
std::int16_t VORAGroupPictureProbe(void* a, void* b, void* c, void* d);
// Tells the 2D-barcode module that a run starts or ends (message 1331: a caller record and
// an empty argument block). Answers -1708 when the message did not come back with 0, else
// the module's answer in the caller record.
std::int32_t VORA2DBarcodeRunNotice();
// Asks the styles enabler whether it is there (message 1190, no blocks): 0 when it is.
std::int16_t VORAStylesEnablerProbe();
// Has the scripting module run the script name of the folder (message 1201: a caller record
// and an argument block with the script's path in A1 and the folder's in A4, NUL-terminated
// UTF-8). Answers the result as 16 bits: 0 done, 29446 no such script file, 65535 without the
// module.
std::uint16_t VORAScriptRunFile(const IDFile& folder, const PMString& name);
// Asks the report module whether it is there (message 1180, no blocks): 0 when it is.
std::int16_t VORAProbeReportModule();

// --- Version and menu actions -----------------------------------------------------------------

// Sends the plug-in's version text to the product module of the mode (message 1403: the
// argument block as the parameter block, the NUL-terminated text in A1): the pricing mode's
// module or the variable-data mode's. Answers the message's result: 0 when the product module
// showed its own about box; anything else leaves that to the caller.
std::int16_t VORASendVersion(std::uint16_t productMode);

// The variable-data optimizer's menu action (message 578: a caller record and an empty
// argument block). The optimizer is unrouted, so this always answers the preset, -1018.
std::int16_t VORAVdpOptimizerMsg578();
