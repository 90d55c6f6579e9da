// The comparison for packshot --raw --dump: libvterm, a terminal-state library, interprets the
// same bytes into an 80x25 screen (parser, state and screen layers, scrolling included) and the
// final cells are written out as character and attribute bytes, like the dump.
//   vterm_screen FILE   (- reads standard input)
#include <vterm.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void DropOutput(const char*, size_t, void*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vterm_screen FILE\n");
    return 2;
  }
  std::FILE* in = std::strcmp(argv[1], "-") == 0 ? stdin : std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);  // bytes, not UTF-8, as the PC's files are
  vterm_output_set_callback(vt, DropOutput, nullptr);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);

  std::vector<char> buffer(1 << 16);
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) vterm_input_write(vt, buffer.data(), got);
  vterm_screen_flush_damage(screen);

  unsigned char out[4000];
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
      out[(row * 80 + col) * 2] = static_cast<unsigned char>(cell.chars[0] ? cell.chars[0] : ' ');
      out[(row * 80 + col) * 2 + 1] = static_cast<unsigned char>(cell.attrs.bold | cell.attrs.blink << 1);
    }
  }
  std::fwrite(out, 1, sizeof out, stdout);
  vterm_free(vt);
  if (in != stdin) std::fclose(in);
  return 0;
}
