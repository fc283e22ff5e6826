/*
 * Lets the user walk the folder tree in one list and pick or create a project folder. SetDirectory
 * is the centre: it settles on an existing folder, keeps it in directory_ and refills the list;
 * opening a row calls it again with the path stored in that row. A click changes only the
 * selection and the label, and ChosenDirectory reads the selection when the project is confirmed.
 * Dirs is changed through the ProjectDirectory functions behind the two project buttons, and the
 * dialog closes once they succeed.
 */
#include <QGridLayout>
#include <QLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/ProjectDirectoryDialog.h"
#include "core/HelpTopics.h"
#include "core/ProjectDirectory.h"
#include "core/WindowKeys.h"
#include "platform/Paths.h"
#include "platform/WindowFit.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHelpContext = 300;
// Each row carries its full path under this role, since its text is only an indented name.
constexpr int kPathRole = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A long path breaks onto the next line after a folder separator.
QString Wrappable(const std::string& path) {
  QString text = Q(path);
  // A zero-width space after each separator gives the word-wrapping label a place to break. The
  // result is for display only: as a path it would contain the extra characters.
  text.replace('/', QStringLiteral("/\u200B"));
  text.replace('\\', QStringLiteral("\\\u200B"));
  return text;
}

// The nearest existing folder at or above `folder`.
fs::path ExistingFolder(fs::path folder) {
  std::error_code ec;
  // Made absolute first, so that climbing by parent_path ends at the root for a relative name too.
  folder = fs::absolute(folder, ec).lexically_normal();
  // A trailing separator leaves an empty last part; this step strips it, so /data/site1/ becomes
  // /data/site1 and not /data.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  while (!fs::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

}  // namespace

TProjectdirectory::TProjectdirectory(QWidget* parent) : QDialog(parent) {
  OpenCentredOnScreen(this);
  setWindowTitle("project directory");
  setModal(true);
  // The path above, the folder list and the buttons beside it.
  auto* grid = new QGridLayout(this);
  Actdirectory = new QLabel("Actdirectory", this);
  Actdirectory->setObjectName("Actdirectory");
  Actdirectory->setWordWrap(true);
  grid->addWidget(Actdirectory, 0, 0, 1, 2);
  DirectoryListBox1 = new QListWidget(this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setMinimumSize(300, 300);
  DirectoryListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->addWidget(DirectoryListBox1, 1, 0);
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  auto* buttons = new QVBoxLayout(ControlPanel);
  HelpButton = new QPushButton("&help", ControlPanel);
  HelpButton->setObjectName("HelpButton");
  CreateNewDir = new QPushButton("&new project", ControlPanel);
  CreateNewDir->setObjectName("CreateNewDir");
  ConfirmProjectButton = new QPushButton("&confirm project", ControlPanel);
  ConfirmProjectButton->setObjectName("ConfirmProjectButton");
  for (QPushButton* b : {HelpButton, CreateNewDir, ConfirmProjectButton}) buttons->addWidget(b);
  buttons->addStretch(1);
  grid->addWidget(ControlPanel, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);

  connect(DirectoryListBox1, &QListWidget::itemClicked, this, [this] { DirectoryListBox1Click(); });
  connect(DirectoryListBox1, &QListWidget::itemActivated, this, &TProjectdirectory::DirectoryListBox1Open);
  connect(HelpButton, &QPushButton::clicked, this, &TProjectdirectory::HelpButtonClick);
  SetHelpContext(this, kHelpContext);
  SetHelpContext(DirectoryListBox1, 10400);
  connect(CreateNewDir, &QPushButton::clicked, this, &TProjectdirectory::CreateNewDirClick);
  connect(ConfirmProjectButton, &QPushButton::clicked, this, &TProjectdirectory::ConfirmProjectButtonClick);
}

void TProjectdirectory::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormActivate();
}

// Starts at the first of these that is set: the project root, the program's folder, the process's
// current folder.
void TProjectdirectory::FormActivate() {
  // Shown only: the root directory changes when a project is taken.
  std::string start = Dirs.ProjectRootDirectory.empty() ? Dirs.ProgramDirectory : Dirs.ProjectRootDirectory;
  if (start.empty()) {
    std::error_code ec;
    start = fs::current_path(ec).string();
  }
  SetDirectory(start);
}

void TProjectdirectory::SetDirectory(const std::string& folder) {
  // The folder shown can lie above the one asked for: /data/gone/x opens /data when gone does not
  // exist.
  const fs::path current = ExistingFolder(FromStoredName(folder));
  directory_ = current.string();
  DirectoryListBox1->clear();
  int depth = 0;
  fs::path walked;
  QListWidgetItem* currentItem = nullptr;
  // For /data/site1 this adds "/", then "data" indented by two blanks and "site1" by four; the
  // subfolders follow with six. depth keeps counting across both loops' boundary for that reason.
  for (const fs::path& part : current) {
    walked /= part;
    if (part.empty()) continue;
    const std::string name = walked == walked.root_path() ? walked.string() : part.string();
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + Q(name));
    item->setData(kPathRole, Q(walked.string()));
    DirectoryListBox1->addItem(item);
    currentItem = item;
    ++depth;
  }
  std::vector<fs::path> subfolders;
  std::error_code ec;
  // The forms taking an error code do not throw: a folder that cannot be read simply shows no
  // subfolders.
  for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // typeError is separate from ec because ec ends the loop, while one entry that cannot be
    // examined is only skipped. rfind at position 0 tests just the first character, which leaves
    // out names starting with a dot.
    if (it->is_directory(typeError) && it->path().filename().string().rfind('.', 0) != 0)
      subfolders.push_back(it->path());
  }
  // Directory iteration has no defined order, so the names are sorted, without regard to case.
  std::sort(subfolders.begin(), subfolders.end(), [](const fs::path& a, const fs::path& b) {
    return Q(a.filename().string()).compare(Q(b.filename().string()), Qt::CaseInsensitive) < 0;
  });
  for (const fs::path& sub : subfolders) {
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + Q(sub.filename().string()));
    item->setData(kPathRole, Q(sub.string()));
    DirectoryListBox1->addItem(item);
  }
  // This selects the row as well, so confirming without a click takes the folder just opened.
  if (currentItem) DirectoryListBox1->setCurrentItem(currentItem);
  DirectoryListBox1Change();
}

void TProjectdirectory::DirectoryListBox1Change() { ShowPath("act.project: " + directory_); }

void TProjectdirectory::DirectoryListBox1Click() { ShowPath(ChosenDirectory()); }

void TProjectdirectory::ShowPath(const std::string& Text) {
  Actdirectory->setText(Wrappable(Text));
  // A path on more lines makes the dialog taller.
  const int height = layout()->totalHeightForWidth(width());
  if (height > this->height()) resize(width(), height);
}

void TProjectdirectory::DirectoryListBox1Open(QListWidgetItem* item) {
  // The path is copied out of the item before SetDirectory clears the list, which deletes that
  // item.
  if (item) SetDirectory(item->data(kPathRole).toString().toStdString());
}

std::string TProjectdirectory::ChosenDirectory() const {
  // The root (item 0) is never taken.
  for (int i = 1; i < DirectoryListBox1->count(); ++i)
    if (const QListWidgetItem* item = DirectoryListBox1->item(i); item->isSelected())
      return item->data(kPathRole).toString().toStdString();
  // With the root row selected while /data/site1 is open, the answer is therefore /data/site1.
  return directory_;
}

void TProjectdirectory::TakeChosenDirectory() { TakeProjectDirectory(ChosenDirectory()); }

void TProjectdirectory::ConfirmProjectButtonClick() {
  // Must be read before TakeChosenDirectory overwrites Dirs, or declining would restore the new
  // choice. After a refusal the dialog stays open.
  const ProjectDirectories previous = CurrentProjectDirectories();
  TakeChosenDirectory();
  if (ConfirmProjectDirectory(previous)) accept();
}

void TProjectdirectory::CreateNewDirClick() {
  // The project goes below the opened folder; a row that is merely clicked does not count.
  if (!CreateNewProjectDirectory(directory_)) return;
  SetDirectory(directory_);
  accept();
}

void TProjectdirectory::HelpButtonClick() { ShowHelpTopic(kHelpContext); }
