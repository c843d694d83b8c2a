// handdraw-layout: what the end-to-end scripts need to know of the window,
// from the window's own description, so that no script keeps a copy.
//
//   handdraw-layout caption   the window's caption
//   handdraw-layout captions  every control's caption, one a line
//   handdraw-layout NAME      the centre of control NAME, in pixels: "x y"

#include <cstdio>
#include <string_view>

#include "window_description.hpp"

int main(int argc, char** argv) {
  using handdraw::ui::kControls;
  const std::string_view what = argc == 2 ? argv[1] : "";
  if (what == "caption") {
    std::printf("%.*s\n", static_cast<int>(handdraw::ui::kCaption.size()),
                handdraw::ui::kCaption.data());
    return 0;
  }
  if (what == "captions") {
    for (const auto& c : kControls) {
      std::printf("%.*s\n", static_cast<int>(c.caption.size()), c.caption.data());
    }
    return 0;
  }
  for (const auto& c : kControls) {
    if (c.name == what) {
      std::printf("%d %d\n", handdraw::ui::px(c.left + c.width / 2),
                  handdraw::ui::px(c.top + c.height / 2));
      return 0;
    }
  }
  std::fprintf(stderr, "usage: handdraw-layout caption|captions|CONTROL_NAME\n");
  return 2;
}
