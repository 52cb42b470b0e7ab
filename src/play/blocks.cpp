// The table of block kinds and the lookups by tile code.
#include "play/blocks.h"

#include <cstdio>

// Maps tile codes to block kinds through one table, in which a row covers count consecutive codes
// from its base. block_kind finds a code's row through an index built from the table on first use.
// The other lookups go through it, so an unknown code gives 0, -1 or an empty name. Colour and
// picture number are offsets from base, so the order of codes within a coloured kind matters.
const BlockKind block_kinds[] = {
    {TILE_EMPTY, 1, "empty", nullptr, "black", RULE_NONE, BLOCK_PASSABLE},
    {TILE_WALL, TILE_WALL_LAST - TILE_WALL + 1, "wall", nullptr, "wall", RULE_BOUNCE, 0},
    {TILE_SPIDER, NUM_COLORS, "spider", nullptr, "spider", RULE_WIPE, BLOCK_COLOURED | BLOCK_TARGET},
    {TILE_SMOKE, NUM_COLORS, "gate", "smoke", "smoke", RULE_PASS,
     BLOCK_COLOURED | BLOCK_PASSABLE | BLOCK_TRANSLUCENT},
    {TILE_SKORPION, NUM_COLORS, "skorpion", nullptr, "skorpion", RULE_TRANSFORM,
     BLOCK_COLOURED | BLOCK_TARGET},
    {TILE_CRUCIFIX, NUM_COLORS, "changer", "crucifix", "crucifix", RULE_CHANGE, BLOCK_COLOURED},
    {TILE_EGG, NUM_COLORS, "egg", nullptr, "egg", RULE_PUSH, BLOCK_COLOURED | BLOCK_PUSHABLE},
    {TILE_SANDSTONE, NUM_COLORS, "sandstone", nullptr, "sandstone", RULE_DISSOLVE,
     BLOCK_COLOURED | BLOCK_PASSABLE},
    {TILE_SKULL, NUM_COLORS, "skull", nullptr, "skull", RULE_KILL, BLOCK_COLOURED | BLOCK_DEADLY},
    {TILE_DEATH, 1, "death", nullptr, "skull", RULE_KILL, BLOCK_DEADLY},
};
const int num_block_kinds = sizeof block_kinds / sizeof block_kinds[0];

// The kind of every code, as an index into block_kinds plus one (0: none), made once.
struct KindIndex {
    unsigned char of[256];
    KindIndex() : of() {
        // Where two rows cover the same code, the later row wins.
        for (int i = 0; i < num_block_kinds; i++)
            for (int c = 0; c < block_kinds[i].count; c++)
                of[(block_kinds[i].base + c) & 0xFF] = (unsigned char)(i + 1);
    }
};
static const KindIndex &kind_index() {
    static const KindIndex index;
    return index;
}

const BlockKind *block_kind(int code) {
    // Keeps the index read inside of[], whatever int is passed.
    if (code < 0 || code > 255) return nullptr;
    int i = kind_index().of[code];
    return i ? &block_kinds[i - 1] : nullptr;
}

int block_is(int code, int flags) {
    const BlockKind *k = block_kind(code);
    return k && (k->flags & flags) == flags;
}

int block_colour(int code) {
    const BlockKind *k = block_kind(code);
    return k && (k->flags & BLOCK_COLOURED) ? code - k->base : -1;
}

int block_acts_on(int code, int k) {
    const BlockKind *kind = block_kind(code);
    if (!kind) return 0;
    // Uncoloured kinds act on a ball of any colour; check_border relies on this to let it through
    // empty cells.
    if (!(kind->flags & BLOCK_COLOURED)) return 1;
    int own = code - kind->base == k;
    // A changer acts only on the other colours: at offset 2 it gives 0 for k = 2 and 1 for k = 0.
    return kind->rule == RULE_CHANGE ? !own : own;
}

int block_kills(int code, int k) { return block_is(code, BLOCK_DEADLY) && block_acts_on(code, k); }

// The third sandstone gives sandstone3.bmp, while the single death block gives skull.bmp without a
// number.
const char *block_picture(int code, char *buf, int size) {
    const BlockKind *k = block_kind(code);
    if (!k)
        snprintf(buf, (size_t)size, "%s", "");
    else if (k->count == 1)
        snprintf(buf, (size_t)size, "%s.bmp", k->stem);
    else
        snprintf(buf, (size_t)size, "%s%d.bmp", k->stem, code - k->base + 1);
    return buf;
}
