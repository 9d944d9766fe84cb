// Stand-ins for pieces the selection walkers and the query callbacks use that are built
// elsewhere and have not arrived yet: the frame pull, the link status of a frame's graphic
// and the box-rule action test. Each does what the piece does when it has nothing to act
// on; a test can stand a function in for the last two. This header goes once the pieces
// are in.
#pragma once

#include <cstdint>
#include <functional>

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

// The link of the frame's graphic: 0 with its state and path (either out may be null), 1
// when there is none. Until built: 0, state 0 and an empty path, as for an empty frame.
std::int32_t GetGraphicLinkStatus(const UIDRef& frame, std::int16_t* state, StringPtr path);
using GraphicLinkStatusFn =
    std::function<std::int32_t(const UIDRef& frame, std::int16_t* state, StringPtr path)>;
void SetGraphicLinkStatusForTesting(GraphicLinkStatusFn fn);

// The frame's box rule holds an action of kind 29. Until built: false.
bool FrameRuleHasAction29(const UIDRef& frame);
using FrameRuleHasAction29Fn = std::function<bool(const UIDRef& frame)>;
void SetFrameRuleHasAction29ForTesting(FrameRuleHasAction29Fn fn);
