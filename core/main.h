// The editor program: start-up, the mode loop and shutdown. Arguments are
// Shift-JIS, argv[0] the program name. It runs on the machine bound with
// bindmachine(); it ends by returning its exit code or through dos_exit().
#pragma once

int tebramain(int argc, char **argv);
