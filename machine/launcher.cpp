// The launcher's and the payout's state.
#include "machine/launcher.h"

hassha_state_t hassha_state;
haraidashi_state_t haraidashi_state;
