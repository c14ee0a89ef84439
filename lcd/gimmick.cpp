// gimmick.cpp: the gimmick animation.
#include "lcd/gimmick.h"

yaku_anime_t yaku_anime;
