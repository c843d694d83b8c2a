#include "app/viewer_actions.hpp"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QWidget>
#include <string>
#include <string_view>

#include "core/key_label.hpp"
#include "qtface/qt_text.hpp"

namespace handdraw {

namespace {

// The toolkit's own look, but a menu too tall for the screen scrolls.
class ScrollingMenus final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    return hint == SH_Menu_Scrollable ? 1
                                      : QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

ViewerActions::Actions ViewerActions::addTo(QWidget& window,
                                            const std::function<void(ui::Extra)>& run,
                                            const Words& words) {
  Actions actions{};
  for (std::size_t i = 0; i < ui::kExtras.size(); ++i) {
    const ui::ExtraCommand& extra = ui::kExtras[i];
    if (i > 0 && extra.group != ui::kExtras[i - 1].group) {
      auto* separator = new QAction(&window);
      separator->setSeparator(true);
      window.addAction(separator);
    }
    // The menu shows what follows the tab where it would show the first
    // key alone.
    auto* action = new QAction(
        qstr(words(extra.text)) + QLatin1Char('\t') + qstr(keyLabels(extra.keys, words)), &window);
    QList<QKeySequence> keys;
    for (const std::string_view key : extra.keys) {
      if (!key.empty()) {
        keys << QKeySequence::fromString(qstr(key), QKeySequence::PortableText);
      }
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(extra.mode);
    QObject::connect(action, &QAction::triggered, &window, [run, id = extra.id] { run(id); });
    window.addAction(action);
    actions.at(i) = action;
  }
  // A right click lists them with their keys: in one column that scrolls
  // where the screen is too short for it (a small screen at a large
  // scale), not in columns side by side that cover the screen.
  window.setContextMenuPolicy(Qt::CustomContextMenu);
  auto* scrolling = new ScrollingMenus;
  scrolling->setParent(&window);
  QObject::connect(&window, &QWidget::customContextMenuRequested, &window,
                   [&window, scrolling](const QPoint& at) {
                     QMenu menu(&window);
                     menu.setStyle(scrolling);
                     menu.addActions(window.actions());
                     menu.exec(window.mapToGlobal(at));
                   });
  return actions;
}

void ViewerActions::showKeyList(QWidget& window, const Words& words) {
  QString rows;
  for (const ui::ExtraCommand& extra : ui::kExtras) {
    rows += QStringLiteral("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>")
                .arg(qstr(words(extra.text)).toHtmlEscaped(),
                     qstr(keyLabels(extra.keys, words)).toHtmlEscaped());
  }
  QMessageBox box(QMessageBox::Information, qstr(words("按键说明")),
                  QStringLiteral("<table>%1</table><p>%2</p>")
                      .arg(rows, qstr(words("右键单击窗口也列出这些命令。")).toHtmlEscaped()),
                  QMessageBox::Ok, &window);
  box.setTextFormat(Qt::RichText);
  box.exec();
}

}  // namespace handdraw
