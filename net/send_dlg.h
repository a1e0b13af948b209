// The message window "Отправить сообщение...": the log of the texts received
// (">>") and sent ("<<") during the run, and an input field whose list keeps
// the texts sent, newest first.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QSizeGrip;

class TSendDlg : public QDialog {
  Q_OBJECT

 public:
  // The log keeps at most this many lines; the oldest go first.
  static constexpr int MaxLogLines = 1000;
  // A longer text is logged cut to this many characters.
  static constexpr int MaxLineLength = 2000;
  // The line logged after a text that was sent cut to the limit of a text.
  static const QString CutNote;

  explicit TSendDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  // The log, read-only plain text.
  QPlainTextEdit* ResivedMessages;
  QGroupBox* GroupBox2;
  // The text to send and the history of the texts sent.
  QComboBox* SendedMessages;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QSizeGrip* SizeGrip;

  // Logs a text received from the peer and brings it into view.
  void AppendReceived(const QString& text);
  // Brings the end of the log into view.
  void ScrollLogToEnd();

 signals:
  // The window was confirmed: the text (cut to NetSession::TextLimit) is in
  // the history and the log and is to go to the peer when a session is open.
  void TextSent(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void CreateControls();
  void FormResize();
  // Adds one line (cut to MaxLineLength) to the end of the log.
  void AppendLine(const QString& prefix, const QString& text);
  // Puts the text at the top of the history and logs it as sent.
  void RecordSent(const QString& text);
};
