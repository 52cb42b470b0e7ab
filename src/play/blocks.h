// The kinds of block, in one table: for each its tile codes, its name in level sources,
// its pictures and how play treats it. The tileset, the rules, the won test, the level
// compiler, the art generator and the solver all read it.
#pragma once
#include "play/level.h"

// What a block does when the ball runs into it (a coloured kind: a ball of its colour,
// but a changer, which acts on a ball of every other colour).
enum BlockRule {
    RULE_NONE,       // empty: nothing is there
    RULE_BOUNCE,     // a wall: the ball bounces off
    RULE_WIPE,       // a spider: wiped away
    RULE_PASS,       // a colour gate: the ball flies through
    RULE_TRANSFORM,  // a skorpion: turned into a spider
    RULE_CHANGE,     // a colour changer: the ball takes its colour
    RULE_PUSH,       // an egg: pushed on into the empty cell beyond
    RULE_DISSOLVE,   // sandstone: dissolves as the ball flies through
    RULE_KILL,       // a skull: the ball dies
};

// What a kind is, besides its rule. A coloured kind is so only for a ball of its colour.
enum {
    BLOCK_COLOURED = 1,     // its codes are the base plus a colour 0..4
    BLOCK_TARGET = 2,       // a level is won when no block of a target kind is left
    BLOCK_DEADLY = 4,       // kills the ball (a kind of no colour: every ball)
    BLOCK_PASSABLE = 8,     // the ball flies through it
    BLOCK_PUSHABLE = 16,    // the ball pushes it
    BLOCK_TRANSLUCENT = 32  // drawn at half opacity over the background
};

// One kind of block.
struct BlockKind {
    int base;           // its first tile code
    int count;          // its codes are base .. base + count - 1
    const char *name;   // its name in level sources
    const char *alias;  // a second name that sources may use, or null
    const char *stem;   // its pictures: data/tiles/<stem><n>.bmp, n = 1 .. count (<stem>.bmp for one code)
    int rule;           // BlockRule
    int flags;          // BLOCK_*
};

// Every kind, empty and the walls first.
extern const BlockKind block_kinds[];
extern const int num_block_kinds;

// The kind of a tile code, or null for a code of no kind.
const BlockKind *block_kind(int code);
// 1 when code's kind has every flag of flags.
int block_is(int code, int flags);
// The colour 0..4 of a coloured kind's code, -1 for any other code.
int block_colour(int code);
// 1 when a block of code acts on a ball of colour k by its rule: its own colour for a
// coloured kind (another colour for a changer), every colour for a kind of none.
int block_acts_on(int code, int k);
// 1 when code kills a ball of colour k.
int block_kills(int code, int k);
// The file of code's picture under data/tiles ("spider3.bmp"); "" for a code of no kind.
const char *block_picture(int code, char *buf, int size);
