// The typed-text field of the code entry and the name entry: the typed text, the keys
// that edit it, and its redraw (the old text covered in black, the new one centred).
#pragma once
#include <SDL.h>

// One field: what is typed, what was last drawn and where, and how it is drawn.
struct TextField {
    char typed[100];  // the text typed so far
    char shown[100];  // the text as it was last drawn
    SDL_Rect rect;    // where the shown text was drawn
    SDL_Rect erase;   // the rectangle last covered in black
    int drawn;        // set once the field has been drawn
    int redraw;       // set when the typed text changed since the last draw
    int max_len;      // the most characters the field holds
    int max_w;        // the widest the text may be drawn, in pixels (0: no limit)
    int band_x;       // the text is centred in the band band_x .. band_x + band_w
    int band_w;
    int y;             // the top of the text
    SDL_Color colour;  // the text's colour, on black
};

// Empties field and sets where and how it is drawn and how many characters it holds.
void init_text_field(TextField *field, int band_x, int band_w, int y, SDL_Color colour, int max_len);
// Applies a typed key other than the screen's own (Return, Escape): Backspace removes the
// last character, a key that stands for a character appends it while the text has fewer
// than max_len characters and still fits max_w. 1 when the text changed.
int text_field_key(TextField *field, int sym);
// Redraws field when its text changed: covers the old text with the same text in black,
// draws the new one and pushes its rectangle, then the covered one.
void draw_text_field(TextField *field);

// The character a key stands for, without Shift (letters stay lower case): the printable
// ASCII keys and the keypad's digits and signs. 0 for every other key (Shift, Ctrl, Alt,
// the arrows, the function keys, Tab, Escape, ...), which types nothing.
char key_char(int sym);
