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

  // Ends the program from outside (a logout, Ctrl+C): the main window closes
  // as on "Выход", every event loop ends, and the destructor writes the
  // settings as after a normal exit.
  void EndOnRequest();

 private:
  // The display went away and the window system ends the process (exit())
  // while these windows still stand: their settings are saved all the same.
  static void SaveSettingsAtAbruptExit();

  TKantariForm* form_;
  TSideDlg* sideDlg_;
};
