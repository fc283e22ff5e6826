#pragma once
#include <cstdint>

#include "state/LineSlots.h"

// The program-wide margins are those of the 2D window's images, which its
// read-outs and overlays use until its next plot; a picture drawn for another
// window keeps them as they were for as long as one of these lives.
class KeepLineMargins {
 public:
  KeepLineMargins()
      : left_(Slots.PlotMarginLeft),
        right_(Slots.PlotMarginRight),
        top_(Slots.PlotMarginTop),
        bottom_(Slots.PlotMarginBottom) {}
  ~KeepLineMargins() {
    Slots.PlotMarginLeft = left_;
    Slots.PlotMarginRight = right_;
    Slots.PlotMarginTop = top_;
    Slots.PlotMarginBottom = bottom_;
  }
  KeepLineMargins(const KeepLineMargins&) = delete;
  KeepLineMargins& operator=(const KeepLineMargins&) = delete;

 private:
  int32_t left_, right_, top_, bottom_;
};
