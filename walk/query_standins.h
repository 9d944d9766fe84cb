// Stand-in for a piece the selection walkers and the query callbacks use that is built
// elsewhere and has not arrived yet: the frame pull. It does what the piece does when it
// has nothing to act on. This header goes once the piece is in.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "walk/frame_callback_base.h"

struct OpenSourceRecord;
struct RecordDefinition;

// The frame pull: ready (status 0) and, until it is built, pulls nothing into the frames
// it is offered.
class VORAPullFrameCallback : public VORAFrameCallback {
 public:
  VORAPullFrameCallback(std::uint16_t showProgress, std::int32_t total, const PMString& progressKey,
                        std::uint32_t frameMode, std::uint16_t* pulledFlag,
                        std::uint32_t* picturePromptFlag, std::uint32_t* textFilePromptFlag,
                        RecordDefinition* definition, OpenSourceRecord* source,
                        std::uint16_t sourceStatus, ConstStr255Param sourceMessage,
                        std::uint16_t dataType);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override { return VORAAcceptRecordPresent(chunk); }
  std::int32_t ProcessItem() override { return 0; }
  std::int32_t GetResult() override { return 0; }
};
