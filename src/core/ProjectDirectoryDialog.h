#pragma once
// The dialog in which the user chooses or creates the project directory. A
// click only marks a folder; the program-wide directories change when the
// project is confirmed or a new one is created, so closing the dialog leaves
// them as they were.
#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TProjectdirectory : public QDialog {
  Q_OBJECT
 public:
  explicit TProjectdirectory(QWidget* parent = nullptr);

  QLabel* Actdirectory;
  // The folders from the root down to the current one, then its subfolders;
  // item 0 is the root.
  QListWidget* DirectoryListBox1;
  QGroupBox* ControlPanel;
  QPushButton* HelpButton;
  QPushButton* CreateNewDir;
  QPushButton* ConfirmProjectButton;

  // The list's current folder (the one opened, not only clicked).
  std::string Directory() const { return directory_; }
  void SetDirectory(const std::string& folder);

  void FormActivate();
  void DirectoryListBox1Change();
  void DirectoryListBox1Click();
  void DirectoryListBox1Open(QListWidgetItem* item);
  void ConfirmProjectButtonClick();
  void CreateNewDirClick();
  void HelpButtonClick();
  // The folder the dialog would take: a selected item below the root, else
  // the current folder.
  std::string ChosenDirectory() const;
  void TakeChosenDirectory();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The path label's text; the dialog grows when it needs more lines.
  void ShowPath(const std::string& Text);
  std::string directory_;
};
