// The tulip and attacker state: closed at process start.
#include "machine/tulip_attacker.h"

attacker_state_t attacker_state;
dentyu_state_t dentyu_state;
