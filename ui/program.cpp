#include "program.h"


#include "about_box.h"
#include "choice_dlg.h"
#include "kantari_form.h"
#include "rulers_dlg.h"
#include "side_dlg.h"

ProgramWindows::ProgramWindows() {
  // The main window first: its start-up reads the settings the others use.
  form_ = new TKantariForm;
  auto* aboutBox = new TAboutBox(form_);
  sideDlg_ = new TSideDlg(form_);
  auto* choice = new TChoice(form_);
  auto* rulersDlg = new TRulersDlg(form_);
  form_->SetDialogs(sideDlg_, choice, rulersDlg, aboutBox);
}

ProgramWindows::~ProgramWindows() {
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
