/*
 * Runs the print settings dialog: it shows the global PrintSettings in edits and check boxes and
 * writes the user's changes back. ShowPrintSettings carries the settings to the widgets,
 * ReadPrintEdits carries the typed numbers back, and single boxes go through copyFlag. Since a
 * refresh overwrites typed text, handlers that end in ShowPrintSettings read the edits first. A
 * number that cannot be read leaves as a ConversionError before the pending choice or print goes
 * on. Printing, preview and size query start from the settings read this way, and the outcome of
 * the printer dialog is left in Analysis.PrintConfirmed.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <string>

#include "output/VorlenPrint.h"
#include "output/WindowGlobalMenu.h"
#include "output/HeaderBoxes.h"
#include "output/PrintPreviewForm.h"
#include "output/ProfilePrinting.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "core/WindowKeys.h"
#include "display/ColorValue.h"
#include "display/PlotOptionsDialog.h"
#include "display/PlotOptionsService.h"
#include "display/ProgramFontChoice.h"
#include "platform/FileChooser.h"
#include "platform/NumberEditTyping.h"
#include "platform/Numbers.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {
// The object name is what findChild and style sheets go by, so it is set apart from the visible
// caption. Callers pass the dialog as parent; addWidget then moves the box to the group that owns
// the layout.
QCheckBox* Box(QWidget* parent, QLayout* layout, const char* name, const char* caption) {
  auto* b = new QCheckBox(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  layout->addWidget(b);
  return b;
}
QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  layout->addWidget(b);
  return b;
}
// Takes no layout, unlike Box and Button: the size edits go into cells of a grid, the others are
// added by the caller.
QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}
QString General(double v) { return QString::fromStdString(FormatGeneral(v, 7)); }
// A text that is no number, or one beyond the single precision the setting
// is kept in, is refused naming its edit, which then shows the value in force.
void ReadReal(QLineEdit* e, float& Value) {
  const std::string text = e->text().trimmed().toStdString();
  double v = 0;
  // The range is checked in double, before the narrowing: 1e39 parses but exceeds the float
  // maximum of about 3.4e38 and is refused. A NaN fails the comparison too. Value is assigned only
  // after both tests, so a refusal leaves it untouched.
  if (TryParseReal(text, v) && std::fabs(v) <= double(std::numeric_limits<float>::max())) {
    Value = float(v);
    return;
  }
  e->setText(General(Value));
  throw ConversionError(NamingEdit("'" + text + "' is not a valid floating point value", e));
}
}  // namespace

TVorlenPrint::TVorlenPrint(QWidget* parent) : QDialog(parent) {
  setObjectName("VorlenPrint");
  setWindowTitle("Vorlenw - WinPrint");
  setModal(true);
  // The groups stand side by side in three columns, the buttons in a row
  // below them, so that the dialog opens whole on a laptop screen.
  auto* top = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);
  QVBoxLayout* column[3];
  for (QVBoxLayout*& c : column) {
    c = new QVBoxLayout;
    columns->addLayout(c, 1);
  }
  // Stores the new group in the member passed by reference and also returns it, so that the layout
  // built around the call is installed on that very group.
  const auto group = [&](QGroupBox*& g, const char* name, QVBoxLayout* into) {
    g = new QGroupBox(this);
    g->setObjectName(QString::fromLatin1(name));
    into->addWidget(g);
    return g;
  };
  auto* l = new QVBoxLayout(group(PrintOptions1, "PrintOptions1", column[0]));
  AutomaticCenter = Box(this, l, "AutomaticCenter", "automatic center");
  XScaleOutput = Box(this, l, "XScaleOutput", "X-scale output");
  YScaleOutput = Box(this, l, "YScaleOutput", "Y-scale output");
  PageBlocking = Box(this, l, "PageBlocking", "page blocking");
  PrintLandscape = Box(this, l, "PrintLandscape", "Landscape");
  PrintUseActualScroll = Box(this, l, "PrintUseActualScroll", "use current zoom");
  // While the box is disabled, SizeRequest reports no current zoom, whatever its check mark says.
  PrintUseActualScroll->setEnabled(false);

  auto* grid = new QGridLayout(group(PrinterSize, "PrinterSize", column[0]));
  const auto row = [&](int r, QLabel*& label, const char* name, const char* caption, QLineEdit* edit) {
    label = new QLabel(QString::fromLatin1(caption), PrinterSize);
    label->setObjectName(QString::fromLatin1(name));
    grid->addWidget(label, r, 0);
    if (edit) grid->addWidget(edit, r, 1);
  };
  XAxisEdit = Edit(PrinterSize, "XAxisEdit");
  YAxisEdit = Edit(PrinterSize, "YAxisEdit");
  UpperBorderEdit = Edit(PrinterSize, "UpperBorderEdit");
  LeftBorderEdit = Edit(PrinterSize, "LeftBorderEdit");
  PageBlockingEdit = Edit(PrinterSize, "PageBlockingEdit");
  row(0, XLength, "XLength", "x-axis length[cm]", XAxisEdit);
  row(1, YLength, "YLength", "y-axis length[cm]", YAxisEdit);
  row(2, UpperBorder, "UpperBorder", "upper border[cm]:", UpperBorderEdit);
  row(3, LeftBorder, "LeftBorder", "left border[cm]: ", LeftBorderEdit);
  row(4, PageBlockingLabel, "PageBlockingLabel", "profile length / page:", PageBlockingEdit);
  // Row 5 has no edit; its second column is taken by the size button added below, and the label
  // itself later shows the result.
  row(5, TotalPrintSizeXY, "TotalPrintSizeXY", "cm", nullptr);
  GetTotalPrintSize = new QPushButton("get total print size", PrinterSize);
  GetTotalPrintSize->setObjectName("GetTotalPrintSize");
  grid->addWidget(GetTotalPrintSize, 5, 1);
  column[0]->addStretch(1);

  l = new QVBoxLayout(group(FontSettings, "FontSettings", column[1]));
  TextFontButton = Button(this, l, "TextFontButton", "Text Font");
  NumberFontButton = Button(this, l, "NumberFontButton", "Number Font");
  SymbolFontButton = Button(this, l, "SymbolFontButton", "Symbol Font");
  // This box has no click handler and no setting in PrintSettings that the dialog copies; its
  // state lives in the widget alone and survives a refresh. The same holds for "fast print",
  // "print several files" and "filename for title".
  ControlFontsize = Box(this, l, "ControlFontsize", "control fontsize");
  // Default font choice, a public member that can be replaced; it is looked up at each click. It
  // leaves the colour as it is, and on cancel it leaves the font as well and returns false.
  ChooseFont = [this](QFont& font, QColor&) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok) font = chosen;
    return ok;
  };
  for (QPushButton* b : {TextFontButton, NumberFontButton, SymbolFontButton})
    connect(b, &QPushButton::clicked, this, [this, b] { FontButtonClick(b); });

  l = new QVBoxLayout(group(LayerShowGroupBox, "LayerShowGroupBox", column[1]));
  PrintLine = Box(this, l, "PrintLine", "print profile");
  PrintLayerShow = Box(this, l, "PrintLayerShow", "print interpretation");
  PrintLine->setChecked(true);
  // Hidden from the start; SizeRequest takes the hidden state of this group as "no layer show".
  LayerShowGroupBox->hide();

  // Member and object name differ here: a member called PrintSettings would hide the global
  // PrintSettings that the methods of this class use.
  l = new QVBoxLayout(group(PrintSettingsBox, "PrintSettings", column[1]));
  MaxScansPerPartitionLabel = new QLabel("partitionscans", this);
  MaxScansPerPartitionLabel->setObjectName("MaxScansPerPartitionLabel");
  l->addWidget(MaxScansPerPartitionLabel);
  MaxScansPerPartitionEdit = Edit(this, "MaxScansPerPartitionEdit");
  l->addWidget(MaxScansPerPartitionEdit);
  column[1]->addStretch(1);

  l = new QVBoxLayout(group(PrintOptions2, "PrintOptions2", column[2]));
  PrintComment = Box(this, l, "PrintComment", "print file comment");
  PrintFrame = Box(this, l, "PrintFrame", "print frame");
  FastPrint = Box(this, l, "FastPrint", "fast print");
  PrintFileName = Box(this, l, "PrintFileName", "print filename");
  PrintGeneralComment = Box(this, l, "PrintGeneralComment", "print general comment");
  PrintSeveralFiles = Box(this, l, "PrintSeveralFiles", "print several files");
  GeneralCommentEdit = Edit(this, "GeneralCommentEdit");
  // Starting text only. Neither ShowPrintSettings nor ReadPrintEdits touches this edit, so what
  // the user types stays for the life of the dialog.
  GeneralCommentEdit->setText("general comment");
  l->addWidget(GeneralCommentEdit);
  PrintHeaderBoxes = Box(this, l, "PrintHeaderBoxes", "print header boxes");
  UseFileNameForPrinterTitle = Box(this, l, "UseFileNameForPrinterTitle", "filename for title");
  column[2]->addStretch(1);

  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  top->addWidget(ControlPanel);
  auto* buttons = new QHBoxLayout(ControlPanel);
  HelpButton = Button(this, buttons, "HelpButton", "Help");
  PrinterSetup = Button(this, buttons, "PrinterSetup", "PrinterSetup");
  buttons->addStretch(1);
  PreviewButton = Button(this, buttons, "PreviewButton", "Preview");
  PrintButton = Button(this, buttons, "PrintButton", "PRINT");
  CancelPrintButton = Button(this, buttons, "CancelPrintButton", "CANCEL");

  // The boxes are connected to clicked, which setChecked does not emit. ShowPrintSettings can
  // therefore set every box, and a handler can put one back, without starting the handlers again.
  // With toggled they would call each other.
  connect(AutomaticCenter, &QCheckBox::clicked, this, [this] { AutomaticCenterClick(); });
  connect(XScaleOutput, &QCheckBox::clicked, this, [this] { XScaleOutputClick(); });
  connect(YScaleOutput, &QCheckBox::clicked, this, [this] { YScaleOutputClick(); });
  connect(PrintComment, &QCheckBox::clicked, this, [this] { PrintCommentClick(); });
  connect(PrintGeneralComment, &QCheckBox::clicked, this, [this] { PrintGeneralCommentClick(); });
  connect(PageBlocking, &QCheckBox::clicked, this, [this] { PageBlockingClick(); });
  connect(PrintUseActualScroll, &QCheckBox::clicked, this, [this] { PrintUseActualScrollClick(); });
  // Frame, file name and landscape only copy their flag. They neither read the edits nor refresh
  // the dialog, so an unreadable number elsewhere does not hold them up.
  connect(PrintFrame, &QCheckBox::clicked, this, [this] { copyFlag(PrintSettings.PrintWithFrame, PrintFrame); });
  connect(PrintFileName, &QCheckBox::clicked, this,
          [this] { copyFlag(PrintSettings.PrintWithFileName, PrintFileName); });
  connect(PrintLandscape, &QCheckBox::clicked, this,
          [this] { copyFlag(PrintSettings.PrintLandscapeMode, PrintLandscape); });
  connect(GetTotalPrintSize, &QPushButton::clicked, this, [this] { GetTotalPrintSizeClick(); });
  // The lambda drops the bool that clicked carries. Connected directly, the signal would pass its
  // checked state, false for this button, as FromPrintButton.
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(true); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(CancelPrintButton, &QPushButton::clicked, this, [this] { CancelPrintButtonClick(); });
  connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(2500); });
  SetHelpContext(this, 2500);
  connect(PrinterSetup, &QPushButton::clicked, this, [this] { PrinterSetupClick(); });
  FitWindowToScreen(this);
}

void TVorlenPrint::copyFlag(bool& Flag, QCheckBox* Box) { Flag = Box->isChecked(); }

// Overwrites all number edits except none of the typed text is kept: call ReadPrintEdits first
// when it has to survive.
void TVorlenPrint::ShowPrintSettings() {
  const PrintSettingsState& s = PrintSettings;
  if (GlobalSettings.Lumox2DMode) {
    PrintSeveralFiles->hide();
    PrintComment->hide();
  }
  UpperBorderEdit->setText(General(s.PrintUpperBorder));
  LeftBorderEdit->setText(General(s.PrintLeftBorder));
  PageBlockingEdit->setText(General(s.PrintPageBlockingValue));
  // One edit serves two settings, chosen by the scale mode; label and value must switch together.
  // With the mode off it shows the length in cm, with it on the relation 1:?.
  XLength->setText(s.PrintXScaleMode ? "x-scale[relation-1:?]" : "x-axis length[cm]");
  XAxisEdit->setText(General(s.PrintXScaleMode ? s.PrintXScaleRelation : s.PrintXAxisLength));
  YLength->setText(s.PrintYScaleMode ? "y-scale[relation-1:?]" : "y-axis length[cm]");
  YAxisEdit->setText(General(s.PrintYScaleMode ? s.PrintYScaleRelation : s.PrintYAxisLength));
  MaxScansPerPartitionEdit->setText(QString::number(s.MaxScansPerPartition));
  AutomaticCenter->setChecked(s.PrintAutoCenter);
  XScaleOutput->setChecked(s.PrintXScaleMode);
  YScaleOutput->setChecked(s.PrintYScaleMode);
  PageBlocking->setChecked(s.PrintPageBlockingMode);
  PrintLandscape->setChecked(s.PrintLandscapeMode);
  PrintComment->setChecked(s.PrintWithComment);
  PrintGeneralComment->setChecked(s.PrintWithGeneralComment);
  PrintFrame->setChecked(s.PrintWithFrame);
  PrintFileName->setChecked(s.PrintWithFileName);
  for (QWidget* w : std::initializer_list<QWidget*>{UpperBorderEdit, LeftBorderEdit, UpperBorder, LeftBorder})
    w->setEnabled(!s.PrintAutoCenter);
  PageBlockingLabel->setEnabled(s.PrintPageBlockingMode);
  PageBlockingEdit->setEnabled(s.PrintPageBlockingMode);
}

// Reads in a fixed order and stops at the first refusal, so edits before the refused one are
// already stored and those after it are not. Disabled edits are read as well.
void TVorlenPrint::ReadPrintEdits() {
  PrintSettingsState& s = PrintSettings;
  // Both branches are floats in PrintSettings, so the conditional yields a reference to the
  // setting itself. The mode flag must still be the one under which the edit was filled, otherwise
  // a length would land in the relation.
  ReadReal(XAxisEdit, s.PrintXScaleMode ? s.PrintXScaleRelation : s.PrintXAxisLength);
  ReadReal(YAxisEdit, s.PrintYScaleMode ? s.PrintYScaleRelation : s.PrintYAxisLength);
  ReadReal(UpperBorderEdit, s.PrintUpperBorder);
  ReadReal(LeftBorderEdit, s.PrintLeftBorder);
  ReadReal(PageBlockingEdit, s.PrintPageBlockingValue);
  const std::string scans = MaxScansPerPartitionEdit->text().trimmed().toStdString();
  try {
    TextToInteger(scans, s.MaxScansPerPartition);
  } catch (const ConversionError& e) {
    MaxScansPerPartitionEdit->setText(QString::number(s.MaxScansPerPartition));
    // The conversion error does not know which field it came from, so it is thrown anew with the
    // edit added.
    throw ConversionError(NamingEdit(e.what(), MaxScansPerPartitionEdit));
  }
}

// By the time clicked arrives, the box has already changed while the setting has not. Flag is that
// old setting; on a refusal the box returns to it, and the rethrow ends the calling handler before
// its copyFlag.
void TVorlenPrint::ReadPrintEditsFor(QCheckBox* Box, bool Flag) {
  try {
    ReadPrintEdits();
  } catch (const ConversionError&) {
    Box->setChecked(Flag);
    throw;
  }
}

void TVorlenPrint::AutomaticCenterClick() {
  ReadPrintEditsFor(AutomaticCenter, PrintSettings.PrintAutoCenter);
  copyFlag(PrintSettings.PrintAutoCenter, AutomaticCenter);
  ShowPrintSettings();
}
// The order matters: with the mode off and 20 typed, 20 goes to PrintXAxisLength; then the flag
// turns on, and the refresh shows PrintXScaleRelation in the same edit. Copying the flag first
// would store 20 as the relation.
void TVorlenPrint::XScaleOutputClick() {
  ReadPrintEditsFor(XScaleOutput, PrintSettings.PrintXScaleMode);
  copyFlag(PrintSettings.PrintXScaleMode, XScaleOutput);
  ShowPrintSettings();
}
void TVorlenPrint::YScaleOutputClick() {
  ReadPrintEditsFor(YScaleOutput, PrintSettings.PrintYScaleMode);
  copyFlag(PrintSettings.PrintYScaleMode, YScaleOutput);
  ShowPrintSettings();
}
// This flag has no bearing on the numbers, but the refresh at the end would replace freshly typed
// text with the old settings if the edits were not read first.
void TVorlenPrint::PrintCommentClick() {
  ReadPrintEditsFor(PrintComment, PrintSettings.PrintWithComment);
  copyFlag(PrintSettings.PrintWithComment, PrintComment);
  ShowPrintSettings();
}
void TVorlenPrint::PrintGeneralCommentClick() {
  ReadPrintEditsFor(PrintGeneralComment, PrintSettings.PrintWithGeneralComment);
  copyFlag(PrintSettings.PrintWithGeneralComment, PrintGeneralComment);
  ShowPrintSettings();
}

// Page blocking and current zoom exclude each other. Here the newer choice wins and the zoom box
// is cleared; PrintUseActualScrollClick guards the other direction by refusing the zoom.
void TVorlenPrint::PageBlockingClick() {
  ReadPrintEditsFor(PageBlocking, PrintSettings.PrintPageBlockingMode);
  copyFlag(PrintSettings.PrintPageBlockingMode, PageBlocking);
  ShowPrintSettings();
  if (!PrintSettings.PrintPageBlockingMode) return;
  if (PrintUseActualScroll->isChecked()) {
    PrintUseActualScroll->setChecked(false);
    ShowInformation("use current zoom not allowed for page blocking - please use manual scaling instead");
  }
  // Otherwise each page labels its axes with steps of its own.
  if (!Plot.ManualAxisIncrements &&
      AskYesNo("you should activate the manual axis labelling (option man.) within the plotoptions for page blocking") &&
      PlotOptions) {
    // A window already on screen does not take on a new modality until it is hidden and shown
    // again, so it is hidden before exec shows it modally.
    if (PlotOptions->isVisible()) PlotOptions->hide();
    PlotOptions->FormShow(PlotOptionsCaller::DataAnalysis);
    PlotOptions->exec();
  }
}

// A button other than the text and number ones counts as the symbol button. The result of the
// choice is not looked at: after a cancel the axis room is simply worked out again from the fonts
// in force.
void TVorlenPrint::FontButtonClick(QPushButton* Button) {
  TProgramFont& font = Button == TextFontButton     ? ProgramFonts.TextFont
                       : Button == NumberFontButton ? ProgramFonts.NumberFont
                                                    : ProgramFonts.SymbolFont;
  ChooseProgramFont(font, ChooseFont);
  if (Button == SymbolFontButton) return;
  int32_t left = 0, bottom = 0;
  AxisLabelSpaceOfProgramFonts(left, bottom);
  Plot.AxisWidth = left;
  Plot.AxisHeight = bottom;
}

void TVorlenPrint::PrintUseActualScrollClick() {
  if (PrintSettings.PrintPageBlockingMode && PrintUseActualScroll->isChecked()) {
    PrintUseActualScroll->setChecked(false);
    ShowInformation("use current zoom not allowed for page blocking - please use manual scaling instead");
  }
}

TPrintProfileRequest TVorlenPrint::SizeRequest() const {
  TPrintProfileRequest r;
  r.SizeOnly = true;
  r.ShowColorBar = ColorBarForSize;
  // isHidden tells whether the group itself was hidden, independent of the dialog being on screen;
  // isVisible would also be false whenever the dialog is not shown.
  r.LayerShowDown = !LayerShowGroupBox->isHidden();
  r.PrintLine = PrintLine->isChecked();
  r.PrintLayerShow = PrintLayerShow->isChecked();
  r.UseCurrentZoom = PrintUseActualScroll->isChecked() && PrintUseActualScroll->isEnabled();
  return r;
}

// The edits are read first so that the size follows what is typed now. The totals are taken from
// PrintSettings after the size-only run and rounded to whole centimetres: 18.7 by 12.2 shows as
// "19*12 cm".
void TVorlenPrint::GetTotalPrintSizeClick() {
  ReadPrintEdits();
  PrintProfile(SizeRequest(), CurrentPrintDevice());
  TotalPrintSizeXY->setText(QString::number(std::nearbyint(PrintSettings.TotalPrintSizeX)) + "*" +
                            QString::number(std::nearbyint(PrintSettings.TotalPrintSizeY)) + " cm");
}

// An unreadable edit throws at the start, before a file is asked for or the dialog closes.
void TVorlenPrint::PrintButtonClick(bool FromPrintButton) {
  ReadPrintEdits();
  if (FromPrintButton && PrintHeaderBoxes->isChecked() && PrintHeaderBoxes->isEnabled()) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
    request.Filter = "header-files(*.hea)|*.hea";
    request.DefaultExt = "HEA";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    // A file that cannot be opened keeps the dialog open; a cancelled choice prints on.
    if (chosen.Accepted && !chosen.Files.empty() && !LoadPageHeaderBoxSets(chosen.Files.front())) return;
  }
  // A checked but disabled box counts as off. A print from the preview leaves the setting as it
  // stood.
  if (FromPrintButton) PrintSettings.PrintWithHeaderBoxes = PrintHeaderBoxes->isChecked() && PrintHeaderBoxes->isEnabled();
  // The printer dialog offers the PDF under the name the 2D window's print gets.
  if (Analysis.PrintSource == 1 && !Files.DataFileNames[1].empty())
    CurrentPrintDevice().SetDocumentName(ProfilePrintName(Files.DataFileNames[1]));
  // The dialog closes with accept even if the printer dialog returns false, so a caller has to go
  // by PrintConfirmed and not by the dialog result.
  Analysis.PrintConfirmed = ExecutePrinterDialog(PrintSettings.PrintToFile);
  accept();
}

// The edits are stored before the set-up because the refresh afterwards, needed to show changed
// settings, rewrites them all.
void TVorlenPrint::PrinterSetupClick() {
  ReadPrintEdits();
  ShowPrinterSetupDialog(this);
  ShowPrintSettings();
}

void TVorlenPrint::PreviewButtonClick() {
  ReadPrintEdits();
  // The picture is fetched only when it will be used: with PrintedPage set, or without a
  // PrintedPicture function, an empty image goes in. The test also matters because calling an
  // empty std::function throws. The callback prints with false and accepts this dialog while the
  // preview is still inside exec.
  TPrintPreviewForm preview(SizeRequest(), PrintedPicture && !PrintedPage ? PrintedPicture() : QImage(),
                            [this] { PrintButtonClick(false); }, this);
  if (PrintedPage) preview.SetPrintedPage(PrintedPage);
  preview.exec();
}

// Clears PrintConfirmed so that a true from an earlier print does not linger. Text typed since the
// last read is not stored, but choices already copied by clicks remain.
void TVorlenPrint::CancelPrintButtonClick() {
  Analysis.PrintConfirmed = false;
  reject();
}

void TVorlenPrint::showEvent(QShowEvent* e) {
  // Brought back from minimised: what the user typed stays.
  if (!e->spontaneous()) ShowPrintSettings();
  QDialog::showEvent(e);
}

void TVorlenPrint::closeEvent(QCloseEvent* e) {
  // A field that is no number keeps the dialog open with its message.
  try {
    // Closing the window takes over the typed numbers, unlike the cancel button.
    ReadPrintEdits();
  } catch (const ConversionError& error) {
    // Without ignore the event would count as accepted and the window would close; the early
    // return also skips the base class, which would reject the dialog.
    e->ignore();
    ShowErrorOk(error.what());
    return;
  }
  QDialog::closeEvent(e);
}
