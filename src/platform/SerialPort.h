#pragma once
// A serial port read from the GUI thread one character at a time without
// waiting. The real port is QSerialPort; tests install their own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TSerialSettings {
  std::string PortName;  // a name from AvailableSerialPorts() or a device path
  int BaudRate = 4800;
  bool OddParity = false;  // else no parity
  int DataBits = 8;        // 7 or 8
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // False when the port cannot be opened; the reason in ErrorText().
  virtual bool Open(const TSerialSettings& Settings) = 0;
  virtual void Close() = 0;
  virtual bool Active() const = 0;
  // The settings of an open port change at once.
  virtual void Apply(const TSerialSettings& Settings) = 0;
  // One received character; false when none is waiting.
  virtual bool ReadChar(char& Character) = 0;
  virtual std::string ErrorText() const = 0;
};

// The names of the serial ports of this machine.
std::vector<std::string> AvailableSerialPorts();

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;
std::unique_ptr<SerialPort> MakeSerialPort();
// An empty factory restores the real port; returns the one installed before.
SerialPortFactory SetSerialPortFactory(SerialPortFactory Factory);
