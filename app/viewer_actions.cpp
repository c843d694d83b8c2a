#include "app/viewer_actions.hpp"

#include <QAction>
#include <QKeySequence>
#include <QMessageBox>
#include <QWidget>
#include <string_view>

#include "shell/qt_text.hpp"

namespace handdraw {

void ViewerActions::addTo(QWidget& window, const std::function<void(ui::Extra)>& run,
                          const Words& words) {
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    auto* action = new QAction(qstr(words(extra.text)), &window);
    QList<QKeySequence> keys;
    for (const std::string_view key : extra.keys) {
      if (!key.empty()) {
        keys << QKeySequence::fromString(qstr(key), QKeySequence::PortableText);
      }
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, [run, id = extra.id] { run(id); });
    window.addAction(action);
  }
  // A right click lists them with their keys.
  window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ViewerActions::showKeyList(QWidget& window, const Words& words) {
  QString rows;
  for (const QAction* action : window.actions()) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
      keys << key.toString(QKeySequence::NativeText).toHtmlEscaped();
    }
    rows += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>")
                .arg(action->text().toHtmlEscaped(), keys.join(QStringLiteral(", ")));
  }
  QMessageBox box(QMessageBox::Information, qstr(words("按键说明")),
                  QStringLiteral("<table>%1</table><p>%2</p>")
                      .arg(rows, qstr(words("右键单击窗口也列出这些命令。")).toHtmlEscaped()),
                  QMessageBox::Ok, &window);
  box.setTextFormat(Qt::RichText);
  box.exec();
}

}  // namespace handdraw
