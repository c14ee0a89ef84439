// The process entry of the four programs; each is compiled with its own full-screen flag and test level.
#include <cstdint>

int32_t build_fullscreen_f = ZENTORA_FULLSCREEN;
int32_t build_test_mode = ZENTORA_TEST_MODE;

int WinMain();

int main() { return WinMain(); }
