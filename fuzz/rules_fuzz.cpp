// Rich text as the rules window reads it, into a document of the window's kind.
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

#include "rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept for the whole run (and reachable, so its caches are no leak).
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QTextDocument document;
  ReadRtf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &document);
  document.documentLayout()->documentSize();
  return 0;
}
