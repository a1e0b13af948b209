#include <QRadioButton>
#include <QSlider>

#include "form_fixture.h"

namespace {

// Closing the window and ending the run write every setting back and keep
// the lines the file already had.
TEST_F(FormTest, AfterARunTheFileHoldsAllTwelveKeys) {
  Open("; my own remark\nlevel=3\nbrdim=10\nanief=no\n");
  sideDlg->TrackBar1->setValue(7);
  form->close();  // the main window's close
  sideDlg->FormDestroy();
  form->FormDestroy();
  QFile ini(SettingsFilePath());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(ini.readAll());
  for (const char* key : {"port=8173", "service=", "gamet=computer", "level=7", "youpl=white", "sndef=yes",
                          "anief=no", "usetr=yes", "tfigs=classic", "brdim=10", "callw=yes", "call8=yes"})
    EXPECT_TRUE(text.contains(key)) << key << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains("; my own remark"));
}

}  // namespace
