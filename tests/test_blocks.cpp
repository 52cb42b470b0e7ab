// The table of block kinds against the game: every code of every kind has its tile, and
// does to a ball of every colour what its rule says (the rules and the ball's passing
// both read the table, so a kind added there is tried here at once).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include "harness.h"
#include "play/actions.h"
#include "play/ball.h"
#include "play/blocks.h"
#include "play/game.h"
#include "play/rules.h"
#include "play/tileset.h"

TEST(Blocks, EveryCodeOfEveryKindHasItsTile) {
    harness_init();
    int codes = 0;
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &k = block_kinds[i];
        ASSERT_TRUE(k.name && *k.name) << "kind " << i << " has no name in level sources";
        for (int code = k.base; code < k.base + k.count; code++) {
            char picture[32];
            std::string file = std::string("./data/tiles/") + block_picture(code, picture, sizeof picture);
            struct stat st;
            EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
            EXPECT_TRUE(tileset.tile[code]) << k.name << " code " << code;
            EXPECT_EQ(block_kind(code), &k);
            codes++;
        }
    }
    // 0, the 14 walls, seven coloured kinds and the deadly skull.
    EXPECT_EQ(codes, 1 + 14 + 7 * NUM_COLORS + 1);
    EXPECT_EQ(block_kind(TILE_BACKGROUND), nullptr);
    EXPECT_EQ(block_kind(99), nullptr);
}

namespace {
// What a ball of colour k did to cell (5, 7) holding code, run into from below.
struct Outcome {
    int result, passes, killed, queued, colour_after, code_after, score_change;
};
Outcome meet(int code, int k) {
    memset(&level, 0, sizeof level);
    remove_all_actions();
    ball.color = k;
    ball_killed = 0;
    score = 100;
    level.grid[5][7].code = (uint8_t)code;
    Outcome o;
    o.passes = !check_border(5, 7, &ball, &level);
    // check_border dissolves passable sandstone itself; the rest meets the rules here.
    o.result = o.passes ? 1 : ball_action(5, 7, PUSH_UP);
    o.killed = ball_killed;
    o.queued = num_action ? action[0].type : 0;
    o.colour_after = ball.color;
    o.code_after = level.grid[5][7].code;
    o.score_change = score - 100;
    remove_all_actions();
    return o;
}
}  // namespace

// For every code and every ball colour: a kind that acts on the ball does what its rule
// says, and one that does not is a plain solid bounce.
TEST(Blocks, EveryKindDoesWhatItsRuleSaysToEveryColour) {
    harness_init();
    for (int i = 0; i < num_block_kinds; i++) {
        const BlockKind &kind = block_kinds[i];
        for (int code = kind.base; code < kind.base + kind.count; code++)
            for (int k = 0; k < NUM_COLORS; k++) {
                SCOPED_TRACE(std::string(kind.name) + " code " + std::to_string(code) + ", ball colour " +
                             std::to_string(k));
                Outcome o = meet(code, k);
                int rule = block_acts_on(code, k) ? kind.rule : RULE_BOUNCE;
                EXPECT_EQ(o.passes, rule == RULE_NONE || rule == RULE_PASS || rule == RULE_DISSOLVE);
                EXPECT_EQ(o.killed, rule == RULE_KILL);
                EXPECT_EQ(o.colour_after, rule == RULE_CHANGE ? code - kind.base : k);
                int queued = rule == RULE_WIPE        ? ACTION_WIPE
                             : rule == RULE_TRANSFORM ? ACTION_TRANSFORM
                             : rule == RULE_DISSOLVE  ? ACTION_FADE
                             : rule == RULE_PUSH      ? ACTION_MOVE
                                                      : 0;
                EXPECT_EQ(o.queued, queued);
                EXPECT_EQ(o.code_after, rule == RULE_DISSOLVE ? TILE_EMPTY : code);
                int points = rule == RULE_WIPE        ? 15
                             : rule == RULE_TRANSFORM ? 20
                             : rule == RULE_DISSOLVE  ? 5
                             : rule == RULE_PUSH      ? 10
                             : rule == RULE_CHANGE    ? -5
                                                      : 0;
                EXPECT_EQ(o.score_change, points);
            }
    }
    memset(&level, 0, sizeof level);
}
