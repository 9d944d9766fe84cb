// Values that the host's import providers turn into story text: formatted text (the host's
// tagged text, RTF, XPress Tags) and text files whose name is the value.
#pragma once

#include <cstdint>
#include <functional>

#include "host/text/text_model.h"

class PMString;
struct ExtractionRecord;
struct RecordDefinition;

// A value's import kind, as its extraction record gives it: 0 plain text, 1 host tagged
// text, 2 RTF, 3 XPress Tags, 4 detect; any other is imported as text.
using ValueImportKind = std::int16_t;

// Replaces the range start..start+length of the model with the value imported by the
// provider its kind selects. *done is 1 when the text was placed and *inserted the
// characters placed; *resultKind takes the kind (a detected one for kind 4). Answers 0, 1
// when a step of the import failed, or the host command's error code.
//
// The import is not built yet: nothing is inserted (*done 0, *inserted 0, *resultKind the
// kind) and it answers 1, as a host without the provider does. A test can stand a function
// in for it; an empty function puts the default back.
std::int32_t InsertValueText(ITextModel* model, TextIndex* start, std::int32_t length,
                             PMString& value, std::int16_t flag1, std::int16_t flag2,
                             std::int16_t* done, std::int32_t* inserted, ValueImportKind kind,
                             std::int32_t* resultKind);
using InsertValueTextFn = std::function<std::int32_t(
    ITextModel* model, TextIndex* start, std::int32_t length, PMString& value, std::int16_t flag1,
    std::int16_t flag2, std::int16_t* done, std::int32_t* inserted, ValueImportKind kind,
    std::int32_t* resultKind)>;
void SetInsertValueTextForTesting(InsertValueTextFn fn);

// Replaces the range with the contents of the text file that the value names (a UTF-8 name
// when isUtf8 is 1), found through the asset locator with the definition's picture search
// folders; an unreadable file may prompt, where Abort sets *abortFlags and No prompt clears
// *askAgain (the run's prompt flag for unreadable text files). *done and *inserted as for
// InsertValueText; *placedFile and *assetIndex are the asset locator's answers. Answers 0,
// or 1 when the file could not be found, opened or imported.
//
// The import is not built yet: nothing is inserted (*done 0, *inserted 0) and it answers
// 1, as for a file that cannot be found. A test can stand a function in for it; an empty
// function puts the default back.
std::int32_t PlaceFileAsValue(ITextModel* model, TextIndex* start, std::int32_t length,
                              const PMString& value, std::int16_t isUtf8,
                              const RecordDefinition* definition,
                              const ExtractionRecord* extraction, std::int16_t* done,
                              std::int32_t* inserted, std::uint32_t* askAgain,
                              std::int16_t* abortFlags, std::uint32_t* placedFile,
                              std::uint32_t* assetIndex);
using PlaceFileAsValueFn = std::function<std::int32_t(
    ITextModel* model, TextIndex* start, std::int32_t length, const PMString& value,
    std::int16_t isUtf8, const RecordDefinition* definition, const ExtractionRecord* extraction,
    std::int16_t* done, std::int32_t* inserted, std::uint32_t* askAgain, std::int16_t* abortFlags,
    std::uint32_t* placedFile, std::uint32_t* assetIndex)>;
void SetPlaceFileAsValueForTesting(PlaceFileAsValueFn fn);
