#pragma once
// The main window: chooses the face from the application title, carries the
// module launchers and the program-wide commands, reads the settings file
// while it is created and writes it when it closes.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "analysis2d/ShellServices.h"
#include "display/DIBSurface.h"

class ShellMovieServicesFor3DWindow;
class QAction;
class QColor;
class QFont;
struct TProgramFont;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;
class TDIBPaintBox;
class Interpretation3DServices;
class TravelTimeServices;
class CmpVelocityServices;
class CmpVelocityWindowServices;

class TVorlenWin : public QMainWindow {
  Q_OBJECT
 public:
  // Runs FormCreate: face from Startup.ApplicationTitle, start-up state with
  // the two folders, settings file.
  TVorlenWin(const std::string& programDirectory, const std::string& settingsDirectory,
             QWidget* parent = nullptr);
  ~TVorlenWin() override;

  QLabel* Image1;
  TDIBPaintBox* dpb;
  QPlainTextEdit* Memo1;
  QGroupBox* VorlenwGroupBox;
  QPushButton* Button2Ddataanalysis;
  QPushButton* Button3Ddatainterpretation;
  QPushButton* ButtonModelling;
  QPushButton* ButtonCMPVelAnalysis;
  QPushButton* ButtonTravelTimeAnalysis;
  QGroupBox* Tervala_StartBox;
  RadioGroup* Tervala_2DLumox_Choice;

  QMenu* Project1;
  QAction* ProjectDir1;
  QAction* exit1;
  QMenu* modules;
  QAction* N2Ddataanalysis1;
  QAction* CMPvelocityanalysis1;
  QAction* N3Ddatainterpretation1;
  QAction* modelling1;
  QAction* traveltimeanalysis1;
  QAction* tervalatesting1;
  QMenu* global1;
  QAction* printer1;
  QAction* info1;
  QMenu* fonts1;
  QAction* Textfont1;
  QAction* Numberfont1;
  QAction* Symbolfont1;
  QAction* ReportFont1;
  QAction* globalsettings1;
  QMenu* Help1;
  QAction* About1;
  QAction* Content1;
  QAction* exit3;

  // The first command-line argument the start action looks at.
  std::string FirstArgument;
  // Runs after the close handler; the program ends its run here, so that no
  // other top-level window keeps it alive.
  std::function<void()> OnClosed;

  void FormCreate(const std::string& programDirectory, const std::string& settingsDirectory);
  void FormActivate();
  void FormResize();
  // Width of the launcher column.
  int GroupWidth() const;
  void FormClose();
  // The 2D window closed: its launcher is let up, and a crosshole-testing run
  // started from the menu ends with the window set up for normal use.
  void DataAnalysisClosed();

  void N2Ddataanalysis1Click();
  void CMPvelocityanalysis1Click();
  void N3Ddatainterpretation1Click();
  void modelling1Click();
  void traveltimeanalysis1Click();
  void tervalatesting1Click();
  void Tervala_2DLumox_ChoiceClick();

  void ProjectDir1Click();
  void exit3Click();
  void printer1Click();
  void info1Click();
  void Textfont1Click();
  void Numberfont1Click();
  void Symbolfont1Click();
  void ReportFont1Click();
  // The font dialog (tests answer it): true when the user confirmed a font.
  std::function<bool(QFont& font, QColor& color)> ChooseFont;
  void globalsettings1Click();
  void About1Click();
  void Content1Click();

  // Rebuilds the application palette from the display colour table and gives
  // it to the paint box.
  void CreateAppPalette(int icode = 0);
  std::unique_ptr<TPalette> App_Palette;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FontItemClick(TProgramFont& Font);
  void BuildControls();
  void UpdateModuleVisibility();
  // Shows the 2D data analysis window in front (start paths of the faces).
  void Show2DWindow();
  bool startActionRunning_ = false;
  // A crosshole-testing run started from the menu, ended when the 2D window closes.
  bool crossholeTestingRun_ = false;
  int32_t crossholeLeftOffset_ = 0;
  bool closed_ = false;
  std::unique_ptr<DataAnalysisShellServices> services2D_;
  DataAnalysisShellServices* previousServices2D_ = nullptr;
  std::unique_ptr<Interpretation3DServices> services3D_;
  std::unique_ptr<ShellMovieServicesFor3DWindow> movieServices3D_;
  Interpretation3DServices* previousServices3D_ = nullptr;
  std::unique_ptr<TravelTimeServices> servicesTravelTime_;
  TravelTimeServices* previousServicesTravelTime_ = nullptr;
  std::unique_ptr<CmpVelocityServices> servicesCmp_;
  CmpVelocityServices* previousServicesCmp_ = nullptr;
  std::unique_ptr<CmpVelocityWindowServices> servicesCmpPanel_;
  CmpVelocityWindowServices* previousServicesCmpPanel_ = nullptr;
};

extern TVorlenWin* VorlenWin;
