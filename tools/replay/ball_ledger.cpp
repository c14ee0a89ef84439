// ball_ledger.cpp: the account of every ball, from the records alone.
#include "tools/replay/ball_ledger.h"

#include <cstdio>
#include <utility>

#include "common/flow_records.h"
#include "machine/ball_table.h"
#include "machine/board.h"
#include "machine/board_geometry.h"
#include "machine/launcher.h"

namespace ledger {

namespace {

// inside_open leaves the rectangle's border out and inside_closed takes it in, so a ball standing
// exactly on the start pocket's border is not counted there and falls through to the tulip,
// attacker and edge tests.
bool inside_open(board::Rect r, int32_t x, int32_t y) { return x > r.x1 && x < r.x2 && y > r.y1 && y < r.y2; }
bool inside_closed(board::Rect r, int32_t x, int32_t y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// Every argument goes in as long long, so each conversion in fmt must be %lld; arguments that fmt
// has no conversion for default to 0 and are ignored, and text past 199 characters is cut off by
// snprintf.
std::string at(const char* fmt, long long a, long long b = 0, long long c = 0, long long d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

}  // namespace

// Positions come from the ball table as board_pixel of the slot's coordinates, which the table
// keeps after the slot is freed. The tests run in a fixed order, so a point lying in both the
// start pocket and the attacker rectangle counts as the start pocket; only a point left of 0,
// above 0, or past 1023 on either axis is the edge.
Exit exit_of(int slot) {
    const int32_t x = board_pixel(ball_table.ball_x[slot]), y = board_pixel(ball_table.ball_y[slot]);
    // The physics' order; the attacker's opening and the ball's speed are not looked at, as the round
    // may have closed since, and a ball standing in the attacker's rectangle leaves it no other way.
    if (inside_open(board::start_pocket, x, y)) return Exit::start_pocket;
    if (inside_closed(board::tulip_pocket, x, y)) return Exit::tulip_pocket;
    if (inside_closed(board::attacker_entry, x, y)) return Exit::attacker;
    if (x < 0 || y < 0 || x > 1023 || y > 1023) return Exit::edge;
    return Exit::nowhere;
}

int payout_of(Exit e) {
    switch (e) {
    case Exit::start_pocket: return 3;
    case Exit::tulip_pocket: return 2;
    case Exit::attacker: return 15;
    default: return 0;
    }
}

const char* exit_name(Exit e) {
    switch (e) {
    case Exit::start_pocket: return "the start pocket";
    case Exit::tulip_pocket: return "the tulip pocket";
    case Exit::attacker: return "the attacker";
    case Exit::edge: return "the edge";
    case Exit::nowhere: return "no pocket and not off the board";
    }
    // Reached only for a value outside the enum's five members.
    return "?";
}

// The constructor fails through fail(), so the first call of check() returns false at once when
// any slot is taken or any count is not zero.
BallLedger::BallLedger() {
    for (int i = 0; i < ball_slots; ++i) {
        prev_state_[i] = ball_table.ball_state[i];
        if (prev_state_[i] != 0) fail(at("slot %lld holds a ball before the first look", i));
    }
    prev_total_ = haraidashi_state.haraidashi_total;
    prev_count_ = haraidashi_state.haraidashi_count;
    if (prev_total_ != 0 || prev_count_ != 0 || play_counters.mochidama != 0 || play_counters.toshigaku != 0)
        fail("the counts are not 0 at the first look");
}

// Only the first reason is kept, and false is always returned so that callers can write return
// fail(...).
bool BallLedger::fail(const std::string& why) {
    if (why_.empty()) why_ = why;
    return false;
}

bool BallLedger::check() {
    // Once broken, the ledger stays broken without looking at the records again.
    if (!why_.empty()) return false;
    // Every slot is counted before a break is told, so that the account shows the whole board.
    std::string broken;
    const auto note = [&broken](std::string why) {
        if (broken.empty()) broken = std::move(why);
    };
    // tray and in_play are counted afresh at each look, while every other term adds up from the
    // first look.
    t_.tray = t_.in_play = 0;
    for (int i = 0; i < ball_slots; ++i) {
        const int32_t s = ball_table.ball_state[i], p = prev_state_[i];
        // prev_state_ is updated before any continue, so the next look compares against this one
        // even for a slot that broke.
        prev_state_[i] = s;
        if (s < 0 || s > 2) note(at("slot %lld has state %lld", i, s));
        if (i == 29 && s != 0) note("slot 29 holds a ball");
        t_.tray += s == 2;
        t_.in_play += s == 1;
        if (p == s) continue;
        // A direct change between state 1 and state 2 would need the slot to empty and refill
        // between two looks, which the account rules out.
        if (p != 0 && s != 0) {
            note(at("the ball of slot %lld changed from state %lld to %lld", i, p, s));
            continue;
        }
        // Going from free to 1 is a launch; going from free to 2 is a payout ball put into the
        // tray.
        if (p == 0) {
            (s == 1 ? t_.launched : t_.emitted) += 1;
            continue;
        }
        // Past this point p is not 0 and s is 0: the slot was freed, and its last position tells
        // where the ball went.
        const Exit e = exit_of(i);
        switch (e) {
        case Exit::start_pocket: ++t_.start_pocket; break;
        case Exit::tulip_pocket: ++t_.tulip_pocket; break;
        case Exit::attacker: ++t_.attacker; break;
        // A tray ball that leaves over the edge counts as to_held, and a ball in play that does so
        // counts as lost; neither adds to paid or swallowed, since their payout is 0.
        case Exit::edge: (p == 2 ? t_.to_held : t_.lost) += 1; break;
        case Exit::nowhere:
            note(at("the ball of slot %lld (state %lld) went at (%lld, %lld), in no pocket and not off the board", i, p,
                    board_pixel(ball_table.ball_x[i]), board_pixel(ball_table.ball_y[i])));
            // continue skips the payout and swallowed counts for a ball whose exit cannot be told.
            continue;
        }
        t_.paid += payout_of(e);
        t_.swallowed += e != Exit::edge;
    }
    // The first break noted in the loop is reported only after every slot has been counted.
    if (!broken.empty()) return fail(broken);

    const play_counters_t& pc = play_counters;
    const haraidashi_state_t& h = haraidashi_state;
    // Each lend adds 500 to toshigaku; for example, 1500 gives 3 lends, which is 375 balls.
    if (pc.toshigaku % 500 != 0) return fail(at("toshigaku %lld is no whole number of lends", pc.toshigaku));
    if (h.haraidashi_total < prev_total_)
        return fail(at("haraidashi_total fell from %lld to %lld", prev_total_, h.haraidashi_total));
    if (h.haraidashi_count < prev_count_)
        return fail(at("haraidashi_count fell from %lld to %lld", prev_count_, h.haraidashi_count));
    if (pc.mochidama < 0) return fail(at("mochidama is %lld", pc.mochidama));
    // The previous totals move on only after both have been checked not to fall.
    prev_total_ = h.haraidashi_total;
    prev_count_ = h.haraidashi_count;
    t_.lends = pc.toshigaku / 500;
    t_.held = pc.mochidama;
    // haraidashi_total is widened to int64_t before the subtraction, so the difference cannot
    // overflow.
    t_.owed = static_cast<int64_t>(h.haraidashi_total) - h.haraidashi_count;
    if (t_.owed < 0)
        return fail(at("more balls emitted (%lld) than owed in all (%lld)", h.haraidashi_count, h.haraidashi_total));

    // Example: 2 lends and one attacker entry give in = 250 + 15 = 265. The right side of the
    // balance must come to 265, and haraidashi_total must also equal 265.
    const int64_t in = 125 * t_.lends + t_.paid;
    const int64_t out = t_.held + t_.owed + t_.tray + t_.in_play + t_.lost + t_.swallowed;
    if (in != out || h.haraidashi_total != in) {
        char text[400];
        std::snprintf(text, sizeof text,
                      "125 x %lld lends + %lld paid = %lld, but held %lld + owed %lld + tray %lld + in play %lld + "
                      "lost %lld + swallowed %lld = %lld (haraidashi_total %d, haraidashi_count %d)",
                      static_cast<long long>(t_.lends), static_cast<long long>(t_.paid), static_cast<long long>(in),
                      static_cast<long long>(t_.held), static_cast<long long>(t_.owed), static_cast<long long>(t_.tray),
                      static_cast<long long>(t_.in_play), static_cast<long long>(t_.lost),
                      static_cast<long long>(t_.swallowed), static_cast<long long>(out), h.haraidashi_total,
                      h.haraidashi_count);
        return fail(text);
    }
    return true;
}

}  // namespace ledger
