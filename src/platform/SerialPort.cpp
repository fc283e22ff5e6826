/*
 * Reads a serial port through QSerialPort, opened for reading only, and lets a caller put another
 * implementation in its place. MakeSerialPort asks the installed factory first and makes a
 * QtSerialPort when none is set. That choice is shared by the whole process, so a change reaches
 * the ports made afterwards, not those already handed out.
 */
#include <QSerialPort>
#include <QSerialPortInfo>

#include "platform/SerialPort.h"

namespace {

class QtSerialPort : public SerialPort {
 public:
  bool Open(const TSerialSettings& Settings) override {
    // The same object can be opened again with another name, as the old port is let go first.
    Close();
    port_.setPortName(QString::fromStdString(Settings.PortName));
    if (!port_.open(QIODevice::ReadOnly)) return false;
    Apply(Settings);
    return true;
  }
  void Close() override {
    if (port_.isOpen()) port_.close();
  }
  bool Active() const override { return port_.isOpen(); }
  void Apply(const TSerialSettings& Settings) override {
    port_.setBaudRate(Settings.BaudRate);
    port_.setParity(Settings.OddParity ? QSerialPort::OddParity : QSerialPort::NoParity);
    // A value other than 7 gives 8 data bits.
    port_.setDataBits(Settings.DataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
  }
  bool ReadChar(char& Character) override {
    if (!port_.isOpen()) return false;
    // The port's notifier fills its buffer in the event loop; a direct look
    // also takes what arrived since the last pass.
    if (port_.bytesAvailable() == 0) port_.waitForReadyRead(0);
    return port_.getChar(&Character);
  }
  std::string ErrorText() const override { return port_.errorString().toStdString(); }

 private:
  QSerialPort port_;
};

SerialPortFactory& Factory() {
  static SerialPortFactory factory;
  return factory;
}

}  // namespace

std::vector<std::string> AvailableSerialPorts() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names.push_back(info.portName().toStdString());
  return names;
}

std::unique_ptr<SerialPort> MakeSerialPort() {
  if (Factory()) return Factory()();
  return std::make_unique<QtSerialPort>();
}

SerialPortFactory SetSerialPortFactory(SerialPortFactory Next) {
  // The moved-from function is in an unspecified state until the next line assigns it.
  SerialPortFactory previous = std::move(Factory());
  Factory() = std::move(Next);
  return previous;
}
