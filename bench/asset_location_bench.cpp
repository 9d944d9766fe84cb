// Locating 1,000 asset names among 10,000 files (100 subfolders of 100 files, searched with
// subfolders), without the asset table and with the table that the first use of each name
// filled; and counting the asset uses of 1,000
// frames of 100 assets each in the preflight object list.
//
// Without the table each name costs a walk of the folder tree up to its file: the search
// grows with names x folders. With the table every name met before is one look-up of its
// case-folded name, so a run pays the walk once per distinct asset and then grows with the
// names alone. The object list finds a frame's record through its index by UID, so each use
// costs a look along that frame's own entries: the uses grow with frames x assets x the
// assets of a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/prefs_block.h"
#include "host/testing/test_session.h"
#include "reports/asset_table.h"
#include "reports/preflight_objects.h"
#include "run/asset_location.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kNames = 1000;

std::string FileName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "f%05d.png", n);
  return name;
}

void BM_LocateAsset(benchmark::State& state) {
  host::testing::TestSession session;
  const PrefsBlock saved = Prefs();
  Prefs().SearchDocumentFolder = 0;
  Prefs().SearchDataFolder = 0;
  for (auto& folder : Prefs().AssetSearchFolders) folder[0] = 0;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = session.userFolder() + "/assets/d" + std::to_string(f);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      std::ofstream(folder + "/" + FileName(f * kFilesPerFolder + i)) << "x";
    }
  }
  std::vector<std::string> names;
  for (int n = 0; n < kNames; ++n) names.push_back(FileName(n * 10 + 7));
  const std::uint8_t useTable = static_cast<std::uint8_t>(state.range(0));
  auto locateAll = [&] {
    for (const std::string& name : names) {
      char buffer[kAssetNameSize];
      std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
      char result[kAssetNameSize];
      std::uint8_t found = 0;
      VORALocateAsset(nullptr, buffer, kAssetNameUtf8, "C:\\assets", 1, 0, useTable, 0, 1, result,
                      &found, nullptr, nullptr, nullptr, 0);
      benchmark::DoNotOptimize(found);
    }
  };
  ClearAssetTable();
  // The table as a run has it after the first use of each asset.
  if (useTable != 0) locateAll();
  for (auto _ : state) locateAll();
  state.SetItemsProcessed(state.iterations() * kNames);
  ClearAssetTable();
  Prefs() = saved;
}
BENCHMARK(BM_LocateAsset)->ArgName("table")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AddPreflightAssetUse(benchmark::State& state) {
  const auto frames = static_cast<std::uint32_t>(state.range(0));
  const auto assets = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) {
    PreflightObjects().Clear();
    for (std::uint32_t frame = 1; frame <= frames; ++frame) {
      for (std::uint32_t asset = 0; asset < assets; ++asset) {
        AddPreflightAssetUse(UID{frame}, asset, 0);
      }
    }
    benchmark::DoNotOptimize(PreflightObjects().Count());
  }
  state.SetItemsProcessed(state.iterations() * frames * assets);
  PreflightObjects().Clear();
}
BENCHMARK(BM_AddPreflightAssetUse)
    ->Args({1000, 100})
    ->Args({1000, 10})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
