// lcd.h: the LCD's pictures: base, backgrounds, reel digits, gimmick sheets and the performance media.
#pragma once

namespace ag {

// Writes BLACK01, the four backgrounds and the digits under data/PIC_BASE and data/PIC_NUM, the
// thirteen gimmick sheets under data/PIC_YAKU and the performance pictures under data/lcd.
void make_lcd_pictures();

}  // namespace ag
