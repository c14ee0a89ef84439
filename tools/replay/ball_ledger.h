// ball_ledger.h: the account of every ball, kept by watching the game's records from outside after each
// pass (the harness at every flip, zentora-sim after every pass). Balls come only from lends (125 each)
// and from the pockets' payouts (3, 2, 15); each one is at every moment held, still owed, in the tray,
// in play, launched and lost over the edge, or swallowed by the pocket that paid for it:
//
//   125 x lends + payouts = held + owed + tray + in play + lost + swallowed
//
// which is the two halves: the payout total is the lends and the payouts the pockets were seen to take,
// and every payout ball emitted is still somewhere. A ball is followed by its slot: a slot that empties
// between two looks was freed by a pocket or the edge, and where the ball stood tells which, as the
// pocket tests run on that position. A slot never empties and refills between two looks, as the
// launcher and the payout fill slots before the physics sub-steps, and a new ball needs far more than
// one pass's sub-steps to reach a pocket or an edge.
#pragma once

#include <cstdint>
#include <string>

namespace ledger {

// Where a ball that left its slot went, from its truncated centre: the start pocket, the tulip pocket,
// the attacker, off the board, or none of these (no test of the physics frees a ball there).
enum class Exit { start_pocket, tulip_pocket, attacker, edge, nowhere };
Exit exit_of(int slot);
int payout_of(Exit e);  // 3, 2, 15; 0 for the edge and nowhere
const char* exit_name(Exit e);

// Every term, counted from the first look (the records' start values, all zero).
struct Terms {
    int64_t lends = 0;      // toshigaku / 500
    int64_t paid = 0;       // 3 x start pocket + 2 x tulip + 15 x attacker entries seen
    int64_t held = 0;       // mochidama
    int64_t owed = 0;       // haraidashi_total - haraidashi_count
    int64_t tray = 0;       // slots in state 2
    int64_t in_play = 0;    // slots in state 1
    int64_t lost = 0;       // launched balls that left over the edge
    int64_t swallowed = 0;  // balls, launched or in the tray, that a pocket took
    // Counted beside them, for the report.
    int64_t start_pocket = 0, tulip_pocket = 0, attacker = 0;  // entries
    int64_t launched = 0, emitted = 0, to_held = 0;  // new balls in play, in the tray; tray balls off the board
};

class BallLedger {
public:
    // Takes the records as they stand as the first look; every slot must be free and every count 0.
    BallLedger();
    // Looks at the records again: false, with why() saying what broke, when the account no longer holds
    // (then the ledger keeps failing).
    bool check();
    const Terms& terms() const { return t_; }
    const std::string& why() const { return why_; }

private:
    bool fail(const std::string& why);
    int32_t prev_state_[30] = {};
    int64_t prev_total_ = 0, prev_count_ = 0;
    Terms t_;
    std::string why_;
};

}  // namespace ledger
