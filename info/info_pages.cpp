#include "info/info_pages.h"

#include "art/images.h"
#include "kit/console.h"
#include "kit/program_end.h"
#include "kit/pipe_text.h"
#include "kit/screen_image.h"

namespace info {

void RunInfoPages(pc::Machine& m) {
  kit::Console con{};
  kit::InitConsole(con, m);  // the break check stays on: Ctrl-Break ends the program here
  const art::Image* pages[] = {&art::kInfoPage1, &art::kInfoPage2, &art::kInfoPage3};
  for (const art::Image* page : pages) {
    kit::ClearScreen(con);
    // Pages always go to the colour text buffer, from its first cell.
    kit::DrawScreenImage(page->bytes, pc::SegmentBytes(m, pc::kColourSegment), page->length);
    kit::PromptAnyKey(con);
  }
  kit::EndProgram(0);
}

}  // namespace info
