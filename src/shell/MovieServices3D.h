#pragma once
// The movie recorder for the 3D window, which cannot reach the recorder's
// folder itself. Installed for the lifetime of the object.
#include <QPointer>
#include <memory>

#include "volume3d/window/Vor3DMovieServices.h"

class TVor3DAnalysis;

class ShellMovieServicesFor3DWindow : public Vor3DMovieServices {
 public:
  ShellMovieServicesFor3DWindow();
  ~ShellMovieServicesFor3DWindow() override;
  void ShowRecorder(TVor3DAnalysis& window) override;
  void CloseRecorder() override;
  bool Playing() const override;
  bool AddSlide(const QImage& picture) override;
  void WindowClosing(TVor3DAnalysis& window) override;

 private:
  class Source;
  std::unique_ptr<Source> source_;
  Vor3DMovieServices* previous_ = nullptr;
};
