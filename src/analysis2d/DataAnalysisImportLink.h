#pragma once
// What the import reaches of the 2D window: the window shows each converted
// profile, is switched off while a conversion runs, and owns the import
// dialog it opens. Installed while the window exists.
#include <memory>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "import/ImportDisplay.h"
#include "import/ImportStart.h"
#include "import/RadarImportOutput.h"

class TDataImport;

class TDataAnalysis::ImportLink : public ImportDisplayServices,
                                  public ImportResultServices,
                                  public ImportStartServices {
 public:
  explicit ImportLink(TDataAnalysis& window);
  ~ImportLink() override;

  // ImportDisplayServices
  void ShowFileInformation(int32_t Slot, const std::string& Text) override;
  void GenerateBoxSizes() override;
  void LoadImportedProfile() override;
  void LoadImported3DFile(const std::string& FileName) override;
  // ImportResultServices
  void ShowConvertedFile(int32_t CallerCode, const std::string& DataFile) override;
  // ImportStartServices
  void SetModuleWindowsEnabled(bool Enabled) override;
  std::string StartFile() override;
  bool AnalysisVisible() override;
  void ShowTraceHeaderTable() override;

  // The import dialog, made on first use.
  TDataImport& Dialog();

 private:
  TDataAnalysis& window_;
  std::unique_ptr<TDataImport> dialog_;
  ImportDisplayServices* previousDisplay_;
  ImportResultServices* previousResult_;
};
