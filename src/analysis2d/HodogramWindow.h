#pragma once
// The hodogram: the particle motion of two components within the analysis
// window at the 2D window's cursor, with its linearity and angle.
#include <QImage>
#include <QWidget>
#include <string>

class QAction;
class QCheckBox;
class QLabel;

class THodogramForm : public QWidget {
 public:
  explicit THodogramForm(QWidget* parent = nullptr);
  QLabel* Image1;
  QImage Picture;
  QCheckBox *ShowPoints, *ShowLine;
  QAction* exit1;
  // ActTraceNumber returns the group's first trace. ComponentsSorted: the 2D
  // window shows one component per image ("components" sorting).
  void PlotHodogramAndTracesIntoImage(std::string& InputDatafile, float HodogramWindow, float ActTime,
                                      int32_t& ActTraceNumber, int32_t ActPlane, int32_t ActWindow, int32_t Actcomp,
                                      bool ComponentsSorted);
  // What the last drawing computed (0 to 1, degrees).
  float Linearity = 0, Angle = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
