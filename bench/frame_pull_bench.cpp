// The frame pull of pictures: 1,000 (and 100) graphic frames, each linked to one of 100 (and
// 10) PNG files, with and without the run's placed-picture records, beside reading every
// picture file once into one buffer: the floor that the files themselves set. The cost per
// frame over the sizes shows how the pull grows with frames and pictures; the records are
// searched in order for a frame that repeats an earlier one, so with them the cost per frame
// grows with the records made so far.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "core/engine_globals.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/index_file.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "host/testing/test_session.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "platform/files.h"
#include "reports/asset_table.h"
#include "run/placed_pictures.h"
#include "walk/pull_frame_callback.h"

namespace {

// Writes a length-prefixed string: "Pic" becomes 3, 'P', 'i', 'c'. The length has one byte, so the
// text may hold at most 255 bytes, and the slot needs one byte more than the text.
void SetName(unsigned char* slot, const std::string& text) {
  slot[0] = static_cast<unsigned char>(text.size());
  std::memcpy(slot + 1, text.data(), text.size());
}

std::string PictureName(std::int64_t n) {
  return "pic" + std::to_string(n) + ".png";
}

// A session with the plug-in, a definition of the fields Key and File over a data file of
// one record per picture, the picture files, and graphic frames on a grid, frame n linked to
// picture n modulo the pictures.
struct FramePullSession {
  // The order matters: preferences and globals first, then the definition, then the data file it
  // describes, and last the frames whose links name both.
  FramePullSession(std::int64_t frames, std::int64_t pictures) : doc(1) {
    std::string error;
    session.session().PlugIns().Attach(GetPlugIn(), error);
    InitGlobals();
    SetDefaultPrefs(0);
    // These overrides must follow SetDefaultPrefs, which would otherwise set them back.
    Prefs().verifyDataFile = 0;
    Prefs().alwaysUseDocumentDef = 0;
    Prefs().PromptOnFileErrors = 0;
    for (auto& set : Prefs().substitutionTexts)
      for (auto& entry : set.entries) entry.enabled = 0;
    AllocIndexHeaderBuffer(0);

    DDF* ddf = nullptr;
    NewDDF(reinterpret_cast<ConstStr255Param>("\x12Record Definitions"), &ManagerDDFList(), &ddf,
           0);
    DefinitionNode* node = nullptr;
    const auto empty = reinterpret_cast<ConstStr255Param>("\x00");
    CreateRecordDefinition(ddf, reinterpret_cast<ConstStr255Param>("\x05Links"),
                           reinterpret_cast<ConstStr255Param>("\x03SIG"), empty, empty, empty,
                           empty, &node, 0);
    definition = node->definition;
    RecordDefinitionBody& body = definition->body;
    InsertFieldInOrder(&body, 1, reinterpret_cast<ConstStr255Param>("\x03Key"));
    // The literal is split because F is a hex digit: "\x04File" would be read as the escape \x4F
    // followed by "ile".
    InsertFieldInOrder(&body, 2,
                       reinterpret_cast<ConstStr255Param>("\x04"
                                                          "File"));
    SetName(body.keyField, "Key");
    // Comma and CRLF must match the rows written below, such as "K1,C:\pic1.png" and its line end.
    body.fileType = kFileTypeComma;
    body.osType = kOsTypeCRLF;
    body.dataType = kDataTypePlatform;
    ExtractionRecord* picture = nullptr;
    NewExtractionRecord(ddf, reinterpret_cast<ConstStr255Param>("\x03Pic"), &picture, 0);
    // Ties the record Pic to the field File, so a link that names Pic and key K3 leads to the path
    // in row 3.
    SetName(picture->field, "File");
    picture->type = 1;
    InsertExtractionRecordInOrder(definition, picture);
    SetCurrentDbDefName(reinterpret_cast<ConstStr255Param>("\x05Links"));
    SetCurrentRecordDefinition(definition);

    std::string data;
    for (std::int64_t n = 1; n <= pictures; ++n) {
      const std::string bytes = host::testing::PngBytes(64, 48);
      bench_support::PutOnDriveC(session, PictureName(n), bytes);
      files.push_back("C:\\" + PictureName(n));
      // The size is kept so that BM_ReadPicturesOnce can ask for a buffer that holds the whole
      // file.
      sizes.push_back(static_cast<std::uint32_t>(bytes.size()));
      data += "K" + std::to_string(n) + ",C:\\" + PictureName(n) + "\r\n";
    }
    bench_support::PutOnDriveC(session, "pictures.txt", data);
    std::int16_t state = 0;
    Str255 message = {};
    // The results are not tested here; PullFrames checks for a null source before it times
    // anything.
    OpenDataSource(definition, 0, 0, 0, &source, &state, nullptr, message, 0, "C:\\pictures.txt");

    for (std::int64_t n = 0; n < frames; ++n) {
      const PMReal left = static_cast<double>(n % 32) * 16;
      // The division is done on integers, before the cast, so it gives a whole row: frame 33 lands
      // in column 1 of row 1, at left 16 and top 16. Frames are 12 wide on a step of 16 and never
      // overlap.
      const PMReal top = static_cast<double>(n / 32) * 16;
      const UIDRef frame = doc.AddFrame(PMRect(left, top, left + 12, top + 12));
      InstantiateUID<IGraphicFrameData>(frame)->SetGraphicFrame(true);
      dbLinkRec link;
      ClearLinkRecord(&link);
      SetName(link.extractionRecord, "Pic");
      // Keys count from 1 as the data rows do: with 10 pictures, frames 0 and 10 both get K1 and
      // frame 9 gets K10.
      SetName(link.key, "K" + std::to_string(n % pictures + 1));
      void* blob = nullptr;
      FlattenLinkRecord(&link, &blob, 0);
      const auto* bytes = static_cast<const std::uint8_t*>(blob);
      doc.SetItemSlug(
          frame, {{kSlugTagLinkBlob, std::vector<std::uint8_t>(bytes, bytes + GetPtrSize(blob))}});
      // The slug was given its own vector of the bytes, so the flattened block can go.
      DisposePtr(blob);
      this->frames.push_back(frame);
    }
    doc.Clean();
    Globals().pullDataSwitch = 1;
    Globals().pullKind = 1;
  }
  // The data sources are shut down while their definition still exists, and the current definition
  // is cleared before DisposeDDFs frees what it points to. The body runs before the members are
  // destroyed, so the session is still alive throughout.
  ~FramePullSession() {
    VORAClearPlacedPictures();
    Globals().recordPlacedPictures = 0;
    ClearAssetTable();
    ShutdownDataSources(0);
    ClearTransTables();
    SetCurrentRecordDefinition(nullptr);
    DisposeDDFs(0);
    ResetGlobals();
  }

  // Pulls every frame; false when one was not placed.
  bool Pull() {
    // A new callback for each pull, so no state of the callback object carries over from one
    // iteration to the next.
    VORAPullFrameCallback pull(0, 0, PMString(), 2, nullptr, nullptr, nullptr, definition, source,
                               0, nullptr, 0);
    if (pull.GetStatus() != 0) return false;
    std::int16_t abort = 0;
    // The loop works on a copy of each reference, because ProcessFrame takes a pointer and the
    // stored list must serve the next pull unchanged.
    for (UIDRef frame : frames) {
      pull.ProcessFrame(&frame, &abort);
      if (pull.FrameStatus() != 0 || abort != 0 || Globals().errorWord != 0) return false;
    }
    return true;
  }

  // Declared first, so it is built before the document and destroyed after it.
  host::testing::TestSession session;
  host::testing::DocumentBuilder doc;
  // Borrowed, like source below: the destructor releases them through DisposeDDFs and
  // ShutdownDataSources.
  RecordDefinition* definition = nullptr;
  OpenSourceRecord* source = nullptr;
  std::vector<UIDRef> frames;
  // Runs parallel to sizes: entry n of both belongs to picture n + 1.
  std::vector<std::string> files;
  std::vector<std::uint32_t> sizes;
};

void PerFrame(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The inverted rate is seconds divided by the value, and the 1e6 turns that into microseconds.
  // With 1,000 frames, 10 iterations and 0.5 s, the value is 0.01 and the counter shows 50.
  state.counters["us_per_frame"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PullFrames(benchmark::State& state, bool record) {
  FramePullSession bench(state.range(0), state.range(1));
  if (!bench.source) {
    state.SkipWithError("the data source did not open");
    return;
  }
  // Set after the constructor, which initialises the globals.
  Globals().recordPlacedPictures = record ? 1 : 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Records left from the last iteration would be searched in this one, so they are dropped
    // outside the timing. The document and its frames stay the same ones throughout.
    VORAClearPlacedPictures();
    state.ResumeTiming();
    if (!bench.Pull()) {
      state.SkipWithError("a frame was not placed");
      return;
    }
  }
  PerFrame(state);
}

void BM_FramePull(benchmark::State& state) {
  PullFrames(state, false);
}
void BM_FramePullRecordingPlacedPictures(benchmark::State& state) {
  PullFrames(state, true);
}
BENCHMARK(BM_FramePull)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePullRecordingPlacedPictures)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond);

// Every picture file read once into one buffer.
void BM_ReadPicturesOnce(benchmark::State& state) {
  // No frames are needed, only the picture files and their sizes.
  FramePullSession bench(0, state.range(0));
  BlockPool pool = nullptr;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t n = 0; n < bench.files.size(); ++n) {
      BufferedFile* file = nullptr;
      std::int16_t err = OpenBufferedFile(&pool, bench.files[n].c_str(), kFilePermRead,
                                          kFilePosFromStart, bench.sizes[n], 0, &file, 0);
      err = FillBufferedFile(file, err);
      if (err != 0) {
        state.SkipWithError("the read failed");
        VORAPoolFreeAll(&pool);
        return;
      }
      // Touches the buffer before the close gives it up, and keeps the read from being optimised
      // away.
      benchmark::DoNotOptimize(file->buffer[0]);
      bytes += bench.sizes[n];
      CloseBufferedFile(&pool, file);
    }
  }
  VORAPoolFreeAll(&pool);
  // The sum already covers every iteration, so it is not multiplied by their number.
  state.SetBytesProcessed(bytes);
}
// The arguments are picture counts, the same 10 and 100 as the second argument of the pulls.
BENCHMARK(BM_ReadPicturesOnce)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
