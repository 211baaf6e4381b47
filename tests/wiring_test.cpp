// A scene reference a builder forgot fails the scene's build, naming the
// object and the reference, instead of a null pointer somewhere later; a
// template's copy is checked when it is made.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "content/main_scene.h"
#include "content/scenes.h"
#include "creatures/drag_drop.h"
#include "headless_app.h"
#include "main_screen/collection_menu.h"
#include "main_screen/game.h"
#include "main_screen/help_menu.h"
#include "main_screen/settings_menu.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/final.h"
#include "state/class_wide.h"

namespace {

// Needs a text widget and a row of three objects.
class Needy : public pf::Component {
 public:
  pf::Text* label = nullptr;
  std::array<pf::Object*, 3> row{};
  void needs(pf::Needs& need) const override {
    need("label", label);
    need("row", row);
  }
};

// What the build of `build` reports; empty when it builds.
std::string build_error(const std::function<void(pf::Scene&)>& build) {
  HeadlessApp h;
  try {
    h.start(build);
  } catch (const pf::MissingReference& e) {
    return e.what();
  }
  return {};
}

TEST(WiringTest, AReferenceLeftUnsetFailsTheBuildByItsName) {
  struct Case {
    const char* what;
    std::function<void(Needy&, pf::Scene&)> wire;
    std::string error;  // empty: the scene builds
  };
  const Case cases[] = {
      {"all set",
       [](Needy& n, pf::Scene& s) {
         n.label = &s.create("Label").add<pf::Text>();
         for (auto& o : n.row) o = &s.create("Cell");
       },
       ""},
      {"nothing set", [](Needy&, pf::Scene&) {},
       "scene 1 was built without references: object \"Holder\" lacks label row[0] row[1] row[2]"},
      {"one entry of the row missing",
       [](Needy& n, pf::Scene& s) {
         n.label = &s.create("Label").add<pf::Text>();
         n.row[0] = n.row[2] = &s.create("Cell");
       },
       "scene 1 was built without references: object \"Holder\" lacks row[1]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_error([&c](pf::Scene& s) {
                pf::Object& o = s.create("Holder");
                c.wire(o.add<Needy>(), s);
              }),
              c.error)
        << c.what;
  }
}

TEST(WiringTest, ATemplateCopyIsCheckedWhenItIsMade) {
  HeadlessApp h;
  const pf::Template* whole = nullptr;
  const pf::Template* broken = nullptr;
  h.start([&](pf::Scene& s) {
    pf::Object& cell = s.create("Cell");
    whole = &s.add_template("Whole", [&cell](pf::Object& root) {
      auto& n = root.add<Needy>();
      n.label = &root.add<pf::Text>();
      n.row = {&cell, &cell, &cell};
    });
    broken = &s.add_template("Broken", [](pf::Object& root) { root.add<Needy>(); });
  });
  EXPECT_NO_THROW(h.scene().instantiate(*whole));
  try {
    h.scene().instantiate(*broken);
    ADD_FAILURE() << "a copy without its references was made";
  } catch (const pf::MissingReference& e) {
    EXPECT_EQ(std::string(e.what()),
              "scene 1 was built without references: object \"Broken\" lacks label row[0] row[1] row[2]");
  }
}

// The game's own scenes: every one of them builds with every reference set,
// and the main scene stops at once when one of Game's or its menus' is missing.
TEST(WiringTest, EveryGameSceneBuildsAndTheMainSceneNamesAMissingReference) {
  reset_class_wide_state();
  for (int scene : {0, 1, 2, 3, 4, 5, kDemoScene}) {
    HeadlessApp h;
    install_game_scenes(h.app);
    EXPECT_NO_THROW(h.app.start(scene)) << "scene " << scene;
    h.frames(2);
  }
  HeadlessApp h;
  h.app.register_scene(3, [](pf::Scene& s) {
    build_main_scene(s);
    s.find("Main_screen")->get<Game>()->Text_money = nullptr;
    s.find("Main_screen")->get<Collection_menu>()->unknown_cat[14] = nullptr;
    s.find("Main_screen")->get<Help_menu>()->collection = nullptr;
    s.find("Main_screen")->get<Settings_menu>()->Button_change_language[1] = nullptr;
  });
  try {
    h.app.start(3);
    ADD_FAILURE() << "the main scene built without Text_money";
  } catch (const pf::MissingReference& e) {
    EXPECT_EQ(std::string(e.what()),
              "scene 3 was built without references: object \"Main_screen\" lacks Text_money; object "
              "\"Main_screen\" lacks unknown_cat[14]; object \"Main_screen\" lacks collection; object "
              "\"Main_screen\" lacks Button_change_language[1]");
  }
  reset_class_wide_state();
}

}  // namespace
