#pragma once
// Geographic coordinates to national grids: the Dutch RD grid and the Swiss
// CH1903 grid by their polynomial approximations, and the Swiss LV95 and LV03
// frames through the transformation service that stands for the REFRAME
// server (PROJ with the EPSG definitions of the frames).
#include <memory>

// Latitude and longitude in degrees.
void GeographicToRD(double Latitude, double Longitude, double& X, double& Y);
// x is the north value, y the east value.
void GeographicToSwissGrid(double Latitude, double Longitude, double& x, double& y);

// The calls the program makes of the REFRAME server. Not for use by two
// threads at once.
class TReframe {
 public:
  TReframe();
  ~TReframe();
  TReframe(const TReframe&) = delete;
  TReframe& operator=(const TReframe&) = delete;

  // False when the service cannot be had (the caller tells the user).
  bool Connect();
  // With flag 1: (longitude, latitude) in degrees become LV95 (east, north).
  // The height is passed through. False when the point cannot be converted.
  bool ComputeGpsref(double& east_x_lon, double& north_y_lat, double& height_z, int flag);
  // With plaFrameIn 1 and plaFrameOut 0: LV95 becomes LV03.
  bool ComputeReframe(double& east, double& north, double& height, int plaFrameIn, int plaFrameOut, int altFrameIn,
                      int altFrameOut);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

extern const char* const kReframeMissingMessage;
