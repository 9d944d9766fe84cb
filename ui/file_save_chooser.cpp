/*
 * Collects filters, a title and a proposed name, and hands them to a newly created host dialog
 * each time ShowDialog runs. Texts are translated as they are set, and the result is kept until
 * the next run.
 */
#include "ui/file_save_chooser.h"

#include <memory>

namespace {

// The option word the host's save dialog is run with.
constexpr std::uint32_t kSaveDialogOptions = 0x8002;

// The translated copy is marked untranslatable so that it is not taken for a key again later.
PMString Translated(const PMString& text) {
  PMString translated(text);
  translated.Translate();
  translated.SetTranslatable(false);
  return translated;
}

}  // namespace

KVTFileSaveChooser::KVTFileSaveChooser() : title_(Translated(PMString("Save As"))) {}

KVTFileSaveChooser::~KVTFileSaveChooser() = default;

void KVTFileSaveChooser::AddFilter(std::uint32_t creator, std::uint32_t fileType,
                                   const PMString& extension, const PMString& description) {
  filters_.push_back(Filter{creator, fileType, extension, Translated(description)});
}

void KVTFileSaveChooser::SetTitle(const PMString& title) {
  title_ = Translated(title);
}

void KVTFileSaveChooser::SetDefaultName(const PMString& name) {
  defaultName_ = Translated(name);
}

void KVTFileSaveChooser::ShowDialog() {
  // Cleared before anything can fail, so a cancel or a missing dialog cannot leave an earlier file
  // standing as chosen.
  ClearChosenFile();
  std::unique_ptr<host::SaveFileDialog> dialog = host::SaveFileDialog::Create();
  if (!dialog) return;
  if (filters_.empty()) {
    if (const auto publications = host::GetCurrentFileTypeInfo("PubFileFamily")) {
      // The fallback stays in the list, so a second run finds it there and does not add it again.
      AddFilter(publications->creator, publications->fileType, publications->extension,
                publications->familyName);
    }
  }
  for (const Filter& filter : filters_) dialog->AddFilter(filter.description, filter.extension);
  const PMString proposed =
      defaultName_.IsEmpty() ? Translated(PMString("Untitled")) : defaultName_;
  dialog->SetOptions(kSaveDialogOptions);
  // The dialog works on a copy: with filter 2 preselected, a cancel leaves GetFilterIndex at 2
  // whatever the user clicked.
  std::int32_t index = filterIndex_;
  IDFile chosen;
  if (!dialog->Run(proposed, index, title_, chosen)) return;
  SetChosenFile(chosen);
  filterIndex_ = index;
}
