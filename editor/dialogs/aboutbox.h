// "About": product, website and contact address, and what the editor runs
// on: system, processor, memory, the 3D view's size and the OpenGL driver.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "systeminfo.h"

class EditorApp;
class QLabel;
class QPlainTextEdit;

struct SystemInformation {
  platform::SystemFacts System;
  int ViewWidth = 0, ViewHeight = 0;
  // The driver's strings; empty without a rendering context.
  std::string Renderer, Vendor, Version, Extensions;
  platform::LibraryFacts Gl, Glu;
};

// "Linux, Version 6.1.0-18-amd64".
std::string PlatformText(const platform::SystemFacts& s);
// The processor's model name; without one, the kind of processor the
// machine name tells: "80386", "80486", "Pentium or higher", or
// "Unknown Processor" followed directly by the machine name.
std::string ProcessorText(const platform::SystemFacts& s);
// "16,318,412 KB, of which 26% are currently used", grouped with the
// given thousands separator.
std::string MemoryText(const platform::SystemFacts& s, const std::string& thousandsSeparator);
// The lines under "System Information:", in their order.
std::vector<std::string> SystemInformationLines(const SystemInformation& info,
                                                const std::string& thousandsSeparator);

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(EditorApp& app, QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* ProgNameLabel;
  QLabel* URLLabel;
  QLabel* MailLabel;
  QPlainTextEdit* SysMemo;

  // What FormShow shows, gathered now.
  SystemInformation GatherSystemInformation() const;

 public slots:
  // Replaces the system information of an earlier showing.
  void FormShow();
  void URLLabelClick();
  void MailLabelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EditorApp& app_;
  bool shownOnce_ = false;
};
