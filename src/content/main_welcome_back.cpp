// The panel that greets a player coming back: what the dogs earned meanwhile,
// OK, and "x2" for a video while an advert is ready.
#include "content/main_progress_parts.h"
#include "content/main_scene.h"
#include "content/ui_kit.h"
#include "economy/welcome_back.h"
#include "platform/audio.h"

// The component lives on its own object outside the panel, so it is not switched off while the
// panel is hidden.
void build_welcome_back(MainScene& ms) {
  pf::Scene& s = *ms.scene;
  pf::Object& host = s.create("Welcome_back");
  host.add<pf::AudioSource>();
  auto& wb = host.add<Welcome_back>();
  // Takes all three layers at once, so the field must be built before this part.
  wb.Panel_center = ms.layers;

  kit::Dialog d =
      progress_ui::hidden_dialog(ms, "Menu_welcome_back", "Menu_welcome_back_childform", {820, 1000});
  wb.Menu_welcome_back = d.root;
  wb.Menu_welcome_back_childform = d.form;
  wb.Text_Name_Header_welcome_back = &kit::text(s, *d.form, "Text_Name_Header_welcome_back",
                                                TextId::welcome_back_header, 72, {0, 400}, {700, 110});
  // A dog asleep in the sun would do; the first one is every player's.
  kit::no_rays(kit::image(s, *d.form, "", "dog01", {0, 215}, {230, 230}));
  wb.Text_description_welcome_back = &kit::text(s, *d.form, "Text_description_welcome_back",
                                                TextId::welcome_back_description, 44, {0, 30}, {700, 130});
  kit::no_rays(kit::image(s, *d.form, "", "coin", {-210, -120}, {120, 120}));
  pf::Text& amount = kit::text(s, *d.form, "Text_amount_welcome_back", "", 84, {60, -120}, {400, 120},
                               kit::kInk, pf::HAlign::Left);
  // The amount stays on one line however many digits it has.
  amount.wrap = false;
  wb.Text_amount_welcome_back = &amount;

  // Centred for the case where it stands alone, from -180 to 180. The x2 button spans 20 to 360,
  // so the two would overlap if OK kept this place while both are shown.
  wb.Button_welcome_back_ok = &progress_ui::ok_button(ms, *d.form, "button_welcome_back_ok",
                                                      [&wb] { wb.button_welcome_back_ok(); }, {0, -340});
  pf::Object& twice = kit::button(
      s, *d.form, "button_welcome_back_double", [&wb] { wb.button_welcome_back_double(); }, "button_blue",
      {190, -340}, {340, 130}, "Button_welcome_back_double");
  kit::no_rays(kit::image(s, twice, "", "icon_video", {-95, 0}, {90, 90}));
  kit::text(s, twice, "Text_welcome_back_double", TextId::welcome_back_double, 64, {40, 0}, {200, 110},
            kit::kOnButton);
  // Hidden from the start, so the panel shows OK alone until this button is switched on.
  twice.set_active(false);
  wb.Button_welcome_back_double = &twice;
}
