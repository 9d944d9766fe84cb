// The requests through which dialogs, the engine API and the manager read and change record
// definitions and their sub-records: a block holds the record's name, a copy of its body, an
// operation (kRequestGet, kRequestUpdate, kRequestDelete, kRequestCreate) and a result (0,
// or kRequestNotFound when a get finds nothing). Any other operation does nothing.
//
// A change marks the current DDF dirty, which makes the idle task save it. The sub-record
// handlers act on the current record definition as it stands; the Submit entries first
// select the one that the engine's currentDefName names in the current DDF.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "data/ddf_records.h"

// With no DDF open, or when currentDefName names no definition of the current DDF, these do
// nothing and return err.
std::int16_t SubmitRecordDefinitionRequest(RecordDefinitionRequest* request, std::int16_t err);
std::int16_t SubmitExtractionRecordRequest(ExtractionRecordRequest* request, std::int16_t err);
std::int16_t SubmitSearchCriteriaRequest(SearchCriteriaRequest* request, std::int16_t err);
std::int16_t SubmitStyleRecordRequest(StyleRecordRequest* request, std::int16_t err);

// For a definition request the body's signature slot must point to a valid text for update
// and create; its ruleSetData2 slot holds the address of the caller's variable for a
// pointer block, or null. A get fills that variable with a new pointer block (the caller
// frees it), update and create copy the block it holds into the definition.
std::int16_t HandleRecordDefinitionRequest(RecordDefinitionRequest* request, std::int16_t err);
std::int16_t HandleExtractionRecordRequest(ExtractionRecordRequest* request, std::int16_t err);
std::int16_t HandleSearchCriteriaRequest(SearchCriteriaRequest* request, std::int16_t err);
std::int16_t HandleStyleRecordRequest(StyleRecordRequest* request, std::int16_t err);

// A new definition named like the request, made from the definition the body names (or
// from the defaults), takes the body's settings and field table and replaces the request's
// namesake; an update also removes the definition the body names.
std::int16_t CreateOrUpdateRecordDefinition(RecordDefinitionRequest* request,
                                            const RecordDefinitionBody* body, bool isUpdate,
                                            std::int16_t err);
// Then makes sure the default definition exists again.
std::int16_t DeleteRecordDefinitionByName(ConstStr255Param name, std::int16_t err);
// Overwrites the current definition's record of that name, or adds one in name order.
std::int16_t UpdateExtractionRecord(ConstStr255Param name, const ExtractionRecord* body,
                                    std::int16_t err);
