#include "app/toolkit_language.hpp"

#include <QCoreApplication>
#include <QTranslator>

namespace handdraw {

void speakToolkitIn(Language language) {
  // One for the life of the application, which it serves.
  static QTranslator* const chinese = [] {
    auto* translator = new QTranslator(QCoreApplication::instance());
    static_cast<void>(translator->load(QStringLiteral(":/handdraw/translations/qtbase_zh_CN.qm")));
    return translator;
  }();
  if (language == Language::Chinese) {
    QCoreApplication::installTranslator(chinese);
  } else {
    QCoreApplication::removeTranslator(chinese);
  }
}

}  // namespace handdraw
