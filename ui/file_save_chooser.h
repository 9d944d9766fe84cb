// The plug-in's save-file chooser, on the host's save dialog: a list of filters, a title and
// a proposed file name in; the file the user named and the filter they chose out. Unlike
// the host kit's save chooser it lets the caller preselect a filter and read back the one
// chosen, which the reports use to pick their text encoding.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/ui/file_chooser.h"

class KVTFileSaveChooser : public SDKFileHelper {
 public:
  struct Filter {
    std::uint32_t creator = 0;
    std::uint32_t fileType = 0;
    PMString extension;
    PMString description;
  };

  // No filters, titled with the translated "Save As", no default name, filter index -1.
  KVTFileSaveChooser();
  ~KVTFileSaveChooser() override;

  // Appends a filter and translates its description. The codes are not shown: the dialog
  // offers the description and the extension.
  void AddFilter(std::uint32_t creator, std::uint32_t fileType, const PMString& extension,
                 const PMString& description);
  // Sets the title and translates it.
  void SetTitle(const PMString& title);
  // Sets the proposed file name and translates it (a string not marked translatable stays
  // as it is).
  void SetDefaultName(const PMString& name);
  // The filter selected when the dialog opens (from 0).
  void SetFilterIndex(std::int32_t index) { filterIndex_ = index; }
  // After ShowDialog: the filter the user chose when they confirmed; else what
  // SetFilterIndex set, or -1.
  std::int32_t GetFilterIndex() const { return filterIndex_; }

  // Asks the user. A chooser without filters offers the host's publications; an empty
  // default name proposes the translated "Untitled". IsChosen, GetIDFile and GetPath then
  // tell what was chosen; a cancel is no error, it leaves nothing chosen.
  void ShowDialog();

 private:
  std::vector<Filter> filters_;
  PMString title_;
  PMString defaultName_;
  std::int32_t filterIndex_ = -1;
};
