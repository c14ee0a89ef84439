// The asset handle records: zero at process start.
#include "common/asset_handles.h"

asset_pic_t asset_pic;
asset_yaku_t asset_yaku;
asset_sound_t asset_sound;
asset_canvas_t asset_canvas;
