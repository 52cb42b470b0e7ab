// PLACEHOLDER: empty bodies so the game links until its owner replaces this file.
#include "screens/codes.h"
const char *passwd[18];
int numpassword = 18;
char curpasswd[100];
int get_password_level() { return 0; }
void enter_code() {}
