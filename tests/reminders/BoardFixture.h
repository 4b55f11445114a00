#pragma once
// The reminders board mounted in the headless host as the home screen makes
// it, over reminder folders in the test's temporary home; the creator's flags
// live in an observable model, so a test can take the board off screen.

#include "ReminderFolders.h"

#include "reminders/ReminderListView.h"

#include "ui/TestHost.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>

struct BoardCreator : ui::ObservableObject {
  ui::Published<bool> shown{true};
  ui::Published<bool> refreshList{false};
  ui::Published<bool> flag{true};
};

class BoardFixture : public ReminderFolders {
protected:
  struct Screen {
    std::shared_ptr<BoardCreator> creator;
    ui::Element body() const {
      const auto c = creator;
      return ui::VStack({ui::If(c->shown.get(), ReminderListView{.selectedEntry = {},
                                                                 .showBottomRow = ui::bind(c, &BoardCreator::flag),
                                                                 .showBottomRowSum = ui::bind(c, &BoardCreator::flag),
                                                                 .showReminder = ui::bind(c, &BoardCreator::flag),
                                                                 .authorizationManager = AuthorizationManager::shared(),
                                                                 .refreshList = ui::bind(c, &BoardCreator::refreshList)})});
    }
  };

  void mount(QSizeF size = {1100, 600}, ui::Idiom idiom = ui::Idiom::mac) {
    host = std::make_unique<ui::TestHost>(ui::Element(Screen{creator}), ui::TestHost::Options{.size = size, .idiom = idiom});
    host->settle();
  }
  std::shared_ptr<ReminderListModel> board() const { return host->tree().view<ReminderListView>()->model.shared(); }
  // The title editors of the rows, in order, and their texts.
  std::vector<ui::Node*> titleEditors() const {
    return host->all([](const ui::Node& node) { return node.primitive().role() == "textEditor"; });
  }
  QStringList rowTitles() const {
    QStringList titles;
    for (ui::Node* editor : titleEditors())
      titles << static_cast<QPlainTextEdit*>(ui::hostedWidget(*editor))->toPlainText();
    return titles;
  }
  std::vector<ui::Node*> symbols(const QString& name) const {
    return host->all([&](const ui::Node& node) { return node.primitive().role() == "image" && node.primitive().label() == name; });
  }
  static QString firstText(const ui::Node& node) {
    if (node.primitive().role() == "text") return node.primitive().label();
    for (const auto& child : node.children())
      if (QString found = firstText(*child); !found.isEmpty()) return found;
    return {};
  }

  std::shared_ptr<BoardCreator> creator = std::make_shared<BoardCreator>();
  std::unique_ptr<ui::TestHost> host;
};
