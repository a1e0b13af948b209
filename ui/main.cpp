// Kantari: the program entry.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "about_box.h"
#include "choice_dlg.h"
#include "kantari_form.h"
#include "rulers_dlg.h"
#include "side_dlg.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kantari");
  // The program speaks Russian: so do Qt's own dialogs and buttons.
  QTranslator qtTexts;
  if (qtTexts.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  // The main window first: its start-up reads the settings the others use.
  auto* form = new TKantariForm;
  auto* aboutBox = new TAboutBox(form);
  auto* sideDlg = new TSideDlg(form);
  auto* choice = new TChoice(form);
  auto* rulersDlg = new TRulersDlg(form);
  form->SetDialogs(sideDlg, choice, rulersDlg, aboutBox);

  const int code = app.exec();
  sideDlg->FormDestroy();
  form->FormDestroy();
  delete form;
  return code;
}
