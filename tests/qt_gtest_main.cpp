// The entry point of the test programs that need a QApplication.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/toolkit_language.hpp"

int main(int argc, char** argv) {
  // The toolkit's own dialogs keep their history in the configuration
  // folder: the tests get one of their own, fresh each run, and leave the
  // user's alone.
  const QTemporaryDir configuration;
  qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
  // Headless unless told otherwise, also when only listing the tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // As the program does in its own language.
  handdraw::speakToolkitIn(handdraw::Language::Chinese);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
