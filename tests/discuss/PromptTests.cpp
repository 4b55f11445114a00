#include "DiscussFixture.h"

#include "discuss/ThingsICanDo.h"

namespace {

// The grid with recording callbacks: every flag write and every prompt sent,
// in order.
struct Recorder {
  std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
  std::shared_ptr<std::map<QString, bool>> flags = std::make_shared<std::map<QString, bool>>(
      std::map<QString, bool>{{"isSummarizeDiscuss", true},
                              {"isExpandedWakeChat", false},
                              {"isChatOpen", false},
                              {"isAssistantMenuExpanded", true},
                              {"isThingsExpanded", true}});
  ui::Binding<bool> flag(const QString& name) const {
    return ui::Binding<bool>([flags = flags, name] { return flags->at(name); },
                             [flags = flags, calls = calls, name](const bool& value) {
                               (*flags)[name] = value;
                               calls->append(name + (value ? "=true" : "=false"));
                             });
  }
  ThingsICanDo grid() const {
    return ThingsICanDo{{},
                        {},
                        [calls = calls](const QString& text) { calls->append("send " + text); },
                        flag("isSummarizeDiscuss"),
                        flag("isExpandedWakeChat"),
                        flag("isChatOpen"),
                        flag("isAssistantMenuExpanded"),
                        flag("isThingsExpanded")};
  }
};

struct Shown {
  ThingsICanDo grid;
  ui::Element body() const { return grid; }
};

TEST(SuggestedPrompts, EveryPromptSendsItsTextBetweenTheFlagWritesInOrder) {
  foundation::ManualClock clock;
  Recorder recorder;
  ui::TestHost host(Shown{recorder.grid()}, {{700, 1400}});
  host.settle();
  const struct {
    const char* categorySymbol;
    const char* title;
    const char* text;
  } prompts[] = {
      {"pencil", "Write", "Help me write a journal."},
      {"pencil", "Structure", "How can I structure my journal?"},
      {"flag", "Values", "Help me to set my values in life"},
      {"flag", "Purpose", "Help me to set my Purpose and Mission in life."},
      {"person.fill.questionmark", "Advise", "I'm looking for advice on a decision."},
      {"person.fill.questionmark", "Motivate", "I need some motivation right now."},
      {"person.3.fill", "Work", "Help me enhance my work relationships."},
      {"person.3.fill", "Family", "Assist me with family matters."},
      {"briefcase.fill", "Work", "I need career advice."},
      {"briefcase.fill", "Network", "I need networking advice."},
      {"cross.case", "Physical", "Give me tips to improve my physical well-being?"},
      {"cross.case", "Mental Health", "How can I improve my psychological well-being?"},
      {"book.fill", "Tutor", "I need tutoring assistance."},
      {"book.fill", "Learn", "I want to learn about further education."},
      {"theatermasks.fill", "Make me smile", "Tell me a joke."},
      {"theatermasks.fill", "Bedtime Story", "Tell me a bedtime story."},
  };
  // Titles shared by two prompts or a category are told apart by position:
  // each category's panel lies under its header's symbol and title.
  const auto promptNode = [&](const char* categorySymbol, const char* title) -> const ui::Node* {
    const QRectF header = host.frame(host.symbol(categorySymbol));
    for (const ui::Node* node :
         host.all([&](const ui::Node& node) { return node.primitive().label() == title && node.primitive().role() == "text"; })) {
      const QRectF frame = host.frame(node);
      if (frame.top() > header.bottom() + 25 && frame.left() < header.right() && frame.right() > header.left() &&
          frame.top() - header.bottom() < 140)
        return node;
    }
    return nullptr;
  };
  // The wake flag starts false: the first press writes it, and later presses,
  // finding it true, leave it unwritten.
  bool firstPress = true;
  for (const auto& prompt : prompts) {
    SCOPED_TRACE(prompt.text);
    recorder.calls->clear();
    const ui::Node* node = promptNode(prompt.categorySymbol, prompt.title);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(host.tap(node));
    QStringList expected{"isSummarizeDiscuss=false"};
    if (firstPress) expected << "isExpandedWakeChat=true";
    firstPress = false;
    expected << QStringLiteral("send ") + prompt.text << "isChatOpen=true" << "isAssistantMenuExpanded=false"
             << "isThingsExpanded=false";
    EXPECT_EQ(*recorder.calls, expected);
  }
}

TEST(SuggestedPrompts, AHeaderFoldsAndUnfoldsItsCategoryAndOnlyEightCategoriesExist) {
  foundation::ManualClock clock;
  Recorder recorder;
  ui::TestHost host(Shown{recorder.grid()}, {{700, 1400}});
  host.settle();
  for (const char* title : {"How to Orvel", "Set Goals", "Coach", "People", "Work", "Well Being", "Learn", "Entertain"})
    EXPECT_NE(host.text(title), nullptr) << title;
  ASSERT_NE(host.text("Values"), nullptr);
  ASSERT_TRUE(host.tap("Set Goals"));
  EXPECT_EQ(host.text("Values"), nullptr);
  EXPECT_NE(host.text("Write"), nullptr);
  ASSERT_TRUE(host.tap("Set Goals"));
  EXPECT_NE(host.text("Values"), nullptr);
  EXPECT_TRUE(recorder.calls->isEmpty()) << "a header sends nothing";

  const struct {
    ui::Element panel;
    const char* title;
    const char* text;
  } hidden[] = {{recorder.grid().HelpView(), "FAQs", "Tell me FAQs."},
                {recorder.grid().HelpView(), "Starting", "Help me get started with logging."},
                {recorder.grid().mindfulnessView(), "Destress", "Guide me through a destressing exercise."},
                {recorder.grid().mindfulnessView(), "Gratitude", "Help me recognize things to be grateful for."}};
  for (const auto& prompt : hidden) {
    ui::TestHost panel(prompt.panel, {{300, 200}});
    panel.settle();
    ASSERT_TRUE(panel.tap(prompt.title));
    EXPECT_TRUE(recorder.calls->contains(QStringLiteral("send ") + prompt.text)) << prompt.title;
  }

  for (int index : {8, -1}) {
    ui::TestHost unknown(recorder.grid().contentView(index), {{300, 100}});
    unknown.settle();
    EXPECT_NE(unknown.text("Unknown View"), nullptr) << index;
  }
}

TEST_F(DiscussTest, TheOneRowVariantRunsItsOwnTurnAndIgnoresAnEmptyPrompt) {
  struct Row {
    std::shared_ptr<InteractiveSessionData> session;
    ui::Element body() const {
      return ThingsICanDoHorizontal(std::nullopt, ui::Binding<bool>::constant(true),
                                    ui::Binding<bool>::constant(true), ui::Binding<bool>::constant(false),
                                    ui::Binding<bool>::constant(true), ui::Binding<bool>::constant(true), session);
    }
  };
  ui::TestHost host(Row{session}, {{1100, 400}});
  host.settle();
  const auto& row = *host.tree().view<ThingsICanDoHorizontal>();
  row.sendThingsMessage("");
  EXPECT_FALSE(*row.isLoading);
  ASSERT_TRUE(host.tap("Make me smile"));
  EXPECT_TRUE(*host.tree().view<ThingsICanDoHorizontal>()->isLoading);
  waitFor(host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), "Tell me a joke.");
  EXPECT_EQ(session->chatHistory->front().question, "Tell me a joke.");
  EXPECT_EQ(*host.tree().view<ThingsICanDoHorizontal>()->lastApiResponse, "Your week was about work.");
}

} // namespace
