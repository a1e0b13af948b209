#include "program.h"

#include <QCoreApplication>

#include <cstdlib>

#include "about_box.h"
#include "choice_dlg.h"
#include "kantari_form.h"
#include "rulers_dlg.h"
#include "settings.h"
#include "side_dlg.h"

namespace {

// The windows whose settings an abrupt exit saves; null once they are closed down.
ProgramWindows* Standing = nullptr;

}  // namespace

ProgramWindows::ProgramWindows() {
  // The main window first: its start-up reads the settings the others use.
  form_ = new TKantariForm;
  auto* aboutBox = new TAboutBox(form_);
  sideDlg_ = new TSideDlg(form_);
  auto* choice = new TChoice(form_);
  auto* rulersDlg = new TRulersDlg(form_);
  form_->SetDialogs(sideDlg_, choice, rulersDlg, aboutBox);
  static const bool hooked = std::atexit(SaveSettingsAtAbruptExit) == 0;
  if (hooked) Standing = this;
}

ProgramWindows::~ProgramWindows() {
  Standing = nullptr;
  // The options dialog writes its settings before the main window's.
  sideDlg_->FormDestroy();
  form_->FormDestroy();
  delete form_;
}

void ProgramWindows::OpenWhenStarted(const QString& fileName) {
  // The file the user asked for replaces any game kept from the last run.
  form_->OfferKeptGameAtStart = false;
  QObject::connect(
      form_, &TKantariForm::StartUpFinished, form_, [form = form_, fileName] { form->LoadGame(fileName); },
      Qt::SingleShotConnection);
}

void ProgramWindows::EndOnRequest() {
  form_->close();
  // Every loop, a modal dialog's included: its exec() returns, and any
  // dialog opened after it returns at once.
  QCoreApplication::exit(0);
}

void ProgramWindows::SaveSettingsAtAbruptExit() {
  if (Standing == nullptr) return;
  ProgramWindows& windows = *Standing;
  Standing = nullptr;
  // The writes of the close and of the destruction, without the rest of
  // them: the window system is gone and nothing may be drawn or freed.
  WriteNetSettings();
  windows.sideDlg_->FormDestroy();
  WriteCallSettings();
  WriteExtraSettings();
  SaveSettings();
}
