// The program's windows: created once each in start-up order, the main
// window first, and closed down in the order the settings need.
#pragma once

#include <QString>

class TKantariForm;
class TSideDlg;

class ProgramWindows {
 public:
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  TKantariForm* Form() const { return form_; }

  // Loads a saved game as the load menu does, once start-up has finished
  // (the computer's opening move, if any, made). Call before the event loop runs.
  void OpenWhenStarted(const QString& fileName);

 private:
  TKantariForm* form_;
  TSideDlg* sideDlg_;
};
