// The scan window's choice of the folder a run works in, offered until the
// window's settings file exists.
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ProjectFolders.h"
#include "geometry/GeometryPanel.h"
#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DKarnForm.h"

void TVor3DKarnForm::BuildWorkingDirectoryGroup(QVBoxLayout* Column) {
  WorkingDirectoryBox = new QGroupBox("working directory", this);
  auto* layout = new QVBoxLayout(WorkingDirectoryBox);
  WorkingDirectory = new QButtonGroup(this);
  const char* items[] = {"program directory", "manual directory"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(items[i], WorkingDirectoryBox);
    WorkingDirectory->addButton(b, i);
    layout->addWidget(b);
  }
  WorkingDirectory->button(0)->setChecked(true);
  Column->addWidget(WorkingDirectoryBox);
  connect(WorkingDirectory, &QButtonGroup::idClicked, this, [this] { WorkingDirectoryClick(); });
}

void TVor3DKarnForm::WorkingDirectoryClick() {
  if (ScanSettings.ScanSettingsReading) return;
  if (WorkingDirectory->checkedId() == 1) {
    CurrentInterpretation3DServices().ShowProjectDirectory();
  } else {
    Dirs.ProjectDirectory = Dirs.SettingsDirectory;
    // The run imports into the folders of its working directory.
    CreateProjectFolders(Dirs.ProjectDirectory);
  }
  WorkingDirectoryBox->setTitle(QString::fromStdString(WorkingDirectoryCaptionFor(Dirs.ProjectDirectory)));
}
