#include "common/helpers.h"
#include "platform/screen/screen.h"

void vidwrite(std::string_view text, int row, int col, int attr) {
  platform::videowrite(text, row, col, static_cast<uint8_t>(attr & 0xFF));
}

// Colour text mode 3 on page 0, whatever size the local screen has.
videoinfodata videoinfo() {
  videoinfodata v;
  v.mode = 3;
  v.page = 0;
  v.rows = platform::screenrows();
  v.cols = platform::screencols();
  v.regensize = v.rows * v.cols * 2;
  return v;
}
