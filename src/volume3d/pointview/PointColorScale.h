#pragma once
// The vertical colour scale beside the ray plot: the ray velocities from the
// bottom up, numbers on the right.
#include <QWidget>

#include "volume3d/pointview/PointViewData.h"

class TPointColorScale : public QWidget {
 public:
  explicit TPointColorScale(QWidget* parent);
  void SetRange(const TRayColorScale& range);
  TRayColorScale Range;

 protected:
  void paintEvent(QPaintEvent*) override;
};
