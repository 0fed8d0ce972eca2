// The peephole optimiser run over a finished unit's code.
#pragma once

void vc_optimize();
int vc_opt_next(int p);
bool vc_opt_is_target(int a, int b);
void vc_opt_delete(int a, int b);
void vc_opt_move_block(int dest, int a, int c);
