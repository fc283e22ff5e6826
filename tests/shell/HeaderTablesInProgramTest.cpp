// The header windows as the program links them to the 2D window and to the
// line map: the trace-header table, its "view rec. geometry" and what a
// selected row marks on the map.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QHeaderView>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "RealMessageBoxes.h"
#include "TraceHeaderTableAnswer.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "geometry/CoordinateOperations.h"
#include "core/TracePositions.h"
#include "analysis2d/SingleChartWindow.h"
#include "display/PlotOptionsDialog.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderTableModel.h"
#include "geometry/TraceHeaderWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/LineChoiceState.h"
#include "support/Fnv.h"

namespace fs = std::filesystem;

namespace {

class HeaderTablesInProgramTest : public ProgramProjectTest {
 protected:
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  // The 2D window opened from the main window with Line in slot 1.
  TDataAnalysis& Open(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    return Window();
  }
  // Runs Act in the trace-header table that the 2D window's menu opens.
  void InTable(const std::function<void(TTraceHeaderTabellaForm&)>& Act) {
    bool ran = false;
    AnswerTraceHeaderTable(ran, Act);
    Window().TraceHeaderTabella1->trigger();
    EXPECT_TRUE(ran);
  }
  static void ClickCell(TTraceHeaderTabellaForm& Table, int Row, int Column) {
    const QModelIndex cell = Table.Model().index(Row - 1, Column);
    Table.StringGrid1->scrollTo(cell);
    QTest::mouseClick(Table.StringGrid1->viewport(), Qt::LeftButton, {},
                      Table.StringGrid1->visualRect(cell).center());
  }
  // A left click on a control (in its middle unless At says where), given to
  // its window as the mouse gives it: a window that a modal one blocks does
  // not get it.
  static void Click(QWidget* Control, QPoint At = {}) {
    // Scrolled into view first, as the user scrolls a window larger than the screen.
    for (QWidget* w = Control->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(Control);
    // A check box on its mark: a wide one takes no click beyond its text.
    const QPoint middle = qobject_cast<QCheckBox*>(Control) ? QPoint(6, Control->height() / 2) : Control->rect().center();
    const QPoint in = At.isNull() ? middle : At;
    QTest::mouseClick(Control->window()->windowHandle(), Qt::LeftButton, {}, Control->mapTo(Control->window(), in));
  }
  // Runs Act in the project file-header table that the 2D window's menu opens.
  void InProjectTable(const std::function<void(TProjectFileHeadersForm&)>& Act) {
    bool ran = false;
    AnswerNextModalWindow([&](QWidget* modal) {
      auto* table = dynamic_cast<TProjectFileHeadersForm*>(modal);
      if (!table) return false;
      ran = true;
      Act(*table);
      if (table->isVisible()) table->close();
      return true;
    });
    Window().ProjectFileHeaders1->trigger();
    EXPECT_TRUE(ran);
  }
  // The processed files Names of the project in the table, through "OpenFiles".
  void OpenInTable(TProjectFileHeadersForm& Table, const std::vector<std::string>& Names) {
    Table.Filepath->setCurrentIndex(Table.Filepath->findText("procdata"));
    std::vector<std::string> chosen;
    for (const std::string& n : Names) chosen.push_back((project_.procData() / n).string());
    chooser_->answers.push_back(chosen);
    Click(Table.LoadData);
  }
  static QPoint MapPixel(double X, double Y) { return {MapColumn(LineChoice, X), MapRow(LineChoice, Y)}; }
  static QRgb MapAt(double X, double Y) {
    return IntChoiceForm->MapImage().pixel(MapColumn(LineChoice, X), MapRow(LineChoice, Y)) & 0xFFFFFF;
  }
};

// A row selected in the table marks its trace on the open line map: the
// receiver in blue, with y or z as the second coordinate as the map's
// "z-coord. as sec.coor." says, and the shot in green while the map's
// "show shot positions" is ticked.
// Letters typed into a cell and left with Tab, with the program's own boxes:
// one box naming the column, and the cell keeps its value; the cell's editor
// losing the focus to that box takes nothing again.
TEST_F(HeaderTablesInProgramTest, ACellLeftWithLettersIsRefusedOnceNamingItsColumn) {
  Open(WriteRawLine(project_, "LINE", {.traces = 4, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                         h.ReceiverX = 200 + 4 * t;
                                       }}));
  InTable([&](TTraceHeaderTabellaForm& table) {
    table.activateWindow();
    QApplication::setActiveWindow(&table);
    const QModelIndex cell = table.Model().index(1, kColRecX);
    const QVariant before = table.Model().data(cell, Qt::DisplayRole);
    RealMessageBoxes boxes;
    table.StringGrid1->setCurrentIndex(cell);
    table.StringGrid1->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"'abc' is not a valid floating point value (rec.-x)"});
    EXPECT_EQ(table.Model().data(cell, Qt::DisplayRole), before);
  });
}

TEST_F(HeaderTablesInProgramTest, SelectedRowMarksItsTraceAsTheMapsOptionsSay) {
  // Trace t: receiver on a diagonal at (200 + 4t, 10 + 4t), shot 2 m beside it;
  // the z values lie in the map's range but off the line.
  const fs::path line = WriteRawLine(project_, "LINE", {.traces = 10, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                                          h.ReceiverX = 200 + 4 * t;
                                                          h.ReceiverY = 10 + 4 * t;
                                                          h.ReceiverZ = 30;
                                                          h.ShotX = 202 + 4 * t;
                                                          h.ShotY = 10 + 4 * t;
                                                          h.ShotZ = 22;
                                                        }});
  Open(line);
  constexpr QRgb blue = 0x0000FF, green = 0x00FF00;
  // Selecting counts as a change of the table; it is not saved on closing.
  prompter_->answers.push_back(PromptAnswer::No);
  InTable([&](TTraceHeaderTabellaForm& table) {
    Click(table.ViewGeometry);
    ASSERT_NE(IntChoiceForm, nullptr);
    ASSERT_TRUE(IntChoiceForm->isVisible());
    IntChoiceForm->resize(900, 700);
    QApplication::processEvents();

    // Trace 3: receiver at (212, 22), shot at (214, 22).
    ClickCell(table, 3, kColDistance);
    EXPECT_EQ(MapAt(212, 22), blue);
    EXPECT_NE(MapAt(214, 22), green) << "shots are not shown";

    Click(IntChoiceForm->ShowShotPositions);
    ClickCell(table, 3, kColShotX);
    EXPECT_EQ(MapAt(212, 22), blue);
    EXPECT_EQ(MapAt(214, 22), green);

    // Trace 6 with z as the second coordinate: receiver at (224, 30), shot at
    // (226, 22); the marks of trace 3 are gone.
    Click(IntChoiceForm->ZCoordAsSecondary);
    ClickCell(table, 6, kColRecY);
    EXPECT_EQ(MapAt(224, 30), blue);
    EXPECT_EQ(MapAt(226, 22), green);
    EXPECT_NE(MapAt(212, 22), blue);
    EXPECT_NE(MapAt(214, 22), green);

    // A row reached with the arrow key is selected too: trace 7 at (228, 30), shot (230, 22).
    QTest::keyClick(table.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(MapAt(228, 30), blue);
    EXPECT_EQ(MapAt(230, 22), green);
    EXPECT_NE(MapAt(224, 30), blue);
    Click(IntChoiceForm->CloseButton);
    EXPECT_FALSE(IntChoiceForm && IntChoiceForm->isVisible());
  });
  for (const auto& m : prompter_->shown)
    if (m.text.find("changes have not been saved") == std::string::npos) ADD_FAILURE() << m.text;
}

// The line map that "view rec. geometry" opens beside the modal table takes
// the mouse: its options, its "close" and the toggle's release that closes
// it. (Its clicks that give the table's interpolation points are held by the
// 2D window's header editor tests.)
TEST_F(HeaderTablesInProgramTest, LineMapOpenedFromTheTableTakesTheMouse) {
  // Receivers along x at (100 + 2t, 50).
  const fs::path line = WriteRawLine(project_, "LINE", {.traces = 10, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                                          h.ReceiverX = 100 + 2 * t;
                                                          h.ReceiverY = 50;
                                                        }});
  Open(line);
  InTable([&](TTraceHeaderTabellaForm& table) {
    Click(table.ViewGeometry);
    ASSERT_NE(IntChoiceForm, nullptr);
    ASSERT_TRUE(IntChoiceForm->isVisible());
    EXPECT_EQ(LineChoice.LineMapMode, 7);
    Click(IntChoiceForm->ShowShotPositions);
    EXPECT_TRUE(IntChoiceForm->ShowShotPositions->isChecked());

    // Releasing the toggle closes the map; the map's "close" releases the toggle.
    ASSERT_TRUE(table.ViewGeometry->isChecked());
    Click(table.ViewGeometry);
    EXPECT_FALSE(IntChoiceForm && IntChoiceForm->isVisible());
    Click(table.ViewGeometry);
    ASSERT_TRUE(IntChoiceForm && IntChoiceForm->isVisible());
    Click(IntChoiceForm->CloseButton);
    EXPECT_FALSE(IntChoiceForm && IntChoiceForm->isVisible());
    EXPECT_FALSE(table.ViewGeometry->isChecked());
  });
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// Windows that a modal header window opens beside itself take the mouse
// while it is up.
TEST_F(HeaderTablesInProgramTest, WindowsBesideAModalHeaderWindowTakeTheMouse) {
  Open(WriteRawLine(project_, "LINE", {.traces = 6, .samples = 8}));
  const auto toggles = [](QCheckBox* Box) {
    const bool before = Box->isChecked();
    Click(Box);
    return Box->isChecked() != before;
  };
  // The modal window a menu item opens, handed to Act.
  const auto inModal = [&](QAction* Item, const std::function<void(QWidget&)>& Act) {
    bool ran = false;
    AnswerNextModalWindow([&](QWidget* modal) {
      ran = true;
      Act(*modal);
      if (modal->isVisible()) modal->close();
      return true;
    });
    Item->trigger();
    EXPECT_TRUE(ran) << Item->text().toStdString();
  };

  inModal(Window().EditFileHeader1, [&](QWidget& modal) {
    auto& editor = dynamic_cast<TFileHeader&>(modal);
    Click(editor.ShowTraceHeader);
    ASSERT_TRUE(TraceHeaderForm().isVisible());
    Click(TraceHeaderForm().CloseButton);
    EXPECT_FALSE(TraceHeaderForm().isVisible()) << "trace header window of the file header editor";
    Click(editor.Options1SpeedButton);
    ASSERT_TRUE(PlotOptions->isVisible());
    EXPECT_TRUE(toggles(PlotOptions->Grid)) << "plot options of the file header editor";
    PlotOptions->close();
  });
  inModal(Window().ProjectFileHeaders1, [&](QWidget& modal) {
    Click(dynamic_cast<TProjectFileHeadersForm&>(modal).Options1SpeedButton);
    ASSERT_TRUE(PlotOptions->isVisible());
    EXPECT_TRUE(toggles(PlotOptions->Grid)) << "plot options of the project file-header table";
    PlotOptions->close();
  });
  inModal(Window().TraceHeaderTabella1, [&](QWidget& modal) {
    auto& table = dynamic_cast<TTraceHeaderTabellaForm&>(modal);
    const QModelIndex cell = table.Model().index(1, kColShotX);
    const QPoint at = table.StringGrid1->visualRect(cell).center();
    QTest::mouseClick(table.windowHandle(), Qt::RightButton, {}, table.StringGrid1->viewport()->mapTo(&table, at));
    ASSERT_TRUE(table.EditSingleColumn->isVisible());
    // A left click on the table puts the single-column tools away; a right click brings them back.
    Click(table.StringGrid1->viewport(), table.StringGrid1->visualRect(table.Model().index(0, kColDistance)).center());
    EXPECT_FALSE(table.EditSingleColumn->isVisible());
    QTest::mouseClick(table.windowHandle(), Qt::RightButton, {}, table.StringGrid1->viewport()->mapTo(&table, at));
    ASSERT_TRUE(table.EditSingleColumn->isVisible());
    Click(table.ViewGraph);
    TSingleChartForm& chart = SingleChartFormOf(Window());
    ASSERT_TRUE(chart.isVisible());
    // The scales carry the ends of their ranges: left of the plot area at its
    // top and bottom, and below it at its left end.
    const QImage& picture = chart.Picture();
    const auto inked = [&](int x0, int y0, int x1, int y1) {
      for (int y = std::max(0, y0); y < std::min(picture.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width(), x1); ++x)
          if (qGray(picture.pixel(x, y)) < 128) return true;
      return false;
    };
    const int left = chart.PixelX(0), top = 30, bottom = picture.height() - 30;
    EXPECT_TRUE(inked(left - 38, top - 6, left - 3, top + 6)) << "the y scale's high end";
    EXPECT_TRUE(inked(left - 38, bottom - 6, left - 3, bottom + 6)) << "the y scale's low end";
    EXPECT_TRUE(inked(left - 20, bottom + 3, left + 20, bottom + 16)) << "the x scale's low end";
    EXPECT_TRUE(toggles(chart.Grid)) << "chart of the trace-header table";
    Click(table.ViewGraph);
    EXPECT_FALSE(chart.isVisible());
  });
  // The trace header window and the plot options are the program's own again.
  ASSERT_TRUE(TraceHeaderFormExists());
  EXPECT_EQ(TraceHeaderForm().parentWidget(), &Window());
  EXPECT_EQ(PlotOptions->parentWidget(), &program_->MainWindow());
}

// The chart of a column of survey coordinates (receiver northings) shows the
// numbers of its scale whole left of the plot area.
TEST_F(HeaderTablesInProgramTest, ChartOfNorthingsShowsItsScaleWhole) {
  Open(WriteRawLine(project_, "LINE", {.traces = 6, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                         h.ReceiverX = 600000;
                                         h.ReceiverY = 5234560 + 10 * t;
                                       }}));
  InTable([&](TTraceHeaderTabellaForm& table) {
    const QModelIndex cell = table.Model().index(1, kColRecY);
    const QPoint at = table.StringGrid1->visualRect(cell).center();
    QTest::mouseClick(table.windowHandle(), Qt::RightButton, {}, table.StringGrid1->viewport()->mapTo(&table, at));
    ASSERT_TRUE(table.EditSingleColumn->isVisible());
    Click(table.ViewGraph);
    TSingleChartForm& chart = SingleChartFormOf(Window());
    ASSERT_TRUE(chart.isVisible());
    // The high end, level with the plot area's top and left of it, as wide as
    // the font a picture is painted with writes it: nothing of it clipped.
    const QImage& picture = chart.Picture();
    const QFontMetrics metrics{QFont()};
    const int top = chart.PixelY(5234620), left = chart.PixelX(0);
    int from = picture.width(), to = -1;
    for (int y = top - metrics.height() / 2; y < top + metrics.height() / 2; ++y)
      for (int x = 0; x < left - 1; ++x)
        if (qGray(picture.pixel(x, y)) < 128) from = std::min(from, x), to = std::max(to, x);
    EXPECT_GE(to - from + 1, metrics.boundingRect("5234620").width() - 2) << "ink from " << from << " to " << to;
    Click(table.ViewGraph);
  });
}

// A shot geometry file loaded into the table shows its values whole: the
// columns widen to what the file tool wrote.
TEST_F(HeaderTablesInProgramTest, LoadedShotGeometryShowsItsValuesWhole) {
  Open(WriteRawLine(project_, "LINE", {.traces = 3, .samples = 8}));
  const fs::path dst = project_.root() / "ASCII" / "WIDE.DST";
  fs::create_directories(dst.parent_path());
  {
    std::ofstream out(dst, std::ios::binary);
    for (int t = 1; t <= 3; ++t) out << t << " " << t - 1 << " 0 0 620197.123456 6074232.98765 0 0\r\n";
  }
  chooser_->answers.push_back({dst.string()});
  prompter_->answers.push_back(PromptAnswer::Yes);  // load the coordinates from the file
  InTable([&](TTraceHeaderTabellaForm& table) {
    Click(table.LoadFromAsciiFile);
    const QModelIndex cell = table.Model().index(0, kColRecY);
    const QString text = table.Model().data(cell).toString();
    ASSERT_EQ(text.toStdString(), "6074232.98765");
    EXPECT_GE(table.StringGrid1->columnWidth(kColRecY), table.StringGrid1->fontMetrics().horizontalAdvance(text));
  });
}

// The 2D window's "profile line (trace header coord.)" draws the map at the
// size of its view the first time it opens it.
TEST_F(HeaderTablesInProgramTest, LineMapOpensAtTheSizeOfItsView) {
  Open(WriteRawLine(project_, "LINE", {.traces = 10, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                         h.ReceiverX = 100 + 2 * t;
                                         h.ReceiverY = 50 + t;
                                       }}));
  ASSERT_EQ(IntChoiceForm, nullptr);
  SatellitesOf(Window()).profileline1->trigger();
  ASSERT_NE(IntChoiceForm, nullptr);
  ASSERT_TRUE(IntChoiceForm->isVisible());
  const QSize view = IntChoiceForm->ScrollBox1->viewport()->size();
  EXPECT_GE(IntChoiceForm->MapImage().width(), view.width() - 4);
  EXPECT_GE(IntChoiceForm->MapImage().height(), view.height() - 4);
}

// The project table's offset correction takes the smoothing the user sets
// beside the offsets: the saved profile equals one corrected with those values.
TEST_F(HeaderTablesInProgramTest, TableOffsetCorrectionUsesTheChosenSmoothing) {
  // Receivers on a parabola, so that the direction of travel depends on the
  // traces the direction is taken from.
  const fs::path line = WriteRawLine(project_, "LINE", {.traces = 20, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                                          h.ReceiverX = h.ShotX = 2.0 * t;
                                                          h.ReceiverY = h.ShotY = 0.1 * t * t;
                                                        }});
  Open(line);
  const fs::path oracle = line.parent_path() / "ORACLE.DAT";
  fs::copy_file(line, oracle);
  int32_t size = 0;
  LoadTracePositionsOfFile(size, oracle.string());
  bool error = false;
  ApplyTraceHeaderCoordinateOperation(oracle.string(), "correct for offset in profile direction", error, 3, 1, 0, 2);
  ASSERT_FALSE(error);
  const auto bytes = [](const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes(line);
  ASSERT_NE(bytes(oracle), before);

  bool ran = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    ran = true;
    auto& table = dynamic_cast<TProjectFileHeadersForm&>(*modal);
    table.Filepath->setCurrentIndex(table.Filepath->findText("rawdata"));
    chooser_->answers.push_back({line.string()});
    Click(table.LoadData);
    table.UpdateTraceHeaders->setCurrentIndex(table.UpdateTraceHeaders->findText("correct for offset in profile direction"));
    for (QWidget* w : std::initializer_list<QWidget*>{table.UpdateCorrectOffsetLabel, table.UpdateCorrectOffsetSmooth,
                                                      table.UpdateCorrectOffsetSmoothDirection})
      EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(table.UpdateCorrectOffsetLabel->text().toStdString(), "offset:");
    table.UpdateCorrectOffsetEdit->setText("1");
    table.UpdateCorrectOffsetSmooth->setValue(3);
    Click(table.UpdateCorrectOffsetSmoothDirection->Item(2));
    Click(table.SaveButton);
    if (modal->isVisible()) modal->close();
    return true;
  });
  Window().ProjectFileHeaders1->trigger();
  ASSERT_TRUE(ran);
  EXPECT_NE(bytes(line), before) << "nothing corrected";
  EXPECT_EQ(bytes(line), bytes(oracle)) << "not corrected with the chosen smoothing";
}

}  // namespace

// The single-column tools that a right click opens over the table stand on
// a background of their own: between their buttons the panel is of one
// colour, with no cell, text or grid line of the table showing through.
TEST_F(HeaderTablesInProgramTest, SingleColumnToolsCoverTheTable) {
  Open(WriteRawLine(project_, "LINE", {.traces = 40, .samples = 8}));
  InTable([&](TTraceHeaderTabellaForm& table) {
    const QModelIndex cell = table.Model().index(2, kColShotX);
    const QPoint at = table.StringGrid1->visualRect(cell).center();
    QTest::mouseClick(table.windowHandle(), Qt::RightButton, {}, table.StringGrid1->viewport()->mapTo(&table, at));
    QWidget* tools = table.EditSingleColumn;
    ASSERT_TRUE(tools->isVisible());
    ASSERT_TRUE(table.StringGrid1->geometry().contains(tools->geometry().topLeft()));
    const QImage shot = table.grab().toImage();
    // Between the buttons, below the caption, inside the frame.
    QRect open = tools->geometry().adjusted(4, 0, -4, -4);
    open.setTop(tools->mapTo(&table, table.AddConstValue->geometry().topLeft()).y());
    std::set<QRgb> colours;
    for (int y = open.top(); y <= open.bottom(); ++y)
      for (int x = open.left(); x <= open.right(); ++x) {
        bool onButton = false;
        for (QWidget* b : tools->findChildren<QWidget*>())
          onButton = onButton || QRect(b->mapTo(&table, QPoint(0, 0)), b->size()).adjusted(-1, -1, 1, 1).contains(x, y);
        if (!onButton) colours.insert(shot.pixel(x, y));
      }
    EXPECT_EQ(colours.size(), 1u) << "colours between the buttons of " << open.width() << " x " << open.height();
  });
}

// The project table names its first column, the file names, as it names the
// others: "filename" stands whole in the corner above them.
TEST_F(HeaderTablesInProgramTest, ProjectTableCaptionsItsFileNameColumn) {
  Open(WriteRawLine(project_, "LINE", {.traces = 3, .samples = 8}));
  WriteLineAt(project_.procData() / "P.01T", {.traces = 3, .samples = 8});
  InProjectTable([&](TProjectFileHeadersForm& table) {
    OpenInTable(table, {"P.01T"});
    ASSERT_EQ(table.StringGrid1->verticalHeaderItem(0)->text(), "P.01T");
    QApplication::processEvents();
    // The corner above the file names, as the table shows it.
    const QRect corner(table.StringGrid1->frameWidth(), table.StringGrid1->frameWidth(),
                       table.StringGrid1->verticalHeader()->width(), table.StringGrid1->horizontalHeader()->height());
    const QImage shot = table.StringGrid1->grab(corner).toImage();
    int left = shot.width(), right = -1;
    for (int y = 2; y < shot.height() - 2; ++y)
      for (int x = 2; x < shot.width() - 2; ++x)
        if (qGray(shot.pixel(x, y)) < 100) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    const int caption = table.StringGrid1->horizontalHeader()->fontMetrics().horizontalAdvance("filename");
    ASSERT_GE(right, left) << "no caption above the file names";
    EXPECT_GE(right - left + 1, caption * 8 / 10) << "the caption is cut";
    EXPECT_LE(right - left + 1, caption + 2);
  });
}

// Changing the processing label of the table's files never loses one: where
// two of them would get one name the change is refused with a message that
// names them, and nothing is renamed or deleted; a file outside the table
// that a new name would replace is named in the question, and only a Yes
// replaces it.
TEST_F(HeaderTablesInProgramTest, ProcessingLabelChangeLosesNoFile) {
  Open(WriteRawLine(project_, "RAW", {.traces = 3, .samples = 8}));
  const fs::path proc = project_.procData();
  // Each file of its own samples, so that a file moved over another shows.
  int version = 0;
  const auto write = [&](const std::string& Name) {
    ++version;
    WriteLineAt(proc / Name, {.traces = 3, .samples = 8, .sample = [v = version](int t, int s) { return float(v * 1000 + t * 10 + s); }});
  };
  // Each file of the folder by name, with its size and a hash of its bytes.
  const auto folder = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(proc)) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      files[e.path().filename().string()] =
          std::to_string(bytes.size()) + " bytes, " + std::to_string(vtest::Fnv(vtest::kFnvOffset, bytes.data(), bytes.size()));
    }
    return files;
  };
  const auto shownNames = [](const TProjectFileHeadersForm& Table) {
    std::vector<std::string> names;
    for (int r = 0; r < Table.StringGrid1->rowCount(); ++r)
      if (QTableWidgetItem* h = Table.StringGrid1->verticalHeaderItem(r); h && !h->text().trimmed().isEmpty())
        names.push_back(h->text().toStdString());
    return names;
  };

  struct Refused {
    const char* what;
    std::vector<std::string> files;  // in the folder and chosen in the table
    std::string message;
  };
  const Refused refused[] = {
      {"three versions of one profile",
       {"LINE.01T", "LINE.02T", "LINE.03T"},
       "the processing label cannot be changed - these files would get the same name:\n"
       "LINE.01T, LINE.02T, LINE.03T -> LINE.09T"},
      {"a version that has the label already",
       {"LINE.01T", "LINE.09T"},
       "the processing label cannot be changed - these files would get the same name:\n"
       "LINE.01T, LINE.09T -> LINE.09T"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(proc)) fs::remove(e.path());
    for (const std::string& f : c.files) write(f);
    const auto before = folder();
    prompter_->clear();
    prompter_->answers.push_back(PromptAnswer::Yes);
    InProjectTable([&](TProjectFileHeadersForm& table) {
      OpenInTable(table, c.files);
      table.ProcessingLabelSpinEdit->setValue(9);
      Click(table.StartChangeProcLabel);
      EXPECT_EQ(shownNames(table), c.files);
    });
    EXPECT_EQ(folder(), before) << "files renamed or deleted";
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter_->shown[0].text, c.message);
  }

  // LINE.01T and OTHER.02T take label 9; LINE.09T, outside the table, would be replaced.
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
    for (const auto& e : fs::directory_iterator(proc)) fs::remove(e.path());
    for (const char* f : {"LINE.01T", "OTHER.02T", "LINE.09T"}) write(f);
    const auto before = folder();
    prompter_->clear();
    prompter_->answers.push_back(answer);
    InProjectTable([&](TProjectFileHeadersForm& table) {
      OpenInTable(table, {"LINE.01T", "OTHER.02T"});
      table.ProcessingLabelSpinEdit->setValue(9);
      Click(table.StartChangeProcLabel);
      EXPECT_EQ(shownNames(table), (answer == PromptAnswer::Yes ? std::vector<std::string>{"LINE.09T", "OTHER.09T"}
                                                                : std::vector<std::string>{"LINE.01T", "OTHER.02T"}));
    });
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Question);
    EXPECT_EQ(prompter_->shown[0].text,
              "you want to change the processing label - existing datafiles with this label will be lost\n"
              "LINE.09T\nLINE.09R");
    if (answer == PromptAnswer::No) {
      EXPECT_EQ(folder(), before);
      continue;
    }
    const auto after = folder();
    EXPECT_EQ(after.size(), 4u) << "the files LINE.09 replaced are gone, no other";
    EXPECT_EQ(after.at("LINE.09T"), before.at("LINE.01T"));
    EXPECT_EQ(after.at("OTHER.09T"), before.at("OTHER.02T"));
    EXPECT_EQ(after.at("LINE.09R"), before.at("LINE.01R"));
    EXPECT_EQ(after.at("OTHER.09R"), before.at("OTHER.02R"));
  }
}

// An x/y table of the "WSKTRANS-GPS" kind without its elevation column,
// chosen for the trace-header window's update: its traces get their
// positions (height 0) and the traces between them are interpolated.
TEST_F(HeaderTablesInProgramTest, GpsTableWithoutHeightsPlacesItsTraces) {
  const fs::path line = WriteNanosecondLine("LINE", 30, 8, [](int, int) { return 0.0f; }, {}, EndsOnX);
  Open(line);
  const fs::path table = project_.root() / "ASCII" / "LINE.UT";
  fs::create_directories(table.parent_path());
  std::ofstream(table, std::ios::binary) << "12,1000.5,2000.25\r\n20,1010.0,2010.0\r\n";
  chooser_->answers.push_back({table.string()});
  Window().TraceHeaderMenu1->trigger();
  ASSERT_TRUE(TraceHeaderFormExists());
  TTraceHeaderForm& traces = TraceHeaderForm();
  traces.TypeEdit->setCurrentText("WSKTRANS-GPS");
  traces.ActualizeButton->click();
  traces.close();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;

  const std::vector<TTraceHeaderRecord> h = ptest::ReadOutput(line.string()).headers;
  ASSERT_EQ(h.size(), 30u);
  struct Place {
    int trace;
    double x, y;
  };
  for (const Place& p : {Place{12, 1000.5, 2000.25}, Place{16, 1005.25, 2005.125}, Place{20, 1010.0, 2010.0}}) {
    SCOPED_TRACE(p.trace);
    const TTraceHeaderRecord& r = h[size_t(p.trace - 1)];
    EXPECT_NEAR(r.ReceiverX, p.x, 1e-6);
    EXPECT_NEAR(r.ReceiverY, p.y, 1e-6);
    EXPECT_NEAR(r.ShotX, p.x, 1e-6);
    EXPECT_NEAR(r.ShotY, p.y, 1e-6);
    EXPECT_EQ(r.ReceiverZ, 0);
  }
}

// "check rec.coordinates" shows the rows it found over the table, whole and
// on top, before it asks whether to repair them; the list goes when the
// question is answered.
TEST_F(HeaderTablesInProgramTest, CheckedCoordinatesAreListedOnTopBeforeTheQuestion) {
  // Receivers at x = 0, 1, 2, 30, 4, 5: row 4 is a spike at the factor 2.
  Open(WriteRawLine(project_, "LINE", {.traces = 6, .samples = 8, .header = [](int t, TTraceRecordWithSamples& h) {
                                         const double x[] = {0, 1, 2, 30, 4, 5};
                                         h.ReceiverX = h.ShotX = x[t - 1];
                                         h.ReceiverY = h.ShotY = 10;
                                       }}));
  // Looks at the list at the moment the question is asked.
  struct ListAtQuestion : ScriptedPrompter {
    std::function<void()> look;
    bool askYesNo(const std::string& Text) override {
      if (look) look();
      return ScriptedPrompter::askYesNo(Text);
    }
  } prompter;
  Prompter* const before = SetPrompter(&prompter);
  const QString first = "1 wrong coordinates found for tracenumber: ";
  bool looked = false;
  InTable([&](TTraceHeaderTabellaForm& table) {
    QListWidget* list = table.CheckListBox;
    prompter.look = [&] {
      looked = true;
      ASSERT_TRUE(list->isVisible());
      QStringList lines;
      for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
      EXPECT_EQ(lines, (QStringList{first, "4"}));
      // Within the table window, and no other control of it over any of it.
      const QRect area(list->mapTo(&table, QPoint(0, 0)), list->size());
      EXPECT_TRUE(table.rect().contains(area));
      for (const QPoint at : {area.topLeft() + QPoint(2, 2), area.center(), area.bottomRight() - QPoint(2, 2)}) {
        const QWidget* under = table.childAt(at);
        EXPECT_TRUE(under == list || list->isAncestorOf(under))
            << "at " << at.x() << "," << at.y() << " lies " << (under ? under->metaObject()->className() : "nothing");
      }
      // Its first line whole.
      EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(first));
    };
    prompter.answers.push_back(PromptAnswer::No);
    table.CheckRecCoordinatesFactor->setValue(2);
    Click(table.CheckRecCoordinates);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(table.Model().index(3, kColRecX).data().toString(), "30");
  });
  SetPrompter(before);
  EXPECT_TRUE(looked);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "do you wish to interpolate the found coordinates");
}
