// The peephole optimiser run over a finished unit's code, after its tags are
// resolved and before the literal pools are placed: every jump operand is
// then a VC_FIX_ADDRESS fixup holding its target, and literal operands are
// still pool indexes, so code can be deleted and moved by relocating fixups.
#pragma once

// Optimises the current unit's code in place (vc_work->unit.code[0, pc)),
// when the `vimaoptimize` setting is on and `vimalnum` is off. Fails the
// unit through the recovery point on an endless chain of jumps or when the
// scratch copy for block motion cannot be had.
void vc_optimize();
// The position after the instruction at p (the code length when the
// instruction runs past the end).
int vc_opt_next(int p);
// Whether any live jump fixup's target lies in [a, b).
bool vc_opt_is_target(int a, int b);
// Deletes the words [a, b): fixups inside die, targets and fixup locations
// after a move down; a target equal to a now reaches what followed b.
void vc_opt_delete(int a, int b);
// Moves the block [a, c) so that it stands where the word at dest stood
// (dest outside (a, c)), shifting the code between; targets and fixup
// locations follow their words.
void vc_opt_move_block(int dest, int a, int c);
// The jump rule at the jump instruction p (loop, jump_false or jump_ifnot):
// follows chains of loops, deletes a loop to the next instruction and turns a
// loop to ret into ret. *counter counts the steps (fails past 10,000).
// True when the code changed.
bool vc_opt_fold_jump_chains(int p, int* counter);
